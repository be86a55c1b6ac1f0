/*
 * Tests processing through a PluginInstance from the HostFixture. Output must stay silent while
 * the transport plays and stops and notes arrive, on a stereo output set through
 * setBusArrangements, and after processing restarts at a new sample rate with shorter blocks.
 */
#include "tests/host/EventList.h"
#include "tests/host/HostFixture.h"

#include <pluginterfaces/vst/vstspeaker.h>

using namespace Steinberg;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int32 blockSize = 512;

class ProcessingTest : public HostFixture
{
protected:
    // A fatal failure in the fixture's setup leaves instance null, and gtest then skips the test
    // body.
    void SetUp() override
    {
        HostFixture::SetUp();

        if (! HasFatalFailure())
            instance = &createInstance();
    }

    PluginInstance* instance = nullptr;
};
}

TEST_F (ProcessingTest, InstrumentStaysSilentWhileTheTransportRunsAndNotesArrive)
{
    ASSERT_TRUE (instance->startProcessing (sampleRate, blockSize)) << instance->getLastError();
    ASSERT_EQ (instance->getOutput().size(), 1u);

    auto events = owned (new EventList());
    int64 position = 0;

    // Playing, with a note on and later a note off; then stopped; then a block without context.
    struct Block { bool playing; bool withContext; bool noteOn; bool noteOff; };
    // The position advances only in playing blocks: the first four end at 2048, the three stopped
    // ones stay there, and the last resumes playing at 2048.
    const Block blocks[] = {
        { true,  true,  true,  false },
        { true,  true,  false, false },
        { true,  true,  false, true },
        { true,  true,  false, false },
        { false, true,  false, false },
        { false, true,  true,  true },
        { false, false, false, false },
        { true,  true,  false, false },
    };

    int processed = 0;

    for (const auto& block : blocks)
    {
        SCOPED_TRACE (processed);

        // Cleared for each block so that a note is delivered only in the block whose row asks for
        // it.
        events->clear();
        if (block.noteOn)
        {
            auto e = EventList::makeNoteOn (10, 0, 60, 0.8f);
            events->addEvent (e);
        }
        if (block.noteOff)
        {
            auto e = EventList::makeNoteOff (400, 0, 60);
            events->addEvent (e);
        }

        auto context = PluginInstance::makeProcessContext (sampleRate, 120.0, position, block.playing);
        // Row 6 passes a null context, which process hands to the plug-in unchanged.
        ASSERT_EQ (instance->process (blockSize, block.withContext ? &context : nullptr, events), kResultOk);
        EXPECT_TRUE (instance->lastOutputIsSilent());

        if (block.playing)
            position += blockSize;

        ++processed;
    }

    // Confirms that all eight rows ran.
    EXPECT_EQ (processed, 8);
}

TEST_F (ProcessingTest, StereoOutputIsSilentOnBothChannels)
{
    Vst::SpeakerArrangement none = 0, stereo = Vst::SpeakerArr::kStereo;
    // Arranged before startProcessing, whose getBusInfo on bus 0 then reports two channels and
    // sizes two output buffers.
    ASSERT_EQ (instance->getProcessor()->setBusArrangements (&none, 0, &stereo, 1), kResultTrue);
    ASSERT_TRUE (instance->startProcessing (sampleRate, blockSize)) << instance->getLastError();
    ASSERT_EQ (instance->getOutput().size(), 2u);

    for (int64 block = 0; block < 4; ++block)
    {
        auto context = PluginInstance::makeProcessContext (sampleRate, 133.0, block * blockSize, true);
        ASSERT_EQ (instance->process (blockSize, &context, nullptr), kResultOk);
        EXPECT_TRUE (instance->lastOutputIsSilent());
    }
}

TEST_F (ProcessingTest, ProcessingRestartsWithNewSettingsAndShorterBlocks)
{
    ASSERT_TRUE (instance->startProcessing (sampleRate, blockSize)) << instance->getLastError();
    auto context = PluginInstance::makeProcessContext (sampleRate, 120.0, 0, true);
    ASSERT_EQ (instance->process (blockSize, &context, nullptr), kResultOk);
    instance->stopProcessing();

    // A sample-rate change as hosts make it: stop, set up again, start.
    ASSERT_TRUE (instance->startProcessing (44100.0, 256)) << instance->getLastError();

    // Each size is within the 256-sample capacity set by the restart; 0 is an empty block and
    // passes the silence check trivially.
    for (const int32 samples : { 256, 100, 1, 0 })
    {
        SCOPED_TRACE (samples);
        // The same position for every block; only the block length varies.
        auto c = PluginInstance::makeProcessContext (44100.0, 90.0, 256, true);
        ASSERT_EQ (instance->process (samples, &c, nullptr), kResultOk);
        EXPECT_TRUE (instance->lastOutputIsSilent());
    }
}
