/*
 * Tests how OrvaneAudioProcessor reads the host's play-head position into lastPosition, and what
 * it derives from that. updatePositionInfo passes the record through unchanged for most hosts.
 * When the host is flagged as Ableton Live, it keeps a time offset and the last playing tempo and
 * rewrites the record's seconds and samples after a tempo change, and it clears both on stop. The
 * tests set that state through OrvaneAudioProcessorTestAccess and feed records through a
 * FakePlayHead. They also cover getPositionSeconds, the playing-or-recording query, and the tempo
 * the editor reads from another thread.
 */
#include "TransportTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <thread>

using namespace transport_test;
using Access = OrvaneAudioProcessorTestAccess;
using PositionInfo = juce::AudioPlayHead::PositionInfo;

namespace
{
    // Extreme values for the rows below that check clamping and how non-finite tempos and rates
    // are treated.
    constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
    constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();

    // A processor with a fake play head, as a host would set one up.
    struct HostPositionFixture : ::testing::Test
    {
        HostPositionFixture()
        {
            // The seconds figures below divide by this rate of 44100.
            processor->setRateAndBufferSizeDetails (44100.0, 512);
            processor->setPlayHead (&playHead);
        }

        // The destructor body runs before playHead, declared after processor, is destroyed, so the
        // processor never keeps a pointer to a dead play head.
        ~HostPositionFixture() override { processor->setPlayHead (nullptr); }

        // An empty Optional makes the fake play head report no position for this block.
        void update (juce::Optional<PositionInfo> position)
        {
            playHead.position = position;
            Access::updatePositionInfo (*processor);
        }

        std::unique_ptr<OrvaneAudioProcessor> processor = std::make_unique<OrvaneAudioProcessor>();
        FakePlayHead playHead;
    };

    // Adds seconds, ppq, a 3/4 signature and looping, so comparing lastPosition with the record
    // also checks that these are kept. The 7.5 s differs from what the samples give, so a
    // rewritten time would show.
    PositionInfo fullRecord (std::int64_t samples, double bpm, bool playing)
    {
        auto info = positionAt (samples, bpm, playing);
        info.setTimeInSeconds (7.5);
        info.setPpqPosition (12.25);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 3, 4 });
        info.setIsLooping (true);
        return info;
    }
}

TEST_F (HostPositionFixture, MissingPlayHeadOrPositionKeepsTheLastRecord)
{
    const auto record = fullRecord (88199, 97.0, true);
    update (record);
    ASSERT_EQ (processor->lastPosition, record);

    update ({});
    EXPECT_EQ (processor->lastPosition, record) << "play head gave no position";

    processor->setPlayHead (nullptr);
    Access::updatePositionInfo (*processor);
    EXPECT_EQ (processor->lastPosition, record) << "no play head";
}

TEST_F (HostPositionFixture, OtherHostsPassTheRecordThroughUnchanged)
{
    // Tempo changes while playing would move Live's position; any other host's stays as given.
    for (const auto& record : { fullRecord (44099, 120.0, true), fullRecord (881999, 60.0, true), fullRecord (-1, 60.0, false) })
    {
        update (record);
        EXPECT_EQ (processor->lastPosition, record);
        EXPECT_EQ (Access::liveTimeOffset (*processor), 0.0);
        // -1 in lastLiveTempo is the no-tempo value that a stop also leaves.
        EXPECT_EQ (Access::lastLiveTempo (*processor), -1.0);
    }
}

TEST_F (HostPositionFixture, LiveOffsetAccumulatesWhilePlayingAndClearsOnStop)
{
    Access::setHostIsAbletonLive (*processor, true);

    // The stopped block leaves the offset and tempo cleared before playing starts.
    update (positionAt (0, 120.0, false));
    update (positionAt (44099, 120.0, true));
    EXPECT_EQ (Access::liveTimeOffset (*processor), 0.0) << "the first playing block only records its tempo";
    EXPECT_EQ (Access::lastLiveTempo (*processor), 120.0);

    // Worked example: 882000 / 44100 = 20 s of host time, now at 60 BPM after 120. The 20 s counts
    // as 20 × 60/120 = 10 s, so the offset is −10, the record reads 10 s, and samples read 10 ×
    // 44100 − 1 = 440999.
    update (positionAt (881999, 60.0, true));
    EXPECT_DOUBLE_EQ (Access::liveTimeOffset (*processor), -10.0);
    EXPECT_DOUBLE_EQ (*processor->lastPosition.getTimeInSeconds(), 10.0);
    EXPECT_EQ (*processor->lastPosition.getTimeInSamples(), 440999);

    // 926100 / 44100 = 21 s, plus the kept offset of −10, reads 11 s.
    update (positionAt (926099, 60.0, true));
    EXPECT_DOUBLE_EQ (Access::liveTimeOffset (*processor), -10.0) << "unchanged tempo keeps the offset";
    EXPECT_DOUBLE_EQ (*processor->lastPosition.getTimeInSeconds(), 11.0);

    // On stop the time is again samples + 1 over the rate, 926100 / 44100 = 21 s, and samples stay
    // as the host gave them.
    update (positionAt (926099, 60.0, false));
    EXPECT_EQ (Access::liveTimeOffset (*processor), 0.0);
    EXPECT_EQ (Access::lastLiveTempo (*processor), -1.0);
    EXPECT_DOUBLE_EQ (*processor->lastPosition.getTimeInSeconds(), 21.0);
    EXPECT_EQ (*processor->lastPosition.getTimeInSamples(), 926099);
}

// Each row starts a fresh processor flagged as Live, at the row's rate and with the given offset
// and last tempo, and runs one update. It then checks the state afterwards and either the
// untouched host record or the corrected seconds and samples. Apart from the sample −1 playing row
// and the clamp row, samples after equal seconds × rate − 1, for example 11 × 44100 − 1 = 485099.
TEST (HostPositionLive, CorrectionRows)
{
    struct Row
    {
        const char* name;
        double offsetBefore, lastTempoBefore;
        juce::Optional<std::int64_t> samples;
        juce::Optional<double> bpm;
        bool playing, recording;
        double sampleRate;
        double offsetAfter, lastTempoAfter;
        bool passesThrough;                 // the record stays exactly as the host gave it
        double seconds;
        std::int64_t samplesAfter;
    };

    // maxSecs is int64Max over the rate; minSecs is (int64Min + 1) over it, which is the lowest
    // position plus the one added sample.
    const double maxSecs = static_cast<double> (int64Max) / 44100.0;
    const double minSecs = static_cast<double> (int64Min + 1) / 44100.0;

    // In the clamp row, going from 60 to 120 BPM doubles the time to 2 × maxSecs and makes the
    // offset maxSecs, while samples clamp at int64Max. In the last row 1e300 / 1e-300 is beyond a
    // double, so the offset stays 0, though the new tempo is still recorded. Sample −1 is time 0,
    // so playing it reads the offset, −10, and keeps −1 as samples.
    const Row rows[] = {
        { "stopped: time from the sample position", 3.0, 100.0, 88199, 120.0, false, false, 44100.0, 0.0, -1.0, false, 2.0, 88199 },
        { "first playing block after a stop",       0.0, -1.0,  88199, 90.0,  true,  false, 44100.0, 0.0, 90.0, false, 2.0, 88199 },
        { "unchanged tempo keeps the offset",     -10.0, 60.0, 926099, 60.0,  true,  false, 44100.0, -10.0, 60.0, false, 11.0, 485099 },
        { "worked example, 120 to 60",              0.0, 120.0, 881999, 60.0, true,  false, 44100.0, -10.0, 60.0, false, 10.0, 440999 },
        { "recording counts as playing",            0.0, 120.0, 881999, 60.0, false, true,  44100.0, -10.0, 60.0, false, 10.0, 440999 },
        { "no tempo",                             -10.0, 60.0, 881999, {},    false, false, 44100.0, -10.0, 60.0, true, 0, 0 },
        { "no sample position",                   -10.0, 60.0, {},     60.0,  false, false, 44100.0, -10.0, 60.0, true, 0, 0 },
        { "tempo not a number counts as none",    -10.0, 60.0, 881999, notANumber,   false, false, 44100.0, -10.0, 60.0, true, 0, 0 },
        { "infinite tempo counts as none",        -10.0, 60.0, 881999, infinity,   true,  false, 44100.0, -10.0, 60.0, true, 0, 0 },
        { "sample rate 0 gives no time",            0.0, 120.0, 881999, 60.0, true,  false, 0.0,     0.0, 120.0, true, 0, 0 },
        { "sample rate not a number",               0.0, 120.0, 881999, 60.0, true,  false, notANumber,     0.0, 120.0, true, 0, 0 },
        { "sample -1 playing stays at the origin", -10.0, 60.0, -1,     60.0,  true,  false, 44100.0, -10.0, 60.0, false, -10.0, -1 },
        { "sample -1 stopped",                    -10.0, 60.0, -1,     60.0,  false, false, 44100.0, 0.0, -1.0, false, 0.0, -1 },
        { "negative positions use the formulas",    0.0, -1.0, -88201, 60.0,  false, false, 44100.0, 0.0, -1.0, false, -2.0, -88201 },
        { "corrected beyond the 64-bit range clamps", 0.0, 60.0, int64Max, 120.0, true, false, 44100.0, maxSecs, 120.0, false, 2.0 * maxSecs, int64Max },
        { "lowest 64-bit position",                 0.0, -1.0, int64Min, 60.0, false, false, 44100.0, 0.0, -1.0, false, minSecs, int64Min },
        { "tempo ratio beyond double keeps the offset", 0.0, 1e-300, 44099, 1e300, true, false, 44100.0, 0.0, 1e300, false, 1.0, 44099 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);

        OrvaneAudioProcessor processor;
        FakePlayHead playHead;
        processor.setRateAndBufferSizeDetails (row.sampleRate, 512);
        processor.setPlayHead (&playHead);
        Access::setHostIsAbletonLive (processor, true);
        // The accessors return references, so the row's starting state is written through them.
        Access::liveTimeOffset (processor) = row.offsetBefore;
        Access::lastLiveTempo (processor) = row.lastTempoBefore;

        auto record = positionAt (row.samples, row.bpm, row.playing, row.recording);
        // 7.5 s and ppq 3.0 let pass-through rows be told apart from corrected ones; every row
        // expects the ppq unchanged.
        record.setTimeInSeconds (7.5);
        record.setPpqPosition (3.0);
        playHead.position = record;

        Access::updatePositionInfo (processor);

        EXPECT_DOUBLE_EQ (Access::liveTimeOffset (processor), row.offsetAfter);
        EXPECT_DOUBLE_EQ (Access::lastLiveTempo (processor), row.lastTempoAfter);

        const auto& got = processor.lastPosition;
        EXPECT_EQ (got.getIsPlaying(), row.playing);
        EXPECT_EQ (got.getIsRecording(), row.recording);
        EXPECT_EQ (*got.getPpqPosition(), 3.0);

        if (row.passesThrough)
        {
            EXPECT_EQ (*got.getTimeInSeconds(), 7.5);
            EXPECT_EQ (got.getTimeInSamples(), row.samples);
        }
        else
        {
            ASSERT_TRUE (got.getTimeInSeconds().hasValue());
            ASSERT_TRUE (got.getTimeInSamples().hasValue());
            EXPECT_DOUBLE_EQ (*got.getTimeInSeconds(), row.seconds);
            EXPECT_EQ (*got.getTimeInSamples(), row.samplesAfter);
        }

        // Cleared before playHead goes out of scope at the end of the iteration.
        processor.setPlayHead (nullptr);
    }
}

// Seconds are (samples + 1) / rate, for example 88200 / 44100 = 2.0 and −88200 / 44100 = −2.0. A
// missing position, a rate that is zero, negative, NaN or infinite, or a quotient that overflows
// gives 0.
TEST (HostPositionQueries, PositionSecondsAddsOneSampleAndNeedsARate)
{
    struct Row { juce::Optional<std::int64_t> samples; double sampleRate; double seconds; };

    const Row rows[] = {
        { 88199,     44100.0, 2.0 },
        { 0,         48000.0, 1.0 / 48000.0 },
        { -1,        44100.0, 0.0 },
        { -88201,    44100.0, -2.0 },
        { {},        44100.0, 0.0 },
        { 88199,     0.0,     0.0 },
        { 88199,     -44100.0, 0.0 },
        { 88199,     notANumber,     0.0 },
        { 88199,     infinity,     0.0 },
        { int64Max,  1e-300,  0.0 },   // the quotient overflows
        { int64Max,  44100.0, static_cast<double> (int64Max) / 44100.0 },
        { int64Min,  44100.0, static_cast<double> (int64Min + 1) / 44100.0 },
    };

    for (const auto& row : rows)
    {
        OrvaneAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (row.sampleRate, 512);
        // Set directly on lastPosition; no play head is involved.
        processor.lastPosition.setTimeInSamples (row.samples);

        EXPECT_DOUBLE_EQ (Access::getPositionSeconds (processor), row.seconds)
            << "samples " << row.samples.orFallback (-999) << " rate " << row.sampleRate;
    }
}

// Either flag alone counts; only both false gives false.
TEST (HostPositionQueries, PlayingOrRecordingEitherFlag)
{
    struct Row { bool playing, recording, expected; };

    for (const auto& row : { Row { false, false, false }, Row { true, false, true },
                             Row { false, true, true }, Row { true, true, true } })
    {
        OrvaneAudioProcessor processor;
        processor.lastPosition.setIsPlaying (row.playing);
        processor.lastPosition.setIsRecording (row.recording);
        EXPECT_EQ (Access::hostIsPlayingOrRecording (processor), row.expected) << row.playing << row.recording;
    }
}

// The published tempo follows the last record. It is kept through a block with no position and
// dropped for a record with no tempo or a NaN one, and a negative tempo is still published as
// given.
TEST (HostPositionPublished, EditorSeesTheTempoOfTheLastRecord)
{
    BlockRunner runner;
    auto& p = runner.processor;

    EXPECT_FALSE (p.getLastPositionBpm().hasValue());

    runner.run (positionAt (1000, 98.5, true));
    ASSERT_TRUE (p.getLastPositionBpm().hasValue());
    EXPECT_EQ (*p.getLastPositionBpm(), 98.5);

    runner.run ({});
    ASSERT_TRUE (p.getLastPositionBpm().hasValue()) << "a block without a position keeps the last record";
    EXPECT_EQ (*p.getLastPositionBpm(), 98.5);

    runner.run (positionAt (1512, {}, true));
    EXPECT_FALSE (p.getLastPositionBpm().hasValue());

    runner.run (positionAt (2024, -3.0, true));
    ASSERT_TRUE (p.getLastPositionBpm().hasValue()) << "the host's own value, though the block falls back";
    EXPECT_EQ (*p.getLastPositionBpm(), -3.0);

    runner.run (positionAt (2536, notANumber, true));
    EXPECT_FALSE (p.getLastPositionBpm().hasValue()) << "not a number counts as no tempo";
}

// The editor reads the tempo while the audio thread writes it. Blocks alternate between a host
// that gives 120 BPM and one that gives none: every read must be one of the two, never a tempo
// from one block paired with the other block's "has a tempo".
TEST (HostPositionPublished, EditorNeverSeesAHalfWrittenTempo)
{
    OrvaneAudioProcessor processor;
    processor.linkEnabled = false;
    processor.setRateAndBufferSizeDetails (44100.0, 16);
    FakePlayHead playHead;
    processor.setPlayHead (&playHead);

    std::atomic<bool> done { false };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (1, 16);
        juce::MidiBuffer midi;

        for (int block = 0; block < 400000; ++block)
        {
            // Even blocks carry 120 BPM and odd blocks none, at sample position block × 16.
            playHead.position = positionAt (block * 16, (block & 1) == 0 ? juce::Optional<double> (120.0)
                                                                          : juce::Optional<double>(), true);
            processor.processBlock (buffer, midi);
        }

        done = true;
    });

    // A torn read is a tempo that is present but not 120, the only value ever written.
    long reads = 0, withTempo = 0, without = 0, torn = 0;

    while (! done)
    {
        const auto bpm = processor.getLastPositionBpm();
        ++reads;

        if (! bpm.hasValue())
            ++without;
        else if (*bpm == 120.0)
            ++withTempo;
        else
            ++torn;
    }

    // Joined before the counts are checked and before the play head is cleared.
    audio.join();
    processor.setPlayHead (nullptr);

    EXPECT_EQ (torn, 0) << "of " << reads << " reads";
    // Both kinds must have been seen, which shows the reads did overlap blocks of each kind.
    EXPECT_GT (withTempo, 0);
    EXPECT_GT (without, 0);
}
