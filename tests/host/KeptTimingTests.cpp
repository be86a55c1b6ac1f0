#include "tests/host/KeptTiming.h"

#include <ableton/link/HostTimeFilter.hpp>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// The clock Link's filter reads, set by the test before each block.
struct SetClock
{
    static inline std::chrono::microseconds now {};
    std::chrono::microseconds micros() const  { return now; }
};

constexpr int blockSamples = 512;
constexpr double blockMicros = blockSamples / 48000.0 * 1.0e6;
constexpr int fitPoints = KeptTiming::fitPoints;
constexpr int blocksFed = 700;

// How late each block went in, in microseconds, by its index.
using Lateness = std::function<std::int64_t (int)>;

std::chrono::microseconds meantAt (int block)
{
    return std::chrono::microseconds (std::llround (block * blockMicros));
}

// The blocks since a fit began, `fed` of them: each went in `lateness` after its meant moment,
// and its process call took 50 us.
std::vector<KeptTiming::BlockTiming> blocksSince (const Lateness& lateness, int fed = blocksFed)
{
    std::vector<KeptTiming::BlockTiming> blocks;

    for (int i = 0; i < fed; ++i)
        blocks.push_back ({ i, std::chrono::microseconds (lateness (i) + 50), 50us, meantAt (i) + std::chrono::microseconds (lateness (i)) });

    return blocks;
}

// The blocks a fit of 512 points rests on after all blocks fed.
std::vector<KeptTiming::BlockTiming> lastBlocks (const Lateness& lateness)
{
    const auto blocks = blocksSince (lateness);
    return { blocks.end() - fitPoints, blocks.end() };
}

// Each block's host time from Link's own filter fed with these wake-ups, less the one it gives
// for blocks that all went in on time; the filter restarts at block `restartAt`, where there is
// one, as the plug-in's does at a block it takes for a stall.
std::vector<std::chrono::microseconds> filterMoves (const Lateness& lateness, int restartAt = -1, int fed = blocksFed)
{
    const auto answers = [&] (const Lateness& late)
    {
        ableton::link::BasicHostTimeFilter<SetClock, double, fitPoints> filter;
        std::vector<std::chrono::microseconds> result;

        for (int i = 0; i < fed; ++i)
        {
            if (i == restartAt)
                filter.reset();

            SetClock::now = meantAt (i) + std::chrono::microseconds (late (i));
            result.push_back (filter.sampleTimeToHostTime (static_cast<double> (i) * blockSamples));
        }

        return result;
    };

    auto moves = answers (lateness);
    const auto onTime = answers ([] (int) { return std::int64_t (0); });

    for (std::size_t i = 0; i < moves.size(); ++i)
        moves[i] -= onTime[i];

    return moves;
}

std::chrono::microseconds filterMovedBy (const Lateness& lateness)
{
    return filterMoves (lateness).back();
}

struct LatenessCase
{
    const char* name;
    Lateness lateness;
};

const LatenessCase latenessCases[] = {
    { "one block 12 ms late, 100 blocks ago",     [] (int i) { return i == 600 ? 12000 : 0; } },
    { "one block 12 ms late, 400 blocks ago",     [] (int i) { return i == 300 ? 12000 : 0; } },
    { "the newest 128 blocks 2 ms late",          [] (int i) { return i >= 572 ? 2000 : 0; } },
    { "every block 3 ms late",                    [] (int) { return 3000; } },
    { "the oldest 200 blocks 4 ms late",          [] (int i) { return i < 388 ? 4000 : 0; } },
    { "buffers of 32 blocks back to back",        [] (int i) { return (i % 32) * 40; } },
    { "wake-ups scattered up to 1 ms",            [] (int i) { return (i * 7919) % 1000; } },
};
}

// The check works out how far the machine moved the plug-in's fit: it must agree with Link's
// own filter, whose answers the plug-in hands to Link, wherever the late blocks lie.
TEST (KeptTimingTest, FitMovedByAgreesWithLinksFilter)
{
    for (const auto& latenessCase : latenessCases)
    {
        SCOPED_TRACE (latenessCase.name);
        const auto byFilter = filterMovedBy (latenessCase.lateness);
        EXPECT_NEAR (static_cast<double> (KeptTiming::fitMovedBy (lastBlocks (latenessCase.lateness)).count()),
                     static_cast<double> (byFilter.count()), 2.0);
    }
}

// A peer follows the fit as it stood at any block of the last 100 ms, and a block held back past
// a stall tolerance may start a fresh fit in the plug-in from that block on: the moves of all
// those fits must agree with Link's own filter at those blocks, restarted where it may be.
TEST (KeptTimingTest, FitsAPeerMayFollowAgreeWithLinksFilter)
{
    struct Row
    {
        const char* name;
        Lateness lateness;
        int fed;
        std::vector<int> freshFitsAt;       // the blocks past 15 ms
    };

    const Row rows[] = {
        { "no block past 15 ms",                     [] (int i) { return i % 50 == 0 ? 14900 : 0; }, blocksFed, {} },
        { "one block 30 ms late, 100 blocks ago",    [] (int i) { return i == 600 ? 30000 : 0; }, blocksFed, { 600 } },
        { "one block 16 ms late, the newest",        [] (int i) { return i == blocksFed - 1 ? 16000 : 0; }, blocksFed, { blocksFed - 1 } },
        { "a 100 ms hold-up caught up back to back, 50 blocks ago",
          [] (int i) { return i >= 650 ? std::max<std::int64_t> (0, 100000 - (i - 650) * 10600) : 0; }, blocksFed,
          { 650, 651, 652, 653, 654, 655, 656, 657 } },
        { "a block 5 ms late 5 blocks ago, on a young fit", [] (int i) { return i == 25 ? 5000 : 0; }, 30, {} },
        { "a block 20 ms late 3 blocks ago, on a young fit", [] (int i) { return i == 27 ? 20000 : 0; }, 30, { 27 } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto blocks = blocksSince (row.lateness, row.fed);
        const auto sampledAt = meantAt (row.fed - 1) + 2ms;

        std::vector<std::vector<std::chrono::microseconds>> fits { filterMoves (row.lateness, -1, row.fed) };
        for (const auto at : row.freshFitsAt)
            fits.push_back (filterMoves (row.lateness, at, row.fed));

        auto low = std::chrono::microseconds::max(), high = std::chrono::microseconds::min();
        for (std::size_t i = 0; i < blocks.size(); ++i)
        {
            if (blocks[i].calledAt < sampledAt - KeptTiming::peerFollowsWithin && i + 1 < blocks.size())
                continue;

            for (std::size_t fit = 0; fit < fits.size(); ++fit)
            {
                if (fit > 0 && row.freshFitsAt[fit - 1] > static_cast<int> (i))
                    continue;

                low = std::min (low, fits[fit][i]);
                high = std::max (high, fits[fit][i]);
            }
        }

        const auto move = KeptTiming::machineMove (blocks, sampledAt);
        EXPECT_NEAR (static_cast<double> (move.low.count()), static_cast<double> (low.count()), 2.0);
        EXPECT_NEAR (static_cast<double> (move.high.count()), static_cast<double> (high.count()), 2.0);
    }
}

// A sample is judged, with the machine's move taken out, wherever the fits it may come from
// agree within a quarter of the bound: blocks a little late on many or all of the fit's points
// move it, but by a known amount; a block late enough to be taken for a stall, or lateness that
// moves a young fit between the commits a peer may follow, leaves the sample out only where the
// fits then differ.
TEST (KeptTimingTest, SampleJudgedWhereTheFitsItMayComeFromAgree)
{
    struct Row
    {
        const char* name;
        Lateness lateness;
        int fed;
        std::chrono::microseconds bound;
        bool judged;
    };

    const Row rows[] = {
        { "every block 3 ms late, 1 ms bound",        [] (int) { return 3000; },                           blocksFed, 1000us, true },
        { "the newest 128 blocks 2 ms late, 1 ms",    [] (int i) { return i >= 572 ? 2000 : 0; },          blocksFed, 1000us, true },
        { "blocks up to 14.9 ms late, 1 ms",          [] (int i) { return (i * 7919) % 14900; },           blocksFed, 1000us, true },
        { "one block 30 ms late, 100 blocks ago, 1 ms", [] (int i) { return i == 600 ? 30000 : 0; },       blocksFed, 1000us, false },
        { "one block 30 ms late, 100 blocks ago, 6 ms", [] (int i) { return i == 600 ? 30000 : 0; },       blocksFed, 6000us, true },
        { "one block 30 ms late, 500 blocks ago, 1 ms", [] (int i) { return i == 200 ? 30000 : 0; },       blocksFed, 1000us, true },
        { "one block 16 ms late, the newest, 50 ms",  [] (int i) { return i == blocksFed - 1 ? 16000 : 0; }, blocksFed, 50000us, false },
        { "a 40 ms hold-up caught up, 150 blocks ago, 50 ms",
          [] (int i) { return i >= 550 ? std::max<std::int64_t> (0, 40000 - (i - 550) * 10600) : 0; },     blocksFed, 50000us, true },
        { "a block 2 ms late 5 blocks ago on a young fit, 1 ms", [] (int i) { return i == 25 ? 2000 : 0; }, 30, 1000us, false },
        { "a block 2 ms late 15 blocks ago on a young fit, 1 ms", [] (int i) { return i == 15 ? 2000 : 0; }, 30, 1000us, true },
        { "every block 2 ms late on a young fit, 1 ms", [] (int) { return 2000; },                         30, 1000us, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        KeptTiming keptTiming;
        const auto blocks = blocksSince (row.lateness, row.fed);
        const auto sampledAt = meantAt (row.fed - 1) + 2ms;
        const auto moved = keptTiming.judge (blocks, sampledAt, row.bound, row.name);
        const auto move = KeptTiming::machineMove (blocks, sampledAt);
        ASSERT_EQ (moved.has_value(), row.judged) << "fits moved by " << move.low.count() << " to " << move.high.count() << " us";

        if (moved.has_value())
        {
            EXPECT_EQ (*moved, move.middle());
            EXPECT_GE (*moved, move.low);
            EXPECT_LE (*moved, move.high);
        }
    }
}

// A run counts once at least half of its samples were judged; otherwise the case runs again, up
// to six runs, then fails naming the machine.
TEST (KeptTimingTest, CaseRunsAgainUntilHalfItsSamplesAreJudged)
{
    const auto onTime = blocksSince ([] (int) { return 0; });
    const auto stalledNewest = blocksSince ([] (int i) { return i == blocksFed - 1 ? 30000 : 0; });
    const auto sampledAt = meantAt (blocksFed - 1) + 2ms;

    struct Row
    {
        const char* name;
        std::vector<int> leftOutByRun;      // of ten samples; the last entry for every later run
        int runs;
        bool fails;
    };

    const Row rows[] = {
        { "none left out",                 { 0 },        1, false },
        { "five of ten left out",          { 5 },        1, false },
        { "six left out, then three",      { 6, 3 },     2, false },
        { "six, ten, then none",           { 6, 10, 0 }, 3, false },
        { "six left out in every run",     { 6 },        KeptTiming::maxRuns, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        KeptTiming keptTiming (0ms);
        int runs = 0;

        const auto runCase = [&]
        {
            keptTiming.runWhileTheHostKeepsTime ([&]
            {
                const auto leftOut = row.leftOutByRun[std::min<std::size_t> (static_cast<std::size_t> (runs), row.leftOutByRun.size() - 1)];
                ++runs;

                for (int i = 0; i < 10; ++i)
                    keptTiming.judge (i < leftOut ? stalledNewest : onTime, sampledAt, 1000us, "sample " + std::to_string (i));
            },
            [] {}, [] { return std::string ("a test's thread"); });
        };

        if (row.fails)
            EXPECT_NONFATAL_FAILURE (runCase(), "fewer than half of the samples could be judged");
        else
            runCase();

        EXPECT_EQ (runs, row.runs);
    }
}
