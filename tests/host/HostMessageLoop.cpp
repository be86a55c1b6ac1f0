/*
 * Waits in passes: each pass dispatches pending Windows messages, then sleeps up to 5 ms without
 * passing the deadline. runFor repeats passes until the deadline, and runUntil checks its
 * condition before each pass.
 */
#include "tests/host/HostMessageLoop.h"

#include <algorithm>
#include <thread>

#if defined (_WIN32)
 #include <windows.h>
#endif

namespace
{
using Clock = std::chrono::steady_clock;

// Short enough that a condition is seen soon after it holds, and the plug-in's messages wait
// no longer than a busy host's would.
constexpr auto passInterval = std::chrono::milliseconds (5);

void runOnePass (Clock::time_point deadline)
{
   #if defined (_WIN32)
    MSG message;
    while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage (&message);
        DispatchMessageW (&message);
    }
   #endif

    const auto now = Clock::now();
    if (now < deadline)
        std::this_thread::sleep_for (std::min<Clock::duration> (passInterval, deadline - now));
}
}

void HostMessageLoop::runFor (std::chrono::milliseconds duration)
{
    const auto deadline = Clock::now() + duration;

    // The do-while runs at least one pass, so a zero duration still dispatches pending messages
    // once.
    do
        runOnePass (deadline);
    while (Clock::now() < deadline);
}

bool HostMessageLoop::runUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;

    for (;;)
    {
        if (condition())
            return true;

        if (Clock::now() >= deadline)
            return false;

        runOnePass (deadline);
    }
}
