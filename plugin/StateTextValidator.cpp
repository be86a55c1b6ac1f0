/*
 * Decides whether a saved-state block or its text may be handed to JUCE's XML parser.
 * isBlockAcceptable checks the block header and trims the payload to its real size;
 * isTextAcceptable cuts at the first zero byte and the size limit, then builds a validator that
 * runs two passes in order: a UTF-8 and XML-character check over all bytes, then scan(), which
 * feeds each byte to step(). step() is a state machine keyed on where, and it shares position, the
 * per-depth name spans and the reference buffer with openElement, closeElement, endStartTag and
 * endReference, which move it between states. Each validator checks one text only, since its state
 * starts at start and is not reset.
 */
#include "plugin/StateTextValidator.h"

#include <algorithm>
#include <cstring>

namespace
{
    constexpr std::uint32_t binaryXmlMagic = 0x21324356;   // "VC2!"

    // Assembles four bytes lowest first, so the result is the same on any host byte order; the
    // caller has already checked that the bytes are there.
    std::uint32_t readLittleEndian (const unsigned char* bytes) noexcept
    {
        return std::uint32_t (bytes[0]) | (std::uint32_t (bytes[1]) << 8)
             | (std::uint32_t (bytes[2]) << 16) | (std::uint32_t (bytes[3]) << 24);
    }

    // Only XML's four whitespace characters; other control bytes never reach this test because the
    // UTF-8 pass refuses them.
    bool isWhitespace (unsigned char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    // An ASCII subset of XML name characters, so any non-ASCII byte in a tag or attribute name
    // makes the scan refuse the text.
    bool isNameStart (unsigned char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    }

    bool isNameChar (unsigned char c) noexcept
    {
        return isNameStart (c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
    }

    // Gives 0 to 15 for a hex digit of either case, or -1, which hexReference takes as a refusal.
    int hexDigitValue (unsigned char c) noexcept
    {
        if (c >= '0' && c <= '9')  return c - '0';
        if (c >= 'a' && c <= 'f')  return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')  return c - 'A' + 10;
        return -1;
    }

    // The characters XML allows in a document, raw or as a reference.
    bool isXmlCharacter (std::uint32_t c) noexcept
    {
        // Leaves out the surrogates D800 to DFFF and FFFE and FFFF; a six-digit hex reference such
        // as FFFFFF fails the last range.
        return c == 0x9 || c == 0xa || c == 0xd
            || (c >= 0x20 && c <= 0xd7ff)
            || (c >= 0xe000 && c <= 0xfffd)
            || (c >= 0x10000 && c <= 0x10ffff);
    }

    // Seven decimal or six hex digits reach U+10FFFF; longer references are refused outright,
    // which also keeps the value from overflowing.
    constexpr std::size_t maxDecimalDigits = 7;
    constexpr std::size_t maxHexDigits = 6;
    // referenceName holds up to this many letters plus a terminating zero.
    constexpr std::size_t maxEntityNameLength = 4;   // "quot", "apos"

    // The length leaves out the terminating zero, so the prefix test compares exactly these seven
    // bytes.
    constexpr char binaryAttributePrefix[] = "base64:";
    constexpr std::size_t binaryAttributePrefixLength = sizeof (binaryAttributePrefix) - 1;
}

bool StateTextValidator::isBlockAcceptable (const void* data, int sizeInBytes) noexcept
{
    // Eight header bytes plus at least one byte of text are required, so a block of exactly 8
    // bytes, a header with no payload, is refused.
    if (data == nullptr || sizeInBytes <= 8)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);

    // A wrong magic number means the block is not in this binary XML layout at all.
    if (readLittleEndian (bytes) != binaryXmlMagic)
        return false;

    // Read as signed, as JUCE does: lengths of 2^31 and above are no text at all.
    const auto length = static_cast<std::int32_t> (readLittleEndian (bytes + 4));

    if (length <= 0)
        return false;

    // Takes the shorter of what the header claims and what the block holds: a 100-byte block
    // claiming 500 gives 92 bytes, which are then checked as text that ends early.
    const auto available = static_cast<std::size_t> (std::min (sizeInBytes - 8, length));
    return isTextAcceptable (reinterpret_cast<const char*> (bytes + 8), available);
}

bool StateTextValidator::isTextAcceptable (const char* text, std::size_t numBytes) noexcept
{
    // A null pointer is accepted only as empty text.
    if (text == nullptr)
        return numBytes == 0;

    // JUCE's decoding stops at the first zero byte, so the rules apply up to there.
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, numBytes)))
        numBytes = static_cast<std::size_t> (zero - text);

    // The limit applies after the cut at the zero byte, so bytes after the first zero do not count
    // toward it.
    if (numBytes > maxTextBytes)
        return false;

    // && short-circuits, so scan() runs only on text that passed the UTF-8 pass.
    StateTextValidator validator (text, numBytes);
    return validator.isValidUtf8OfXmlCharacters() && validator.scan();
}

StateTextValidator::StateTextValidator (const char* textToCheck, std::size_t numBytes) noexcept
    : text (textToCheck), length (numBytes)
{
}

bool StateTextValidator::isValidUtf8OfXmlCharacters() const noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    for (std::size_t i = 0; i < length;)
    {
        const auto lead = bytes[i++];

        // Single bytes are ASCII; of these, only tab, line feed, return and 0x20 to 0x7F pass
        // isXmlCharacter, so the other C0 controls are refused here.
        if (lead < 0x80)
        {
            if (! isXmlCharacter (lead))
                return false;

            continue;
        }

        // The ranges of RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF.
        std::size_t extra = 0;
        // low and high bound only the first continuation byte; the loop resets them to 80 to BF
        // after it.
        unsigned char low = 0x80, high = 0xbf;
        std::uint32_t codePoint = 0;

        // Leads C0 and C1 could only start overlong forms and F5 and above would exceed U+10FFFF,
        // so all of them reach the final refusal. E0 needs a second byte of A0 or more (no
        // overlong form), ED one of 9F or less (no surrogate), F0 one of 90 or more, and F4 one of
        // 8F or less.
        if      (lead >= 0xc2 && lead <= 0xdf)  { extra = 1; codePoint = lead & 0x1fu; }
        else if (lead == 0xe0)                  { extra = 2; codePoint = lead & 0x0fu; low = 0xa0; }
        else if (lead == 0xed)                  { extra = 2; codePoint = lead & 0x0fu; high = 0x9f; }
        else if (lead >= 0xe1 && lead <= 0xef)  { extra = 2; codePoint = lead & 0x0fu; }
        else if (lead == 0xf0)                  { extra = 3; codePoint = lead & 0x07u; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3)  { extra = 3; codePoint = lead & 0x07u; }
        else if (lead == 0xf4)                  { extra = 3; codePoint = lead & 0x07u; high = 0x8f; }
        else                                    return false;

        // i already points past the lead byte, so length - i cannot underflow.
        if (length - i < extra)
            return false;   // a sequence cut off by the end of the text

        for (std::size_t k = 0; k < extra; ++k)
        {
            const auto next = bytes[i++];

            if (next < low || next > high)
                return false;

            // For E2 82 AC the lead gives 0x2, then (0x2 << 6) | 0x02 = 0x82, then (0x82 << 6) |
            // 0x2C = 0x20AC.
            codePoint = (codePoint << 6) | (next & 0x3fu);
            low = 0x80;
            high = 0xbf;
        }

        // Well-formed UTF-8 can still encode U+FFFE or U+FFFF, which XML forbids.
        if (! isXmlCharacter (codePoint))
            return false;
    }

    return true;
}

bool StateTextValidator::scan() noexcept
{
    // position is a member so that openElement and inTagSpace can record where names start in
    // text.
    for (position = 0; position < length; ++position)
        if (! step (static_cast<unsigned char> (text[position])))
            return false;

    // Wherever else the text stops, everything before broke no rule and the parser decides the
    // rest. Not inside a reference, though: JUCE's reader steps past the end of "&#x" there.
    switch (where)
    {
        case Where::reference:
        case Where::namedReference:
        case Where::numericReference:
        case Where::decimalReference:
        case Where::hexReference:
            return false;
        default:
            return true;
    }
}

// Takes one byte in the current state and may change where; a false result refuses the whole text.
// declarationOpen passes its byte once to tagOpen, and several cases fall through to share rules
// with the next state.
bool StateTextValidator::step (unsigned char c) noexcept
{
    static constexpr char declarationStart[] = "<?xml";
    static constexpr std::size_t declarationStartLength = sizeof (declarationStart) - 1;

    switch (where)
    {
        // Only '<' or whitespace may begin the text, so a byte order mark or any other first byte
        // is refused.
        case Where::start:
            // literalIndex is 1 because this '<' already matched the first character of "<?xml".
            if (c == '<')        { where = Where::declarationOpen; literalIndex = 1; return true; }
            if (isWhitespace (c)) { where = Where::prolog; return true; }
            return false;

        case Where::declarationOpen:
            if (literalIndex == 1 && c != '?')
            {
                // Not a declaration: this '<' opens the root element.
                where = Where::tagOpen;
                return step (c);
            }

            // Matches "?xml" one byte at a time: in "<?xmx" the last byte is compared with 'l' at
            // index 4 and fails.
            if (literalIndex < declarationStartLength)
                return c == static_cast<unsigned char> (declarationStart[literalIndex++]);

            // "<?xml" must be followed by whitespace; anything else is another instruction.
            if (! isWhitespace (c))
                return false;

            where = Where::declaration;
            return true;

        case Where::declaration:
            if (c == '?')         { where = Where::declarationEnd; return true; }
            // The declaration body takes printable ASCII other than markup characters; the first
            // '?' ends it, so any byte other than '>' after it is refused.
            return isWhitespace (c) || (c >= 0x20 && c < 0x7f && c != '<' && c != '>' && c != '&');

        case Where::declarationEnd:
            if (c != '>')
                return false;

            where = Where::prolog;
            return true;

        // No character data is allowed, only whitespace between tags, so the document holds no
        // text nodes.
        case Where::prolog:
        case Where::content:
            if (c == '<')         { where = Where::tagOpen; return true; }
            return isWhitespace (c);

        // '/' counts only inside an open element, so an end tag before the root is refused.
        case Where::tagOpen:
            if (isNameStart (c))
                return openElement();

            if (c == '/' && depth > 0)
            {
                where = Where::endName;
                literalIndex = 0;
                return true;
            }

            return false;   // comments, CDATA, DOCTYPE, instructions, a stray end tag

        case Where::startName:
            // nameLength starts at 1 for the byte recorded by openElement and grows by one for
            // each name byte; endName compares against this span.
            if (isNameChar (c))   { ++nameLength[depth - 1]; return true; }
            [[fallthrough]];

        case Where::inTag:
            // After the name or a value, whitespace must come before another attribute.
            if (isWhitespace (c)) { where = Where::inTagSpace; return true; }
            return endStartTag (c);

        case Where::inTagSpace:
            if (isWhitespace (c)) return true;
            // attributeStart records the name's first byte so that the prefix test in
            // attributeName can compare from there.
            if (isNameStart (c))  { where = Where::attributeName; attributeStart = position; return true; }
            return endStartTag (c);

        case Where::attributeName:
            // Name bytes extend the name; the first other byte ends it and reaches the prefix
            // test, where position - attributeStart is the name's length: "base64:x=" gives 8,
            // which is at least 7, and the prefix matches.
            if (isNameChar (c))   return true;

            // ValueTree::fromXml decodes such attributes as binary data of a size the text gives,
            // unchecked: a negative or huge size makes it allocate gigabytes or throw.
            if (position - attributeStart >= binaryAttributePrefixLength
                && std::memcmp (text + attributeStart, binaryAttributePrefix, binaryAttributePrefixLength) == 0)
                return false;

            // A name that passes goes on as if in beforeEquals, so only whitespace or '=' may
            // follow it.
            [[fallthrough]];

        case Where::beforeEquals:
            if (isWhitespace (c)) { where = Where::beforeEquals; return true; }
            if (c == '=')         { where = Where::beforeValue; return true; }
            return false;

        case Where::beforeValue:
            if (isWhitespace (c)) return true;
            if (c != '"' && c != '\'')
                return false;

            // quote remembers which character opened the value, so the other quote may appear
            // inside it.
            quote = c;
            where = Where::value;
            return true;

        // Any byte other than '<' or '&' is value data, including non-ASCII bytes that the UTF-8
        // pass checked; the closing quote returns to inTag, so whitespace must come before the
        // next attribute.
        case Where::value:
            if (c == quote)       { where = Where::inTag; return true; }
            if (c == '&')         { where = Where::reference; return true; }
            return c != '<';

        // Named references must start with a lowercase letter, as all five accepted names do.
        case Where::reference:
            if (c == '#')         { where = Where::numericReference; return true; }
            if (c < 'a' || c > 'z')
                return false;

            referenceName[0] = static_cast<char> (c);
            referenceLength = 1;
            where = Where::namedReference;
            return true;

        case Where::namedReference:
            if (c == ';')
            {
                // referenceLength is at most 4 here, so the terminator fits in the last slot of
                // the five-byte array and strcmp can compare.
                referenceName[referenceLength] = 0;

                for (const auto* name : { "lt", "gt", "amp", "quot", "apos" })
                    if (std::strcmp (referenceName, name) == 0)
                        return endReference ('&');

                return false;
            }

            // A fifth letter is refused before it is stored, which keeps referenceName in bounds:
            // "&quote;" fails at the 'e'.
            if (c < 'a' || c > 'z' || referenceLength == maxEntityNameLength)
                return false;

            referenceName[referenceLength++] = static_cast<char> (c);
            return true;

        case Where::numericReference:
            // The counters reset on the byte after '#'; only lowercase 'x' selects hex, so
            // "&#X41;" goes to decimalReference and is refused at the 'X'.
            referenceValue = 0;
            referenceLength = 0;

            if (c == 'x')         { where = Where::hexReference; return true; }

            where = Where::decimalReference;
            [[fallthrough]];

        case Where::decimalReference:
            // A ';' with no digits before it, as in "&#;", is refused.
            if (c == ';' && referenceLength > 0)
                return endReference (referenceValue);

            if (c < '0' || c > '9' || referenceLength == maxDecimalDigits)
                return false;

            // "&#65;" builds 6, then 65, and the ';' ends the reference with 65.
            referenceValue = referenceValue * 10 + (c - '0');
            ++referenceLength;
            return true;

        case Where::hexReference:
        {
            if (c == ';' && referenceLength > 0)
                return endReference (referenceValue);

            const auto digit = hexDigitValue (c);

            if (digit < 0 || referenceLength == maxHexDigits)
                return false;

            // "&#x1F600;" builds 0x1, 0x1F, 0x1F6, 0x1F60 and 0x1F600, which endReference accepts
            // as an XML character.
            referenceValue = (referenceValue << 4) | static_cast<std::uint32_t> (digit);
            ++referenceLength;
            return true;
        }

        case Where::emptyTagEnd:
            // After '/' in a start tag only '>' may follow, and the element closes at once with no
            // content.
            return c == '>' && closeElement();

        case Where::endName:
        {
            // depth is at least 1 here because tagOpen enters endName only when depth > 0.
            const auto expected = nameLength[depth - 1];

            if (isWhitespace (c) || c == '>')
            {
                // The end name must match the start name's length, so "</ab>" after "<abc>" fails
                // this count.
                if (literalIndex != expected)
                    return false;

                if (c == '>')
                    return closeElement();

                where = Where::afterEndName;
                return true;
            }

            // Compares each byte with the start name, which is still in text at nameStart;
            // literalIndex < expected stops a longer end name, so "</abcd>" after "<abc>" fails at
            // the 'd'.
            return literalIndex < expected
                && static_cast<unsigned char> (text[nameStart[depth - 1] + literalIndex++]) == c;
        }

        case Where::afterEndName:
            if (c == '>')         return closeElement();
            return isWhitespace (c);

        case Where::epilog:
            // After the root closes only whitespace may follow, so a second root or any trailing
            // markup is refused.
            return isWhitespace (c);
    }

    return false;
}

// startName, inTag and inTagSpace share this end of a start tag: '/' leads to emptyTagEnd, and '>'
// leads into content.
bool StateTextValidator::endStartTag (unsigned char c) noexcept
{
    if (c == '/')         { where = Where::emptyTagEnd; return true; }
    if (c == '>')         { where = Where::content; return true; }
    return false;
}

bool StateTextValidator::openElement() noexcept
{
    // Refuses a seventeenth nesting level before the fixed arrays would be indexed past maxDepth.
    if (depth == maxDepth)
        return false;

    // position is the name's first byte, which tagOpen has just checked, so nameLength starts by
    // counting it.
    nameStart[depth] = position;
    nameLength[depth] = 1;
    ++depth;
    where = Where::startName;
    return true;
}

bool StateTextValidator::closeElement() noexcept
{
    // Each caller follows a start tag, so depth is at least 1; closing the root moves to epilog,
    // so no second root can follow.
    --depth;
    where = depth == 0 ? Where::epilog : Where::content;
    return true;
}

bool StateTextValidator::endReference (std::uint32_t codePoint) noexcept
{
    // Numeric references must also name an XML character, so "&#0;" or "&#xD800;" is refused;
    // otherwise the attribute value continues.
    if (! isXmlCharacter (codePoint))
        return false;

    where = Where::value;
    return true;
}
