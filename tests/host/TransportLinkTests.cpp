#include "tests/host/HostFixture.h"
#include "tests/host/HostMessageLoop.h"
#include "tests/host/HostTransport.h"
#include "tests/host/LinkPeer.h"
#include "tests/host/StateBlock.h"

#include <chrono>
#include <cmath>

using namespace Steinberg;
using namespace std::chrono_literals;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int32 blockSize = 512;

// Link shares the beat only within the quantum: peers may count whole bars differently.
double beatOffsetInBar (double peerBeat, double hostBeat)
{
    const auto offset = std::fmod (peerBeat - hostBeat, 4.0);
    return offset >= 2.0 ? offset - 4.0 : (offset < -2.0 ? offset + 4.0 : offset);
}

// Link carries the tempo as microseconds per beat, so it arrives rounded.
bool tempoIs (const LinkPeer& peer, double bpm)
{
    return std::abs (peer.getTempo() - bpm) < 0.001;
}

// A host playing in real time with the plug-in in its session, and another Link application on
// the same network that should follow the host's tempo and beat. The test's thread is the host's
// UI thread and waits on its message loop; blocks go in on HostTransport's audio thread.
class TransportLinkTest : public HostFixture
{
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        if (HasFatalFailure())
            return;

        peer = std::make_unique<LinkPeer>();
        instance = &createInstance();
        ASSERT_TRUE (instance->startProcessing (sampleRate, blockSize)) << instance->getLastError();

        // The plug-in joins at its first timer tick.
        ASSERT_TRUE (peer->waitForNumPeers (1, 5s));
        transport = std::make_unique<HostTransport> (*instance, sampleRate, blockSize);
    }

    void TearDown() override
    {
        transport.reset();
        destroyInstances();
        peer.reset();
        HostFixture::TearDown();
    }

    // The peer's beat against the host's at one moment of Link's clock, several times over.
    void expectPeerBeatFollowsHost (int samples, double tolerance)
    {
        for (int i = 0; i < samples; ++i)
        {
            HostMessageLoop::runFor (100ms);

            const auto now = peer->getClockNow();
            double hostBeat = 0.0;
            ASSERT_TRUE (transport->getHostBeatAt (now, hostBeat));
            EXPECT_NEAR (beatOffsetInBar (peer->getBeatAt (now, 4.0), hostBeat), 0.0, tolerance)
                << "sample " << i << ": peer beat " << peer->getBeatAt (now, 4.0) << ", host beat " << hostBeat;
        }
    }

    std::unique_ptr<LinkPeer> peer;
    PluginInstance* instance = nullptr;
    std::unique_ptr<HostTransport> transport;
};
}

TEST_F (TransportLinkTest, PeerFollowsTheHostsTempoAndBeat)
{
    ASSERT_NEAR (peer->getTempo(), 120.0, 1e-9);

    transport->setTempo (133.0);
    transport->start();

    EXPECT_TRUE (HostMessageLoop::runUntil ([&] { return tempoIs (*peer, 133.0); }, 3s))
        << "peer tempo " << peer->getTempo();

    // Within 1 ms of the host's beat at the same moment of the clock.
    expectPeerBeatFollowsHost (10, 0.001 * 133.0 / 60.0);

    // The host stops: the session keeps its tempo.
    transport->setPlaying (false);
    HostMessageLoop::runFor (500ms);
    EXPECT_TRUE (tempoIs (*peer, 133.0)) << "peer tempo " << peer->getTempo();

    // Link switched off (a saved "off" setting restored): the peer is alone again.
    ASSERT_EQ (instance->setState (StateBlock::withLinkEnabled (instance->getState(), false)), kResultTrue);
    EXPECT_TRUE (peer->waitForNumPeers (0, 2500ms));

    transport->stop();
    EXPECT_TRUE (transport->allBlocksSucceeded());
    EXPECT_TRUE (instance->lastOutputIsSilent());
}

TEST_F (TransportLinkTest, PeerFollowsATempoChangeWhilePlaying)
{
    transport->setTempo (133.0);
    transport->start();
    ASSERT_TRUE (HostMessageLoop::runUntil ([&] { return tempoIs (*peer, 133.0); }, 3s));

    transport->setTempo (90.0);
    EXPECT_TRUE (HostMessageLoop::runUntil ([&] { return tempoIs (*peer, 90.0); }, 3s))
        << "peer tempo " << peer->getTempo();

    expectPeerBeatFollowsHost (5, 0.05);
}
