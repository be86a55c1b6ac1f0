/*
 * Drives setStateInformation and getStateInformation with hand-built blocks, then checks both the
 * linkEnabled setting and the exact bytes each save writes. rawBlock builds a block with any
 * magic, length and trailing zero byte, and block fills in the true length. savedText checks a
 * saved block's header, length field, zero byte and single line before it returns the text. A
 * readable block replaces the whole XML tree, extra attributes and children included. When a block
 * cannot be read, the previous tree stays and the setting turns on. A size limit from
 * StateTextValidator applies both to the text read in and to what a save would write.
 */
#include "plugin/OrvaneAudioProcessor.h"
#include "plugin/StateTextValidator.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

// The state block is JUCE's binary XML: "VC2!", the text length L (little-endian), L bytes of
// single-line XML text and a zero byte. The tree itself is private, so these tests read it back
// through what a save writes.
namespace
{
    // The trailing space makes stateText give the declaration, a space, then the root, the
    // single-line form a save writes.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

    // Lowest byte first: 63, for example, becomes the bytes 63, 0, 0, 0.
    void appendLittleEndian (std::string& bytes, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char> ((value >> (8 * i)) & 0xff);
    }

    // A block as a host would hand it back; length and magic can be set to anything.
    std::string rawBlock (const std::string& text, std::uint32_t length, std::uint32_t magic = 0x21324356,
                          bool zeroByte = true)
    {
        // Magic, then the length field, then the raw text, then an optional zero byte; the length
        // need not match the text.
        std::string bytes;
        appendLittleEndian (bytes, magic);
        appendLittleEndian (bytes, length);
        bytes += text;

        // Leaving the zero byte out tests blocks that end right after their text.
        if (zeroByte)
            bytes += '\0';

        return bytes;
    }

    std::string block (const std::string& text)
    {
        // The length field counts only the text, not the zero byte, as savedText's size minus 9
        // check expects.
        return rawBlock (text, static_cast<std::uint32_t> (text.size()));
    }

    std::string stateText (const std::string& rootElement)
    {
        return declaration + rootElement;
    }

    void restore (OrvaneAudioProcessor& p, const std::string& bytes)
    {
        // The size is narrowed to int because setStateInformation takes an int.
        p.setStateInformation (bytes.data(), static_cast<int> (bytes.size()));
    }

    std::string saveBytes (OrvaneAudioProcessor& p)
    {
        // Junk in the block beforehand: a save overwrites it from the start and trims it.
        juce::MemoryBlock destData (500);
        destData.fillWith (0xee);
        p.getStateInformation (destData);

        // An empty save gives an empty string, which savedText then reports as too short.
        if (destData.isEmpty())
            return {};

        return std::string (static_cast<const char*> (destData.getData()), destData.getSize());
    }

    // The text of a saved block, after checking the block's layout.
    std::string savedText (OrvaneAudioProcessor& p)
    {
        const auto bytes = saveBytes (p);

        // The shortest possible block is 9 bytes: four of magic, four of length and the zero byte
        // around empty text.
        if (bytes.size() < 9)
        {
            ADD_FAILURE() << "saved block too short: " << bytes.size();
            return {};
        }

        EXPECT_EQ (bytes.substr (0, 4), "VC2!");

        std::uint32_t length = 0;
        // Reads the length back lowest byte first; the cast through unsigned char keeps bytes
        // above 0x7f from sign-extending.
        for (int i = 0; i < 4; ++i)
            length |= static_cast<std::uint32_t> (static_cast<unsigned char> (bytes[4 + (size_t) i])) << (8 * i);

        // The length must count exactly the bytes between the header and the zero byte.
        EXPECT_EQ (length, bytes.size() - 9);
        EXPECT_EQ (bytes.back(), '\0');

        const auto text = bytes.substr (8, bytes.size() - 9);
        // The search set is built with an explicit length of 3 so it holds the zero byte; a plain
        // literal would end before it.
        EXPECT_EQ (text.find_first_of (std::string ("\r\n\0", 3)), std::string::npos) << text;
        return text;
    }

    struct PluginStateTest : public ::testing::Test
    {
        // Each test gets a new processor, so its timer starts afresh each time.
        std::unique_ptr<OrvaneAudioProcessor> p = std::make_unique<OrvaneAudioProcessor>();
    };
}

TEST_F (PluginStateTest, FreshProcessorSavesTheSeventyTwoByteBlock)
{
    const struct { bool enabled; const char* value; } cases[] = { { true, "1" }, { false, "0" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        const auto fresh = std::make_unique<OrvaneAudioProcessor>();
        // The setting alone decides the attribute's value; a fresh processor has no other
        // attributes to save.
        fresh->linkEnabled = c.enabled;   // as a click in the editor leaves it

        std::string expected ("\x56\x43\x32\x21\x3F\x00\x00\x00", 8);
        expected += "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <state linkenabled=\"";
        expected += c.value;
        expected += "\"/>";
        expected += '\0';

        // 8 header bytes, 63 text bytes and the zero byte.
        ASSERT_EQ (expected.size(), 72u);
        EXPECT_EQ (saveBytes (*fresh), expected);
        EXPECT_EQ (fresh->linkEnabled.get(), c.enabled);   // saving changes nothing
        EXPECT_FALSE (fresh->stateRestored);
    }
}

TEST_F (PluginStateTest, RestoredOffTakesEffectAtOnceButSwitchesLinkOnlyAtTheNextTick)
{
    // The processor's own timer switches Link on about a second after construction.
    ASSERT_TRUE (MessagePump::runUntil ([this] { return p->linkBridge.link.isEnabled(); }, 5000));

    // Restores after Link is already on, so that the setting and Link can be seen to part for a
    // while.
    restore (*p, block (stateText ("<state linkenabled=\"0\"/>")));

    EXPECT_FALSE (p->linkEnabled);
    EXPECT_TRUE (p->stateRestored);
    EXPECT_TRUE (p->linkBridge.link.isEnabled()) << "the restore itself must not call into Link";

    // The real timer's next tick applies the restored off.
    EXPECT_TRUE (MessagePump::runUntil ([this] { return ! p->linkBridge.link.isEnabled(); }, 5000));
    EXPECT_FALSE (p->linkEnabled);
}

TEST_F (PluginStateTest, NextTickFollowsTheRestoredSettingBothWays)
{
    const struct { const char* value; bool linkOn; } steps[] = { { "1", true }, { "0", false }, { "1", true } };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.value);
        // Link's state before the restore, so the restore can be shown to leave it alone.
        const bool before = p->linkBridge.link.isEnabled();
        restore (*p, block (stateText (std::string ("<state linkenabled=\"") + s.value + "\"/>")));
        EXPECT_EQ (p->linkBridge.link.isEnabled(), before);

        // A direct tick applies whatever the restore set.
        p->timerCallback();
        EXPECT_EQ (p->linkBridge.link.isEnabled(), s.linkOn);
    }
}

TEST_F (PluginStateTest, OffRestoredBeforeTheFirstTickKeepsLinkOffFromTheStart)
{
    // Restored before any tick, so the very first tick already reads off.
    restore (*p, block (stateText ("<state linkenabled=\"0\"/>")));

    // Several ticks' worth of the real timer: Link must never come on in between.
    EXPECT_FALSE (MessagePump::runUntil ([this] { return p->linkBridge.link.isEnabled(); }, 2500));
    EXPECT_FALSE (p->linkEnabled);
}

TEST_F (PluginStateTest, AttributeValueDecidesTheSetting)
{
    // nullptr: no attribute at all.
    const struct { const char* attribute; bool expected; } cases[] = {
        { nullptr, true },
        { "linkenabled=\"1\"", true },
        { "linkenabled=\"true\"", true },
        { "linkenabled=\"yes\"", true },
        { "linkenabled=\"Y\"", true },
        { "linkenabled=\" 1\"", true },
        { "linkenabled=\"0\"", false },
        { "linkenabled=\"false\"", false },
        { "linkenabled=\"no\"", false },
        { "linkenabled=\"2\"", false },
        { "linkenabled=\"\"", false },
        { "LinkEnabled=\"0\"", true },   // the name is matched with its case: this one is missing
    };

    for (const auto& c : cases)
    {
        // Either empty or a leading space followed by the attribute text.
        const std::string attributes = c.attribute == nullptr ? "" : std::string (" ") + c.attribute;
        SCOPED_TRACE ("<state" + attributes + "/>");

        const auto fresh = std::make_unique<OrvaneAudioProcessor>();
        // Starting from the opposite value, a restore that left the setting alone would fail the
        // check below.
        fresh->linkEnabled = ! c.expected;   // the restore has to write the setting either way

        restore (*fresh, block (stateText ("<state" + attributes + "/>")));

        // A missing attribute reads as on, while an empty value or "2" reads as off.
        EXPECT_EQ (fresh->linkEnabled.get(), c.expected);
        EXPECT_TRUE (fresh->stateRestored);

        // A restored attribute keeps its place and now holds the decimal flag; a missing one is
        // added last.
        const std::string flag = std::string ("linkenabled=\"") + (c.expected ? "1" : "0") + "\"";
        // If the exact name was present, the only attribute is replaced in place by the decimal
        // flag, so "true" saves as "1". Otherwise, including the differently cased name, the
        // original attributes stay and linkenabled is appended.
        const std::string root = c.attribute == nullptr || attributes.find ("LinkEnabled") != std::string::npos
                                     ? "<state" + attributes + " " + flag + "/>"
                                     : "<state " + flag + "/>";
        EXPECT_EQ (savedText (*fresh), stateText (root));
    }
}

TEST_F (PluginStateTest, RootNameIsMatchedWithoutCaseAndKeepsTheBlocksSpelling)
{
    restore (*p, block (stateText ("<STATE linkenabled=\"0\"/>")));

    EXPECT_FALSE (p->linkEnabled);
    EXPECT_TRUE (p->stateRestored);
    // The save keeps the root's spelling as the block had it.
    EXPECT_EQ (savedText (*p), stateText ("<STATE linkenabled=\"0\"/>"));

    // The tree's type is now "STATE"; other spellings of the same name still match it.
    restore (*p, block (stateText ("<State extra=\"x\" linkenabled=\"1\"/>")));
    EXPECT_TRUE (p->linkEnabled);
    // Each readable restore replaces the tree, so this save carries the latest block's spelling
    // and its extra attribute.
    EXPECT_EQ (savedText (*p), stateText ("<State extra=\"x\" linkenabled=\"1\"/>"));

    restore (*p, block (stateText ("<state linkenabled=\"no\"/>")));
    EXPECT_FALSE (p->linkEnabled);
    // A value read as off is saved back as "0".
    EXPECT_EQ (savedText (*p), stateText ("<state linkenabled=\"0\"/>"));
}

TEST_F (PluginStateTest, UnreadableBlocksKeepTheTreeAndTurnTheSettingOn)
{
    // validText and validLength let the cases below damage the header while keeping the same text.
    const auto valid = block (stateText ("<state linkenabled=\"0\"/>"));
    const auto validText = stateText ("<state linkenabled=\"0\"/>");
    const auto validLength = static_cast<std::uint32_t> (validText.size());

    auto badMagic = valid;
    // A single changed byte of magic is enough to reject the block.
    badMagic[0] = 'W';

    const struct { const char* name; std::string bytes; } cases[] = {
        { "another root name", block (stateText ("<other linkenabled=\"0\"/>")) },
        { "a longer root name", block (stateText ("<states linkenabled=\"0\"/>")) },
        { "no data", {} },
        { "header only", valid.substr (0, 8) },
        { "one byte", valid.substr (0, 1) },
        { "wrong magic", badMagic },
        { "magic bytes reversed", rawBlock (validText, validLength, 0x56433221) },
        { "length 0", rawBlock (validText, 0) },
        { "length with its top bit set", rawBlock (validText, 0x80000000u | validLength) },
        { "length 0xffffffff", rawBlock (validText, 0xffffffffu) },
        { "text that is not XML", block ("hello, world") },
        { "declaration only", block (declaration) },
        { "empty text", rawBlock ("", 1) },
        { "text cut inside the declaration by its length", rawBlock (validText, 20) },
        { "text cut inside a value by its length", rawBlock (validText, validLength - 3) },
        { "unclosed element", block (stateText ("<state linkenabled=\"0\">")) },
        { "invalid UTF-8 in a value", block (stateText ("<state linkenabled=\"0\" x=\"\xff\xff\xff\"/>")) },
        { "UTF-8 lead byte without its continuation", block (stateText ("<state linkenabled=\"0\" x=\"\xc3\"/>")) },
        // JUCE's parser never returns from this one.
        { "processing instruction inside the element", block (stateText ("<state linkenabled=\"0\"><?pi?>text</state>")) },
        // A saved state holds nothing but the declaration and its elements.
        { "processing instruction before the root", block (stateText ("<?other x?> <state linkenabled=\"0\"/>")) },
        { "comment before the root", block (stateText ("<!-- note --> <state linkenabled=\"0\"/>")) },
        { "invalid UTF-8 in the declaration",
          block ("<?xml ver\xff~\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\"/>\xff\xff\xffsion=\"1.0\"?> <state linkenabled=\"0\"/>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        const auto fresh = std::make_unique<OrvaneAudioProcessor>();
        // A readable tree with an extra attribute and a child goes in first, so each case can show
        // that it stays whole.
        restore (*fresh, block (stateText ("<state keep=\"me\" linkenabled=\"0\"><child/></state>")));
        ASSERT_FALSE (fresh->linkEnabled);
        fresh->stateRestored = false;   // so this restore alone has to set it

        // The empty case passes nullptr with size 0.
        fresh->setStateInformation (c.bytes.empty() ? nullptr : c.bytes.data(), static_cast<int> (c.bytes.size()));

        EXPECT_TRUE (fresh->linkEnabled);
        EXPECT_TRUE (fresh->stateRestored);
        // The earlier tree stays as it was; only linkenabled becomes 1.
        EXPECT_EQ (savedText (*fresh), stateText ("<state keep=\"me\" linkenabled=\"1\"><child/></state>"));
    }
}

TEST_F (PluginStateTest, ExtraAttributesAndChildrenSurviveEverySave)
{
    const std::string restored =
        "<state first=\"a\" linkenabled=\"0\" quoted=\"x &amp; &quot;y&quot; &lt;z&gt;\">"
        "<child n=\"2\"><grandchild/></child><other/></state>";

    restore (*p, block (stateText (restored)));
    EXPECT_FALSE (p->linkEnabled);
    // The restored tree saves back byte for byte, escaped entities included.
    EXPECT_EQ (savedText (*p), stateText (restored));

    // A click in the editor: the next save carries the new value in the attribute's old place.
    p->linkEnabled = true;
    const auto saved = savedText (*p);
    EXPECT_EQ (saved,
               stateText ("<state first=\"a\" linkenabled=\"1\" quoted=\"x &amp; &quot;y&quot; &lt;z&gt;\">"
                          "<child n=\"2\"><grandchild/></child><other/></state>"));

    // What a save writes restores to the same tree in another instance.
    const auto other = std::make_unique<OrvaneAudioProcessor>();
    // Starting off, so only the restored value can turn it on.
    other->linkEnabled = false;
    restore (*other, block (saved));
    EXPECT_TRUE (other->linkEnabled);
    // The second instance writes exactly what the first one saved.
    EXPECT_EQ (savedText (*other), saved);
}

TEST_F (PluginStateTest, NonAsciiTextIsReadAndWrittenBackAsCharacterReferences)
{
    // Two- and three-byte UTF-8 sequences come back as the decimal references 233 and 8364.
    restore (*p, block (stateText ("<state name=\"caf\xc3\xa9 \xe2\x82\xac\" linkenabled=\"0\"/>")));

    EXPECT_FALSE (p->linkEnabled);
    EXPECT_EQ (savedText (*p), stateText ("<state name=\"caf&#233; &#8364;\" linkenabled=\"0\"/>"));
}

TEST_F (PluginStateTest, RestoreReplacesTheWholeTree)
{
    restore (*p, block (stateText ("<state a=\"1\" linkenabled=\"0\"><child/></state>")));
    restore (*p, block (stateText ("<state b=\"2\"/>")));

    EXPECT_TRUE (p->linkEnabled);
    EXPECT_EQ (savedText (*p), stateText ("<state b=\"2\" linkenabled=\"1\"/>"));
}

TEST_F (PluginStateTest, LengthBeyondTheDataIsCutToTheData)
{
    const auto text = stateText ("<state linkenabled=\"0\"/>");
    const auto length = static_cast<std::uint32_t> (text.size());

    // restores tells whether the block's tree is taken; if it is not, the previous tree stays and
    // the setting turns on.
    const struct { const char* name; std::string bytes; bool restores; } cases[] = {
        { "length a little too large", rawBlock (text, length + 100), true },
        { "largest positive length", rawBlock (text, 0x7fffffffu), true },
        { "no zero byte either", rawBlock (text, length + 1, 0x21324356, false), true },
        { "zero byte ends the text early", rawBlock (text + std::string ("\0<junk", 6), length + 6), true },
        { "data cut inside the value", rawBlock (text.substr (0, text.size() - 3), length, 0x21324356, false), false },
        // JUCE's parser takes a quote left open at the very end as an empty value.
        { "data cut right after the opening quote", rawBlock (text.substr (0, text.size() - 4), length, 0x21324356, false), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        const auto fresh = std::make_unique<OrvaneAudioProcessor>();
        // A previous tree with its own attribute, so a kept tree can be told apart from a taken
        // one.
        restore (*fresh, block (stateText ("<state before=\"1\"/>")));
        restore (*fresh, c.bytes);

        EXPECT_TRUE (fresh->stateRestored);
        // The restored text holds linkenabled="0", so a taken block leaves the setting off.
        EXPECT_EQ (fresh->linkEnabled.get(), ! c.restores);
        EXPECT_EQ (savedText (*fresh), c.restores ? stateText ("<state linkenabled=\"0\"/>")
                                                  : stateText ("<state before=\"1\" linkenabled=\"1\"/>"));
    }
}

TEST_F (PluginStateTest, EverySavedBlockRestoresTheSameSettingAroundTheSizeLimit)
{
    // JUCE's writer escapes characters a block may hold raw, so a tree can save longer than it
    // came in. Each row builds a state whose extra value is filler 'x' and units of one kind, sized
    // so that either its saved text or its own text has the given size, then restores it, saves,
    // and restores the saved block in another instance.
    constexpr auto limit = StateTextValidator::maxTextBytes;
    // Chooses whether size targets the saved text or the text as read in.
    enum class Sized { saved, input };

    const struct
    {
        const char* name;
        std::string unit, savedUnit;   // as the block holds it, as a save writes it
        char quote;
        bool withSetting;              // linkenabled="0" before the value, or no such attribute
        Sized sized;
        // Byte count of the text chosen by sized.
        std::size_t size;
        // readable: whether the validator accepts the input. kept: whether the first instance's
        // save holds the new tree rather than the previous one.
        bool readable, kept;
    } cases[] = {
        { "'>', saved one under the limit",    ">", "&gt;", '"', true, Sized::saved, limit - 1, true, true },
        { "'>', saved at the limit",           ">", "&gt;", '"', true, Sized::saved, limit, true, true },
        { "'>', saved one over",               ">", "&gt;", '"', true, Sized::saved, limit + 1, true, false },
        { "'>', read at the limit",            ">", "&gt;", '"', true, Sized::input, limit, true, false },
        { "'\"' in single quotes, saved at the limit", "\"", "&quot;", '\'', true, Sized::saved, limit, true, true },
        { "'\"' in single quotes, saved one over",     "\"", "&quot;", '\'', true, Sized::saved, limit + 1, true, false },
        { "raw line feed, saved at the limit", "\n", "&#10;", '"', true, Sized::saved, limit, true, true },
        { "raw line feed, saved one over",     "\n", "&#10;", '"', true, Sized::saved, limit + 1, true, false },
        { "4-byte UTF-8, saved at the limit",  "\xf0\x9f\x98\x80", "&#128512;", '"', true, Sized::saved, limit, true, true },
        { "4-byte UTF-8, saved one over",      "\xf0\x9f\x98\x80", "&#128512;", '"', true, Sized::saved, limit + 1, true, false },
        { "4-byte UTF-8, read at the limit",   "\xf0\x9f\x98\x80", "&#128512;", '"', true, Sized::input, limit, true, false },
        { "hex reference, read at the limit",  "&#x1F600;", "&#128512;", '"', true, Sized::input, limit, true, true },
        { "'&amp;', read at the limit",        "&amp;", "&amp;", '"', true, Sized::input, limit, true, true },
        { "'&#10;', read at the limit",        "&#10;", "&#10;", '"', true, Sized::input, limit, true, true },
        { "'&amp;', read one over the limit",  "&amp;", "&amp;", '"', true, Sized::input, limit + 1, false, false },
        // The attribute a save adds counts as well.
        { "no setting, saved at the limit",    ">", "&gt;", '"', false, Sized::saved, limit, true, true },
        { "no setting, saved one over",        ">", "&gt;", '"', false, Sized::saved, limit + 1, true, false },
    };

    // Restored first, so a tree that is not kept shows up as before="1".
    const std::string previous = stateText ("<state before=\"1\" linkenabled=\"1\"/>");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        const std::string setting = c.withSetting ? " linkenabled=\"0\"" : "";
        // Filler 'x' first, then n units, so the size is the empty form's size plus pad plus n
        // times the unit's size.
        const auto text = [&] (const std::string& unit, char quote, std::size_t pad, std::size_t n, const std::string& added)
        {
            std::string value (pad, 'x');

            for (std::size_t i = 0; i < n; ++i)
                value += unit;

            return stateText ("<state" + setting + " extra=" + quote + value + quote + added + "/>");
        };

        const std::string added = c.withSetting ? "" : " linkenabled=\"1\"";
        // With zero units each form's size is its fixed overhead.
        const auto emptyInput = text (c.unit, c.quote, 0, 0, {}).size();
        const auto emptySaved = text (c.savedUnit, '"', 0, 0, added).size();

        // Picks the overhead and unit size of whichever form is being sized.
        const auto [base, unitSize] = c.sized == Sized::saved ? std::pair (emptySaved, c.savedUnit.size())
                                                              : std::pair (emptyInput, c.unit.size());
        // With an overhead of 60, the unit "&gt;" of 4 bytes and a size of 1001, for example: n =
        // 940 / 4 = 235 and pad = 1.
        const auto n = (c.size - base) / unitSize;
        const auto pad = (c.size - base) % unitSize;

        const auto input = text (c.unit, c.quote, pad, n, {});
        const auto expectedSaved = text (c.savedUnit, '"', pad, n, added);
        ASSERT_EQ ((c.sized == Sized::saved ? expectedSaved : input).size(), c.size);
        // The validator must judge the input as the case says.
        ASSERT_EQ (StateTextValidator::isTextAcceptable (input.data(), input.size()), c.readable);

        const auto first = std::make_unique<OrvaneAudioProcessor>();
        restore (*first, block (previous));
        restore (*first, block (input));

        // The setting is off only when a readable block carried linkenabled="0"; a rejected block,
        // or one without the attribute, turns it on.
        const bool expectedSetting = ! (c.readable && c.withSetting);
        EXPECT_EQ (first->linkEnabled.get(), expectedSetting);

        const auto saved = saveBytes (*first);
        // Whatever was restored, the saved block stays within the validator's limits.
        EXPECT_TRUE (StateTextValidator::isBlockAcceptable (saved.data(), static_cast<int> (saved.size())))
            << "saved text of " << saved.size() - 9 << " bytes";

        // A readable block whose saved text would pass the limit still sets the setting, but the
        // save falls back to the previous tree carrying that setting.
        const auto expectedText = c.kept ? expectedSaved
                                     : stateText (std::string ("<state before=\"1\" linkenabled=\"")
                                                  + (expectedSetting ? "1" : "0") + "\"/>");
        // Comparing with == keeps the very long texts out of the failure message, which prints
        // only the size.
        EXPECT_TRUE (savedText (*first) == expectedText) << "saved text of " << savedText (*first).size() << " bytes";

        // The project loaded again, by another instance.
        const auto second = std::make_unique<OrvaneAudioProcessor>();
        // Starting from the opposite value, so the setting must come from the saved block.
        second->linkEnabled = ! expectedSetting;
        restore (*second, saved);

        EXPECT_EQ (second->linkEnabled.get(), first->linkEnabled.get());
        // Saving again in the second instance gives the first instance's block byte for byte.
        EXPECT_TRUE (saveBytes (*second) == saved);
    }
}
