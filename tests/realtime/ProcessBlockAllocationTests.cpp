#include "AllocationCounter.h"
#include "../plugin/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <ableton/link/HostTimeFilter.hpp>

#include <cstdlib>
#include <memory>
#include <vector>

using Access = OrvaneAudioProcessorTestAccess;

TEST (AllocationCounter, SeesEveryKindOfAllocationOnThisThreadOnly)
{
    AllocationCounter::Scope scope;

    auto* volatile single = new int (1);
    delete single;
    void* volatile raw = std::malloc (16);
    std::free (raw);
    std::vector<double> grown;
    grown.push_back (1.0);

    EXPECT_EQ (scope.count(), 3);
}

// A processor at 44100 Hz and 512 samples with Link switched on, fed by a play head the test
// sets before each block; counts the blocks after which Link's session plays and is stopped.
class RealtimeSafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.setRateAndBufferSizeDetails (44100.0, 512);
        processor.setPlayHead (&head);
        processor.linkBridge.applyEnabled (true);
        ASSERT_TRUE (processor.linkBridge.link.isEnabled());
        midi.ensureSize (256);
    }

    void TearDown() override
    {
        processor.setPlayHead (nullptr);
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        processor.processBlock (buffer, midi);

        if (processor.linkBridge.link.captureAudioSessionState().isPlaying())
            ++playingSeen;
        else
            ++stoppedSeen;
    }

    // The run really drove Link through both states.
    void expectBothStatesSeen() const
    {
        EXPECT_GT (playingSeen, 0);
        EXPECT_GT (stoppedSeen, 0);
    }

    OrvaneAudioProcessor processor;
    transport_test::FakePlayHead head;
    juce::MidiBuffer midi;
    long playingSeen = 0, stoppedSeen = 0;
};

TEST_F (RealtimeSafety, HundredThousandBlocksWithLinkOnAllocateNothing)
{
    // Both block sizes made up front: resizing a buffer is the test's business, not the block's.
    juce::AudioBuffer<float> fullBlock (2, 512), emptyBlock (2, 0);
    std::int64_t position = 0;

    AllocationCounter::Scope scope;

    for (int i = 0; i < 100000; ++i)
    {
        // Link on, with a stretch switched off; Live's correction on every other stretch.
        processor.linkEnabled = (i / 10000) % 5 != 4;
        Access::setHostIsAbletonLive (processor, (i / 20000) % 2 == 1);

        // Per 1000 blocks: play with tempo changes and a jump, stop, play again with a block
        // that has no position, some without a sample position and one of 0 samples.
        const int cycle = i % 1000;
        const bool playing = cycle < 600 || cycle >= 800;
        auto& buffer = cycle == 950 ? emptyBlock : fullBlock;
        const int numSamples = buffer.getNumSamples();
        const double bpm = 100.0 + (cycle / 100) * 7.0;

        if (playing)
            position += numSamples;
        if (cycle == 300)
            position += 100000;

        juce::AudioPlayHead::PositionInfo info;
        info.setIsPlaying (playing);
        info.setBpm (bpm);
        if (cycle % 50 != 25)
            info.setTimeInSamples (position);
        if (cycle % 2 == 0)
            info.setPpqPosition (static_cast<double> (position) / 44100.0 * bpm / 60.0);

        if (cycle == 900)
            head.position = {};
        else
            head.position = info;

        process (buffer);
    }

    EXPECT_EQ (scope.count(), 0);
    expectBothStatesSeen();
}

TEST_F (RealtimeSafety, LinkBackOnOfflineRendersOversizedBlocksAndRangeLimitsAllocateNothing)
{
    // A host that sends 8192 samples after declaring 512 (the buffer is the test's own memory).
    juce::AudioBuffer<float> declaredBlock (2, 512), oversizedBlock (2, 8192);
    std::int64_t position = 0;
    constexpr auto beyondDoubles = (std::int64_t (1) << 53) + 4096;

    AllocationCounter::Scope scope;

    // Per 500 blocks: Link switched off, the host relocating, stopping and starting again while
    // it is off, then on again; an offline render at another tempo; oversized blocks; positions
    // beyond Link's range; prepareToPlay asking for a restart while the blocks run.
    for (int i = 0; i < 20000; ++i)
    {
        const int cycle = i % 500;
        processor.linkEnabled = ! (cycle >= 100 && cycle < 200);
        processor.setNonRealtime (cycle >= 300 && cycle < 400);

        const bool playing = ! (cycle >= 140 && cycle < 160) && ! (cycle >= 450 && cycle < 470);
        auto& buffer = (cycle >= 250 && cycle < 260) ? oversizedBlock : declaredBlock;

        if (cycle == 120)
            position += 7 * 44100;
        if (cycle == 300)
            position = 0;
        if (cycle == 420)
            processor.prepareToPlay (44100.0, 512);

        juce::AudioPlayHead::PositionInfo info;
        info.setIsPlaying (playing);
        info.setBpm (cycle >= 300 && cycle < 400 ? 90.0 : 133.0);
        info.setTimeInSamples (cycle >= 480 && cycle < 490 ? beyondDoubles + position : position);
        info.setPpqPosition (cycle >= 200 && cycle < 210 ? 5e12 : static_cast<double> (position) / 44100.0 * 133.0 / 60.0);
        head.position = info;

        process (buffer);

        if (playing)
            position += buffer.getNumSamples();
    }

    EXPECT_EQ (scope.count(), 0);
    expectBothStatesSeen();
}

namespace
{
    // The processor's own Link session, with Link's real host-time filter over a clock the test
    // moves, so stalls of the audio thread can be played in a fraction of their time.
    struct ManualClockLink
    {
        ableton::Link& link;

        transport_test::ManualClock clock() const                { return {}; }
        ableton::Link::SessionState captureAudioSessionState()   { return link.captureAudioSessionState(); }
        void commitAudioSessionState (const ableton::Link::SessionState& s)  { link.commitAudioSessionState (s); }
    };

    struct ManualClockBridge
    {
        ManualClockLink link;
        ableton::link::BasicHostTimeFilter<transport_test::ManualClock, double, 512> hostTimeFilter;
        std::chrono::microseconds hostTimeOffset { 0 };
    };
}

TEST_F (RealtimeSafety, StallsBlocksWithoutPositionsAndBypassedBlocksAllocateNothing)
{
    juce::AudioBuffer<float> declaredBlock (2, 512), oversizedBlock (2, 8192);
    ManualClockBridge bridge { { processor.linkBridge.link }, {}, std::chrono::microseconds (0) };
    transport_test::ManualClock::nowMicros = processor.linkBridge.link.clock().micros().count();
    std::int64_t position = 0;

    AllocationCounter::Scope scope;

    // Per 700 blocks: stalls of 30 ms and 2 s while the host plays on from the next sample, the
    // host pausing processing (reset) in between, blocks without a usable position, bypassed
    // blocks of the declared and of an oversized length.
    for (int i = 0; i < 20000; ++i)
    {
        const int cycle = i % 700;
        transport_test::ManualClock::nowMicros += 11610 + (cycle % 3) * 1000;

        if (cycle == 100)
            transport_test::ManualClock::nowMicros += 30000;
        if (cycle == 300)
            transport_test::ManualClock::nowMicros += 2000000;
        if (cycle == 500)
            processor.reset();

        juce::AudioPlayHead::PositionInfo info;
        info.setIsPlaying (cycle < 650);
        info.setBpm (133.0);
        if (! (cycle >= 400 && cycle < 405))
            info.setTimeInSamples (cycle == 410 ? (std::int64_t (1) << 53) + 1 : position);
        head.position = info;

        if (cycle >= 600 && cycle < 620)
            processor.processBlockBypassed (cycle % 2 == 0 ? declaredBlock : oversizedBlock, midi);
        else
            Access::processBlockWith (processor, bridge, declaredBlock, midi);

        if (processor.linkBridge.link.captureAudioSessionState().isPlaying())
            ++playingSeen;
        else
            ++stoppedSeen;

        if (cycle < 650)
            position += 512;
    }

    EXPECT_EQ (scope.count(), 0);
    expectBothStatesSeen();
}
