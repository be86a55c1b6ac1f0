#pragma once

#include "tests/host/HostObject.h"

#include <pluginterfaces/gui/iplugview.h>

#include <chrono>
#include <vector>

// A Linux host's UI event loop as the plug-in sees it through IRunLoop: the plug-in registers
// its file descriptors and timers, and runFor() waits on them and calls the plug-in back on the
// calling thread, the host's UI thread.
class TestRunLoop : public HostObject<Steinberg::Linux::IRunLoop>
{
public:
    TestRunLoop() = default;

    void runFor (std::chrono::milliseconds duration);

    std::size_t getNumEventHandlers() const noexcept    { return eventHandlers.size(); }

    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                        Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                 Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

private:
    struct EventHandlerEntry
    {
        Steinberg::Linux::IEventHandler* handler;
        Steinberg::Linux::FileDescriptor fd;
    };

    struct TimerEntry
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point due;
    };

    bool isRegistered (const EventHandlerEntry& entry) const;

    std::vector<EventHandlerEntry> eventHandlers;
    std::vector<TimerEntry> timers;
};
