#include "tests/host/HostFixture.h"
#include "tests/host/LinkPeer.h"
#include "tests/host/StateBlock.h"

#include <chrono>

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
