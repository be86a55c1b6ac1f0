/*
 * Tests StateTextValidator's two checks: one on raw state text, and one on a binary block that
 * wraps that text. The cases are tables of text and expected verdict. checkTexts runs every row
 * through both checks, wrapping the text in a block whose length field matches the text exactly.
 * Further tests pin the size limit at maxTextBytes. They also show how the block's length field,
 * zero bytes, magic word and sign bit decide which part of the data is checked at all.
 */
#include "plugin/StateTextValidator.h"
#include "tests/support/StateTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
    using state_texts::declaration;
    using state_texts::nested;

    // Puts the shared XML declaration from the support header in front of the given root element,
    // so most rows read like a saved state.
    std::string stateText (const std::string& rootElement)
    {
        return declaration + rootElement;
    }

    // A block as getXmlFromBinary reads it: magic, length (little-endian), text, zero byte.
    std::string block (const std::string& text, std::uint32_t length, std::uint32_t magic = 0x21324356)
    {
        // Each word goes out lowest byte first, by shifting 0, 8, 16 and 24 bits and keeping the
        // low byte. For example, length 5 gives the bytes 05 00 00 00.
        std::string bytes;

        // The magic word comes first and then the length, making the eight-byte header that the
        // "header only" case later cuts off at.
        for (const auto word : { magic, length })
            for (int i = 0; i < 4; ++i)
                bytes += static_cast<char> ((word >> (8 * i)) & 0xff);

        // The zero byte is appended after the whole text whatever the length field says. This lets
        // cases set the length shorter or longer than the text independently of where the
        // terminator lies.
        return bytes + text + '\0';
    }

    // The size is narrowed to int because isBlockAcceptable takes an int count. Every block built
    // here stays far below that range.
    bool isAcceptable (const std::string& bytes)
    {
        return StateTextValidator::isBlockAcceptable (bytes.data(), static_cast<int> (bytes.size()));
    }

    // One table row: a label that appears in the failure trace, the text to check, and whether the
    // text check must accept it.
    struct TextCase
    {
        const char* name;
        std::string text;
        bool accepted;
    };

    // Each row is checked twice. The text check must match `accepted` exactly. The block check
    // must match it too, except for empty text. An empty text makes a block whose length field is
    // 0, and the block test below shows that length 0 is refused even though empty text itself is
    // accepted.
    void checkTexts (const TextCase* cases, std::size_t numCases)
    {
        for (std::size_t i = 0; i < numCases; ++i)
        {
            const auto& c = cases[i];
            // Only the first 120 characters go into the trace, so rows such as the 200000-level
            // nesting do not flood the failure output.
            SCOPED_TRACE (std::string (c.name) + ": " + c.text.substr (0, 120));
            EXPECT_EQ (StateTextValidator::isTextAcceptable (c.text.data(), c.text.size()), c.accepted);

            // The same text inside a block, as setStateInformation sees it.
            EXPECT_EQ (isAcceptable (block (c.text, static_cast<std::uint32_t> (c.text.size()))),
                       c.accepted && ! c.text.empty());
        }
    }
}

// Every row here must pass both checks (apart from the empty-text rule in checkTexts).
TEST (StateTextValidator, AcceptsEveryStateThePluginWritesAndReads)
{
    // Acceptance means only that the text breaks none of the validator's rules, not that it is a
    // usable state. Other root names, an unclosed element, and texts cut inside a value, the
    // declaration or an end tag all pass. By contrast, the refusal table rejects texts cut inside
    // an entity or a numeric reference. "nested to the limit" pairs with the maxDepth + 1 rows
    // below to fix the depth limit exactly.
    const TextCase cases[] = {
        { "fresh, on",                      stateText ("<state linkenabled=\"1\"/>"), true },
        { "fresh, off",                     stateText ("<state linkenabled=\"0\"/>"), true },
        { "no attribute",                   stateText ("<state/>"), true },
        { "upper-case root",                stateText ("<STATE linkenabled=\"0\"/>"), true },
        { "other root name",                stateText ("<other linkenabled=\"0\"/>"), true },   // the processor refuses it
        { "extra attributes and children",
          stateText ("<state first=\"a\" linkenabled=\"0\" quoted=\"x &amp; &quot;y&quot; &lt;z&gt;\">"
                     "<child n=\"2\"><grandchild/></child><other/></state>"), true },
        { "values",                         stateText ("<state linkenabled=\" 1\" a=\"true\" b=\"yes\" c=\"\"/>"), true },
        { "apostrophe and single quotes",   stateText ("<state a='it&apos;s \"x\"' linkenabled='0'/>"), true },
        { "decimal references",             stateText ("<state name=\"caf&#233; &#8364; &#10;&#9;&#13;\"/>"), true },
        { "hex references",                 stateText ("<state name=\"&#xe9;&#x10FFFF;&#xFFFD;&#x1F600;\"/>"), true },
        { "raw UTF-8 in a value",           stateText ("<state name=\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"/>"), true },
        { "'>' in a value",                 stateText ("<state a=\"x>y\"/>"), true },
        { "no declaration",                 "<state linkenabled=\"0\"/>", true },
        { "whitespace around everything",   "<?xml version=\"1.0\"?>\r\n\t<state  a = \"1\"\n linkenabled=\"0\" >\n <c />\n</state >\n", true },
        { "names with digits, dots, dashes", stateText ("<state x-1.y_z:w=\"1\"><a.b-c_1/></state>"), true },
        { "names that merely contain base64", stateText ("<state base64=\"1\" xbase64:y=\"2\" Base64:z=\"3\"/>"), true },
        { "nested to the limit",            nested (StateTextValidator::maxDepth, true), true },
        { "empty text",                     "", true },   // nothing for the parser to misread

        // A length field that cuts the text: what is left breaks no rule, the parser decides.
        { "cut right after the opening quote", stateText ("<state linkenabled=\""), true },
        { "cut inside a value",             stateText ("<state linkenabled=\"0"), true },
        { "cut inside the declaration",     "<?xml vers", true },
        { "cut inside an end tag",          stateText ("<state><a></a></st"), true },
        { "unclosed element",               stateText ("<state linkenabled=\"0\">"), true },
    };

    // std::size counts the array, so a new row needs no other change.
    checkTexts (cases, std::size (cases));
}

// Every row here must fail the text check, and therefore the block check as well.
TEST (StateTextValidator, RefusesWhatNoSavedStateHolds)
{
    // The numeric-reference rows mark the edges of what is allowed. Zero, control characters,
    // surrogates, U+FFFE and anything above U+10FFFF are refused. The accepted table keeps &#10;,
    // &#9;, &#13;, &#xFFFD; and &#x10FFFF;. Only a lower-case x starts a hex reference. The
    // binary-attribute rows refuse names with the exact prefix base64:, while the accepted table
    // lets names that merely contain base64, or use Base64: in another case, through.
    const TextCase cases[] = {
        // Document type declarations and entities.
        { "self-referencing entity",        "<!DOCTYPE state [<!ENTITY a \"x&a;\">]><state linkenabled=\"&a;\"/>", false },
        { "DOCTYPE after the declaration",  stateText ("<!DOCTYPE state><state/>"), false },
        { "external DTD",                   stateText ("<!DOCTYPE state SYSTEM \"state.dtd\"><state/>"), false },
        { "unknown entity",                 stateText ("<state linkenabled=\"&a;\"/>"), false },
        { "predefined entity in capitals",  stateText ("<state a=\"&AMP;\"/>"), false },
        { "entity name too long",           stateText ("<state a=\"&quote;\"/>"), false },
        { "entity without semicolon",       stateText ("<state a=\"&amp \"/>"), false },
        { "bare ampersand",                 stateText ("<state a=\"&\"/>"), false },

        // Numeric references outside XML's characters or badly formed.
        { "reference to zero",              stateText ("<state a=\"&#0;\"/>"), false },
        { "reference to a control",         stateText ("<state a=\"&#1;\"/>"), false },
        { "reference to a surrogate",       stateText ("<state a=\"&#xD800;\"/>"), false },
        { "reference to U+FFFE",            stateText ("<state a=\"&#65534;\"/>"), false },
        { "reference above U+10FFFF",       stateText ("<state a=\"&#x110000;\"/>"), false },
        { "reference far above",            stateText ("<state a=\"&#99999999999999999999;\"/>"), false },
        { "reference without digits",       stateText ("<state a=\"&#;\"/>"), false },
        { "hex reference without digits",   stateText ("<state a=\"&#x;\"/>"), false },
        { "upper-case X",                   stateText ("<state a=\"&#X41;\"/>"), false },
        { "letter in a decimal reference",  stateText ("<state a=\"&#1a;\"/>"), false },

        // JUCE's reader runs past the end of text cut inside a hex reference.
        { "cut after '&'",                  stateText ("<state a=\"&"), false },
        { "cut inside an entity name",      stateText ("<state a=\"&am"), false },
        { "cut after '&#'",                 stateText ("<state a=\"&#"), false },
        { "cut inside a decimal reference", stateText ("<state a=\"&#23"), false },
        { "cut after '&#x'",                stateText ("<state a=\"&#x"), false },
        { "cut inside a hex reference",     stateText ("<state a=\"&#x2"), false },

        // Markup other than elements.
        { "comment before the root",        stateText ("<!-- note --><state/>"), false },
        { "comment inside the root",        stateText ("<state><!-- note --></state>"), false },
        { "CDATA section",                  stateText ("<state><![CDATA[x]]></state>"), false },
        { "instruction before the root",    stateText ("<?other x?><state/>"), false },
        { "instruction inside the root",    stateText ("<state linkenabled=\"0\"><?pi?>text</state>"), false },
        { "instruction after the root",     stateText ("<state/><?pi?>"), false },
        { "declaration not at the start",   " " + stateText ("<state/>"), false },
        { "second declaration",             declaration + declaration + "<state/>", false },
        { "instruction named like xml",     "<?xml-stylesheet href=\"a\"?><state/>", false },
        { "markup in the declaration",      "<?xml <state/>?><state/>", false },

        // Structure.
        { "one level too deep, closed",     nested (StateTextValidator::maxDepth + 1, true), false },
        { "one level too deep, unclosed",   nested (StateTextValidator::maxDepth + 1, false), false },
        { "200000 levels",                  nested (200000, false), false },
        { "end tag of another element",     stateText ("<state><a></b></state>"), false },
        { "end tag longer than its name",   stateText ("<state></states>"), false },
        { "end tag shorter than its name",  stateText ("<state></stat>"), false },
        { "end tag without an element",     stateText ("</state>"), false },
        { "second root",                    stateText ("<state/><state/>"), false },
        { "text after the root",            stateText ("<state/>junk"), false },
        { "text inside an element",         stateText ("<state>text</state>"), false },
        { "space after '<'",                stateText ("< state/>"), false },
        { "'<' in a value",                 stateText ("<state a=\"<b/>\"/>"), false },
        { "no space between attributes",    stateText ("<state a=\"1\"b=\"2\"/>"), false },
        { "unquoted value",                 stateText ("<state a=1/>"), false },
        { "binary attribute",               stateText ("<state base64:data=\"3.AAAA\"/>"), false },
        { "binary attribute of huge size",  stateText ("<state linkenabled=\"0\" base64:x=\"-1.AAAA\"/>"), false },
        { "binary attribute, '=' after a space", stateText ("<state base64:x =\"1.AA\"/>"), false },
        { "binary attribute without a name", stateText ("<state base64:=\"1.AA\"/>"), false },
        { "attribute without a value",      stateText ("<state a/>"), false },
        { "name starting with a digit",     stateText ("<1state/>"), false },
        { "text before the root",           "hello <state/>", false },
        { "'/' not before '>'",             stateText ("<state/ >"), false },

        // Characters.
        { "invalid UTF-8",                  stateText ("<state x=\"\xff\xff\xff\"/>"), false },
        { "lead byte at the end",           stateText ("<state x=\"\xc3"), false },
        { "lead byte without continuation", stateText ("<state x=\"\xc3\"/>"), false },
        { "overlong encoding",              stateText ("<state x=\"\xc0\xbc\"/>"), false },
        { "overlong three bytes",           stateText ("<state x=\"\xe0\x80\xbc\"/>"), false },
        { "encoded surrogate",              stateText ("<state x=\"\xed\xa0\x80\"/>"), false },
        { "above U+10FFFF",                 stateText ("<state x=\"\xf4\x90\x80\x80\"/>"), false },
        { "stray continuation byte",        stateText ("<state x=\"\x80\"/>"), false },
        { "raw control character",          stateText ("<state x=\"\x01\"/>"), false },
        { "raw U+FFFF",                     stateText ("<state x=\"\xef\xbf\xbf\"/>"), false },
        { "byte order mark",                "\xef\xbb\xbf" + stateText ("<state/>"), false },
        { "non-ASCII name",                 stateText ("<\xc3\xa9tat/>"), false },
    };

    // The same two-way check is run as for the accepted table, with every expectation false.
    checkTexts (cases, std::size (cases));
}

// The size limit is checked at its exact boundary, one byte over it, and on a text that a zero
// byte shortens.
TEST (StateTextValidator, LimitsTheSizeOfTheText)
{
    // Builds a state whose total size is exactly textSize by padding the attribute value with 'x'.
    // If the empty form is N bytes, textSize - N x's are added. textSize must be at least N.
    const auto withValueOf = [] (std::size_t textSize)
    {
        const auto empty = stateText ("<state a=\"\"/>");
        return stateText ("<state a=\"" + std::string (textSize - empty.size(), 'x') + "\"/>");
    };

    const auto largest = withValueOf (StateTextValidator::maxTextBytes);
    const auto tooLarge = withValueOf (StateTextValidator::maxTextBytes + 1);
    // ASSERT rather than EXPECT stops the test if the padding arithmetic misses. Without it, the
    // two checks below would be probing the wrong boundary.
    ASSERT_EQ (largest.size(), StateTextValidator::maxTextBytes);

    EXPECT_TRUE (StateTextValidator::isTextAcceptable (largest.data(), largest.size()));
    EXPECT_FALSE (StateTextValidator::isTextAcceptable (tooLarge.data(), tooLarge.size()));

    // What counts is the text the parser would see: up to the first zero byte.
    auto cutByZero = tooLarge;
    // tooLarge is one byte longer than largest and ends in the three bytes `"/>`. Index
    // largest.size() - 3 is therefore its last 'x'. Zeroing that byte leaves largest.size() - 3
    // bytes before the terminator, under the limit. The remainder is an unfinished value, which
    // the accepted table allows.
    cutByZero[largest.size() - 3] = '\0';
    EXPECT_TRUE (StateTextValidator::isTextAcceptable (cutByZero.data(), cutByZero.size()));
}

// These cases show that only the text the block actually yields is judged, not every byte of the
// data.
TEST (StateTextValidator, ChecksTheTextJucesReaderTakesFromTheBlock)
{
    // A minimal accepted state is wrapped in blocks with different headers and tails.
    const auto text = stateText ("<state linkenabled=\"0\"/>");
    const auto length = static_cast<std::uint32_t> (text.size());
    // A tail the text check refuses on its own, used to see whether the block check reaches it.
    const std::string badTail = "<!DOCTYPE x>";

    // A length past the data, or up to 0x7fffffff, is still accepted: the text ends at the
    // appended zero byte. A length with the top bit set is refused, so the field behaves as a
    // signed value. badTail is refused only when the length covers it and no zero byte comes
    // first. "nine bytes" is the header plus a single text byte and passes. "header only" has no
    // text and is refused.
    const struct { const char* name; std::string bytes; bool accepted; } cases[] = {
        { "a saved block",                   block (text, length), true },
        { "length beyond the data",          block (text, length + 100), true },
        { "largest positive length",         block (text, 0x7fffffffu), true },
        // The length field or a zero byte ends the text before what would be refused.
        { "refused text past the length",    block (text + badTail, length), true },
        { "refused text past a zero byte",   block (text + std::string (1, '\0') + badTail, length + 1 + (std::uint32_t) badTail.size()), true },
        { "refused text inside the length",  block (text + badTail, length + (std::uint32_t) badTail.size()), false },
        { "length 0",                        block (text, 0), false },
        { "length with its top bit set",     block (text, 0x80000000u | length), false },
        { "wrong magic",                     block (text, length, 0x21324357), false },
        { "header only",                     block (text, length).substr (0, 8), false },
        { "nine bytes",                      block (text, length).substr (0, 9), true },
        { "no data",                         {}, false },
    };

    // Each case is checked only through isBlockAcceptable, since the bytes are already a complete
    // block.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (isAcceptable (c.bytes), c.accepted);
    }

    // A null pointer is refused even when the size claims 100 bytes.
    EXPECT_FALSE (StateTextValidator::isBlockAcceptable (nullptr, 100));
}
