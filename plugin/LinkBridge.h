#pragma once

#include <ableton/Link.hpp>
#include <ableton/link/HostTimeFilter.hpp>

#include <chrono>

// Everything the plug-in needs from Ableton Link: the session, the filter that maps a block's
// sample time to Link host time, and a fixed offset added to that host time.
struct LinkBridge
{
    LinkBridge();
    ~LinkBridge();

    LinkBridge (const LinkBridge&) = delete;
    LinkBridge& operator= (const LinkBridge&) = delete;
    LinkBridge (LinkBridge&&) = delete;
    LinkBridge& operator= (LinkBridge&&) = delete;

    // The only way the plug-in switches Link on or off. Message thread only.
    void applyEnabled (bool wanted);

    // Link's enable wakes its threads and, when switching on, resets the session, so it is
    // called only on a real change; an unchanged setting costs one isEnabled read.
    template <typename LinkType>
    static void applyEnabledTo (LinkType& target, bool wanted)
    {
        if (target.isEnabled() != wanted)
            target.enable (wanted);
    }

    ableton::Link link { 120.0 };
    ableton::link::HostTimeFilter<ableton::link::platform::Clock> hostTimeFilter;
    std::chrono::microseconds hostTimeOffset { 0 };
};
