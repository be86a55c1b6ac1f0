#include "tests/host/KeptTiming.h"

#include <ableton/link/LinearRegression.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <thread>
#include <utility>

std::chrono::microseconds KeptTiming::fitMovedBy (const std::vector<BlockTiming>& blocks)
{
    if (blocks.empty())
        return {};

    std::vector<std::pair<double, double>> points;
    points.reserve (blocks.size());

    for (const auto& timing : blocks)
        points.emplace_back (static_cast<double> (timing.block - blocks.front().block),
                             static_cast<double> ((timing.late - timing.call).count()));

    const auto line = ableton::link::linearRegression (points.begin(), points.end());
    return std::chrono::microseconds (std::llround (line.first * points.back().first + line.second));
}

bool KeptTiming::kept (const std::vector<BlockTiming>& blocks, std::chrono::microseconds bound, const std::string& where)
{
    BlockTiming latest;

    for (const auto& timing : blocks)
        if (latest.block < 0 || timing.late > latest.late)
            latest = timing;

    const auto moved = fitMovedBy (blocks);
    const auto allowedMove = bound / boundShare;

    if (latest.late <= mostLate && std::chrono::abs (moved) <= allowedMove)
        return true;

    if (! heldBack.has_value())
    {
        const auto ms = [] (std::chrono::microseconds t) { return static_cast<double> (t.count()) / 1000.0; };
        std::ostringstream description;
        description << where << std::fixed << std::setprecision (1) << ": the host's block " << latest.block
                    << " went in " << ms (latest.late) << " ms late (" << ms (mostLate) << " ms allowed), its process call taking "
                    << ms (latest.call) << " ms; the blocks' lateness moved the time fit by " << std::setprecision (2)
                    << ms (moved) << " ms (" << ms (allowedMove) << " ms allowed)";
        heldBack = description.str();
    }

    return false;
}

void KeptTiming::runWhileTheHostKeepsTime (const std::function<void()>& caseRun, const std::function<void()>& beforeRerun,
                                           const std::function<std::string()>& describeThread)
{
    std::string runsHeldBack;

    for (int run = 1; run <= maxRuns; ++run)
    {
        if (run > 1)
        {
            std::this_thread::sleep_for (pauseBeforeRerun);
            beforeRerun();
            if (::testing::Test::HasFatalFailure())
                return;
        }

        heldBack.reset();
        caseRun();

        if (::testing::Test::HasFailure() || ! heldBack.has_value())
            return;

        std::ostringstream message;
        message << "run " << run << ", " << *heldBack << " (audio thread at " << describeThread() << ")";
        std::cout << "[ TIMING   ] " << message.str()
                  << (run < maxRuns ? ": the machine broke the host's timing, running the case again after a pause" : "")
                  << std::endl;
        runsHeldBack += "\n  " + message.str();
    }

    ADD_FAILURE() << "The machine did not keep the test host's timing in any of " << maxRuns
                  << " runs, so the case could not be judged; not a fault of the plug-in:" << runsHeldBack;
}
