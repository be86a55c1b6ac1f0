/*
 * Tests the module's factory lifecycle. Two calls to the factory entry point must describe
 * identical classes and survive each other's release, and the module must unload and load again
 * after a full create, process and destroy session. describe flattens a factory's info structs
 * into bytes for comparison, and createProcessAndDestroy runs one PluginInstance through three
 * silent blocks.
 */
#include "tests/host/HostFixture.h"

#include <cstring>

using namespace Steinberg;

namespace
{
// Everything a factory says about itself, as bytes, for comparing two factories.
std::vector<std::uint8_t> describe (IPluginFactory& factory)
{
    std::vector<std::uint8_t> all;
    const auto append = [&all] (const void* p, std::size_t n)
    {
        const auto* bytes = static_cast<const std::uint8_t*> (p);
        all.insert (all.end(), bytes, bytes + n);
    };

    // Zero-initialised so that fields a factory leaves unset still compare equal between the two
    // factories.
    PFactoryInfo info {};
    factory.getFactoryInfo (&info);
    append (&info, sizeof (info));

    // The class info with Unicode names comes from IPluginFactory3, queried from the same object.
    FUnknownPtr<IPluginFactory3> factory3 (&factory);

    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        PClassInfo2 info2 {};
        PClassInfoW infoW {};
        factory3->getClassInfo2 (i, &info2);
        factory3->getClassInfoUnicode (i, &infoW);
        append (&info2, sizeof (info2));
        append (&infoW, sizeof (infoW));
    }

    return all;
}

// An ASSERT failure here returns only from this helper, and the instance's destructor then tears
// the plug-in down. The blocks start at samples 0, 256 and 512.
void createProcessAndDestroy (IPluginFactory& factory, Vst::IHostApplication& host)
{
    PluginInstance instance (factory, host);
    ASSERT_TRUE (instance.create()) << instance.getLastError();
    ASSERT_TRUE (instance.startProcessing (48000.0, 256)) << instance.getLastError();

    for (int64 block = 0; block < 3; ++block)
    {
        auto context = PluginInstance::makeProcessContext (48000.0, 120.0, block * 256, true);
        ASSERT_EQ (instance.process (256, &context, nullptr), kResultOk);
        EXPECT_TRUE (instance.lastOutputIsSilent());
    }
}
}

TEST (ModuleLifecycle, TwoFactoryCallsGiveTheSameAnswersAndKeepTheirOwnReferences)
{
    Vst3Module module;
    ASSERT_TRUE (module.load (Vst3Module::getDefaultModulePath())) << module.getLastError();

    auto* first = module.callGetPluginFactory();
    auto* second = module.callGetPluginFactory();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // JUCE 7 hands out one shared factory with one more reference per call.
    RecordProperty ("same_factory_object", first == second ? "yes" : "no");
    EXPECT_EQ (describe (*first), describe (*second));

    auto host = owned (new TestHostApplication());
    FUnknownPtr<IPluginFactory3> (second)->setHostContext (host);

    // Dropping the first reference leaves the second one working.
    first->release();
    EXPECT_EQ (second->countClasses(), 2);
    createProcessAndDestroy (*second, *host);
    second->release();

    // Once every reference is gone a new call gives a working factory again.
    auto third = module.getFactory();
    ASSERT_NE (third, nullptr);
    EXPECT_EQ (third->countClasses(), 2);
    // Released before unload, as in the next test, where the factory's scope closes before unload.
    third = nullptr;

    EXPECT_TRUE (module.unload());
}

TEST (ModuleLifecycle, ModuleUnloadsAndLoadsAgainAfterAFullSession)
{
    auto host = owned (new TestHostApplication());

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);

        Vst3Module module;
        ASSERT_TRUE (module.load (Vst3Module::getDefaultModulePath())) << module.getLastError();

        {
            auto factory = module.getFactory();
            ASSERT_NE (factory, nullptr);
            FUnknownPtr<IPluginFactory3> (factory)->setHostContext (host);
            createProcessAndDestroy (*factory, *host);
        }

        EXPECT_TRUE (module.unload());
    }
}
