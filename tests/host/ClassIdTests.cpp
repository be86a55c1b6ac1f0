/*
 * Checks the plug-in's VST 3 class identifiers at two levels. First, the Vst3Uid conversions to
 * COM, non-COM and platform byte order are checked against a table of expected bytes and against
 * the SDK's INLINE_UID. Then the IDs the built module reports are checked through its factory, the
 * component's controller-class query and queryInterface. uidOf fills the last two words of every
 * row with the codes "Kpzo" and "Dadu", so rows differ only in their first eight bytes. The
 * fixture tests use the factory and instances that HostFixture supplies.
 */
#include "tests/host/HostFixture.h"

#include <pluginterfaces/base/funknown.h>

#include <cstring>

using namespace Steinberg;

namespace
{
using Bytes = Vst3Uid::Bytes;

// Bytes 8 to 15 of every ID: the manufacturer code, then the plug-in code.
constexpr std::uint8_t codes[8] = { 'K', 'p', 'z', 'o', 'D', 'a', 'd', 'u' };

// One expected identifier: its first two words, and how those words must look as the first eight
// bytes in COM order.
struct IdRow
{
    const char* identifies;
    std::uint32_t word1, word2;
    // Word1 as a little-endian 32-bit value, then word2 as two little-endian 16-bit halves; for
    // 0xA1B2C3D4 that is B2 A1 D4 C3.
    std::uint8_t comBytes[8];
};

// The identifiers JUCE builds for the class-ID types 0 to 4 and for any other type, with the
// first eight bytes in Windows (COM-compatible) order.
const IdRow idTable[] = {
    { "type 0, no class",              0xABCDEF01, 0xA1B2C3D4, { 0x01, 0xEF, 0xCD, 0xAB, 0xB2, 0xA1, 0xD4, 0xC3 } },
    { "type 1, the controller",        0xABCDEF01, 0x1234ABCD, { 0x01, 0xEF, 0xCD, 0xAB, 0x34, 0x12, 0xCD, 0xAB } },
    { "type 2, no class",              0xABCDEF01, 0xC0DEF00D, { 0x01, 0xEF, 0xCD, 0xAB, 0xDE, 0xC0, 0x0D, 0xF0 } },
    { "type 3, the component",         0xABCDEF01, 0x9182FAEB, { 0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA } },
    { "type 4, the processor wrapper", 0x0101ABAB, 0xABCDEF01, { 0xAB, 0xAB, 0x01, 0x01, 0xCD, 0xAB, 0x01, 0xEF } },
    { "any other type",                0,          0,          { 0, 0, 0, 0, 0, 0, 0, 0 } },
};

Vst3Uid uidOf (const IdRow& row)
{
    return { row.word1, row.word2, Vst3Uid::fourCharCode ("Kpzo"), Vst3Uid::fourCharCode ("Dadu") };
}

// Copies the row's eight COM bytes and appends the fixed code bytes, so even the all-zero row
// still ends in "KpzoDadu".
Bytes expectedComBytes (const IdRow& row)
{
    Bytes b {};
    std::memcpy (b.data(), row.comBytes, 8);
    std::memcpy (b.data() + 8, codes, 8);
    return b;
}

// Goes through the SDK's own INLINE_UID macro, whose byte order follows the SDK's build setting,
// so the comparison holds for whichever order this build uses.
Bytes sdkInlineUid (std::uint32_t w1, std::uint32_t w2, std::uint32_t w3, std::uint32_t w4)
{
    const TUID sdk = INLINE_UID (w1, w2, w3, w4);
    Bytes b {};
    std::memcpy (b.data(), sdk, b.size());
    return b;
}

class ClassIdTest : public HostFixture {};
}

TEST (Vst3UidBytes, ComOrderMatchesTheIdentifierTable)
{
    for (const auto& row : idTable)
    {
        SCOPED_TRACE (row.identifies);
        EXPECT_EQ (uidOf (row).toComBytes(), expectedComBytes (row));
    }
}

TEST (Vst3UidBytes, NonComOrderPutsEveryWordMostSignificantByteFirst)
{
    // Plain most-significant-first form of the component ID: word1 0xABCDEF01 becomes AB CD EF 01.
    const Bytes expected { 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB, 'K', 'p', 'z', 'o', 'D', 'a', 'd', 'u' };
    EXPECT_EQ (PluginIdentity::componentId.toNonComBytes(), expected);
}

TEST (Vst3UidBytes, PlatformOrderIsTheSdksAndReadsBack)
{
    for (const auto& row : idTable)
    {
        SCOPED_TRACE (row.identifies);
        const auto uid = uidOf (row);
        EXPECT_EQ (uid.toPlatformBytes(), sdkInlineUid (uid.word1, uid.word2, uid.word3, uid.word4));
        // Reading the platform bytes back must give every word unchanged.
        EXPECT_EQ (Vst3Uid::fromPlatformBytes (uid.toPlatformBytes().data()), uid);
    }
}

TEST (Vst3UidBytes, FourCharCodeHasTheFirstCharacterOnTop)
{
    // Each character becomes one byte, with the first character in the top bits: 'K' is 0x4B.
    EXPECT_EQ (Vst3Uid::fourCharCode ("Kpzo"), 0x4B707A6Fu);
    EXPECT_EQ (Vst3Uid::fourCharCode ("Dadu"), 0x44616475u);
}

TEST_F (ClassIdTest, FactoryClassIdsAreTheComponentAndControllerWords)
{
    struct Case { int32 index; Vst3Uid expected; };
    const Case cases[] = { { 0, PluginIdentity::componentId }, { 1, PluginIdentity::controllerId } };

    for (const auto& c : cases)
    {
        PClassInfo info {};
        // Entry 0 must be the component and entry 1 the controller. The raw bytes are also
        // compared, so a round trip through fromPlatformBytes cannot hide a layout difference.
        ASSERT_EQ (factory->getClassInfo (c.index, &info), kResultOk);

        const auto seen = Vst3Uid::fromPlatformBytes (info.cid);
        EXPECT_EQ (seen, c.expected) << "entry " << c.index << ": " << seen.toString();

        Bytes raw {};
        std::memcpy (raw.data(), info.cid, raw.size());
        EXPECT_EQ (raw, c.expected.toPlatformBytes());
    }
}

TEST_F (ClassIdTest, ComponentNamesTheControllerClass)
{
    auto& instance = createComponentOnly();
    ASSERT_NE (instance.getComponent(), nullptr);

    TUID controllerClass {};
    ASSERT_EQ (instance.getComponent()->getControllerClassId (controllerClass), kResultOk);
    EXPECT_EQ (Vst3Uid::fromPlatformBytes (controllerClass), PluginIdentity::controllerId);

    PClassInfo entry {};
    ASSERT_EQ (factory->getClassInfo (1, &entry), kResultOk);
    EXPECT_EQ (std::memcmp (controllerClass, entry.cid, sizeof (TUID)), 0);
}

TEST_F (ClassIdTest, ProcessorWrapperIdIsTheOneTheComponentAnswersTo)
{
    auto& instance = createComponentOnly();
    ASSERT_NE (instance.getComponent(), nullptr);

    const auto wrapperId = PluginIdentity::processorWrapperId.toPlatformBytes();
    void* wrapper = nullptr;
    ASSERT_EQ (instance.getComponent()->queryInterface (reinterpret_cast<const char*> (wrapperId.data()), &wrapper), kResultOk);
    ASSERT_NE (wrapper, nullptr);
    // queryInterface handed out a reference, and releasing it keeps the count balanced.
    static_cast<FUnknown*> (wrapper)->release();

    // One word off, and it is nothing the component knows.
    auto wrongId = PluginIdentity::processorWrapperId;
    // Changes only the last code from "Dadu" to "Dadv", so the ID differs in its final byte alone.
    wrongId.word4 = Vst3Uid::fourCharCode ("Dadv");
    const auto wrongBytes = wrongId.toPlatformBytes();
    void* nothing = nullptr;
    EXPECT_NE (instance.getComponent()->queryInterface (reinterpret_cast<const char*> (wrongBytes.data()), &nothing), kResultOk);
    EXPECT_EQ (nothing, nullptr);
}
