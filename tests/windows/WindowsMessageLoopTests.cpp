// The plug-in under a Windows host: JUCE's timers reach the plug-in through its hidden message
// window, so they run only while the host's UI thread dispatches messages, as every Windows
// host's does. With that loop running, the plug-in's one-second timer switches Link on.
#include "tests/host/HostFixture.h"
#include "tests/host/LinkPeer.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace
{
using Clock = std::chrono::steady_clock;

// The host's UI loop: dispatches this thread's messages until the condition holds or time is up.
bool dispatchMessagesUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;

    for (;;)
    {
        MSG message;
        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }

        if (condition())
            return true;

        if (Clock::now() >= deadline)
            return false;

        std::this_thread::sleep_for (5ms);
    }
}

class WindowsMessageLoopTest : public HostFixture
{
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        peer = std::make_unique<LinkPeer>();
    }

    void TearDown() override
    {
        peer.reset();
        HostFixture::TearDown();
    }

    bool peerCountBecomes (std::size_t wanted, std::chrono::milliseconds timeout)
    {
        return dispatchMessagesUntil ([&] { return peer->getNumPeers() == wanted; }, timeout);
    }

    std::unique_ptr<LinkPeer> peer;
};
}

TEST_F (WindowsMessageLoopTest, PluginJoinsTheLinkSessionAtTheFirstTimerTick)
{
    const auto created = Clock::now();
    createInstance();

    ASSERT_TRUE (peerCountBecomes (1, 10s)) << "the plug-in never joined the Link session";
    EXPECT_GE (Clock::now() - created, 500ms) << "Link was on before the first timer tick";
}

TEST_F (WindowsMessageLoopTest, PluginLeavesTheSessionWhenDestroyed)
{
    createInstance();
    ASSERT_TRUE (peerCountBecomes (1, 10s));

    destroyInstances();
    EXPECT_TRUE (peerCountBecomes (0, 10s)) << "the plug-in's Link peer outlived the instance";
}
