/*
 * Tests the plug-in factory as a host sees it once HostFixture has loaded the module: vendor info,
 * the two classes in index order, extended and UTF-16 class info, interface queries, host context
 * and createInstance. Each struct the factory fills is first covered with a byte pattern, so any
 * field it skips fails the zero checks in fieldHolds. Case tables drive the query tests, and every
 * reference a successful answer adds is released again.
 */
#include "tests/host/HostFixture.h"
#include "tests/host/MemoryStream.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cstring>

using namespace Steinberg;

namespace
{
// One expected class: the index getClassInfo takes, its category text and its class ID.
struct ClassEntry
{
    int32 index;
    const char* category;
    Vst3Uid id;
};

// Index 0 must be the component and index 1 the controller; the tests look classes up by these
// indices, not by searching.
const ClassEntry classTable[] = {
    { 0, "Audio Module Class",         PluginIdentity::componentId },
    { 1, "Component Controller Class", PluginIdentity::controllerId },
};

// Fills a struct with a pattern first, so fields the plug-in leaves alone show up.
template <typename Struct>
void fillWithPattern (Struct& s)
{
    // Every byte becomes 0xCC, which is nonzero, so a text unit the plug-in leaves unwritten fails
    // the check for zeros after the text.
    std::memset (static_cast<void*> (&s), 0xCC, sizeof (Struct));
}

// PClassInfo2 and its UTF-16 twin PClassInfoW carry the same fields, each zero-padded.
template <typename ClassInfo>
void expectExtendedClassInfo (const ClassInfo& info, const ClassEntry& entry)
{
    EXPECT_EQ (Vst3Uid::fromPlatformBytes (info.cid), entry.id);
    EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
    EXPECT_TRUE (fieldHolds (info.category, PClassInfo::kCategorySize, entry.category));
    EXPECT_TRUE (fieldHolds (info.name, PClassInfo::kNameSize, PluginIdentity::name));
    EXPECT_EQ (info.classFlags, 2u);
    // The size constants come from ClassInfo, and fieldHolds is templated on the character type,
    // so one call checks the char fields of PClassInfo2 and the char16 fields of PClassInfoW.
    EXPECT_TRUE (fieldHolds (info.subCategories, ClassInfo::kSubCategoriesSize, PluginIdentity::subCategories));
    EXPECT_TRUE (fieldHolds (info.vendor, ClassInfo::kVendorSize, PluginIdentity::vendor));
    EXPECT_TRUE (fieldHolds (info.version, ClassInfo::kVersionSize, PluginIdentity::version));
    EXPECT_TRUE (fieldHolds (info.sdkVersion, ClassInfo::kVersionSize, PluginIdentity::sdkVersion));
}

class FactoryTest : public HostFixture
{
protected:
    IPluginFactory3& factory3()
    {
        // Queried afresh on each call and held in a member, so the returned reference stays valid
        // until TearDown clears it.
        factory3Ptr = FUnknownPtr<IPluginFactory3> (factory);
        return *factory3Ptr;
    }

    // Released before the fixture unloads the module: on Windows the code behind it is gone.
    void TearDown() override
    {
        factory3Ptr = nullptr;
        HostFixture::TearDown();
    }

private:
    IPtr<IPluginFactory3> factory3Ptr;
};
}

TEST_F (FactoryTest, FactoryInfoNamesTheVendorWithZeroPaddedFields)
{
    PFactoryInfo info;
    fillWithPattern (info);

    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_TRUE (fieldHolds (info.vendor, PFactoryInfo::kNameSize, PluginIdentity::vendor));
    EXPECT_TRUE (fieldIsNonEmptyText (info.url, PFactoryInfo::kURLSize));
    EXPECT_TRUE (fieldIsNonEmptyText (info.email, PFactoryInfo::kEmailSize));
    // Both lines pin the same value: flags must equal kUnicode, 16, exactly.
    EXPECT_EQ (info.flags, 16);
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);

    // A null destination must be refused rather than written through.
    EXPECT_EQ (factory->getFactoryInfo (nullptr), kInvalidArgument);
}

TEST_F (FactoryTest, ClassTableHasTheComponentThenTheController)
{
    ASSERT_EQ (factory->countClasses(), 2);

    for (const auto& entry : classTable)
    {
        SCOPED_TRACE (entry.category);

        PClassInfo info;
        fillWithPattern (info);
        ASSERT_EQ (factory->getClassInfo (entry.index, &info), kResultOk);

        EXPECT_EQ (Vst3Uid::fromPlatformBytes (info.cid), entry.id) << Vst3Uid::fromPlatformBytes (info.cid).toString();
        EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
        EXPECT_TRUE (fieldHolds (info.category, PClassInfo::kCategorySize, entry.category));
        EXPECT_TRUE (fieldHolds (info.name, PClassInfo::kNameSize, PluginIdentity::name));
    }
}

TEST_F (FactoryTest, ClassInfo2GivesEveryFieldWithZeroPadding)
{
    for (const auto& entry : classTable)
    {
        SCOPED_TRACE (entry.category);

        PClassInfo2 info;
        fillWithPattern (info);
        ASSERT_EQ (factory3().getClassInfo2 (entry.index, &info), kResultOk);
        expectExtendedClassInfo (info, entry);
    }
}

TEST_F (FactoryTest, ClassInfoUnicodeWidensTheTextsAndKeepsTheRest)
{
    // The name is 18 UTF-16 units followed by 46 zero units.
    EXPECT_EQ (std::strlen (PluginIdentity::name), 18u);

    for (const auto& entry : classTable)
    {
        SCOPED_TRACE (entry.category);

        PClassInfoW info;
        fillWithPattern (info);
        ASSERT_EQ (factory3().getClassInfoUnicode (entry.index, &info), kResultOk);
        expectExtendedClassInfo (info, entry);
    }
}

TEST_F (FactoryTest, ClassQueriesRefuseANullPointer)
{
    EXPECT_EQ (factory->getClassInfo (0, nullptr), kInvalidArgument);
    EXPECT_EQ (factory3().getClassInfo2 (0, nullptr), kInvalidArgument);
    EXPECT_EQ (factory3().getClassInfoUnicode (0, nullptr), kInvalidArgument);
}

TEST_F (FactoryTest, QueryInterfaceAnswersForTheFactoryInterfacesOnly)
{
    // Each case pairs an interface ID with the answer the factory must give; the name labels a
    // failure through SCOPED_TRACE.
    struct Case { const char* name; const TUID& iid; tresult expected; };
    const Case cases[] = {
        { "IPluginFactory3", IPluginFactory3::iid, kResultOk },
        { "IPluginFactory2", IPluginFactory2::iid, kResultOk },
        { "IPluginFactory",  IPluginFactory::iid,  kResultOk },
        { "FUnknown",        FUnknown::iid,        kResultOk },
        { "IComponent",      Vst::IComponent::iid, kNotImplemented },
        { "IBStream",        IBStream::iid,        kNotImplemented },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // obj starts out pointing at a local, so a refusal that leaves it unwritten fails the null
        // check below.
        int dummy = 0;
        void* obj = &dummy;
        EXPECT_EQ (factory->queryInterface (c.iid, &obj), c.expected);

        if (c.expected == kResultOk)
        {
            // One object behind every factory interface.
            EXPECT_EQ (obj, static_cast<void*> (factory.get()));

            // The successful query added a reference; releasing it keeps the factory's count where
            // it was before the test.
            if (obj != nullptr)
                static_cast<FUnknown*> (obj)->release();
        }
        else
        {
            EXPECT_EQ (obj, nullptr);
        }
    }
}

TEST_F (FactoryTest, SetHostContextWantsAHostApplication)
{
    // Any object that is not an IHostApplication, here a stream.
    auto notAHost = owned (new MemoryStream());
    // owned takes over the stream's first reference, so it is released at the end of the test; the
    // factory must refuse it as a host context.
    EXPECT_EQ (factory3().setHostContext (static_cast<IBStream*> (notAHost.get())), kNotImplemented);

    EXPECT_EQ (factory3().setHostContext (host), kResultTrue);
    EXPECT_GT (host->getNameRequests(), 0);
}

TEST_F (FactoryTest, CreateInstanceAnswers)
{
    const TUID zeroIid {};
    const auto componentId  = PluginIdentity::componentId.toPlatformBytes();
    const auto controllerId = PluginIdentity::controllerId.toPlatformBytes();
    const auto wrapperId    = PluginIdentity::processorWrapperId.toPlatformBytes();

    // createInstance takes class IDs as char pointers, so the byte arrays from toPlatformBytes are
    // viewed as chars; those arrays must outlive the cases that point into them.
    const auto* component  = reinterpret_cast<const char*> (componentId.data());
    const auto* controller = reinterpret_cast<const char*> (controllerId.data());
    const auto* wrapper    = reinterpret_cast<const char*> (wrapperId.data());

    struct Case { const char* name; const char* cid; const char* iid; tresult expected; };
    // Each class must answer its own interfaces and give kNoInterface for the other's; an ID that
    // is not a creatable class also gives kNoInterface, and bad arguments give kInvalidArgument.
    const Case cases[] = {
        { "component as IComponent",         component,  Vst::IComponent::iid,      kResultOk },
        { "component as IAudioProcessor",    component,  Vst::IAudioProcessor::iid, kResultOk },
        { "controller as IEditController",   controller, Vst::IEditController::iid, kResultOk },
        { "controller as IAudioProcessor",   controller, Vst::IAudioProcessor::iid, kNoInterface },
        { "component as IEditController",    component,  Vst::IEditController::iid, kNoInterface },
        { "processor wrapper ID as class",   wrapper,    Vst::IEditController::iid, kNoInterface },
        { "all-zero interface ID",           controller, zeroIid,                   kInvalidArgument },
        { "null class ID",                   nullptr,    Vst::IEditController::iid, kInvalidArgument },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Same sentinel as in the queryInterface test: a refusal must overwrite obj with null.
        int dummy = 0;
        void* obj = &dummy;
        EXPECT_EQ (factory->createInstance (c.cid, c.iid, &obj), c.expected);

        if (c.expected == kResultOk)
        {
            ASSERT_NE (obj, nullptr);

            // The answer really is the interface asked for.
            void* again = nullptr;
            auto* unknown = static_cast<FUnknown*> (obj);
            // Querying again for the same interface must return the same pointer, adding one more
            // reference.
            EXPECT_EQ (unknown->queryInterface (c.iid, &again), kResultOk);
            EXPECT_EQ (again, obj);

            // Two references are now held, one from createInstance and one from the second query,
            // and each is released in turn.
            if (again != nullptr)
                unknown->release();

            unknown->release();
        }
        else
        {
            EXPECT_EQ (obj, nullptr);
        }
    }
}
