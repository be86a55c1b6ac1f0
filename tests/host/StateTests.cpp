/*
 * Checks, through a loaded plug-in instance, how it saves and restores its Link setting. The tests
 * cover the exact bytes of a fresh state, that a restored value is saved again whether or not a
 * trailer follows the block, that unreadable states fall back to Link on, and that null streams
 * are refused. The fixture makes one instance per test after HostFixture's setup. savedXml reads
 * the text out of a fresh getState().
 */
#include "tests/host/HostFixture.h"
#include "tests/host/StateBlock.h"

#include <cstring>
#include <string>

using namespace Steinberg;

namespace
{
class StateTest : public HostFixture
{
protected:
    void SetUp() override
    {
        HostFixture::SetUp();

        // After a fatal failure in the base setup no instance is made, and gtest then skips the
        // test body.
        if (! HasFatalFailure())
            instance = &createInstance();
    }

    std::string savedXml()
    {
        // A placeholder is returned for an unreadable state, so the comparison fails with readable
        // output instead of the test dereferencing an empty optional.
        return StateBlock::readXml (instance->getState()).value_or ("<no state block>");
    }

    PluginInstance* instance = nullptr;
};
}

TEST_F (StateTest, FreshStateIsTheSeventyTwoByteBlockThenJucesTrailer)
{
    const auto state = instance->getState();
    const auto xml = StateBlock::makeXml (true);
    ASSERT_EQ (xml.size(), 63u);
    // Header bytes 0 to 7, the 63-byte text at 8 to 70 and its zero byte at 71 make up the 72-byte
    // block.
    ASSERT_GE (state.size(), 72u);

    const std::uint8_t header[] = { 0x56, 0x43, 0x32, 0x21, 0x3F, 0x00, 0x00, 0x00 };
    EXPECT_EQ (std::memcmp (state.data(), header, sizeof (header)), 0);
    EXPECT_EQ (std::string (state.begin() + 8, state.begin() + 71), xml);
    EXPECT_EQ (state[71], 0);

    // The trailer: eight zero bytes, the private data, its size as 64 bits, the identifier.
    const std::string identifier = StateBlock::trailerIdentifier;
    ASSERT_GE (state.size(), 72u + 8u + 8u + identifier.size());
    EXPECT_EQ (std::string (state.end() - static_cast<std::ptrdiff_t> (identifier.size()), state.end()), identifier);

    for (std::size_t i = 72; i < 80; ++i)
        EXPECT_EQ (state[i], 0) << "byte " << i;

    std::uint64_t privateSize = 0;
    // The size field sits just before the identifier. Its eight bytes are read from the last one
    // down, so the first byte ends up lowest.
    const auto sizeOffset = state.size() - identifier.size() - 8;
    for (int i = 7; i >= 0; --i)
        privateSize = (privateSize << 8) | state[sizeOffset + static_cast<std::size_t> (i)];

    // The private data runs from byte 80 (the 72-byte block plus 8 zero bytes) up to the size
    // field, so its length is sizeOffset - 80.
    EXPECT_EQ (privateSize, sizeOffset - 80);
}

TEST_F (StateTest, RestoredSettingIsSavedAgain)
{
    const auto saved = instance->getState();

    struct Case { const char* what; std::vector<std::uint8_t> state; };
    const Case cases[] = {
        { "a saved state with its trailer", StateBlock::withLinkEnabled (saved, false) },
        { "a bare block",                   StateBlock::makeBlock (StateBlock::makeXml (false)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Each case first sets the value to true, so reading false afterwards shows that the
        // case's own state took effect.
        ASSERT_EQ (instance->setState (StateBlock::withLinkEnabled (saved, true)), kResultTrue);
        ASSERT_EQ (savedXml(), StateBlock::makeXml (true));

        EXPECT_EQ (instance->setState (c.state), kResultTrue);
        EXPECT_EQ (savedXml(), StateBlock::makeXml (false));

        const auto again = instance->getState();
        // The bare-block case must also save back to the original size, trailer included.
        EXPECT_EQ (again.size(), saved.size()) << "same layout, only the value differs";
    }
}

TEST_F (StateTest, UnreadableStateTurnsLinkBackOn)
{
    const std::string otherRoot = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <other linkenabled=\"0\"/>";
    auto wrongMagic = StateBlock::makeBlock (StateBlock::makeXml (false));
    wrongMagic[0] = 'X';

    struct Case { const char* what; std::vector<std::uint8_t> state; };
    const Case cases[] = {
        { "not binary XML",         { 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd' } },
        { "a wrong magic number",   wrongMagic },
        { "another root element",   StateBlock::makeBlock (otherRoot) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Starting from false makes a fall back to true visible.
        ASSERT_EQ (instance->setState (StateBlock::makeBlock (StateBlock::makeXml (false))), kResultTrue);
        ASSERT_EQ (savedXml(), StateBlock::makeXml (false));

        // The return value is not checked; only the setting that follows is judged.
        instance->setState (c.state);
        EXPECT_EQ (savedXml(), StateBlock::makeXml (true));
    }
}

TEST_F (StateTest, NullStreamsAreRefused)
{
    EXPECT_EQ (instance->getComponent()->getState (nullptr), kInvalidArgument);
    EXPECT_EQ (instance->getComponent()->setState (nullptr), kInvalidArgument);
}
