/*
 * Sets up each test as a host would: it loads the module, takes its factory and gives it a
 * TestHostApplication as context. Teardown runs in reverse order: instances first, then the
 * factory reference, then the module.
 */
#include "tests/host/HostFixture.h"

void HostFixture::SetUp()
{
    ASSERT_TRUE (module.load (Vst3Module::getDefaultModulePath())) << module.getLastError();

    factory = module.getFactory();
    ASSERT_NE (factory, nullptr);

    host = Steinberg::owned (new TestHostApplication());

    Steinberg::FUnknownPtr<Steinberg::IPluginFactory3> factory3 (factory);
    ASSERT_NE (factory3, nullptr);
    EXPECT_EQ (factory3->setHostContext (host), Steinberg::kResultTrue);
}

void HostFixture::TearDown()
{
    // Instances go before the factory and the module, whose code they run on.
    destroyInstances();
    factory = nullptr;
    EXPECT_TRUE (module.unload());
}

PluginInstance& HostFixture::createComponentOnly()
{
    // Each instance is held through a unique_ptr, so the returned reference stays valid as the
    // vector grows.
    instances.push_back (std::make_unique<PluginInstance> (*factory, *host));
    auto& instance = *instances.back();
    EXPECT_TRUE (instance.createComponent()) << instance.getLastError();
    return instance;
}

PluginInstance& HostFixture::createInstance()
{
    auto& instance = createComponentOnly();
    EXPECT_TRUE (instance.createController()) << instance.getLastError();
    return instance;
}

void HostFixture::destroyInstances()
{
    // The last created goes first, as a host closing its project would.
    while (! instances.empty())
        instances.pop_back();
}

::testing::AssertionResult fieldIsNonEmptyText (const char* field, std::size_t capacity)
{
    // Reads field[0] before looking at capacity, so capacity must be at least 1.
    if (field[0] == 0)
        return ::testing::AssertionFailure() << "the field is empty";

    std::size_t length = 0;
    while (length < capacity && field[length] != 0)
        ++length;

    if (length == capacity)
        return ::testing::AssertionFailure() << "the text has no terminating zero";

    // With the length found, fieldHolds also checks that every unit after the terminator is zero.
    return fieldHolds (field, capacity, std::string (field, length));
}
