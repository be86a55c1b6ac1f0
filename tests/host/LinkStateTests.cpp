#include "tests/host/HostFixture.h"
#include "tests/host/HostMessageLoop.h"
#include "tests/host/LinkPeer.h"
#include "tests/host/StateBlock.h"

#include <chrono>
#include <cmath>

using namespace Steinberg;
using namespace std::chrono_literals;

namespace
{
using Clock = std::chrono::steady_clock;

// The plug-in's processor switches Link on or off on its one-second timer. On Linux JUCE runs it
// on the plug-in's own message thread; on Windows only while the host's UI thread dispatches
// messages, so the waits (LinkPeer's) run the host's message loop.
class LinkStateTest : public HostFixture
{
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        peer = std::make_unique<LinkPeer>();
    }

    void TearDown() override
    {
        destroyInstances();
        peer.reset();
        HostFixture::TearDown();
    }

    std::unique_ptr<LinkPeer> peer;
};

std::vector<std::uint8_t> blockSaying (bool linkEnabled)
{
    return StateBlock::makeBlock (StateBlock::makeXml (linkEnabled));
}

// The plug-in alone on its network: no other Link peer exists before it joins.
class LinkFirstPeerTest : public HostFixture {};
}

TEST_F (LinkStateTest, PluginJoinsTheSessionAtTheFirstTimerTick)
{
    ASSERT_EQ (peer->getNumPeers(), 0u);

    const auto created = Clock::now();
    createInstance();

    // Link starts switched off; the first tick comes about a second after creation. JUCE's
    // timer thread may deliver a new timer's first tick a few hundred milliseconds early.
    EXPECT_TRUE (peer->numPeersStaysAt (0, 300ms));
    EXPECT_TRUE (peer->waitForNumPeers (1, 5s));

    const auto joinedAfter = Clock::now() - created;
    EXPECT_GE (joinedAfter, 500ms);
    RecordProperty ("joined_after_ms", static_cast<int> (std::chrono::duration_cast<std::chrono::milliseconds> (joinedAfter).count()));
}

TEST_F (LinkStateTest, StateRestoredBeforeTheFirstTickKeepsLinkOff)
{
    // Hosts restore the component's state right after initialising it.
    auto& instance = createComponentOnly();
    ASSERT_EQ (instance.setState (blockSaying (false)), kResultTrue);
    ASSERT_TRUE (instance.createController()) << instance.getLastError();

    EXPECT_TRUE (peer->numPeersStaysAt (0, 3s));
}

TEST_F (LinkStateTest, RestoringOffLaterLeavesTheSessionWithinATick)
{
    auto& instance = createInstance();
    ASSERT_TRUE (peer->waitForNumPeers (1, 5s));

    const auto restored = Clock::now();
    ASSERT_EQ (instance.setState (StateBlock::withLinkEnabled (instance.getState(), false)), kResultTrue);
    EXPECT_TRUE (peer->waitForNumPeers (0, 2500ms));
    RecordProperty ("left_after_ms", static_cast<int> (std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - restored).count()));

    // And back on the same way.
    ASSERT_EQ (instance.setState (blockSaying (true)), kResultTrue);
    EXPECT_TRUE (peer->waitForNumPeers (1, 2500ms));
}

TEST_F (LinkStateTest, DestroyingTheInstanceLeavesTheSession)
{
    createInstance();
    ASSERT_TRUE (peer->waitForNumPeers (1, 5s));

    destroyInstances();
    EXPECT_TRUE (peer->waitForNumPeers (0, 2500ms));
}

// With no peer before it, the session the plug-in joins is the one it made, so its tempo before
// the host plays is the plug-in's own. Link keeps the older of two sessions (by more than half a
// second; closer ones by their IDs), so a peer that comes later at another tempo takes it up.
TEST_F (LinkFirstPeerTest, SessionTempoBeforeTheHostPlaysIs120)
{
    createInstance();

    // The first tick, about a second after creation, switches Link on; then the plug-in's
    // session ages well beyond half a second before anyone else arrives.
    HostMessageLoop::runFor (3500ms);

    const LinkPeer newcomer (90.0);
    ASSERT_TRUE (newcomer.waitForNumPeers (1, 5s));

    EXPECT_TRUE (HostMessageLoop::runUntil ([&] { return std::abs (newcomer.getTempo() - 120.0) < 0.001; }, 5s))
        << "newcomer's tempo " << newcomer.getTempo();
}
