#pragma once

#include <array>
#include <cstdint>
#include <string>

// A VST 3 class or interface ID as the four 32-bit words it is declared with, and the two byte
// orders the SDK stores it in: the COM-compatible order on Windows, and every word most
// significant byte first elsewhere.
struct Vst3Uid
{
    using Bytes = std::array<std::uint8_t, 16>;

    std::uint32_t word1 = 0, word2 = 0, word3 = 0, word4 = 0;

    // A four-character code, first character in the most significant byte.
    static std::uint32_t fourCharCode (const char (&code)[5]) noexcept;

    static Vst3Uid fromPlatformBytes (const void* sixteenBytes) noexcept;

    Bytes toComBytes() const noexcept;
    Bytes toNonComBytes() const noexcept;

    // The order of the SDK on the platform being built for.
    Bytes toPlatformBytes() const noexcept;

    std::string toString() const;

    bool operator== (const Vst3Uid& other) const noexcept;
    bool operator!= (const Vst3Uid& other) const noexcept   { return ! operator== (other); }
};
