/*
 * Builds, reads and edits the plug-in's saved state as byte vectors. The layout is a header
 * holding the magic and the text length, each as four bytes lowest first, then the XML text, a
 * zero byte, and possibly a trailer. makeBlock writes this layout and readXml checks it and
 * returns the text. withXml and withLinkEnabled rewrite the text but keep whatever follows the
 * block.
 */
#include "tests/host/StateBlock.h"

#include <algorithm>

std::string StateBlock::makeXml (bool linkEnabled)
{
    return std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <state linkenabled=\"")
         + (linkEnabled ? "1" : "0") + "\"/>";
}

std::vector<std::uint8_t> StateBlock::makeBlock (const std::string& xmlText)
{
    std::vector<std::uint8_t> block;
    const auto length = static_cast<std::uint32_t> (xmlText.size());

    // Shifts of 0, 8, 16 and 24 put the low byte first, which is the order readWord in readXml
    // reassembles.
    for (int shift = 0; shift < 32; shift += 8)
        block.push_back (static_cast<std::uint8_t> ((magic >> shift) & 0xff));

    for (int shift = 0; shift < 32; shift += 8)
        block.push_back (static_cast<std::uint8_t> ((length >> shift) & 0xff));

    block.insert (block.end(), xmlText.begin(), xmlText.end());
    block.push_back (0);
    return block;
}

std::optional<std::string> StateBlock::readXml (const std::vector<std::uint8_t>& state)
{
    // Eight bytes or fewer leave no room for text. An empty-text block is nine bytes (header plus
    // zero byte) and still passes.
    if (state.size() <= headerSize)
        return std::nullopt;

    const auto readWord = [&state] (std::size_t offset)
    {
        return std::uint32_t (state[offset]) | (std::uint32_t (state[offset + 1]) << 8)
             | (std::uint32_t (state[offset + 2]) << 16) | (std::uint32_t (state[offset + 3]) << 24);
    };

    if (readWord (0) != magic)
        return std::nullopt;

    const auto length = readWord (4);

    // Subtracting from the known-larger size avoids the overflow that adding a huge stored length
    // to the offset could cause. The zero byte is not checked.
    if (length > state.size() - headerSize)
        return std::nullopt;

    return std::string (state.begin() + headerSize, state.begin() + headerSize + length);
}

std::vector<std::uint8_t> StateBlock::withLinkEnabled (std::vector<std::uint8_t> state, bool linkEnabled)
{
    const std::string attribute = "linkenabled=\"";
    const auto found = std::search (state.begin(), state.end(), attribute.begin(), attribute.end());

    // Only the one byte after the first match is overwritten, so the state's length and the
    // trailer's offset stay the same. If there is no match, the state is returned unchanged.
    if (found != state.end() && found + static_cast<std::ptrdiff_t> (attribute.size()) < state.end())
        *(found + static_cast<std::ptrdiff_t> (attribute.size())) = linkEnabled ? '1' : '0';

    return state;
}

std::vector<std::uint8_t> StateBlock::withXml (const std::vector<std::uint8_t>& state, const std::string& xmlText)
{
    auto result = makeBlock (xmlText);

    if (const auto oldXml = readXml (state))
    {
        // The old trailer starts after the header, the text and the zero byte; for example, 63
        // bytes of text put it at 8 + 63 + 1 = 72.
        const auto trailerStart = headerSize + oldXml->size() + 1;

        if (trailerStart <= state.size())
            result.insert (result.end(), state.begin() + static_cast<std::ptrdiff_t> (trailerStart), state.end());
    }

    return result;
}
