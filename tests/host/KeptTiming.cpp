#include "tests/host/KeptTiming.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <iostream>
#include <sstream>
#include <thread>

bool KeptTiming::kept (const BlockTiming& timing, const std::string& where)
{
    if (timing.late <= allowedLate)
        return true;

    if (! heldBack.has_value())
    {
        std::ostringstream description;
        description << where << ": the host's block " << timing.block << " went in " << std::fixed << std::setprecision (1)
                    << static_cast<double> (timing.late.count()) / 1000.0 << " ms late, its process call taking "
                    << static_cast<double> (timing.call.count()) / 1000.0 << " ms";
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
        message << "run " << run << ", " << *heldBack << " (" << std::chrono::duration<double, std::milli> (allowedLate).count()
                << " ms allowed; audio thread at " << describeThread() << ")";
        std::cout << "[ TIMING   ] " << message.str()
                  << (run < maxRuns ? ": the machine broke the host's timing, running the case again after a pause" : "")
                  << std::endl;
        runsHeldBack += "\n  " + message.str();
    }

    ADD_FAILURE() << "The machine did not keep the test host's timing in any of " << maxRuns
                  << " runs, so the case could not be judged; not a fault of the plug-in:" << runsHeldBack;
}
