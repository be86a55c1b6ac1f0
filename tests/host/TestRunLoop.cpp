/*
 * Serves registered file descriptors and timers for a fixed wall time on the calling thread. Each
 * pass of runFor polls the descriptors with a timeout ending at the earliest timer due time or at
 * the run's end. It then calls onFDIsSet for descriptors that became readable or reported hangup
 * or error, and fires timers that are due. Registration only appends to or erases from the two
 * vectors, which callbacks may change during a pass.
 */
#include "tests/host/TestRunLoop.h"

#include <algorithm>
#include <poll.h>

using namespace Steinberg;

void TestRunLoop::runFor (std::chrono::milliseconds duration)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + duration;

    for (auto now = Clock::now(); now < end; now = Clock::now())
    {
        // Waking at the earliest due time means that with 50 ms left and a timer due in 10 ms,
        // poll waits about 10 ms.
        auto wakeUp = end;
        for (const auto& timer : timers)
            wakeUp = std::min (wakeUp, timer.due);

        // Handlers may come and go inside the callbacks, so each pass works on a copy.
        const auto handlers = eventHandlers;
        std::vector<pollfd> fds;
        for (const auto& entry : handlers)
            fds.push_back ({ entry.fd, POLLIN, 0 });

        const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds> (wakeUp - now).count();
        // An overdue timer gives a negative timeout. It is clamped to 0 so poll returns at once,
        // because a negative timeout would block indefinitely.
        const auto ready = poll (fds.data(), static_cast<nfds_t> (fds.size()), static_cast<int> (std::max<long long> (0, timeout)));

        if (ready > 0)
            for (std::size_t i = 0; i < fds.size(); ++i)
                if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && isRegistered (handlers[i]))
                    handlers[i].handler->onFDIsSet (handlers[i].fd);

        const auto timerNow = Clock::now();
        const auto dueTimers = timers;
        for (const auto& timer : dueTimers)
        {
            const auto stillThere = std::any_of (timers.begin(), timers.end(),
                                                 [&timer] (const auto& t) { return t.handler == timer.handler; });

            // A due timer fires at most once per pass. Rearming from timerNow rather than from the
            // old due time means a late pass does not make it catch up.
            if (timer.due > timerNow || ! stillThere)
                continue;

            // Rearm first: the callback may unregister the timer.
            for (auto& t : timers)
                if (t.handler == timer.handler)
                    t.due = timerNow + t.interval;

            timer.handler->onTimer();
        }
    }
}

bool TestRunLoop::isRegistered (const EventHandlerEntry& entry) const
{
    return std::any_of (eventHandlers.begin(), eventHandlers.end(), [&entry] (const auto& e)
                        { return e.handler == entry.handler && e.fd == entry.fd; });
}

tresult PLUGIN_API TestRunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr)
        return kInvalidArgument;

    // Duplicates are kept as separate entries. unregisterEventHandler removes every entry for the
    // handler, whatever its descriptor.
    eventHandlers.push_back ({ handler, fd });
    return kResultTrue;
}

tresult PLUGIN_API TestRunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
    eventHandlers.erase (std::remove_if (eventHandlers.begin(), eventHandlers.end(),
                                         [handler] (const auto& e) { return e.handler == handler; }),
                         eventHandlers.end());
    return kResultTrue;
}

tresult PLUGIN_API TestRunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    // A zero interval would leave the timer due on every pass, with a poll timeout of zero.
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;

    const auto interval = std::chrono::milliseconds (milliseconds);
    timers.push_back ({ handler, interval, std::chrono::steady_clock::now() + interval });
    return kResultTrue;
}

tresult PLUGIN_API TestRunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
    timers.erase (std::remove_if (timers.begin(), timers.end(),
                                  [handler] (const auto& t) { return t.handler == handler; }),
                  timers.end());
    return kResultTrue;
}
