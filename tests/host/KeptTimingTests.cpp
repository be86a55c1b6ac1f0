#include "tests/host/KeptTiming.h"

#include <ableton/link/HostTimeFilter.hpp>
#include <gtest/gtest.h>

#include <chrono>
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
constexpr int fitPoints = 512;
constexpr int blocksFed = 700;

// How late each block went in, in microseconds, by its index.
using Lateness = std::function<std::int64_t (int)>;

// The blocks a fit of 512 points rests on after all blocks fed: each went in `lateness` after its
// meant moment, and its process call took 50 us.
std::vector<KeptTiming::BlockTiming> lastBlocks (const Lateness& lateness)
{
    std::vector<KeptTiming::BlockTiming> blocks;

    for (int i = blocksFed - fitPoints; i < blocksFed; ++i)
        blocks.push_back ({ i, std::chrono::microseconds (lateness (i) + 50), 50us });

    return blocks;
}

// The newest block's host time from Link's own filter fed with these wake-ups, less the one it
// gives for blocks that all went in on time.
std::chrono::microseconds filterMovedBy (const Lateness& lateness)
{
    const auto newestAnswer = [] (const Lateness& late)
    {
        ableton::link::BasicHostTimeFilter<SetClock, double, fitPoints> filter;
        std::chrono::microseconds answer {};

        for (int i = 0; i < blocksFed; ++i)
        {
            SetClock::now = std::chrono::microseconds (std::llround (i * blockMicros)) + std::chrono::microseconds (late (i));
            answer = filter.sampleTimeToHostTime (static_cast<double> (i) * blockSamples);
        }

        return answer;
    };

    return newestAnswer (lateness) - newestAnswer ([] (int) { return std::int64_t (0); });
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

// A run counts where no block went in so late that the plug-in could take it for a stall, and
// the fit moved by no more than a quarter of the case's bound: a lone late block among hundreds
// leaves the fit where it was; the same lateness on many blocks does not.
TEST (KeptTimingTest, RunCountsWhereTheMachineLeftTheFitWithinAQuarterOfTheBound)
{
    struct Row
    {
        const char* name;
        Lateness lateness;
        std::chrono::microseconds bound;
        bool counts;
    };

    const Row rows[] = {
        { "one block 12 ms late, 1 ms bound",         [] (int i) { return i == 600 ? 12000 : 0; }, 1000us, true },
        { "one block 16 ms late, 6 ms bound",         [] (int i) { return i == 600 ? 16000 : 0; }, 6000us, false },
        { "every block 0.2 ms late, 1 ms bound",      [] (int) { return 200; },                    1000us, true },
        { "every block 0.3 ms late, 1 ms bound",      [] (int) { return 300; },                    1000us, false },
        { "the newest 128 blocks 2 ms late, 1 ms",    [] (int i) { return i >= 572 ? 2000 : 0; }, 1000us, false },
        { "the newest 128 blocks 2 ms late, 50 ms",   [] (int i) { return i >= 572 ? 2000 : 0; }, 50000us, true },
        { "the oldest 200 blocks 4 ms late, 1 ms",    [] (int i) { return i < 388 ? 4000 : 0; },  1000us, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        KeptTiming keptTiming;
        EXPECT_EQ (keptTiming.kept (lastBlocks (row.lateness), row.bound, row.name), row.counts)
            << "fit moved by " << KeptTiming::fitMovedBy (lastBlocks (row.lateness)).count() << " us";
    }
}
