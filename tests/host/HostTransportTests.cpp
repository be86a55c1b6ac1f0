#include "tests/host/HostFixture.h"
#include "tests/host/HostMessageLoop.h"
#include "tests/host/HostTransport.h"

#include <ableton/Link.hpp>

#include <algorithm>
#include <chrono>

using namespace Steinberg;
using namespace std::chrono_literals;

namespace
{
// The test host's own reference: the beat it plays at a moment of the clock, which the
// transport tests hold a Link peer against.
class HostTransportTest : public HostFixture
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr double bpm = 120.0;
};
}

// A busy machine that holds the audio thread back makes the blocks go in late, and Link's fit
// sees them late; the host's beat must not move with them, or every later sample of the peer
// is judged against a beat the host never played, long after the late blocks left the fit.
// Split buffers put each late wake-up on all of a buffer's blocks.
TEST_F (HostTransportTest, HeldBackAudioThreadLeavesTheHostsBeatWhereItWas)
{
    struct Row { const char* name; int32 blockSamples; int blocksPerBuffer; };

    const Row rows[] = {
        { "512-sample blocks",                512, 1 },
        { "2048 samples as 32 blocks of 64",  64, 32 },
    };

    auto& instance = createInstance();
    ASSERT_TRUE (instance.startProcessing (sampleRate, 512)) << instance.getLastError();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);

        HostTransport transport (instance, sampleRate, row.blockSamples);
        transport.setTempo (bpm);
        transport.setBlocksPerBuffer (row.blocksPerBuffer);
        transport.start();
        HostMessageLoop::runFor (500ms);

        const auto moment = ableton::link::platform::Clock().micros();
        double beatBefore = 0.0;
        ASSERT_TRUE (transport.getHostBeatAt (moment, beatBefore));

        transport.holdBack (100ms);
        HostMessageLoop::runFor (600ms);
        transport.stop();

        const auto blocks = transport.fitBlocks (512);
        EXPECT_TRUE (std::any_of (blocks.begin(), blocks.end(), [] (const auto& block) { return block.late >= 100ms; }))
            << "the hold-up did not reach the blocks";

        double beatAfter = 0.0;
        ASSERT_TRUE (transport.getHostBeatAt (moment, beatAfter));
        EXPECT_NEAR ((beatAfter - beatBefore) * 60.0 / bpm * 1000.0, 0.0, 0.01) << "ms the host's beat moved";
        EXPECT_TRUE (transport.allBlocksSucceeded());
    }
}
