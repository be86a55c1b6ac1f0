/*
 * Judges whether the machine let the host keep time well enough to judge a plug-in's timing. For
 * each sample a test takes, machineMove fits a line through the lateness of every block window a
 * peer may still follow, and judge accepts the sample only if those fits spread no further apart
 * than a share of the test's bound; otherwise it records why the sample was left out.
 * runWhileTheHostKeepsTime repeats a case after a pause until at least half of its samples could
 * be judged. judge has to be called from within that case run, because samplesTaken and leftOut
 * are reset at the start of each run.
 */
#include "tests/host/KeptTiming.h"

#include <ableton/link/LinearRegression.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <thread>
#include <utility>

namespace
{
using Blocks = std::vector<KeptTiming::BlockTiming>;

// The move of a fit through the blocks from `first` to the newest.
std::chrono::microseconds movedFrom (Blocks::const_iterator first, Blocks::const_iterator end)
{
    if (first == end)
        return {};

    std::vector<std::pair<double, double>> points;
    points.reserve (static_cast<std::size_t> (end - first));

    // Each point is the block's distance from the first block's number, and its lateness less its
    // own call's length, so a long call does not count as the block being late.
    for (auto timing = first; timing != end; ++timing)
        points.emplace_back (static_cast<double> (timing->block - first->block),
                             static_cast<double> ((timing->late - timing->call).count()));

    const auto line = ableton::link::linearRegression (points.begin(), points.end());
    // The fitted line is taken at the newest block. For example, lateness 0, 0 and 300 µs over
    // blocks 0 to 2 fits a slope of 150 and an intercept of −50, which gives 250 µs.
    return std::chrono::microseconds (std::llround (line.first * points.back().first + line.second));
}

double ms (std::chrono::microseconds t)
{
    return static_cast<double> (t.count()) / 1000.0;
}
}

std::chrono::microseconds KeptTiming::fitMovedBy (const std::vector<BlockTiming>& blocks)
{
    return movedFrom (blocks.begin(), blocks.end());
}

KeptTiming::MachineMove KeptTiming::machineMove (const std::vector<BlockTiming>& blocks, std::chrono::microseconds sampledAt)
{
    MachineMove move;

    if (blocks.empty())
        return move;

    // The newest block, and every one a peer may still follow.
    auto firstFollowed = std::prev (blocks.end());
    // This steps back only while the preceding block was called within peerFollowsWithin of the
    // sample, so the followed blocks are one unbroken run ending at the newest.
    while (firstFollowed != blocks.begin() && std::prev (firstFollowed)->calledAt >= sampledAt - peerFollowsWithin)
        --firstFollowed;

    const auto fitStartFor = [&] (Blocks::const_iterator end)
    {
        // The window holds up to fitPoints blocks ending just before end, and is shorter near the
        // start of the list.
        return end - std::min<std::ptrdiff_t> (fitPoints, end - blocks.begin());
    };

    // The loop below takes at least the newest block's fit.
    move.low = std::chrono::microseconds::max();
    move.high = std::chrono::microseconds::min();
    const auto take = [&] (std::chrono::microseconds moved)
    {
        move.low = std::min (move.low, moved);
        move.high = std::max (move.high, moved);
    };

    for (auto followed = firstFollowed; followed != blocks.end(); ++followed)
    {
        const auto end = std::next (followed);
        const auto fitStart = fitStartFor (end);
        take (movedFrom (fitStart, end));

        // The plug-in's fresh fit starts with the block it took for a stall.
        for (auto timing = fitStart; timing != end; ++timing)
            if (timing->late > mostLate)
                take (movedFrom (timing, end));
    }

    // latest is the most late block in the newest block's window, the first one on ties, and it is
    // used only for the message.
    for (auto timing = fitStartFor (blocks.end()); timing != blocks.end(); ++timing)
        if (move.latest.block < 0 || timing->late > move.latest.late)
            move.latest = *timing;

    return move;
}

std::optional<std::chrono::microseconds> KeptTiming::judge (const std::vector<BlockTiming>& blocks, std::chrono::microseconds sampledAt,
                                                            std::chrono::microseconds bound, const std::string& where)
{
    ++samplesTaken;
    const auto move = machineMove (blocks, sampledAt);
    // The spread between the lowest and highest fit must stay within this share of the test's
    // bound.
    const auto allowed = bound / boundShare;

    if (move.high - move.low <= allowed)
        return move.middle();

    std::ostringstream description;
    description << where << std::fixed << std::setprecision (1) << " (block " << move.latest.block << " went in "
                << ms (move.latest.late) << " ms late, its call taking " << ms (move.latest.call)
                << " ms; the fits the peer may follow moved by " << std::setprecision (2) << ms (move.low) << " to "
                << ms (move.high) << " ms, " << ms (allowed) << " ms apart allowed)";
    leftOut.push_back (description.str());
    return std::nullopt;
}

void KeptTiming::runWhileTheHostKeepsTime (const std::function<void()>& caseRun, const std::function<void()>& beforeRerun,
                                           const std::function<std::string()>& describeThread)
{
    std::string runsLeftOut;

    for (int run = 1; run <= maxRuns; ++run)
    {
        if (run > 1)
        {
            std::this_thread::sleep_for (pause);
            beforeRerun();
            if (::testing::Test::HasFatalFailure())
                return;
        }

        // These are reset here so that judge, called during caseRun, counts only this run's
        // samples.
        samplesTaken = 0;
        leftOut.clear();
        caseRun();

        const auto judged = samplesTaken - static_cast<int> (leftOut.size());
        // A run counts when at least half of its samples were judged. For example, 5 of 10 counts
        // but 4 of 10 does not, and a run with no samples counts.
        const bool counts = 2 * judged >= samplesTaken;

        if (! leftOut.empty())
        {
            std::ostringstream message;
            message << "run " << run << " judged " << judged << " of " << samplesTaken << " samples (audio thread at "
                    << describeThread() << "); left out:";
            for (const auto& sample : leftOut)
                message << "\n    " << sample;

            std::cout << "[ TIMING   ] " << message.str()
                      << (counts || run == maxRuns ? "" : "\n    too few to judge the plug-in: running the case again after a pause")
                      << std::endl;

            if (! counts)
                runsLeftOut += "\n  " + message.str();
        }

        // A run that counts, or any failure, ends the reruns.
        if (counts || ::testing::Test::HasFailure())
            return;
    }

    ADD_FAILURE() << "The machine held the test host back so that fewer than half of the samples could be judged in any of "
                  << maxRuns << " runs, so the case could not be judged; not a fault of the plug-in:" << runsLeftOut;
}
