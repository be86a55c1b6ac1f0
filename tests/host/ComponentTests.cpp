/*
 * Checks the component's bus layout and processing answers as a host sees them. It covers bus
 * counts and bus info, which speaker arrangements setBusArrangements takes or refuses, and what
 * layout remains afterwards. It also checks that the layout is fixed while active, along with the
 * sample sizes, latency and tail. The fixture builds an instance in SetUp and keeps only its
 * IComponent; the helpers reach IAudioProcessor by querying that component on each call. Each
 * arrangement case resets to mono first, so every case is judged from the same starting layout.
 */
#include "tests/host/HostFixture.h"

#include <pluginterfaces/vst/vstspeaker.h>

#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
// Narrows a VST 3 string to std::string by casting each UTF-16 unit to char. It stops at the first
// zero or after 128 units, so only ASCII names survive unchanged.
std::string toAscii (const Vst::String128 text)
{
    std::string s;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        s += static_cast<char> (text[i]);
    return s;
}

class ComponentTest : public HostFixture
{
protected:
    void SetUp() override
    {
        HostFixture::SetUp();

        // A fatal failure in the base setup leaves component null, and the assertion below then
        // stops the test before its body runs.
        if (! HasFatalFailure())
            component = createInstance().getComponent();

        ASSERT_NE (component, nullptr);
    }

    // Returns -1 when the output bus info is refused, so a missing bus never looks like a
    // zero-channel one.
    int32 outputChannels()
    {
        Vst::BusInfo info {};
        return component->getBusInfo (Vst::kAudio, Vst::kOutput, 0, info) == kResultOk ? info.channelCount : -1;
    }

    Vst::SpeakerArrangement outputArrangement()
    {
        Vst::SpeakerArrangement arrangement = 0;
        // The result code is ignored; on failure the arrangement stays 0, which matches neither
        // expected layout.
        FUnknownPtr<Vst::IAudioProcessor> (component)->getBusArrangement (Vst::kOutput, 0, arrangement);
        return arrangement;
    }

    // Takes the vectors by value so cases can pass braced lists; an empty list sends a count of 0.
    tresult requestArrangements (std::vector<Vst::SpeakerArrangement> inputs,
                                 std::vector<Vst::SpeakerArrangement> outputs)
    {
        return FUnknownPtr<Vst::IAudioProcessor> (component)->setBusArrangements (
            inputs.data(), static_cast<int32> (inputs.size()),
            outputs.data(), static_cast<int32> (outputs.size()));
    }

    Vst::IComponent* component = nullptr;
};
}

TEST_F (ComponentTest, BusCounts)
{
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kInput), 0);
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kOutput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kInput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kOutput), 0);
}

// Valid buses must report their name, channel count, main bus type and default-active flag. Index
// 1, and directions that have no bus, must return kResultFalse.
TEST_F (ComponentTest, BusInfoForEveryBusAndNoneBeyond)
{
    struct Case
    {
        const char* what;
        Vst::MediaType type;
        Vst::BusDirection direction;
        int32 index;
        tresult expected;
        const char* name;
        int32 channels;
    };

    const Case cases[] = {
        { "audio output 0", Vst::kAudio, Vst::kOutput, 0, kResultOk,    "Output",     1 },
        { "event input 0",  Vst::kEvent, Vst::kInput,  0, kResultOk,    "MIDI Input", 16 },
        { "event output 0", Vst::kEvent, Vst::kOutput, 0, kResultFalse, nullptr,      0 },
        { "audio input 0",  Vst::kAudio, Vst::kInput,  0, kResultFalse, nullptr,      0 },
        { "audio output 1", Vst::kAudio, Vst::kOutput, 1, kResultFalse, nullptr,      0 },
        { "event input 1",  Vst::kEvent, Vst::kInput,  1, kResultFalse, nullptr,      0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        Vst::BusInfo info {};
        ASSERT_EQ (component->getBusInfo (c.type, c.direction, c.index, info), c.expected);

        if (c.expected != kResultOk)
            continue;

        EXPECT_EQ (info.mediaType, c.type);
        EXPECT_EQ (info.direction, c.direction);
        EXPECT_EQ (toAscii (info.name), c.name);
        EXPECT_EQ (info.channelCount, c.channels);
        EXPECT_EQ (info.busType, Vst::kMain);
        EXPECT_NE (info.flags & Vst::BusInfo::kDefaultActive, 0u);
    }
}

TEST_F (ComponentTest, SetBusArrangementsAnswers)
{
    // JUCE 7 answers a request for more buses than the processor has with `false`, which is
    // kResultOk (0) to the host, yet applies nothing; an empty request keeps the current layout
    // and succeeds.
    struct Case
    {
        const char* what;
        std::vector<Vst::SpeakerArrangement> inputs, outputs;
        tresult expected;
        int32 channelsAfter;
    };

    const Case cases[] = {
        { "stereo output",            {},                   { Vst::SpeakerArr::kStereo },                            kResultTrue,  2 },
        { "mono output",              {},                   { Vst::SpeakerArr::kMono },                              kResultTrue,  1 },
        { "six-channel output",       {},                   { Vst::SpeakerArr::k51 },                                kResultFalse, 1 },
        { "mono input, stereo out",   { Vst::SpeakerArr::kMono },   { Vst::SpeakerArr::kStereo },                    kResultOk,    1 },
        { "stereo input, mono out",   { Vst::SpeakerArr::kStereo }, { Vst::SpeakerArr::kMono },                      kResultOk,    1 },
        { "no arrangements at all",   {},                   {},                                                      kResultTrue,  1 },
        { "two outputs",              {},                   { Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo },  kResultOk,    1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Every case starts from the default mono layout.
        ASSERT_EQ (requestArrangements ({}, { Vst::SpeakerArr::kMono }), kResultTrue);

        EXPECT_EQ (requestArrangements (c.inputs, c.outputs), c.expected);
        // A channelsAfter of 2 means a stereo output arrangement and anything else means mono, so
        // refused requests must leave the mono starting layout in place.
        EXPECT_EQ (outputChannels(), c.channelsAfter);
        EXPECT_EQ (outputArrangement(), c.channelsAfter == 2 ? Vst::SpeakerArr::kStereo : Vst::SpeakerArr::kMono);
    }
}

// Sends the same refused and ignored requests as above, but from stereo, to show they keep
// whatever layout is current rather than falling back to mono.
TEST_F (ComponentTest, RefusedRequestsLeaveAStereoLayoutAlone)
{
    ASSERT_EQ (requestArrangements ({}, { Vst::SpeakerArr::kStereo }), kResultTrue);

    EXPECT_EQ (requestArrangements ({}, { Vst::SpeakerArr::k51 }), kResultFalse);
    EXPECT_EQ (requestArrangements ({ Vst::SpeakerArr::kMono }, { Vst::SpeakerArr::kMono }), kResultOk);
    EXPECT_EQ (outputChannels(), 2);
    EXPECT_EQ (outputArrangement(), Vst::SpeakerArr::kStereo);
}

TEST_F (ComponentTest, NoArrangementChangeWhileActive)
{
    FUnknownPtr<Vst::IAudioProcessor> processor (component);
    ASSERT_NE (processor, nullptr);

    // Realtime processing of 32-bit samples in 512-sample blocks at 48 kHz, set up before
    // activation.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 512, 48000.0 };
    ASSERT_EQ (processor->setupProcessing (setup), kResultOk);
    ASSERT_EQ (component->setActive (true), kResultOk);

    // While active, even a request for the current mono layout is refused.
    EXPECT_EQ (requestArrangements ({}, { Vst::SpeakerArr::kStereo }), kResultFalse);
    EXPECT_EQ (requestArrangements ({}, { Vst::SpeakerArr::kMono }), kResultFalse);
    EXPECT_EQ (outputChannels(), 1);

    ASSERT_EQ (component->setActive (false), kResultOk);
    // After deactivation the same stereo request goes through.
    EXPECT_EQ (requestArrangements ({}, { Vst::SpeakerArr::kStereo }), kResultTrue);
    EXPECT_EQ (outputChannels(), 2);
}

TEST_F (ComponentTest, ProcessingPropertiesAreThoseOfAnInstrumentWithoutTail)
{
    FUnknownPtr<Vst::IAudioProcessor> processor (component);
    ASSERT_NE (processor, nullptr);

    EXPECT_EQ (processor->canProcessSampleSize (Vst::kSample32), kResultTrue);
    EXPECT_EQ (processor->canProcessSampleSize (Vst::kSample64), kResultFalse);
    EXPECT_EQ (processor->getLatencySamples(), 0u);
    EXPECT_EQ (processor->getTailSamples(), Vst::kNoTail);
}
