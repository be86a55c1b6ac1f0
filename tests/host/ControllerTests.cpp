/*
 * Checks the edit controller's parameter list and MIDI mapping. There must be exactly one bypass
 * switch and one parameter per MIDI channel and controller number, named "MIDI CC
 * channel|controller". Each MIDI mapping must lead to the parameter with the matching name. SetUp
 * indexes every parameter info by its ID, and the tests read titles from that map.
 */
#include "tests/host/HostFixture.h"

#include <pluginterfaces/vst/ivstmidicontrollers.h>

#include <map>
#include <set>
#include <string>

using namespace Steinberg;

namespace
{
std::string toAscii (const Vst::String128 text)
{
    std::string s;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        s += static_cast<char> (text[i]);
    return s;
}

std::string midiCcName (int channel, int controller)
{
    // For channel 9 and controller 64 this gives "MIDI CC 9|64".
    return "MIDI CC " + std::to_string (channel) + "|" + std::to_string (controller);
}

class ControllerTest : public HostFixture
{
protected:
    void SetUp() override
    {
        HostFixture::SetUp();

        if (! HasFatalFailure())
            controller = createInstance().getController();

        ASSERT_NE (controller, nullptr);

        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            ASSERT_EQ (controller->getParameterInfo (i, info), kResultOk);
            // Keyed by ID, so a repeated ID would overwrite an earlier entry.
            parameters[info.id] = info;
        }
    }

    Vst::IEditController* controller = nullptr;
    std::map<Vst::ParamID, Vst::ParameterInfo> parameters;
};
}

TEST_F (ControllerTest, BypassIsTheOnlyBypassParameter)
{
    int bypassCount = 0;

    for (const auto& [id, info] : parameters)
    {
        if ((info.flags & Vst::ParameterInfo::kIsBypass) == 0)
            continue;

        ++bypassCount;
        EXPECT_EQ (toAscii (info.title), "Bypass");
        EXPECT_EQ (info.stepCount, 1) << "a switch";
        EXPECT_EQ (info.defaultNormalizedValue, 0.0) << "off by default";
        EXPECT_EQ (controller->getParamNormalized (id), 0.0);
    }

    EXPECT_EQ (bypassCount, 1);
}

TEST_F (ControllerTest, OneMidiControllerParameterPerChannelAndController)
{
    // One bypass plus 16 channels times 130 controller numbers (0 to 129), which is 2081.
    EXPECT_EQ (controller->getParameterCount(), 1 + 16 * 130);

    std::set<std::string> expected;
    for (int channel = 0; channel < 16; ++channel)
        for (int cc = 0; cc < 130; ++cc)
            expected.insert (midiCcName (channel, cc));

    std::set<std::string> seen;
    for (const auto& [id, info] : parameters)
        if ((info.flags & Vst::ParameterInfo::kIsBypass) == 0)
            seen.insert (toAscii (info.title));

    // The set collapses repeated titles, so 2080 here also means every non-bypass title is
    // distinct.
    EXPECT_EQ (seen.size(), 2080u);
    EXPECT_EQ (seen, expected);

    for (const auto* name : { "MIDI CC 0|0", "MIDI CC 0|129", "MIDI CC 1|0", "MIDI CC 15|129" })
        EXPECT_EQ (seen.count (name), 1u) << name;

    // One past the last channel and one past the last controller number must both be absent.
    EXPECT_EQ (seen.count ("MIDI CC 16|0"), 0u);
    EXPECT_EQ (seen.count ("MIDI CC 0|130"), 0u);
}

TEST_F (ControllerTest, MidiMappingLeadsToTheNamedParameter)
{
    FUnknownPtr<Vst::IMidiMapping> mapping (controller);
    ASSERT_NE (mapping, nullptr);

    struct Case { int16 channel; Vst::CtrlNumber cc; };
    // kAfterTouch and kPitchBend are the SDK's controller numbers 128 and 129, so { 3, kAfterTouch
    // } must map to "MIDI CC 3|128".
    const Case cases[] = { { 0, 0 }, { 0, 1 }, { 9, 64 }, { 15, 127 }, { 3, Vst::kAfterTouch }, { 15, Vst::kPitchBend } };

    for (const auto& c : cases)
    {
        Vst::ParamID id = 0;
        // Bus index 0 is the single event input.
        ASSERT_EQ (mapping->getMidiControllerAssignment (0, c.channel, c.cc, id), kResultTrue);
        ASSERT_EQ (parameters.count (id), 1u);
        EXPECT_EQ (toAscii (parameters[id].title), midiCcName (c.channel, c.cc));
    }
}

TEST_F (ControllerTest, ConnectionGivesTheControllerTheSharedProcessor)
{
    // The controller reaches the component's processor wrapper only through the connection.
    const auto wrapperId = PluginIdentity::processorWrapperId.toPlatformBytes();
    void* wrapper = nullptr;
    ASSERT_EQ (controller->queryInterface (reinterpret_cast<const char*> (wrapperId.data()), &wrapper), kResultOk);
    ASSERT_NE (wrapper, nullptr);
    static_cast<FUnknown*> (wrapper)->release();
}
