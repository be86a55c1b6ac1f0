#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The plug-in's saved state as the host holds it: a binary XML block (magic "VC2!", the text's
// length, the text, a zero byte), followed by JUCE's private trailer when the wrapper wrote it.
struct StateBlock
{
    static constexpr std::uint32_t magic = 0x21324356;
    static constexpr std::size_t headerSize = 8;
    static constexpr const char* trailerIdentifier = "JUCEPrivateData";

    static std::string makeXml (bool linkEnabled);

    // A bare block holding the given text.
    static std::vector<std::uint8_t> makeBlock (const std::string& xmlText);

    // The text of the block at the start of a state, if its header is sound.
    static std::optional<std::string> readXml (const std::vector<std::uint8_t>& state);

    // A saved state with its block replaced by one holding the given text; the trailer is kept,
    // so the wrapper sees the stream a host would store.
    static std::vector<std::uint8_t> withXml (const std::vector<std::uint8_t>& state, const std::string& xmlText);

    // The same state with the setting's value replaced; the trailer is kept.
    static std::vector<std::uint8_t> withLinkEnabled (std::vector<std::uint8_t> state, bool linkEnabled);
};
