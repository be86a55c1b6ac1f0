#include "plugin/LinkBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Stands in for ableton::Link and records every call the bridge makes.
    struct RecordingLink
    {
        bool enabled = false;
        // Mutable so the const isEnabled can still record its own call.
        mutable std::vector<std::string> calls;

        bool isEnabled() const       { calls.push_back ("isEnabled"); return enabled; }
        void enable (bool on)        { calls.push_back (on ? "enable(true)" : "enable(false)"); enabled = on; }
    };
}

TEST (LinkBridgeApplyEnabled, CallsEnableOnlyOnAChange)
{
    struct Case { bool linkOn; bool wanted; std::vector<std::string> expected; };

    const Case cases[] = {
        { false, false, { "isEnabled" } },
        { true,  true,  { "isEnabled" } },
        { false, true,  { "isEnabled", "enable(true)" } },
        { true,  false, { "isEnabled", "enable(false)" } },
    };

    for (const auto& c : cases)
    {
        RecordingLink link;
        link.enabled = c.linkOn;
        LinkBridge::applyEnabledTo (link, c.wanted);

        EXPECT_EQ (link.calls, c.expected) << "link " << c.linkOn << " wanted " << c.wanted;
        EXPECT_EQ (link.enabled, c.wanted);
    }
}

TEST (LinkBridgeApplyEnabled, RealLinkFollowsTheWantedState)
{
    LinkBridge bridge;
    EXPECT_FALSE (bridge.link.isEnabled());
    EXPECT_EQ (bridge.hostTimeOffset.count(), 0);

    bridge.applyEnabled (true);
    EXPECT_TRUE (bridge.link.isEnabled());
    bridge.applyEnabled (true);
    EXPECT_TRUE (bridge.link.isEnabled());
    bridge.applyEnabled (false);
    EXPECT_FALSE (bridge.link.isEnabled());
}

TEST (LinkBridgeLifecycle, BuiltAndDestroyedWithoutEverSwitchingOn)
{
    for (int i = 0; i < 5; ++i)
    {
        LinkBridge bridge;
        EXPECT_FALSE (bridge.link.isEnabled());
        // A bridge that was never switched on reports no peers.
        EXPECT_EQ (bridge.link.numPeers(), 0u);
    }
}

TEST (LinkBridgeLifecycle, TwoBridgesAreTwoPeersOnLoopback)
{
    LinkBridge a, b;
    a.applyEnabled (true);
    b.applyEnabled (true);

    // Discovery takes time, so this polls every 20 ms for up to 10 s; if the deadline passes, the
    // checks below report the counts reached.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while ((a.link.numPeers() < 1 || b.link.numPeers() < 1) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));

    // Exactly one each, so any other Link peer on the same network would make this fail.
    EXPECT_EQ (a.link.numPeers(), 1u);
    EXPECT_EQ (b.link.numPeers(), 1u);
}
