#pragma once

#include <cstddef>
#include <cstdint>

// Decides whether the text of a saved state may reach JUCE's XML parser at all. That parser
// expands DTD entities without limit, recurses once per nesting level and can spin on markup
// inside an element, so a hostile project file could crash or hang the host through it. The
// plug-in only ever writes one small document, so only text of that shape gets through:
//
// - valid UTF-8 of XML characters (no C0 controls but tab, line feed and return; no U+FFFE or
//   U+FFFF), at most maxTextBytes long;
// - an optional declaration "<?xml ...?>" at the very start, then whitespace and one root
//   element, then whitespace only;
// - no DOCTYPE, comment, CDATA section or processing instruction besides the declaration;
// - elements nested at most maxDepth deep, end tags matching their start tags, nothing but
//   whitespace between tags;
// - attribute values in single or double quotes, without '<', whose references are the five
//   predefined entities or numeric references to XML characters;
// - no attribute whose name starts with "base64:", which JUCE's value trees read as binary data
//   (the plug-in's tree never holds any).
//
// Text that ends early, as when a block's length field cuts it, passes if what is there breaks
// none of these rules and it does not end inside a reference; JUCE's parser then decides whether
// the rest still reads as a document.
//
// The scan is one linear pass over the bytes with an explicit depth counter; nothing recurses.
class StateTextValidator
{
public:
    // 1000 times a real state, yet small enough that the parser never takes long.
    static constexpr std::size_t maxTextBytes = 64 * 1024;

    // A saved state has depth 1 (the root); its children and theirs fit with room to spare.
    static constexpr int maxDepth = 16;

    // Checks the text that AudioProcessor::getXmlFromBinary would take from a state block: after
    // the magic number and length, cut to the data and to its first zero byte. A block that holds
    // no such text is refused as well.
    static bool isBlockAcceptable (const void* data, int sizeInBytes) noexcept;

    // Checks text that ends at numBytes or at its first zero byte, whichever comes first.
    static bool isTextAcceptable (const char* text, std::size_t numBytes) noexcept;

private:
    enum class Where
    {
        start, declarationOpen, declaration, declarationEnd, prolog,
        tagOpen, startName, inTag, inTagSpace, attributeName, beforeEquals, beforeValue, value,
        reference, namedReference, numericReference, decimalReference, hexReference,
        emptyTagEnd, content, endName, afterEndName, epilog
    };

    StateTextValidator (const char* text, std::size_t numBytes) noexcept;

    bool isValidUtf8OfXmlCharacters() const noexcept;
    bool scan() noexcept;
    bool step (unsigned char c) noexcept;

    bool endStartTag (unsigned char c) noexcept;
    bool openElement() noexcept;
    bool closeElement() noexcept;
    bool endReference (std::uint32_t codePoint) noexcept;

    const char* const text;
    const std::size_t length;

    Where where = Where::start;
    std::size_t position = 0;
    std::size_t literalIndex = 0;
    std::size_t attributeStart = 0;
    unsigned char quote = 0;

    int depth = 0;
    std::size_t nameStart[maxDepth] {};
    std::size_t nameLength[maxDepth] {};

    char referenceName[5] {};
    std::size_t referenceLength = 0;
    std::uint32_t referenceValue = 0;
};
