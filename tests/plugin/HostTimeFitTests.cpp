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

    // A host at 48 kHz whose audio clock is a line: each block is due at the clock time its
    // position gives, and goes in when the test says (late, early, on time).
    class ClockedHost
    {
    public:
        static constexpr double rate = 48000.0;

        explicit ClockedHost (int samplesPerBlock = 512)
            : blockSize (samplesPerBlock), blockMicros (samplesPerBlock * 1.0e6 / rate)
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
                results.push_back ({ bridge.link.commits.back(), due, ManualClock::nowMicros, bridge.hostTimeFilter.resets });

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

        // The commits from `first` on whose blocks started a fresh fit.
        std::vector<std::size_t> freshFitsFrom (std::size_t first) const
        {
            std::vector<std::size_t> fresh;
            for (auto i = std::max<std::size_t> (first, 1); i < results.size(); ++i)
                if (results[i].resetsSoFar != results[i - 1].resetsSoFar)
                    fresh.push_back (i);
            return fresh;
        }

        struct Result
        {
            Commit commit;
            double due;
            std::int64_t wokeAt;
            int resetsSoFar;
        };

        const int blockSize;
        const double blockMicros;
        OrvaneAudioProcessor processor;
        FakePlayHead playHead;
        ClockedBridge bridge;
        std::vector<Result> results;

    private:
        double nextDue = 5.0e9;                 // Link's clock: microseconds since the machine started
        std::int64_t position = 0;
        bool playing = true;
    };

    constexpr double blockMicros512 = 512 * 1.0e6 / ClockedHost::rate;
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
        EXPECT_EQ (host.freshFitsFrom (firstAfter), std::vector<std::size_t> { firstAfter + row.freshFrom });
        EXPECT_EQ (host.bridge.hostTimeFilter.resets, 2) << "one fresh fit at the start, one after the stall";
    }
}

TEST (HostTimeFit, StallsSoonAfterAFreshFit)
{
    // Every start, relocation and loop begins a fresh fit, so a stall often meets a young one.
    // The host relocates, plays `age` blocks, then its audio thread stalls (`stalls` times,
    // `between` blocks apart) and the host plays on from the next sample. Each stall starts a
    // fresh fit at the `freshFrom`th block after it (counting from 0) whatever the fit's age, and
    // the commits from there on are on the audio clock. With 512 samples 40 ms of blocks confirm
    // a stall; with 1024 and 2048 three blocks do; beyond half a second the first block does. A
    // stall within two block lengths is taken for a late wake-up (freshFrom -1).
    // A clock that slips in `steps` on consecutive blocks, each step within the tolerance, is a
    // stall of all the steps together, which a young fit would otherwise follow step by step.
    struct Row { const char* name; int blockSize; int age; double stallMicros; int stalls; int between; int freshFrom; int steps = 1; };

    const Row rows[] = {
        { "512: 25 ms, 3 blocks into the fit",      512,   3, 25000.0, 1,  0,  4 },
        { "512: 25 ms, 0.2 s into the fit",         512,  19, 25000.0, 1,  0,  4 },
        { "512: 25 ms, 0.4 s into the fit",         512,  38, 25000.0, 1,  0,  4 },
        { "512: 25 ms, 0.6 s into the fit",         512,  56, 25000.0, 1,  0,  4 },
        { "512: 30 ms, 3 blocks into the fit",      512,   3, 30000.0, 1,  0,  4 },
        { "512: 30 ms, 0.2 s into the fit",         512,  19, 30000.0, 1,  0,  4 },
        { "512: 30 ms, 0.4 s into the fit",         512,  38, 30000.0, 1,  0,  4 },
        { "512: 30 ms, 0.6 s into the fit",         512,  56, 30000.0, 1,  0,  4 },
        { "512: 30 ms, the first block of the fit", 512,   1, 30000.0, 1,  0,  4 },
        { "512: five 30 ms stalls 0.27 s apart",    512,  25, 30000.0, 5, 25,  4 },
        { "512: 2 s, the first block of the fit",   512,   1, 2.0e6,   1,  0,  0 },
        { "1024: 45 ms, 3 blocks into the fit",    1024,   3, 45000.0, 1,  0,  2 },
        { "1024: 45 ms, 0.4 s into the fit",       1024,  19, 45000.0, 1,  0,  2 },
        { "1024: 45 ms, settled fit",              1024, fullFilter, 45000.0, 1, 0, 2 },
        { "1024: 40 ms, within two blocks",        1024,  19, 40000.0, 1,  0, -1 },
        { "2048: 90 ms, 3 blocks into the fit",    2048,   3, 90000.0, 1,  0,  2 },
        { "2048: 90 ms, 0.4 s into the fit",       2048,  10, 90000.0, 1,  0,  2 },
        { "2048: 90 ms, settled fit",              2048, fullFilter, 90000.0, 1, 0, 2 },
        { "2048: 80 ms, within two blocks",        2048,  10, 80000.0, 1,  0, -1 },
        { "512: 3 x 10 ms on consecutive blocks, settled fit",   512, fullFilter, 10000.0, 1, 0, 6, 3 },
        { "512: 5 x 8 ms on consecutive blocks, settled fit",    512, fullFilter,  8000.0, 1, 0, 5, 5 },
        { "512: 3 x 10 ms, 0.4 s into the fit",     512,  38, 10000.0, 1,  0,  6, 3 },
        { "512: 5 x 8 ms, 0.4 s into the fit",      512,  38,  8000.0, 1,  0,  5, 5 },
        { "512: 3 x 10 ms, 0.1 s into the fit",     512,   9, 10000.0, 1,  0,  6, 3 },
        { "512: 5 x 8 ms, 0.1 s into the fit",      512,   9,  8000.0, 1,  0,  5, 5 },
        { "512: 3 x 8 ms, 0.1 s into the fit",      512,   9,  8000.0, 1,  0,  6, 3 },
        { "512: 2 x 12 ms, 0.1 s into the fit",     512,   9, 12000.0, 1,  0,  5, 2 },
        { "512: 3 x 8 ms, 3 blocks into the fit",   512,   3,  8000.0, 1,  0,  6, 3 },
        { "512: 10 x 3 ms, settled fit",            512, fullFilter, 3000.0, 1, 0, 11, 10 },
        { "512: 10 x 3 ms, 0.4 s into the fit",     512,  38,  3000.0, 1,  0, 11, 10 },
        { "512: 10 x 3 ms, 0.1 s into the fit",     512,   9,  3000.0, 1,  0, 12, 10 },
        { "2048: 6 x 15 ms, settled fit",          2048, fullFilter, 15000.0, 1, 0, 7, 6 },
        { "2048: 8 x 15 ms, 0.2 s into the fit",   2048,   5, 15000.0, 1,  0,  8, 8 },
        { "512: 3 x 6 ms, within the tolerance",    512,   9,  6000.0, 1,  0, -1, 3 },
        { "1024: 3 x 20 ms, 0.1 s into the fit",   1024,   5, 20000.0, 1,  0,  4, 3 },
        { "2048: 3 x 40 ms, 0.2 s into the fit",   2048,   5, 40000.0, 1,  0,  4, 3 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ClockedHost host (row.blockSize);
        host.play (fullFilter);
        // The relocated block stops the Link transport; the next one starts it with a fresh fit.
        host.relocate (host.getPosition() + 7 * 48000);
        host.play (1 + row.age);
        ASSERT_EQ (host.bridge.hostTimeFilter.resets, 3) << "fresh fits at the start and after the relocation";

        for (int s = 0; s < row.stalls; ++s)
        {
            SCOPED_TRACE ("stall " + std::to_string (s + 1));
            host.stall (row.stallMicros);
            const auto firstAfter = host.results.size();

            for (int step = 1; step < row.steps; ++step)
            {
                host.block (0.0);
                host.stall (row.stallMicros);
            }

            host.play ((s + 1 < row.stalls ? row.between : 3 * 48000 / row.blockSize) - (row.steps - 1));

            const auto fresh = host.freshFitsFrom (firstAfter);

            if (row.freshFrom < 0)
            {
                EXPECT_TRUE (fresh.empty());
                continue;
            }

            const auto freshAt = firstAfter + static_cast<std::size_t> (row.freshFrom);
            EXPECT_EQ (fresh, std::vector<std::size_t> { freshAt });
            EXPECT_LT (host.worstError (freshAt), 1.0);
        }
    }
}

TEST (HostTimeFit, SlipWithinTheToleranceOnAYoungFitThenALateStretch)
{
    // The clock slips by less than the tolerance soon after a relocation: a late wake-up as far
    // as the check can tell, so the fit is kept and follows. Blocks 18 ms late for 100 ms some
    // time later are late wake-ups too, judged against the line the fit has taken up since.
    struct Row { const char* name; double slipMicros; int stretchAfter; };

    const Row rows[] = {
        { "8 ms, late stretch 1 s later",     8000.0, 94 },
        { "12 ms, late stretch 0.3 s later", 12000.0, 28 },
        { "20 ms, late stretch 0.5 s later", 20000.0, 47 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ClockedHost host;
        host.play (fullFilter);
        host.relocate (host.getPosition() + 7 * 48000);
        host.play (1 + 9);

        host.stall (row.slipMicros);
        host.play (row.stretchAfter);
        host.play (10, [] (int) { return 18000.0; });
        host.play (2 * blocksPerSecond);

        EXPECT_EQ (host.bridge.hostTimeFilter.resets, 3) << "fresh fits at the start and after the relocation only";
    }
}

TEST (HostTimeFit, OrdinaryWakeUpsKeepTheFit)
{
    // Nothing here is a stall: the fit started at the first block is kept, and commits follow
    // the line through the block times (the due time plus the mean lateness).
    struct Row
    {
        const char* name;
        std::function<double (int)> lateness;
        double meanLateness;
        double tolerance = 1000.0;
        int blockSize = 512;
        double youngTolerance = 1000.0;
    };

    std::mt19937 random (20261213);
    std::uniform_real_distribution<double> upTo5ms (0.0, 5000.0);
    std::uniform_real_distribution<double> upTo10ms (0.0, 10000.0);

    // A 2048-sample buffer as 32 blocks of 64, processed back to back at a wake-up up to 10 ms
    // late at random.
    const auto splitBufferWakingLate = [&, wake = 0.0] (int i) mutable
    {
        if (i % 32 == 0)
            wake = upTo10ms (random);

        return (31 - i % 32) * blockMicros512 / 8.0 + wake;
    };

    const Row rows[] = {
        { "on time",                          [] (int) { return 0.0; },                                    0.0 },
        { "up to 5 ms late at random",        [&] (int) { return upTo5ms (random); },                     2500.0 },
        { "two blocks back to back",          [] (int i) { return i % 2 == 0 ? blockMicros512 : 0.0; },
          blockMicros512 / 2.0 },
        { "four blocks back to back",         [] (int i) { return (3 - i % 4) * blockMicros512; },
          1.5 * blockMicros512 },
        { "18 ms late for 100 ms, as on a loaded machine", [] (int i) { return i >= 700 && i < 710 ? 18000.0 : 0.0; },
          0.0, 2000.0, 512, 2000.0 },
        // Link's fit itself leans towards the late points while it holds them (1.5 ms here); a
        // fresh fit from the late block would be 60 ms off.
        { "one block 60 ms late, the next ones back to back after it",
          [] (int i) { return i >= 700 && i < 706 ? 60000.0 - (i - 700) * blockMicros512 : 0.0; }, 0.0, 2000.0, 512, 2000.0 },
        { "1024 samples, up to 5 ms late at random", [&] (int) { return upTo5ms (random); }, 2500.0, 1000.0, 1024 },
        { "2048 samples, two blocks back to back", [] (int i) { return i % 2 == 0 ? 4 * blockMicros512 : 0.0; },
          2 * blockMicros512, 1000.0, 2048 },
        // Hosts that split each buffer into short blocks processed back to back: the filter's
        // window starts and ends part-way through a buffer, so the fit wobbles, the more the
        // longer the buffer and the more blocks it holds, and more while the fit is young.
        { "2048-sample buffers as 32 blocks of 64", [] (int i) { return (31 - i % 32) * blockMicros512 / 8.0; },
          15.5 * blockMicros512 / 8.0, 1500.0, 64, 2500.0 },
        { "4096-sample buffers as 16 blocks of 256", [] (int i) { return (15 - i % 16) * blockMicros512 / 2.0; },
          7.5 * blockMicros512 / 2.0, 1500.0, 256, 2000.0 },
        { "4096-sample buffers as 64 blocks of 64", [] (int i) { return (63 - i % 64) * blockMicros512 / 8.0; },
          31.5 * blockMicros512 / 8.0, 6000.0, 64, 12000.0 },
        { "8192-sample buffers as 16 blocks of 512", [] (int i) { return (15 - i % 16) * blockMicros512; },
          7.5 * blockMicros512, 3000.0, 512, 4000.0 },
        // Blocks off the line beyond the tolerance on one side, each run of them ended by blocks
        // on the line long before 40 ms: late wake-ups seconds apart, not a stall, however many
        // add up over the seconds.
        { "a block 25 ms late every 2 s", [] (int i) { return i % 188 == 100 ? 25000.0 : 0.0; },
          0.0, 1000.0, 512, 1000.0 },
        { "1024 samples, a block 50 ms late every 3 s", [] (int i) { return i % 141 == 70 ? 50000.0 : 0.0; },
          0.0, 1000.0, 1024, 1500.0 },
        { "2048-sample buffers as 32 blocks of 64, waking up to 10 ms late", splitBufferWakingLate,
          15.5 * blockMicros512 / 8.0 + 5000.0, 6000.0, 64, 6000.0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ClockedHost host (row.blockSize);
        // At least 8 s, so isolated odd blocks come back several times.
        host.play (std::max (3 * fullFilter, 8 * 48000 / row.blockSize), row.lateness);

        EXPECT_EQ (host.bridge.hostTimeFilter.resets, 1);
        EXPECT_LT (host.worstError (fullFilter, row.meanLateness), row.tolerance);

        // The same wake-ups on a fresh fit, the odd ones among its first blocks. A young fit
        // follows late blocks far more than a full one; once on-time blocks show it off the
        // line, a fresh fit from them is the quickest way back. Once the fit holds 200 points,
        // commits are on the line as with a full one.
        host.relocate (host.getPosition() + 7 * 48000);
        const auto youngFrom = host.results.size();
        host.play (300, [&] (int i) { return row.lateness (i + 695); });
        EXPECT_LT (host.worstError (youngFrom + 200, row.meanLateness), row.youngTolerance) << "young fit";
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
