#include "tests/host/HostFixture.h"
#include "tests/host/HostMessageLoop.h"
#include "tests/host/HostTransport.h"
#include "tests/host/KeptTiming.h"
#include "tests/host/LinkPeer.h"
#include "tests/host/StateBlock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace Steinberg;
using namespace std::chrono_literals;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int32 blockSize = 512;

// Link carries the tempo as microseconds per beat, so it arrives rounded.
bool tempoIs (const LinkPeer& peer, double bpm)
{
    return std::abs (peer.getTempo() - bpm) < 0.001;
}

// A host playing in real time with the plug-in in its session, and another Link application on
// the same network that should follow the host's tempo and beat. The test's thread is the host's
// UI thread and waits on its message loop; blocks go in on HostTransport's audio thread.
// Each sample of the peer's beat is judged less what the machine's lateness did to Link's time
// fit (KeptTiming).
class TransportLinkTest : public HostFixture
{
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        if (HasFatalFailure())
            return;

        startSession();
    }

    void TearDown() override
    {
        endSession();
        HostFixture::TearDown();
    }

    void startSession()
    {
        peer = std::make_unique<LinkPeer>();
        instance = &createInstance();
        ASSERT_TRUE (instance->startProcessing (sampleRate, blockSize)) << instance->getLastError();

        // The plug-in joins at its first timer tick.
        ASSERT_TRUE (peer->waitForNumPeers (1, 5s));
        transport = std::make_unique<HostTransport> (*instance, sampleRate, blockSize);
    }

    void endSession()
    {
        transport.reset();
        destroyInstances();
        peer.reset();
    }

    // The peer's beat and the host's at one moment of Link's clock.
    struct BeatSample
    {
        std::chrono::microseconds at {};
        bool hostPlayed = false;    // false until a playing block went in
        double peerBeat = 0.0;
        double hostBeat = 0.0;

        double offset() const  { return beatOffsetInBar (peerBeat, hostBeat); }
    };

    BeatSample sampleBeats() const
    {
        const auto now = peer->getClockNow();
        BeatSample sample;
        sample.at = now;
        sample.hostPlayed = transport->getHostBeatAt (now, sample.hostBeat);
        sample.peerBeat = peer->getBeatAt (now, 4.0);
        return sample;
    }

    // How far off the host's beat the machine put the peer, in the session's beats.
    double machineOffset (std::chrono::microseconds moved) const
    {
        return KeptTiming::beatsOffBy (moved, peer->getTempo());
    }

    // Takes a sample of the peer's beat against the host's and, where the machine's part in it
    // is known, expects the rest within the bound (in beats); otherwise the sample is left out.
    void expectPeerOnTheHostsBeat (double tolerance, const std::string& what)
    {
        const auto sample = sampleBeats();
        const auto blocks = transport->fitBlocks (2 * KeptTiming::fitPoints);
        ASSERT_TRUE (sample.hostPlayed) << what;

        // The offset is in the session's beats, which run at the peer's tempo (the host may be
        // rendering offline at another).
        const auto bound = std::chrono::duration_cast<std::chrono::microseconds> (
            std::chrono::duration<double> (tolerance * 60.0 / peer->getTempo()));

        if (const auto moved = keptTiming.judge (blocks, sample.at, bound, what))
        {
            EXPECT_NEAR (sample.offset() - machineOffset (*moved), 0.0, tolerance)
                << what << ": peer beat " << sample.peerBeat << ", host beat " << sample.hostBeat
                << ", less " << machineOffset (*moved) << " beats for the host's lateness, which moved the time fit by "
                << static_cast<double> (moved->count()) / 1000.0 << " ms";
        }
    }

    // The peer's beat against the host's at one moment of Link's clock, several times over.
    void expectPeerBeatFollowsHost (int samples, double tolerance, std::chrono::milliseconds every = 100ms)
    {
        for (int i = 0; i < samples; ++i)
        {
            HostMessageLoop::runFor (every);
            ASSERT_NO_FATAL_FAILURE (expectPeerOnTheHostsBeat (tolerance, "sample " + std::to_string (i)));
        }
    }

    // Runs a case (a whole test, or one row of one, with `freshSession` between runs) until its
    // samples can judge the plug-in: while the machine holds the host's blocks back too far, it
    // runs again, and says so.
    void runWhileTheHostKeepsTime (const std::function<void()>& caseRun, bool freshSession = true)
    {
        keptTiming.runWhileTheHostKeepsTime (caseRun,
            [&]
            {
                if (freshSession)
                {
                    endSession();
                    startSession();
                }
            },
            [&] { return std::string (transport->describePriority()); });
    }

    // The host plays at a tempo until the peer has it, then a while longer, so the plug-in's
    // host-time filter holds points of this run.
    void playUntilThePeerFollows (double bpm, std::chrono::milliseconds thenFor)
    {
        transport->setTempo (bpm);
        transport->setPlaying (true);
        transport->start();
        ASSERT_TRUE (HostMessageLoop::runUntil ([&] { return tempoIs (*peer, bpm); }, 3s))
            << "peer tempo " << peer->getTempo();
        HostMessageLoop::runFor (thenFor);
    }

    // The user's Link setting, as a restored state brings it: the block processing sees it at
    // once, Link's network at the plug-in's next timer tick, after which the peer sees it.
    void switchLink (bool on)
    {
        if (on)
            transport->startsFreshFit();

        ASSERT_EQ (instance->setState (StateBlock::withLinkEnabled (instance->getState(), on)), kResultTrue);
        ASSERT_TRUE (peer->waitForNumPeers (on ? 1 : 0, 5s)) << "Link " << (on ? "on" : "off");
    }

    // The host switches between real time and offline as DAWs do: stop, deactivate, set up again.
    void restartProcessing (int32 processMode)
    {
        transport->stop();
        instance->stopProcessing();
        ASSERT_TRUE (instance->startProcessing (sampleRate, blockSize, processMode)) << instance->getLastError();
    }

    // Link off while the host does something, then on again: from 1.5 s later the peer's beat is
    // the host's within 1 ms.
    void expectPeerFollowsOnceLinkIsBack (const std::function<void()>& whileOff)
    {
        runWhileTheHostKeepsTime ([&]
        {
            ASSERT_NO_FATAL_FAILURE (playUntilThePeerFollows (133.0, 1s));

            ASSERT_NO_FATAL_FAILURE (switchLink (false));
            whileOff();
            ASSERT_NO_FATAL_FAILURE (switchLink (true));

            HostMessageLoop::runFor (1500ms);
            expectPeerBeatFollowsHost (10, oneMillisecondAt133);
        });
    }

    static constexpr double oneMillisecondAt133 = 0.001 * 133.0 / 60.0;

    std::unique_ptr<LinkPeer> peer;
    PluginInstance* instance = nullptr;
    std::unique_ptr<HostTransport> transport;

    KeptTiming keptTiming;
};
}

TEST_F (TransportLinkTest, PeerFollowsTheHostsTempoAndBeat)
{
    runWhileTheHostKeepsTime ([this]
    {
        ASSERT_NEAR (peer->getTempo(), 120.0, 1e-9);

        transport->setTempo (133.0);
        transport->start();

        EXPECT_TRUE (HostMessageLoop::runUntil ([&] { return tempoIs (*peer, 133.0); }, 3s))
            << "peer tempo " << peer->getTempo();

        // Within 1 ms of the host's beat at the same moment of the clock.
        expectPeerBeatFollowsHost (10, oneMillisecondAt133);
    });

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

// Each sample is judged less how far the machine's lateness moved Link's time fit, worked out
// from the host's blocks: a host whose every block goes in 3 ms after it meant it to moves the
// peer off its beat by three times the bound, and by that move to within the bound.
TEST_F (TransportLinkTest, PeerOffTheHostsBeatByTheFitsMoveWhenTheHostIsHeldBack)
{
    runWhileTheHostKeepsTime ([this]
    {
        transport->holdBack (3ms, std::numeric_limits<int>::max());
        ASSERT_NO_FATAL_FAILURE (playUntilThePeerFollows (133.0, 1s));

        expectPeerBeatFollowsHost (5, oneMillisecondAt133);
        EXPECT_GT (KeptTiming::fitMovedBy (transport->fitBlocks (KeptTiming::fitPoints)), 2500us)
            << "the blocks did not go in late enough to show";
    });
}

TEST_F (TransportLinkTest, PeerFollowsATempoChangeWhilePlaying)
{
    runWhileTheHostKeepsTime ([this]
    {
        transport->setTempo (133.0);
        transport->start();
        ASSERT_TRUE (HostMessageLoop::runUntil ([&] { return tempoIs (*peer, 133.0); }, 3s));

        transport->setTempo (90.0);
        EXPECT_TRUE (HostMessageLoop::runUntil ([&] { return tempoIs (*peer, 90.0); }, 3s))
            << "peer tempo " << peer->getTempo();

        expectPeerBeatFollowsHost (5, 0.05);
    });
}

TEST_F (TransportLinkTest, LinkBackOnAfterTheHostRelocatedWhileItWasOff)
{
    expectPeerFollowsOnceLinkIsBack ([this]
    {
        transport->relocate (transport->getPosition() + 7 * static_cast<std::int64_t> (sampleRate));
        HostMessageLoop::runFor (300ms);
    });
}

TEST_F (TransportLinkTest, LinkBackOnAfterTheHostStoppedAndRestartedWhileItWasOff)
{
    expectPeerFollowsOnceLinkIsBack ([this]
    {
        transport->setPlaying (false);
        HostMessageLoop::runFor (500ms);
        transport->setPlaying (true);
        HostMessageLoop::runFor (300ms);
    });
}

TEST_F (TransportLinkTest, OfflineRenderAtAnotherTempoLeavesTheSessionInRealTime)
{
    runWhileTheHostKeepsTime ([this]
    {
        ASSERT_NO_FATAL_FAILURE (playUntilThePeerFollows (133.0, 1s));

        // The user stops, then bounces the project from its start at 90 BPM, four times faster
        // than real time. The session goes on at 133 BPM along the beat line of the real-time run.
        transport->setPlaying (false);
        HostMessageLoop::runFor (300ms);
        ASSERT_NO_FATAL_FAILURE (restartProcessing (Vst::kOffline));

        transport->setTempo (90.0);
        transport->relocate (0);
        transport->setPlaying (true);
        transport->setRenderSpeed (4.0);
        const auto blocksBefore = transport->getBlocksProcessed();
        const auto renderStart = std::chrono::steady_clock::now();
        transport->start();

        for (int i = 0; i < 10; ++i)
        {
            HostMessageLoop::runFor (150ms);
            EXPECT_TRUE (tempoIs (*peer, 133.0)) << "during the render: peer tempo " << peer->getTempo();
            ASSERT_NO_FATAL_FAILURE (expectPeerOnTheHostsBeat (oneMillisecondAt133, "during the render, sample " + std::to_string (i)));
        }

        ASSERT_NO_FATAL_FAILURE (restartProcessing (Vst::kRealtime));
        const auto renderSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - renderStart).count();
        EXPECT_GT (static_cast<double> (transport->getBlocksProcessed() - blocksBefore), 2.0 * renderSeconds * sampleRate / blockSize)
            << "the render ran at least twice as fast as real time";

        // Back in real time the host plays on at 133 BPM from bar 11, and the peer follows again.
        transport->setRenderSpeed (1.0);
        transport->setTempo (133.0);
        transport->relocate (static_cast<std::int64_t> (40.0 * 60.0 / 133.0 * sampleRate));
        transport->start();
        HostMessageLoop::runFor (1500ms);
        expectPeerBeatFollowsHost (5, oneMillisecondAt133);
    });

    transport->stop();
    EXPECT_TRUE (transport->allBlocksSucceeded());
}

TEST_F (TransportLinkTest, PeerFollowsTheAudioClockWhenBlocksWakeLate)
{
    // Each block goes in up to 5 ms late, at random: the peer's beat follows the line through
    // the block times, not each block's own moment. The fit then holds some 300 blocks: a fit of
    // half that scatters by up to 0.8 ms where the audio thread gets no real-time priority (Wine).
    runWhileTheHostKeepsTime ([this]
    {
        transport->setLateness (5ms);
        ASSERT_NO_FATAL_FAILURE (playUntilThePeerFollows (133.0, 3s));

        expectPeerBeatFollowsHost (10, oneMillisecondAt133);
    });
}

TEST_F (TransportLinkTest, PeerFollowsTheHostAfterItsAudioThreadStalls)
{
    // The host plays on from the next sample after its audio thread got no block for a while:
    // from 1.5 s later the peer's beat is on the line through the block times after the stall.
    // A relocation starts a fresh fit, which the stall then meets young. A clock that slips in
    // steps on consecutive blocks, each within what a late wake-up explains, stalls by them all.
    struct Row
    {
        const char* name;
        std::chrono::microseconds stall;
        bool pauseProcessing;
        std::chrono::milliseconds afterARelocation;
        int steps = 1;
    };

    const Row rows[] = {
        { "30 ms stall",                                  30ms,  false, 0ms },
        { "2 s stall",                                    2s,    false, 0ms },
        { "host stops processing for 200 ms",             200ms, true,  0ms },
        { "30 ms stall 0.4 s after a relocation",         30ms,  false, 400ms },
        { "3 x 10 ms on consecutive blocks 0.4 s after a relocation", 10ms, false, 400ms, 3 },
        { "5 x 8 ms on consecutive blocks 0.1 s after a relocation",  8ms,  false, 100ms, 5 },
    };

    ASSERT_NO_FATAL_FAILURE (playUntilThePeerFollows (133.0, 6s));

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);

        // Run again, a row starts from the same full fit: the one before it has turned over.
        runWhileTheHostKeepsTime ([&]
        {
            if (row.afterARelocation > 0ms)
            {
                transport->relocate (transport->getPosition() + 7 * static_cast<std::int64_t> (sampleRate));
                HostMessageLoop::runFor (row.afterARelocation);
            }

            transport->stall (row.stall, row.pauseProcessing, row.steps);
            HostMessageLoop::runFor (std::chrono::duration_cast<std::chrono::milliseconds> (row.stall * row.steps) + 1500ms);
            expectPeerBeatFollowsHost (10, oneMillisecondAt133);

            // Long enough for the filter's points to turn over before the next stall.
            HostMessageLoop::runFor (5s);
        }, false);
    }

    transport->stop();
    EXPECT_TRUE (transport->allBlocksSucceeded());
}

TEST_F (TransportLinkTest, PeerBeatWhenTheHostSplitsEachBufferIntoShortBlocks)
{
    // The host processes the blocks of each buffer back to back at the buffer's wake-up. Link's
    // time fit gets one point a block, and its window of points starts and ends part-way through
    // a buffer, so the peer's beat wobbles around the host's: by 1.3-1.5 ms on an idle machine.
    // A buffer that wakes late moves all its points at once, so on a loaded one by more (3.4 ms
    // seen with the whole suite running); each block's own moment would be 20 to 40 ms off.
    struct Row { const char* name; int32 blockSamples; int blocksPerBuffer; };

    const Row rows[] = {
        { "2048 samples as 32 blocks of 64",  64, 32 },
        { "4096 samples as 16 blocks of 256", 256, 16 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);

        runWhileTheHostKeepsTime ([&]
        {
            transport = std::make_unique<HostTransport> (*instance, sampleRate, row.blockSamples);
            transport->setBlocksPerBuffer (row.blocksPerBuffer);
            ASSERT_NO_FATAL_FAILURE (playUntilThePeerFollows (133.0, 3s));

            expectPeerBeatFollowsHost (40, 0.006 * 133.0 / 60.0, 50ms);

            transport->stop();
            EXPECT_TRUE (transport->allBlocksSucceeded());
        }, false);
    }
}
