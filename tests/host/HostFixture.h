#pragma once

#include "tests/host/PluginInstance.h"
#include "tests/host/TestHostApplication.h"
#include "tests/host/Vst3Module.h"
#include "tests/host/Vst3Uid.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// What the host must see from the plug-in.
namespace PluginIdentity
{
inline const Vst3Uid componentId   { 0xABCDEF01, 0x9182FAEB, Vst3Uid::fourCharCode ("Kpzo"), Vst3Uid::fourCharCode ("Dadu") };
inline const Vst3Uid controllerId  { 0xABCDEF01, 0x1234ABCD, Vst3Uid::fourCharCode ("Kpzo"), Vst3Uid::fourCharCode ("Dadu") };
inline const Vst3Uid processorWrapperId { 0x0101ABAB, 0xABCDEF01, Vst3Uid::fourCharCode ("Kpzo"), Vst3Uid::fourCharCode ("Dadu") };

constexpr const char* name = "Vemra Ableton Link";
constexpr const char* vendor = "Vemra";
constexpr const char* version = "1.1.0";
constexpr const char* sdkVersion = "VST 3.8.0";
constexpr const char* subCategories = "Instrument|Synth";
}

// Loads the module, takes a factory and hands it the host context, as a host does before it
// creates anything; instances made through createInstance() go before the module is left.
class HostFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A component and its connected controller; the fixture keeps them until TearDown.
    PluginInstance& createInstance();
    PluginInstance& createComponentOnly();
    void destroyInstances();

    Vst3Module module;
    Steinberg::IPtr<Steinberg::IPluginFactory> factory;
    Steinberg::IPtr<TestHostApplication> host;

private:
    std::vector<std::unique_ptr<PluginInstance>> instances;
};

// Checks that a text field holds exactly `expected`, zero-terminated, with only zeros after it.
template <typename CharType>
::testing::AssertionResult fieldHolds (const CharType* field, std::size_t capacity, const std::string& expected)
{
    if (expected.size() >= capacity)
        return ::testing::AssertionFailure() << "expected text does not fit the field";

    for (std::size_t i = 0; i < expected.size(); ++i)
        if (field[i] != static_cast<CharType> (static_cast<unsigned char> (expected[i])))
            return ::testing::AssertionFailure() << "character " << i << " differs from \"" << expected << "\"";

    for (std::size_t i = expected.size(); i < capacity; ++i)
        if (field[i] != 0)
            return ::testing::AssertionFailure() << "unit " << i << " after \"" << expected
                                                 << "\" is " << static_cast<long> (field[i]) << ", not zero";

    return ::testing::AssertionSuccess();
}

// Checks that a text field is non-empty, zero-terminated and zero after its terminator.
::testing::AssertionResult fieldIsNonEmptyText (const char* field, std::size_t capacity);
