#include "tests/host/HostAudioThread.h"
#include "tests/host/HostFixture.h"
#include "tests/host/HostMessageLoop.h"
#include "tests/host/KeptTiming.h"
#include "tests/host/LinkPeer.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace std::chrono_literals;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int32 blockSize = 512;

// The plug-in finds out whether it runs inside Ableton Live from the host's executable, as JUCE
// reads it. The same host runs under its own name and, as a copy named like Live's executable,
// with VEMRA_HOST_NAMED_AS_LIVE=1 (tests/windows registers that run).
bool hostIsNamedAsLive()
{
    const auto* value = std::getenv ("VEMRA_HOST_NAMED_AS_LIVE");
    return value != nullptr && std::strcmp (value, "1") == 0;
}

class LiveHostTest : public HostFixture
{
protected:
    void TearDown() override
    {
        destroyInstances();
        peer.reset();
        HostFixture::TearDown();
    }

    std::unique_ptr<LinkPeer> peer;
};
}

// Live's positions ignore tempo changes made while it plays, so inside Live the plug-in corrects
// them: playing at 120 BPM, the block at sample 881999 (20 s at 44100 Hz) comes at 60 BPM, and
// from there on the host's time counts 10 s less. The host sends no quarter-note position, so
// the beat the plug-in gives Link is the time times the tempo: inside Live 10 beats less, which
// an independent peer sees as half a bar.
TEST_F (LiveHostTest, TempoChangeCorrectionOnlyInsideLive)
{
    const bool live = hostIsNamedAsLive();
    RecordProperty ("host_named_as_live", live ? 1 : 0);

    KeptTiming keptTiming;
    HostAudioThread audioThread;

    keptTiming.runWhileTheHostKeepsTime ([&]
    {
        peer = std::make_unique<LinkPeer>();
        auto& instance = createInstance();
        ASSERT_TRUE (instance.startProcessing (sampleRate, blockSize)) << instance.getLastError();
        ASSERT_TRUE (peer->waitForNumPeers (1, 5s));

        // At 60 BPM a beat a second: 50 ms is 0.05 beats.
        constexpr std::chrono::microseconds beatBound { 50000 };

        // A second at 120 BPM up to the tempo change, a second at 60 after it, in real time, on
        // the host's audio thread while its UI thread runs its message loop.
        constexpr std::int64_t tempoChangeAt = 881999;
        constexpr std::int64_t blocksPerSecond = 86;
        const auto blockTime = std::chrono::duration<double, std::micro> (blockSize / sampleRate * 1.0e6);
        std::int64_t lastPosition = 0;
        std::chrono::microseconds lastBlockDue {};
        std::vector<KeptTiming::BlockTiming> blocks;
        bool allBlocksSucceeded = true;
        std::atomic<bool> played { false };

        audioThread.start ([&]
        {
            auto due = std::chrono::duration<double, std::micro> (peer->getClockNow());

            for (auto position = tempoChangeAt - blocksPerSecond * blockSize;
                 position < tempoChangeAt + blocksPerSecond * blockSize;
                 position += blockSize)
            {
                auto context = PluginInstance::makeProcessContext (sampleRate, position < tempoChangeAt ? 120.0 : 60.0, position, true);
                context.state &= ~(Vst::ProcessContext::kProjectTimeMusicValid | Vst::ProcessContext::kBarPositionValid);

                const auto calledAt = peer->getClockNow();
                allBlocksSucceeded = instance.process (blockSize, &context, nullptr) == kResultOk && allBlocksSucceeded;
                lastPosition = position;
                lastBlockDue = std::chrono::round<std::chrono::microseconds> (due);

                // As late as the call's return, as the host's audio thread counts it.
                const auto returnedAt = peer->getClockNow();
                const auto late = std::chrono::duration_cast<std::chrono::microseconds> (
                    std::chrono::duration<double, std::micro> (returnedAt) - due);
                blocks.push_back ({ (position - tempoChangeAt) / blockSize + blocksPerSecond, late, returnedAt - calledAt, calledAt });

                due += blockTime;
                HostAudioThread::sleepUntil (due);
            }

            played = true;
        });

        EXPECT_TRUE (HostMessageLoop::runUntil ([&] { return played.load(); }, 10s)) << "the host's audio thread did not finish";
        audioThread.join();
        EXPECT_TRUE (allBlocksSucceeded);

        // The session goes on from the last block's tempo and beat.
        HostMessageLoop::runFor (300ms);
        EXPECT_NEAR (peer->getTempo(), 60.0, 0.001);

        // At 60 BPM a beat a second: the host's time at the last block, plus the time since the
        // host meant it to go in (not since it did: the machine may have held it back). The
        // plug-in's time fit rests on every block.
        const auto lastBlockSeconds = static_cast<double> (lastPosition + 1) / sampleRate;
        const auto expectedBeatAt = [&] (std::chrono::microseconds t)
        {
            return lastBlockSeconds - (live ? 10.0 : 0.0) + std::chrono::duration<double> (t - lastBlockDue).count();
        };

        for (int i = 0; i < 5; ++i)
        {
            const auto now = peer->getClockNow();
            const auto peerBeat = peer->getBeatAt (now, 4.0);

            if (const auto moved = keptTiming.judge (blocks, now, beatBound, "sample " + std::to_string (i)))
            {
                const auto machineOffset = KeptTiming::beatsOffBy (*moved, peer->getTempo());
                EXPECT_NEAR (beatOffsetInBar (peerBeat, expectedBeatAt (now)) - machineOffset, 0.0, beatBound.count() / 1.0e6)
                    << (live ? "named as Live" : "under its own name") << ": peer beat " << peerBeat << ", expected "
                    << expectedBeatAt (now) << ", less " << machineOffset << " beats for the host's lateness";
            }

            HostMessageLoop::runFor (100ms);
        }
    },
    [&]
    {
        destroyInstances();
        peer.reset();
    },
    [&] { return std::string (audioThread.describePriority()); });
}
