/*
 * Drives OrvaneAudioProcessor one block at a time through BlockRunner, then compares the strings
 * its Link bridge logs against sequences built by the helpers below. The logged strings cover
 * filter queries, resets, capture, tempo, play state, beat and commit. Each helper adds the calls
 * that come before a plain commit in the log: first a reset when a fresh fit starts, then the
 * filter's hostTime query. Access reaches the processor's private transport record (last block
 * position and length, the started flag), so rows can preset it before a block or inspect it
 * afterwards. Many tests are tables, and each row builds its own runner or processor, so no state
 * carries between rows.
 */
#include "TransportTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <thread>

using namespace transport_test;
using Access = OrvaneAudioProcessorTestAccess;
using Calls = std::vector<std::string>;

namespace
{
    // Extreme values fed to rows that probe overflow and non-finite handling.
    constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
    constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();

    bool contains (const Calls& calls, const std::string& prefix)
    {
        // rfind starting at position 0 only matches at the front, so this asks whether any call
        // begins with prefix: "setIsPlaying(true" matches "setIsPlaying(true @1000000)".
        return std::any_of (calls.begin(), calls.end(), [&] (const std::string& c) { return c.rfind (prefix, 0) == 0; });
    }

    // The calls of a playing commit at a host time.
    Calls playingAt (std::int64_t hostTime, const std::string& tempo, const std::string& beat)
    {
        // at reads " @<time>)". The beat call drops the closing parenthesis so " q4)" can follow,
        // giving for example "forceBeatAtTime(8.25 @1000000 q4)".
        const auto at = " @" + std::to_string (hostTime) + ")";
        // The order of a playing commit is capture, tempo, play state, beat, commit. Comparing
        // whole vectors checks this order as well as the content.
        return { "capture", "setTempo(" + tempo + at, "setIsPlaying(true" + at,
                 "forceBeatAtTime(" + beat + at.substr (0, at.size() - 1) + " q4)", "commit" };
    }

    Calls withFilterCall (std::int64_t fitTime, Calls calls)
    {
        // The filter's query for the block is logged ahead of the session calls it times.
        calls.insert (calls.begin(), "hostTime(" + std::to_string (fitTime) + ")");
        return calls;
    }

    // The calls of a playing commit whose block the filter sees at fitTime, the sample position
    // counted from the fit's first block (host time = 1000000 + fitTime).
    Calls playingCommit (std::int64_t fitTime, const std::string& tempo, const std::string& beat)
    {
        // For example, fitTime 512 gives "hostTime(512)" followed by calls stamped "@1000512".
        return withFilterCall (fitTime, playingAt (1000000 + fitTime, tempo, beat));
    }

    Calls stopCommit (std::int64_t fitTime)
    {
        const auto at = " @" + std::to_string (1000000 + fitTime) + ")";
        // A stop commit carries no tempo and no beat, only the play state.
        return withFilterCall (fitTime, { "capture", "setIsPlaying(false" + at, "commit" });
    }

    Calls withReset (Calls calls)
    {
        // The reset comes before the block's filter query, so the new fit's first point is at
        // fitTime 0.
        calls.insert (calls.begin(), "reset");
        return calls;
    }
}

TEST (TransportBlock, FirstPlayingBlockResetsTheFilterThenCommitsInOrder)
{
    BlockRunner runner;
    // 10000 is the sample position, 120 the tempo and true the playing flag.
    auto info = positionAt (10000, 120.0, true);
    // A quarter-note position of 8.25 is passed to Link as the beat unchanged, and its fractional
    // part 0.25 becomes beatPhase.
    info.setPpqPosition (8.25);

    // A first block always starts a fresh fit, even though there is no previous block to jump
    // from.
    EXPECT_EQ (runner.run (info), withReset (playingCommit (0, "120", "8.25")));
    EXPECT_TRUE (Access::linkTransportStarted (runner.processor));
    EXPECT_TRUE (runner.processor.hostPlaying);
    EXPECT_EQ (runner.processor.hostTempo.get(), 120.0);
    EXPECT_DOUBLE_EQ (runner.processor.beatPhase.get(), 0.25);
    // The record keeps this block's start and the runner's default length of 512, and the next
    // block is judged against them.
    EXPECT_EQ (Access::lastBlockPosition (runner.processor), 10000);
    EXPECT_EQ (Access::lastBlockLength (runner.processor), 512);

    // Without a quarter-note position the beat comes from the time: secs x tempo / 60.
    BlockRunner second;
    // 10001 / 44100 × 120 / 60 ≈ 0.4535 beats.
    EXPECT_EQ (second.run (10000, true), withReset (playingCommit (0, "120", number (10001.0 / 44100.0 * 120.0 / 60.0))));

    // The filter sees positions from where the fit started.
    EXPECT_EQ (second.run (10512, true), playingCommit (512, "120", number (10513.0 / 44100.0 * 120.0 / 60.0)));
}

TEST (TransportBlock, HostTimeIsTheOffsetPlusTheFilterResult)
{
    BlockRunner runner;
    // The bridge adds its offset to whatever time the filter returns.
    runner.bridge.hostTimeOffset = std::chrono::microseconds (-250);
    // 1000000 − 250 µs gives the 999750 stamped on the calls.
    const auto calls = runner.run (10000, true);

    // The seven calls are reset, hostTime, capture, setTempo, setIsPlaying, forceBeatAtTime and
    // commit, which puts tempo at index 3 and play state at index 4.
    ASSERT_EQ (calls.size(), 7u);
    EXPECT_EQ (calls[3], "setTempo(120 @999750)");
    EXPECT_EQ (calls[4], "setIsPlaying(true @999750)");
}

TEST (TransportBlock, StartedStateTable)
{
    // startedBefore presets the flag, and startedAfter is its expected value once the block has
    // run.
    struct Row { bool startedBefore; bool playing; Calls expected; bool startedAfter; };

    const auto beat = number (10513.0 / 44100.0 * 120.0 / 60.0);
    // A stop is only committed after a start. A row that was not started and plays resets the fit,
    // even though 10512 continues the previous block exactly.
    const Row rows[] = {
        { false, true,  withReset (playingCommit (0, "120", beat)), true },
        { true,  true,  playingCommit (0, "120", beat),             true },
        { true,  false, stopCommit (0),                             false },
        { false, false, {},                                             false },
    };

    for (const auto& row : rows)
    {
        BlockRunner runner;
        // Presets the record as if a 512-sample block had run at 10000, so 10512 continues it
        // without a gap.
        Access::lastBlockPosition (runner.processor) = 10000;
        Access::lastBlockLength (runner.processor) = 512;
        Access::linkTransportStarted (runner.processor) = row.startedBefore;

        EXPECT_EQ (runner.run (10512, row.playing), row.expected) << row.startedBefore << row.playing;
        EXPECT_EQ (Access::linkTransportStarted (runner.processor), row.startedAfter);
    }
}

TEST (TransportBlock, ContiguityAndDiscontinuityThresholdsAt44100)
{
    // Previous block at 10000 with 512 samples: advancing within 953 of 10512, filter reset
    // more than 512 back or more than 2205 beyond 10512.
    struct Row { std::int64_t position; bool advancing; bool resetsFilter; int previousLength = 512; int length = 512; };

    // The advancing window is 10512 ± 953, which gives 9559 to 11465. 10000 itself is the
    // exception: a block that repeats the previous start counts as not advancing. The reset bounds
    // are 10000 − 512 = 9488 going back and 10512 + 2205 = 12717 going forward.
    const Row rows[] = {
        { 9558, false, false }, { 9559, true, false },  { 10000, false, false }, { 10001, true, false },
        { 10512, true, false }, { 11465, true, false }, { 11466, false, false },
        { 9487, false, true },  { 9488, false, false }, { 12717, false, false }, { 12718, false, true },

        // Hosts vary their block lengths: the tolerance takes the longer block of the two, 953
        // here, where the shorter one's 128 + 441 would stop the transport at 600 off.
        { 11212, true, false, 512, 128 }, { 9912, true, false, 512, 128 },
        { 11465, true, false, 512, 128 }, { 11466, false, false, 512, 128 },
        { 10728, true, false, 128, 512 }, { 9528, true, false, 128, 512 },
        { 11081, true, false, 128, 512 }, { 11082, false, false, 128, 512 },
    };

    for (const auto& row : rows)
    {
        BlockRunner runner;
        // The first block starts the transport, so every second block commits either a start or a
        // stop.
        runner.run (10000, true, row.previousLength);

        const auto calls = runner.run (row.position, true, row.length);
        const auto where = std::to_string (row.position) + " (" + std::to_string (row.length) + " after "
                         + std::to_string (row.previousLength) + ")";
        // Exactly one of the two play states must appear: an advancing block keeps playing and any
        // other block stops.
        EXPECT_EQ (contains (calls, "setIsPlaying(true"), row.advancing) << where;
        EXPECT_EQ (contains (calls, "setIsPlaying(false"), ! row.advancing) << where;
        // A stop that does not reset, such as 11466 or 12717, keeps the current fit.
        EXPECT_EQ (contains (calls, "reset"), row.resetsFilter) << where;
    }
}

TEST (TransportBlock, ThresholdsFollowTheSampleRate)
{
    // 48000 Hz: tolerance 512 + 480, forward jump limit 2400.
    struct Row { std::int64_t position; bool advancing; bool resetsFilter; };

    // 10512 + 992 = 11504 is the last advancing position. 10512 + 2400 = 12912 is the last one
    // that leaves the filter alone.
    for (const auto& row : { Row { 11504, true, false }, Row { 11505, false, false },
                             Row { 12912, false, false }, Row { 12913, false, true } })
    {
        BlockRunner runner (48000.0);
        runner.run (10000, true);

        const auto calls = runner.run (row.position, true);
        EXPECT_EQ (contains (calls, "setIsPlaying(true"), row.advancing) << row.position;
        EXPECT_EQ (contains (calls, "reset"), row.resetsFilter) << row.position;
    }
}

TEST (TransportBlock, ZeroSampleBlockMakesTheNextBlockAFirstBlock)
{
    BlockRunner runner;
    runner.run (10000, true);
    // A block of zero samples leaves a recorded length of 0.
    runner.run (10512, true, 0);
    EXPECT_EQ (Access::lastBlockLength (runner.processor), 0);

    // Far away, yet neither a discontinuity nor a stop: there is no previous length to compare.
    // The fit sees the position 0.9 s on while the clock stood still, and starts afresh there.
    const auto beat = number (50001.0 / 44100.0 * 120.0 / 60.0);
    // The filter is first asked at 40000, which is 50000 − 10000 measured from where the old fit
    // began. The reset then starts the new fit at 0, and beat 50001 / 44100 × 2 ≈ 2.2676.
    EXPECT_EQ (runner.run (50000, true), withFilterCall (40000, withReset (playingCommit (0, "120", beat))));
}

TEST (TransportBlock, BlockWithoutAPositionStopsAndAFreshOneRestarts)
{
    BlockRunner runner;
    runner.run (10000, true);

    // The stale record starts where the previous block started: not advancing.
    EXPECT_EQ (runner.run ({}), stopCommit (0));
    // The stop clears the started flag, so the next playing block is treated as a first block.
    EXPECT_FALSE (Access::linkTransportStarted (runner.processor));

    const auto beat = number (10513.0 / 44100.0 * 120.0 / 60.0);
    // 10512 continues the block at 10000, yet the fit resets because the transport starts again.
    EXPECT_EQ (runner.run (10512, true), withReset (playingCommit (0, "120", beat)));
}

TEST (TransportBlock, WithoutSamplePositionsThePlayingFlagAlone)
{
    BlockRunner runner;
    // An empty sample position with tempo 120 and playing set.
    const auto playing = positionAt ({}, 120.0, true);

    // Without a place on the filter's axis the block's host time is the clock's reading; the
    // filter is left alone.
    EXPECT_EQ (runner.run (playing), playingAt (1000000, "120", "0"));
    // Host time now follows the clock directly, with no filter query and no reset.
    runner.bridge.link.clockMicros = 1010000;
    EXPECT_EQ (runner.run (playing), playingAt (1010000, "120", "0"));
    // -1 is the record's value for "no position", which the contiguity tests treat as having no
    // previous block.
    EXPECT_EQ (Access::lastBlockPosition (runner.processor), -1);
    EXPECT_EQ (runner.run (positionAt ({}, 120.0, false)), Calls ({ "capture", "setIsPlaying(false @1010000)", "commit" }));
    // Once stopped and not started, a further stopped block commits nothing.
    EXPECT_EQ (runner.run (positionAt ({}, 120.0, false)), Calls {});
}

TEST (TransportBlock, RecordingWithoutThePlayingFlagCountsAsPlaying)
{
    BlockRunner runner;
    // The fourth argument sets recording while playing is false.
    const auto calls = runner.run (positionAt (10000, 120.0, false, true));

    EXPECT_TRUE (contains (calls, "setIsPlaying(true"));
    EXPECT_TRUE (runner.processor.hostPlaying);
}

TEST (TransportBlock, BeatAndPhaseFallbacks)
{
    struct Row { const char* name; std::int64_t samples; juce::Optional<double> ppq; double beat; double phase; };

    // 88199 gives (88199 + 1) / 44100 × 120 / 60 = 4.0, with phase 0. Negative, missing, NaN or
    // infinite quarter notes all fall back to this. −88201 gives −4.0, and a negative beat reports
    // phase 0.
    const Row rows[] = {
        { "quarter notes as given",               88199, 2.75, 2.75, 0.75 },
        { "negative quarter notes: from the time", 88199, -0.5, 4.0, 0.0 },
        { "no quarter notes: from the time",       88199, {},   4.0, 0.0 },
        { "quarter notes not a number",            88199, notANumber,  4.0, 0.0 },
        { "infinite quarter notes",                88199, infinity,  4.0, 0.0 },
        { "negative beat gives phase 0",          -88201, {},  -4.0, 0.0 },
    };

    for (const auto& row : rows)
    {
        BlockRunner runner;
        auto info = positionAt (row.samples, 120.0, true);
        info.setPpqPosition (row.ppq);

        const auto calls = runner.run (info);
        EXPECT_TRUE (contains (calls, "forceBeatAtTime(" + number (row.beat) + " @")) << row.name;
        EXPECT_DOUBLE_EQ (runner.processor.beatPhase.get(), row.phase) << row.name;
    }
}

TEST (TransportBlock, TempoFallsBackTo120)
{
    struct Row { juce::Optional<double> bpm; double tempo; };

    // A missing, zero, negative or non-finite tempo becomes 120. Any positive finite tempo,
    // however large or small, is passed through.
    const Row rows[] = { { {}, 120.0 }, { 0.0, 120.0 }, { -5.0, 120.0 }, { notANumber, 120.0 }, { infinity, 120.0 },
                         { -infinity, 120.0 }, { 1000.0, 1000.0 }, { 0.5, 0.5 } };

    for (const auto& row : rows)
    {
        BlockRunner runner;
        const auto calls = runner.run (positionAt (10000, row.bpm, true));

        EXPECT_TRUE (contains (calls, "setTempo(" + number (row.tempo) + " @")) << row.bpm.orFallback (-999);
        EXPECT_EQ (runner.processor.hostTempo.get(), row.tempo);
    }
}

TEST (TransportBlock, LinkSwitchedOffCallsNothingButKeepsTheFields)
{
    BlockRunner runner;
    auto& p = runner.processor;
    runner.run (10000, true);
    // From here on the processor still tracks the host but sends Link nothing.
    p.linkEnabled = false;

    auto info = positionAt (20000, 97.0, true);
    info.setPpqPosition (3.5);
    // A jump to 20000 with a new tempo and quarter notes would reset and commit with Link on.
    EXPECT_EQ (runner.run (info), Calls {}) << "a jump while off resets nothing";
    EXPECT_EQ (runner.run (20512, false, 256), Calls {}) << "a stop while off commits nothing";

    // The fields follow the last block, 20512 stopped at tempo 120 and 256 long, while the started
    // flag stays as the last commit left it.
    EXPECT_FALSE (p.hostPlaying);
    EXPECT_EQ (p.hostTempo.get(), 120.0);
    EXPECT_EQ (Access::lastBlockPosition (p), 20512);
    EXPECT_EQ (Access::lastBlockLength (p), 256);
    EXPECT_TRUE (Access::linkTransportStarted (p));

    // The earlier info still updates tempo 97 and phase 0.5 (from 3.5) while Link is off.
    runner.run (info);
    EXPECT_EQ (p.hostTempo.get(), 97.0);
    EXPECT_DOUBLE_EQ (p.beatPhase.get(), 0.5);
    EXPECT_TRUE (p.hostPlaying);

    // Back on while the transport still advances: commits again, from a fresh fit.
    p.linkEnabled = true;
    const auto beat = number (21025.0 / 44100.0 * 120.0 / 60.0);
    EXPECT_EQ (runner.run (21024, true), withReset (playingCommit (0, "120", beat)));
}

TEST (TransportBlock, AfterAStretchThatFedLinkNothingTheNextAdvancingBlockStartsAFreshFit)
{
    // The Link transport runs from a block at 10000; then blocks go by with Link off or while the
    // host renders offline, with the transport doing what the row says; then one block with Link
    // on in real time. linkTransportStarted stays true through the stretch, which commits nothing.
    enum class Gap { linkOff, offline, offlineWithLinkOff };
    struct Block { std::int64_t position; bool playing; };
    struct Row { const char* name; Gap gap; std::vector<Block> during; Block after; Calls expected; bool startedAfter; };

    // (pos + 1) / 44100 × 120 / 60: beatAt(11536) = 11537 / 44100 × 2 ≈ 0.5232.
    const auto beatAt = [] (std::int64_t pos) { return number (static_cast<double> (pos + 1) / 44100.0 * 120.0 / 60.0); };
    const std::int64_t sevenSeconds = 7 * 44100;

    // Every row resets on the first block after the stretch. A row then stops only when the host
    // is stopped or the block jumps away from the last stretch position, as 30000 does after 512.
    const Row rows[] = {
        { "Link off, playing on",          Gap::linkOff, { { 10512, true }, { 11024, true } }, { 11536, true },
          withReset (playingCommit (0, "120", beatAt (11536))), true },
        { "Link off, relocated by 7 s",    Gap::linkOff, { { 10512, true }, { 10512 + sevenSeconds, true } }, { 11024 + sevenSeconds, true },
          withReset (playingCommit (0, "120", beatAt (11024 + sevenSeconds))), true },
        { "Link off, stopped and restarted", Gap::linkOff, { { 10512, false }, { 10512, false }, { 10512, true } }, { 11024, true },
          withReset (playingCommit (0, "120", beatAt (11024))), true },
        { "Link off, loop wrapped",        Gap::linkOff, { { 10512, true }, { 0, true } }, { 512, true },
          withReset (playingCommit (0, "120", beatAt (512))), true },
        { "Link off, one block",           Gap::linkOff, { { 10512, true } }, { 11024, true },
          withReset (playingCommit (0, "120", beatAt (11024))), true },
        { "Link off, stopped: on again, the stop is committed from a fresh fit", Gap::linkOff, { { 10512, false } }, { 10512, false },
          withReset (stopCommit (0)), false },
        { "offline render, real time goes on from its end", Gap::offline, { { 0, true }, { 512, true }, { 1024, true } }, { 1536, true },
          withReset (playingCommit (0, "120", beatAt (1536))), true },
        { "offline render, real time goes on elsewhere: a jump, as ever", Gap::offline, { { 0, true }, { 512, true } }, { 30000, true },
          withReset (stopCommit (0)), false },
        { "offline render of the blocks that follow", Gap::offline, { { 10512, true }, { 11024, true } }, { 11536, true },
          withReset (playingCommit (0, "120", beatAt (11536))), true },
        { "offline render, stopped after it", Gap::offline, { { 0, true }, { 512, true } }, { 512, false },
          withReset (stopCommit (0)), false },
        { "offline render with Link off",  Gap::offlineWithLinkOff, { { 0, true }, { 512, true } }, { 1024, true },
          withReset (playingCommit (0, "120", beatAt (1024))), true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        BlockRunner runner;
        auto& p = runner.processor;
        runner.run (10000, true);

        // Link stays enabled only for the plain offline gap. Both offline gaps also switch the
        // processor to non-realtime.
        p.linkEnabled = row.gap == Gap::offline;
        p.setNonRealtime (row.gap != Gap::linkOff);

        for (const auto& block : row.during)
        {
            // Each stretch block must still update the record and the playing field while
            // committing nothing.
            EXPECT_EQ (runner.run (block.position, block.playing), Calls {}) << "at " << block.position;
            EXPECT_TRUE (Access::linkTransportStarted (p));
            EXPECT_EQ (Access::lastBlockPosition (p), block.position);
            EXPECT_EQ (p.hostPlaying.get(), block.playing);
        }

        // Back in real time with Link on, one block decides both the reset and the play state.
        p.linkEnabled = true;
        p.setNonRealtime (false);
        EXPECT_EQ (runner.run (row.after.position, row.after.playing), row.expected);
        EXPECT_EQ (Access::linkTransportStarted (p), row.startedAfter);

        // From there on the fit goes on as usual: no reset while the transport advances.
        const auto next = row.after.position + 512;
        const auto nextCalls = runner.run (next, true);
        // A stopped row cleared the started flag, so a playing block at next is again a first
        // block. A started row continues the fit at fitTime 512.
        EXPECT_EQ (nextCalls, row.startedAfter ? playingCommit (512, "120", beatAt (next))
                                               : withReset (playingCommit (0, "120", beatAt (next))));
    }
}

TEST (TransportBlock, PrepareToPlayClearsTheStartedFlagWithoutACommit)
{
    BlockRunner runner;
    runner.run (10000, true);
    ASSERT_TRUE (Access::linkTransportStarted (runner.processor));

    // Clearing the log leaves only calls made by prepareToPlay itself.
    runner.bridge.log.calls.clear();
    runner.processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (runner.bridge.log.calls, Calls {});

    // prepareToPlay cleared the started flag, and there is no stop without a start.
    EXPECT_EQ (runner.run (10512, false), Calls {}) << "no stop after prepareToPlay";
    EXPECT_FALSE (Access::linkTransportStarted (runner.processor));

    const auto beat = number (11025.0 / 44100.0 * 120.0 / 60.0);
    // Starting again resets the fit, even though 11024 is contiguous with 10512.
    EXPECT_EQ (runner.run (11024, true), withReset (playingCommit (0, "120", beat)));
}

TEST (TransportBlock, PrepareToPlayWhileABlockRunsTakesEffectAtTheNextBlock)
{
    // A host that activates the plug-in from its UI thread while the audio thread is inside a
    // block: the running block finishes as it began, the next one starts the transport afresh.
    BlockRunner runner;
    runner.run (10000, true);

    // The hook runs while the block is being processed, so prepareToPlay's request lands
    // mid-block.
    runner.playHead.duringBlock = [&] { runner.processor.prepareToPlay (44100.0, 512); };
    // The running block keeps its fit and commits at fitTime 512.
    EXPECT_EQ (runner.run (10512, true), playingCommit (512, "120", number (10513.0 / 44100.0 * 120.0 / 60.0)));
    runner.playHead.duringBlock = nullptr;

    // The pending request now forces a reset on this block.
    EXPECT_EQ (runner.run (11024, true), withReset (playingCommit (0, "120", number (11025.0 / 44100.0 * 120.0 / 60.0))));
    // A request is honoured once: the following block continues the fit.
    EXPECT_EQ (runner.run (11536, true), playingCommit (512, "120", number (11537.0 / 44100.0 * 120.0 / 60.0)))
        << "the request is used up";
}

TEST (TransportBlock, HostileHostValuesNeverReachLinkUnlessFinite)
{
    struct Row { const char* name; double sampleRate; std::int64_t start; juce::Optional<double> bpm; juce::Optional<double> ppq; bool live; };

    // The "Live" rows turn on the Ableton Live host flag. Each row's values must still produce
    // only finite, in-range calls across the three blocks below.
    const Row rows[] = {
        { "sample rate 0",              0.0,     10000,          120.0, {},    false },
        { "sample rate not a number",   notANumber,     10000,          120.0, {},    false },
        { "infinite sample rate",       infinity,     10000,          120.0, {},    false },
        { "tiny sample rate",           1e-300,  10000,          120.0, {},    false },
        { "highest position",           44100.0, int64Max - 600, 120.0, {},    false },
        { "lowest position",            44100.0, int64Min,       120.0, {},    false },
        { "huge tempo",                 1e-300,  int64Max - 600, 1e308, {},    false },
        { "infinite quarter notes",     44100.0, 10000,          120.0, infinity,   false },
        { "Live at the top of the range", 44100.0, int64Max - 600, 60.0, {},   true },
        { "Live at sample -1",          44100.0, -1,             60.0,  {},    true },
        { "Live with sample rate 0",    0.0,     10000,          60.0,  {},    true },
        { "quarter notes beyond Link's beats", 44100.0, 10000,   120.0, 5e12,  false },
        { "beat from the time beyond Link's beats", 1e-9, 10000, 120.0, {},    false },
        { "position beyond what a double counts", 44100.0, (std::int64_t (1) << 53) + 1, 120.0, {}, false },
        { "lowest position with quarter notes", 44100.0, int64Min, 120.0, 1e13, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        BlockRunner runner (row.sampleRate);
        Access::setHostIsAbletonLive (runner.processor, row.live);

        auto info = positionAt (row.start, row.bpm, true);
        info.setPpqPosition (row.ppq);
        runner.run (info);

        // A tempo change while playing (Live's correction), then a stop.
        info.setTimeInSamples (SampleArithmetic::add (row.start, 512));
        // Doubles the tempo, or uses 240 when the row has none, to exercise a tempo change while
        // playing.
        info.setBpm (row.bpm.hasValue() ? *row.bpm * 2.0 : 240.0);
        runner.run (info);
        info.setIsPlaying (false);
        runner.run (info);

        // These checks cover every logged value across all three blocks. The phase must land in
        // [0, 1) whatever the input.
        EXPECT_TRUE (runner.bridge.log.allFinite());
        EXPECT_TRUE (runner.bridge.log.allWithinLinksRange (runner.bridge.link.clock().micros()));
        EXPECT_TRUE (std::isfinite (runner.processor.hostTempo.get()));
        const auto phase = runner.processor.beatPhase.get();
        EXPECT_TRUE (phase >= 0.0 && phase < 1.0) << phase;
    }
}

TEST (TransportBlock, ValuesBeyondLinksRangeCountAsMissing)
{
    // Quarter notes fall back to the beat from the time, a sample position to none at all.
    struct Row { const char* name; std::int64_t samples; juce::Optional<double> ppq; Calls expected; std::int64_t lastPosition; };

    // 2^53 is the sample-position bound that LinkRangeBounds checks.
    const auto twoTo53 = std::int64_t (1) << 53;
    // 1e12 beats is accepted as given, and anything beyond it falls back to the time-based 88200 /
    // 44100 × 2 = 4. A sample position beyond ±2^53 counts as missing: quarter notes are still
    // used, but the host time is the clock's 1000000 and no position is recorded.
    const Row rows[] = {
        { "quarter notes at the bound",         88199, 1e12,   withReset (playingCommit (0, "120", "1000000000000")), 88199 },
        { "quarter notes just beyond",          88199, 1.0000000000001e12, withReset (playingCommit (0, "120", "4")), 88199 },
        { "quarter notes at Link's overflow",   88199, 9.3e12, withReset (playingCommit (0, "120", "4")), 88199 },
        { "sample position just beyond 2^53",   twoTo53 + 1, 2.5, playingAt (1000000, "120", "2.5"), -1 },
        { "sample position at the 64-bit end",  int64Max, {},  playingAt (1000000, "120", "0"), -1 },
        { "lowest sample position",             int64Min, {},  playingAt (1000000, "120", "0"), -1 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        BlockRunner runner;
        auto info = positionAt (row.samples, 120.0, true);
        info.setPpqPosition (row.ppq);

        EXPECT_EQ (runner.run (info), row.expected);
        EXPECT_EQ (Access::lastBlockPosition (runner.processor), row.lastPosition);
    }

    // Without a usable position every playing block advances, as for a host that gives none.
    BlockRunner runner;
    // int64Max − 600 lies beyond 2^53, so this block has no usable position.
    runner.run (positionAt (int64Max - 600, 120.0, true));
    // Repeating the same position would be a stale stop if the position counted. Without one,
    // every playing block advances, with no filter query and no reset.
    EXPECT_EQ (runner.run (positionAt (int64Max - 600, 120.0, true)), playingAt (1000000, "120", "0"));
}

TEST (TransportBlock, LinkRangeBounds)
{
    const auto twoTo53 = std::int64_t (1) << 53;

    // Beats are accepted within ±1e12 and must be finite. The next double past either bound is
    // refused.
    EXPECT_TRUE (LinkRange::holdsBeat (1e12));
    EXPECT_TRUE (LinkRange::holdsBeat (-1e12));
    EXPECT_FALSE (LinkRange::holdsBeat (std::nextafter (1e12, infinity)));
    EXPECT_FALSE (LinkRange::holdsBeat (-std::nextafter (1e12, infinity)));
    EXPECT_FALSE (LinkRange::holdsBeat (notANumber));
    EXPECT_FALSE (LinkRange::holdsBeat (infinity));

    // Sample positions are accepted within ±2^53.
    EXPECT_TRUE (LinkRange::holdsSamplePosition (twoTo53));
    EXPECT_TRUE (LinkRange::holdsSamplePosition (-twoTo53));
    EXPECT_FALSE (LinkRange::holdsSamplePosition (twoTo53 + 1));
    EXPECT_FALSE (LinkRange::holdsSamplePosition (-twoTo53 - 1));

}

TEST (TransportBlock, AFilterAnswerBeyondLinksClockStartsAFreshFit)
{
    // The second answer, after the reset, is the filter's single point: the clock's own reading.
    const Calls wildThenReset { "hostTime(512)", "reset" };
    const auto beat = number (10513.0 / 44100.0 * 120.0 / 60.0);

    auto playing = playingCommit (0, "120", beat);
    playing.insert (playing.begin(), wildThenReset.begin(), wildThenReset.end());
    auto stopping = stopCommit (0);
    stopping.insert (stopping.begin(), wildThenReset.begin(), wildThenReset.end());

    for (const auto& [isPlaying, expected] : { std::pair { true, playing }, std::pair { false, stopping } })
    {
        BlockRunner runner;
        runner.run (10000, true);
        // Makes the next single filter answer lie beyond Link's clock range.
        runner.bridge.hostTimeFilter.wildAnswers = 1;

        // A playing block and a stopped block both recover the same way, then commit at the clock
        // time.
        EXPECT_EQ (runner.run (10512, isPlaying), expected);
        EXPECT_TRUE (runner.bridge.log.allWithinLinksRange (runner.bridge.link.clock().micros()));
    }
}

TEST (TransportBlock, ABlockLongerThanPreparedWritesOnlyThePreparedPart)
{
    // JUCE's wrapper hands a host's oversized block over in memory it sized for the prepared
    // block. Each channel here points into memory of sentinels that runs on past the block.
    struct Row { int prepared; int blockSize; };
    // Sentinels mark memory that the processor must not touch, and the guard samples extend that
    // memory past the block.
    constexpr float sentinel = 7.0f;
    constexpr int guardSamples = 64;

    for (const auto& row : { Row { 512, 8192 }, Row { 512, 513 }, Row { 512, 512 }, Row { 512, 100 }, Row { 0, 512 } })
    {
        SCOPED_TRACE (std::to_string (row.prepared) + " prepared, block of " + std::to_string (row.blockSize));
        BlockRunner runner;
        // prepared is the block size the processor was prepared for, and the rows exceed it, match
        // it or undershoot it.
        runner.processor.setRateAndBufferSizeDetails (44100.0, row.prepared);

        std::vector<std::vector<float>> memory (2, std::vector<float> (static_cast<size_t> (row.blockSize + guardSamples), sentinel));
        float* channels[] = { memory[0].data(), memory[1].data() };
        // The buffer refers to the memory above without copying it, so writes can be checked
        // there.
        juce::AudioBuffer<float> block (channels, 2, row.blockSize);

        const auto calls = runner.run (positionAt (10000, 120.0, true), block);

        // Only min(prepared, block) samples are zeroed. With 8192 against 512 prepared, samples
        // 512 onwards keep their sentinels, and with 0 prepared nothing is written.
        const auto written = std::min (row.prepared, row.blockSize);
        for (const auto& channel : memory)
        {
            EXPECT_TRUE (std::all_of (channel.begin(), channel.begin() + written, [] (float x) { return x == 0.0f; }));
            EXPECT_TRUE (std::all_of (channel.begin() + written, channel.end(), [] (float x) { return x == sentinel; }));
        }

        // Link still hears of the block, and its whole length counts for the next one.
        EXPECT_EQ (calls, withReset (playingCommit (0, "120", number (10001.0 / 44100.0 * 120.0 / 60.0))));
        // The record keeps the full host block length, not the prepared part.
        EXPECT_EQ (Access::lastBlockLength (runner.processor), row.blockSize);

        const auto next = 10000 + row.blockSize;
        // The next block at 10000 + blockSize therefore continues the fit at fitTime blockSize
        // with no reset.
        EXPECT_EQ (runner.run (next, true, 64), playingCommit (row.blockSize, "120", number ((next + 1) / 44100.0 * 120.0 / 60.0)));
    }
}

TEST (TransportBlock, BypassedBlocksWriteOnlyThePreparedPartAndLeaveLinkAlone)
{
    // JUCE calls the bypassed block with the same memory as any other; a negative sample count
    // from a host must not reach the clearing either, in either call.
    struct Row { int prepared; int blockSize; bool bypassed; };
    constexpr float sentinel = 7.0f;
    constexpr int guardSamples = 64;

    // Negative counts include int's minimum. The unbypassed −512 row checks only memory, because
    // its Link calls are not compared.
    const Row rows[] = { { 512, 8192, true }, { 512, 513, true }, { 512, 100, true }, { 0, 512, true },
                         { 512, -512, true }, { 512, -512, false }, { 512, std::numeric_limits<int>::min(), true } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (std::to_string (row.prepared) + " prepared, block of " + std::to_string (row.blockSize)
                      + (row.bypassed ? ", bypassed" : ""));
        BlockRunner runner;
        runner.processor.setRateAndBufferSizeDetails (44100.0, row.prepared);
        runner.run (10000, true);
        runner.bridge.log.calls.clear();

        // A negative count sizes the memory to the guard samples alone, so any write into it would
        // disturb a sentinel.
        const auto memorySize = static_cast<size_t> (std::max (row.blockSize, 0) + guardSamples);
        std::vector<std::vector<float>> memory (2, std::vector<float> (memorySize, sentinel));
        float* channels[] = { memory[0].data(), memory[1].data() };
        juce::AudioBuffer<float> block (channels, 2, row.blockSize);
        // 10512 would continue the block at 10000 if a bypassed block counted.
        runner.playHead.position = positionAt (10512, 120.0, true);

        if (row.bypassed)
            runner.processor.processBlockBypassed (block, runner.midi);
        else
            Access::processBlockWith (runner.processor, runner.bridge, block, runner.midi);

        // clamp(count, 0, prepared): −512 writes nothing, 100 writes 100 and 8192 writes 512.
        const auto written = static_cast<size_t> (std::clamp (row.blockSize, 0, row.prepared));
        for (const auto& channel : memory)
        {
            EXPECT_TRUE (std::all_of (channel.begin(), channel.begin() + written, [] (float x) { return x == 0.0f; }));
            EXPECT_TRUE (std::all_of (channel.begin() + written, channel.end(), [] (float x) { return x == sentinel; }));
        }

        if (row.bypassed)
        {
            // Link keeps what it had and the block leaves no trace for the next one.
            EXPECT_EQ (runner.bridge.log.calls, Calls {});
            // The record still holds the block at 10000 with 512 samples.
            EXPECT_EQ (Access::lastBlockPosition (runner.processor), 10000);
            EXPECT_EQ (Access::lastBlockLength (runner.processor), 512);
        }
    }
}

TEST (TransportBlock, ContiguityNearTheEndsOfTheRange)
{
    struct Row { double sampleRate; juce::Optional<std::int64_t> position; std::int64_t previous; std::int32_t previousLength; bool contiguous; };

    // Columns are rate, new position, previous start, previous length, expected result, with the
    // new block 512 long. A missing position is never contiguous. A previous start of −1 or a
    // length of 0 means there is nothing to compare with, so the block counts as contiguous.
    // Positions never wrap from int64Max to int64Min. At rate 0, 10512 + 512 = 11024 is the last
    // contiguous position.
    const Row rows[] = {
        { 44100.0, {},                10000,            512, false },
        { 44100.0, 500000,            -1,               512, true },
        { 44100.0, 500000,            10000,            0,   true },
        { 44100.0, int64Max,          int64Max - 600,   512, true },
        { 44100.0, int64Max,          int64Max - 10,    512, true },   // 502 before the end of a block past the range
        { 44100.0, int64Min,          int64Max - 512,   512, false },
        { 44100.0, int64Min,          0,                512, false },
        { 44100.0, 0,                 int64Max,         512, false },
        { 0.0,     11024,             10000,            512, true },   // tolerance 512 + 0
        { 0.0,     11025,             10000,            512, false },
        { notANumber,     11025,             10000,            512, false },
    };

    for (const auto& row : rows)
    {
        OrvaneAudioProcessor p;
        p.setRateAndBufferSizeDetails (row.sampleRate, 512);
        // Each call compares the new block directly with the previous block given in the row, not
        // with the processor's record.
        EXPECT_EQ (Access::isBlockContiguous (p, row.position, 512, row.previous, row.previousLength), row.contiguous)
            << row.position.orFallback (-999) << " after " << row.previous;
    }
}

TEST (TransportBlock, DiscontinuityNearTheEndsOfTheRange)
{
    struct Row { double sampleRate; std::int64_t last; std::int32_t lastLength; std::int64_t position; bool check; bool resets; };

    // check false leaves the filter alone even for a jump across the whole range. A last position
    // of −1 never resets. At rate 0 the limit is 512 + 64, so 576 keeps the fit and 577 resets. A
    // NaN rate resets at 577, while an infinite rate keeps the fit even at int64Max.
    const Row rows[] = {
        { 44100.0, int64Max - 100, 512, int64Min, true,  true },
        { 44100.0, int64Max - 100, 512, int64Max, true,  false },
        { 44100.0, 0,              512, int64Max, true,  true },
        { 44100.0, 0,              512, int64Max, false, false },
        { 44100.0, -1,             512, int64Max, true,  false },
        { 0.0,     0,              512, 576,      true,  false },   // limit 512 + 64
        { 0.0,     0,              512, 577,      true,  true },
        { notANumber,     0,              512, 577,      true,  true },
        { infinity,     0,              512, int64Max, true,  false },
    };

    for (const auto& row : rows)
    {
        OrvaneAudioProcessor p;
        p.setRateAndBufferSizeDetails (row.sampleRate, 512);
        // Presets the previous block that the new position is compared with.
        Access::lastBlockPosition (p) = row.last;
        Access::lastBlockLength (p) = row.lastLength;

        CallLog log;
        RecordingFilter filter { &log };
        // 256 is the new block's length, and the last argument decides whether the jump is checked
        // at all.
        Access::checkDiscontinuity (p, filter, row.position, 256, row.check);

        EXPECT_EQ (log.calls == Calls { "reset" }, row.resets) << row.last << " -> " << row.position;
        // The record takes the new block in every row, whether or not it was checked.
        EXPECT_EQ (Access::lastBlockPosition (p), row.position);
        EXPECT_EQ (Access::lastBlockLength (p), 256);
    }
}

TEST (TransportLink, ProcessBlockDrivesTheRealLinkSession)
{
    OrvaneAudioProcessor p;
    FakePlayHead head;
    p.setRateAndBufferSizeDetails (44100.0, 512);
    p.setPlayHead (&head);
    // Unlike the other tests, this one enables the bridge's own Link session, so commits can be
    // read back from it.
    p.linkBridge.applyEnabled (true);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Each block carries audio and a note-on; the processor must leave silence and an empty MIDI
    // buffer.
    auto block = [&] (std::int64_t pos, bool playing)
    {
        buffer.clear();
        buffer.setSample (0, 10, 0.5f);
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 3);
        head.position = positionAt (pos, 130.0, playing);
        // Link keeps the later of two start/stop commits by their commit time in microseconds;
        // real blocks are milliseconds apart.
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
        p.processBlock (buffer, midi);
        EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
        EXPECT_TRUE (midi.isEmpty());
    };
    // The audio-thread capture sees the audio thread's own last commit at once.
    auto linkPlaying = [&] { return p.linkBridge.link.captureAudioSessionState().isPlaying(); };

    // The first playing block starts Link at the host's 130 BPM.
    block (10000, true);
    EXPECT_TRUE (linkPlaying());
    EXPECT_NEAR (p.linkBridge.link.captureAudioSessionState().tempo(), 130.0, 1e-6);

    block (10512, true);
    // Resets the started flag, so a stop before the next start is dropped.
    p.prepareToPlay (44100.0, 512);
    EXPECT_TRUE (linkPlaying()) << "prepareToPlay commits nothing";
    block (11024, false);
    EXPECT_TRUE (linkPlaying()) << "no stop without a start since prepareToPlay";

    // Starting again sets the flag, so the stop at 11536 is committed to the session.
    block (11024, true);
    block (11536, true);
    block (11536, false);
    EXPECT_FALSE (linkPlaying());

    // Turning linkEnabled off must keep the session stopped even when the host plays at a new
    // position.
    p.linkEnabled = false;
    block (50000, true);
    EXPECT_FALSE (linkPlaying()) << "Link switched off in the processor gets no commit";

    // head is destroyed before p, so p is left holding no pointer to it.
    p.setPlayHead (nullptr);
}
