#include "TransportTestSupport.h"

#include <ableton/link/HostTimeFilter.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

// The block processing with Link's own host-time filter over a clock the test moves: what the
// fit becomes through stalls, jitter, odd positions and Link switched off and on, measured as
// the host time each commit carries against the host's audio clock.

using namespace transport_test;
using Access = OrvaneAudioProcessorTestAccess;

namespace
{
    // Link's real filter, counting how often the processor starts it afresh.
    struct CountingFilter : ableton::link::BasicHostTimeFilter<ManualClock, double, 512>
    {
        int resets = 0;

        void reset()
        {
            ++resets;
            BasicHostTimeFilter::reset();
        }
    };

    struct Commit
    {
        bool playing = false;
        std::int64_t at = 0;
    };

    struct SessionState
    {
        Commit commit;

        void setTempo (double, std::chrono::microseconds)                  {}
        void setIsPlaying (bool playing, std::chrono::microseconds at)     { commit = { playing, at.count() }; }
        void forceBeatAtTime (double, std::chrono::microseconds, double)   {}
    };

    struct ClockedLink
    {
        std::vector<Commit> commits;

        ManualClock clock() const                      { return {}; }
        SessionState captureAudioSessionState() const  { return {}; }
        void commitAudioSessionState (SessionState s)  { commits.push_back (s.commit); }
    };

    struct ClockedBridge
    {
        ClockedLink link;
        CountingFilter hostTimeFilter;
        std::chrono::microseconds hostTimeOffset { 0 };
    };

    // A host at 48 kHz with 512-sample blocks whose audio clock is a line: each block is due at
    // the clock time its position gives, and goes in when the test says (late, early, on time).
    class ClockedHost
    {
    public:
        static constexpr double rate = 48000.0;
        static constexpr int blockSize = 512;
        static constexpr double blockMicros = blockSize * 1.0e6 / rate;

        ClockedHost()
        {
            processor.setRateAndBufferSizeDetails (rate, blockSize);
            processor.setPlayHead (&playHead);
            ManualClock::nowMicros = std::llround (nextDue);
        }

        ~ClockedHost()  { processor.setPlayHead (nullptr); }

        // Blocks in real time; lateness (block index within this call) in microseconds.
        void play (int blocks, const std::function<double (int)>& lateness = {})
        {
            for (int i = 0; i < blocks; ++i)
                block (lateness ? lateness (i) : 0.0);
        }

        // One block going in at its due time plus `late`.
        void block (double late)    { blockReporting (late, position); }

        // The same, with the host reporting this sample position (or none) for it.
        void blockReporting (double late, juce::Optional<std::int64_t> reported)
        {
            const auto due = nextDue;
            ManualClock::nowMicros = std::llround (due + late);
            playHead.position = positionAt (reported, 120.0, playing);

            const auto commitsBefore = bridge.link.commits.size();
            juce::AudioBuffer<float> buffer (1, blockSize);
            juce::MidiBuffer midi;
            Access::processBlockWith (processor, bridge, buffer, midi);

            if (bridge.link.commits.size() > commitsBefore)
                results.push_back ({ bridge.link.commits.back(), due, ManualClock::nowMicros });

            if (playing)
                position += blockSize;

            nextDue += blockMicros;
        }

        // The audio thread gets no block for this long; the host then plays on from the next
        // sample, so the audio clock's line moves on by the stall.
        void stall (double micros)                  { nextDue += micros; }

        void relocate (std::int64_t to)             { position = to; }
        void setPlaying (bool shouldPlay)           { playing = shouldPlay; }
        std::int64_t getPosition() const            { return position; }

        // Largest distance of a commit's host time from its block's due time plus `offset` (the
        // mean lateness, where the line through the block times lies), over commits from `first`.
        double worstError (std::size_t first, double offset = 0.0) const
        {
            double worst = 0.0;
            for (auto i = first; i < results.size(); ++i)
                worst = std::max (worst, std::abs (static_cast<double> (results[i].commit.at) - (results[i].due + offset)));
            return worst;
        }

        struct Result
        {
            Commit commit;
            double due;
            std::int64_t wokeAt;
        };

        OrvaneAudioProcessor processor;
        FakePlayHead playHead;
        ClockedBridge bridge;
        std::vector<Result> results;

    private:
        double nextDue = 5.0e9;                 // Link's clock: microseconds since the machine started
        std::int64_t position = 0;
        bool playing = true;
    };

    constexpr int blocksPerSecond = 94;         // 48000 / 512, rounded up
    constexpr int fullFilter = 600;             // more blocks than the filter holds points
}

TEST (HostTimeFit, StallsWhileTheHostPlays)
{
    // The host plays long enough to fill the filter, its audio thread stalls, then it plays on
    // from the next sample. From 1.5 s after the stall, commits are on the new line.
    // A stall within what a driver buffers is confirmed over 40 ms of blocks (the fifth block
    // after it starts the fresh fit); a longer one, or the host pausing processing, at once.
    struct Row { const char* name; double stallMicros; bool hostPausedProcessing; std::size_t freshFrom; };

    const Row rows[] = {
        { "25 ms stall",                         25000.0,   false, 4 },
        { "30 ms stall",                         30000.0,   false, 4 },
        { "40 ms stall",                         40000.0,   false, 4 },
        { "2 s stall",                           2.0e6,     false, 0 },
        { "machine slept for an hour",           3.6e9,     false, 0 },
        { "host paused processing for 300 ms",   300000.0,  true,  0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ClockedHost host;
        host.play (fullFilter);
        ASSERT_LT (host.worstError (0), 1.0);

        if (row.hostPausedProcessing)
            host.processor.reset();     // JUCE's answer to setProcessing (false)

        host.stall (row.stallMicros);
        const auto firstAfter = host.results.size();
        host.play (3 * blocksPerSecond);

        EXPECT_LT (host.worstError (firstAfter + blocksPerSecond * 3 / 2), 1000.0);
        EXPECT_LT (host.worstError (firstAfter + row.freshFrom), 1.0);
        EXPECT_EQ (host.bridge.hostTimeFilter.resets, 2) << "one fresh fit at the start, one after the stall";
    }
}

TEST (HostTimeFit, OrdinaryWakeUpsKeepTheFit)
{
    // Nothing here is a stall: the fit started at the first block is kept, and commits follow
    // the line through the block times (the due time plus the mean lateness).
    struct Row { const char* name; std::function<double (int)> lateness; double meanLateness; double tolerance = 1000.0; };

    std::mt19937 random (20261213);
    std::uniform_real_distribution<double> upTo5ms (0.0, 5000.0);

    const Row rows[] = {
        { "on time",                          [] (int) { return 0.0; },                                    0.0 },
        { "up to 5 ms late at random",        [&] (int) { return upTo5ms (random); },                     2500.0 },
        { "two blocks back to back",          [] (int i) { return i % 2 == 0 ? ClockedHost::blockMicros : 0.0; },
          ClockedHost::blockMicros / 2.0 },
        { "four blocks back to back",         [] (int i) { return (3 - i % 4) * ClockedHost::blockMicros; },
          1.5 * ClockedHost::blockMicros },
        { "18 ms late for 100 ms, as on a loaded machine", [] (int i) { return i >= 700 && i < 710 ? 18000.0 : 0.0; },
          0.0, 2000.0 },
        // Link's fit itself leans towards the late points while it holds them (1.5 ms here); a
        // fresh fit from the late block would be 60 ms off.
        { "one block 60 ms late, the next ones back to back after it",
          [] (int i) { return i >= 700 && i < 706 ? 60000.0 - (i - 700) * ClockedHost::blockMicros : 0.0; }, 0.0, 2000.0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ClockedHost host;
        host.play (3 * fullFilter, row.lateness);

        EXPECT_EQ (host.bridge.hostTimeFilter.resets, 1);
        EXPECT_LT (host.worstError (fullFilter, row.meanLateness), row.tolerance);
    }
}

TEST (HostTimeFit, PositionsTheFilterCannotUseAndLinkOffStretches)
{
    // Each row plays a full filter, does something, then plays on; the commits after it must be
    // on the audio clock's line.
    struct Row { const char* name; std::function<void (ClockedHost&)> event; std::size_t settleBlocks; double tolerance; };

    const auto twoTo53 = std::int64_t (1) << 53;
    const Row rows[] = {
        { "a block at a position beyond what a double counts: its host time is the clock's",
          [&] (ClockedHost& h) { h.blockReporting (0.0, twoTo53 + 1); }, 0, 1.0 },
        { "a block without any position",
          [] (ClockedHost& h) { h.blockReporting (0.0, {}); }, 0, 1.0 },
        { "a project far into its timeline",
          [] (ClockedHost& h) { h.relocate (std::int64_t (1.0e12)); }, 0, 50.0 },
        { "Link off while the host relocates 300 ms on",
          [] (ClockedHost& h)
          {
              h.processor.linkEnabled = false;
              h.play (50);
              h.relocate (h.getPosition() + 14400);
              h.play (50);
              h.processor.linkEnabled = true;
          }, 0, 1.0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ClockedHost host;
        host.play (fullFilter);

        const auto firstAfter = host.results.size();
        row.event (host);
        host.play (400);

        EXPECT_LT (host.worstError (firstAfter + row.settleBlocks), row.tolerance);
    }
}

TEST (HostTimeFit, StopCommitAfterLinkWasOffIsAtTheClock)
{
    // Link off while the host relocates by 400 ms and stops; Link back on while stopped: the one
    // stop commit carries the moment of its block, not a time from the fit of before.
    ClockedHost host;
    host.play (fullFilter);

    host.processor.linkEnabled = false;
    host.play (50);
    host.relocate (host.getPosition() + 19200);
    host.play (20);
    host.setPlaying (false);
    host.play (20);
    host.processor.linkEnabled = true;

    const auto before = host.results.size();
    host.play (1);
    ASSERT_EQ (host.results.size(), before + 1);
    const auto& stop = host.results.back();
    EXPECT_FALSE (stop.commit.playing);
    EXPECT_EQ (stop.commit.at, stop.wokeAt);
}
