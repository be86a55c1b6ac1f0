#include "tests/host/HostAudioThread.h"

#include <ableton/Link.hpp>

#include <utility>

#if defined (_WIN32)
 #include <windows.h>
 #include <mmsystem.h>
#else
 #include <pthread.h>
 #include <sched.h>
 #include <sys/resource.h>
 #include <sys/syscall.h>
 #include <unistd.h>
#endif

namespace
{
// Called on the audio thread.
template <typename Priority>
Priority raiseThisThreadsPriority()
{
   #if defined (_WIN32)
    // Finer sleeps for this process while the thread runs; the highest priority a process in the
    // ordinary class may give a thread.
    timeBeginPeriod (1);
    return SetThreadPriority (GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) ? Priority::raised : Priority::ordinary;
   #else
    sched_param realTime {};
    realTime.sched_priority = sched_get_priority_min (SCHED_FIFO);

    if (pthread_setschedparam (pthread_self(), SCHED_FIFO, &realTime) == 0)
        return Priority::realTime;

    // No real-time scheduling here (a container without a real-time budget, no privilege): the
    // lowest niceness this thread may have.
    const auto thread = static_cast<id_t> (syscall (SYS_gettid));
    return setpriority (PRIO_PROCESS, thread, -20) == 0 ? Priority::raised : Priority::ordinary;
   #endif
}

void restoreTimerResolution()
{
   #if defined (_WIN32)
    timeEndPeriod (1);
   #endif
}
}

void HostAudioThread::start (std::function<void()> blockLoop)
{
    join();
    thread = std::thread ([this, loop = std::move (blockLoop)]
    {
        priority = raiseThisThreadsPriority<Priority>();
        loop();
        restoreTimerResolution();
    });
}

void HostAudioThread::join()
{
    if (thread.joinable())
        thread.join();
}

void HostAudioThread::sleepUntil (std::chrono::duration<double, std::micro> deadline)
{
    const ableton::link::platform::Clock clock;

   #if defined (_WIN32)
    // Sleep counts whole milliseconds: sleep to just short of the deadline, then yield until it.
    for (;;)
    {
        const auto remaining = deadline - std::chrono::duration<double, std::micro> (clock.micros());

        if (remaining.count() <= 0.0)
            return;

        if (remaining > std::chrono::milliseconds (2))
            Sleep (static_cast<DWORD> (remaining.count() / 1000.0) - 1);
        else
            std::this_thread::yield();
    }
   #else
    std::this_thread::sleep_for (deadline - std::chrono::duration<double, std::micro> (clock.micros()));
   #endif
}

const char* HostAudioThread::describePriority() const noexcept
{
    switch (priority.load())
    {
        case Priority::realTime:    return "real-time priority";
        case Priority::raised:      return "raised priority, no real-time scheduling";
        case Priority::ordinary:    return "ordinary priority";
        case Priority::notYetSet:   break;
    }

    return "not started";
}
