#include "tests/host/HostFixture.h"
#include "tests/host/HostMessageLoop.h"
#include "tests/host/HostTransport.h"

#include <ableton/Link.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <thread>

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

// The blocks a time fit rests on run from where the plug-in's fit starts afresh: where the
// transport relocates, or Link comes back on, but not where the tempo changes, which the
// plug-in's fit goes through.
TEST_F (HostTransportTest, FitBlocksRunFromWhereThePlugInsFitStartsAfresh)
{
    struct Row { const char* name; std::function<void (HostTransport&)> change; bool freshFit; };

    const Row rows[] = {
        { "tempo change",        [] (HostTransport& t) { t.setTempo (90.0); },                        false },
        { "relocation",          [] (HostTransport& t) { t.relocate (t.getPosition() + 480000); },    true },
        { "Link back on",        [] (HostTransport& t) { t.startsFreshFit(); },                       true },
    };

    auto& instance = createInstance();
    ASSERT_TRUE (instance.startProcessing (sampleRate, 512)) << instance.getLastError();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);

        HostTransport transport (instance, sampleRate, 512);
        transport.setTempo (bpm);
        transport.start();
        HostMessageLoop::runFor (200ms);

        const auto blocksBefore = transport.getBlocksProcessed();
        row.change (transport);
        HostMessageLoop::runFor (200ms);
        transport.stop();

        const auto blocks = static_cast<std::int64_t> (transport.fitBlocks (4096).size());
        const auto expected = row.freshFit ? transport.getBlocksProcessed() - blocksBefore : transport.getBlocksProcessed();
        // The change lands at the audio thread's next block, one block either way of the count.
        EXPECT_NEAR (static_cast<double> (blocks), static_cast<double> (expected), 1.0);
    }
}

// A buffer split into blocks is meant for one moment: the host's beat takes its blocks together,
// never part of a buffer, which would tilt the line while the buffer's blocks go in. The beat at
// one moment stays put however often it is read while buffers go in.
TEST_F (HostTransportTest, HostsBeatTakesASplitBufferWhole)
{
    auto& instance = createInstance();
    ASSERT_TRUE (instance.startProcessing (sampleRate, 512)) << instance.getLastError();

    HostTransport transport (instance, sampleRate, 64);
    transport.setTempo (bpm);
    transport.setBlocksPerBuffer (32);
    transport.start();
    HostMessageLoop::runFor (300ms);

    const auto moment = ableton::link::platform::Clock().micros();
    double first = 0.0;
    ASSERT_TRUE (transport.getHostBeatAt (moment, first));

    double furthest = 0.0;
    const auto until = std::chrono::steady_clock::now() + 1s;
    while (std::chrono::steady_clock::now() < until)
    {
        double beat = 0.0;
        ASSERT_TRUE (transport.getHostBeatAt (moment, beat));
        furthest = std::max (furthest, std::abs (beat - first) * 60.0 / bpm * 1000.0);
        std::this_thread::sleep_for (20us);
    }

    transport.stop();
    EXPECT_LT (furthest, 0.01) << "ms the host's beat moved";
}
