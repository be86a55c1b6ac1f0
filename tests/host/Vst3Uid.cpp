/*
 * Converts a VST 3 UID between its four 32-bit words and its two 16-byte stored orders. Words are
 * split into bytes by shifts: the non-COM order writes each word most significant byte first,
 * while the COM order reverses the first word's bytes and swaps bytes within each 16-bit half of
 * the second. The last two words are most significant byte first in both. fromPlatformBytes
 * inverts toPlatformBytes for the build's COM_COMPATIBLE setting, so a round trip returns the same
 * words.
 */
#include "tests/host/Vst3Uid.h"

#include <pluginterfaces/base/funknown.h>

#include <cstdio>
#include <cstring>

namespace
{
std::uint8_t byteOf (std::uint32_t word, int shift) noexcept
{
    return static_cast<std::uint8_t> ((word >> shift) & 0xffu);
}

std::uint32_t bigEndianWord (const std::uint8_t* bytes) noexcept
{
    return (std::uint32_t (bytes[0]) << 24) | (std::uint32_t (bytes[1]) << 16)
         | (std::uint32_t (bytes[2]) << 8)  |  std::uint32_t (bytes[3]);
}

void putBigEndian (std::uint8_t* bytes, std::uint32_t word) noexcept
{
    bytes[0] = byteOf (word, 24);
    bytes[1] = byteOf (word, 16);
    bytes[2] = byteOf (word, 8);
    bytes[3] = byteOf (word, 0);
}
}

std::uint32_t Vst3Uid::fourCharCode (const char (&code)[5]) noexcept
{
    // Only the first four characters are read; the fifth is the terminator.
    return bigEndianWord (reinterpret_cast<const std::uint8_t*> (code));
}

Vst3Uid::Bytes Vst3Uid::toComBytes() const noexcept
{
    Bytes b {};
    // For word1 0x11223344 this gives bytes 44 33 22 11.
    b[0] = byteOf (word1, 0);
    b[1] = byteOf (word1, 8);
    b[2] = byteOf (word1, 16);
    b[3] = byteOf (word1, 24);
    // For word2 0x55667788 this gives 66 55 88 77: the high 16-bit half comes first, each half
    // least significant byte first.
    b[4] = byteOf (word2, 16);
    b[5] = byteOf (word2, 24);
    b[6] = byteOf (word2, 0);
    b[7] = byteOf (word2, 8);
    // The last eight bytes are laid out the same way as in the non-COM order.
    putBigEndian (b.data() + 8, word3);
    putBigEndian (b.data() + 12, word4);
    return b;
}

Vst3Uid::Bytes Vst3Uid::toNonComBytes() const noexcept
{
    Bytes b {};
    putBigEndian (b.data(), word1);
    putBigEndian (b.data() + 4, word2);
    putBigEndian (b.data() + 8, word3);
    putBigEndian (b.data() + 12, word4);
    return b;
}

Vst3Uid::Bytes Vst3Uid::toPlatformBytes() const noexcept
{
   #if COM_COMPATIBLE
    return toComBytes();
   #else
    return toNonComBytes();
   #endif
}

Vst3Uid Vst3Uid::fromPlatformBytes (const void* sixteenBytes) noexcept
{
    Bytes b {};
    // Exactly 16 bytes are copied, so the source must hold at least that many.
    std::memcpy (b.data(), sixteenBytes, b.size());

    Vst3Uid uid;
   #if COM_COMPATIBLE
    // Reassembles the bytes in the reverse of the order toComBytes wrote them.
    uid.word1 = std::uint32_t (b[0]) | (std::uint32_t (b[1]) << 8) | (std::uint32_t (b[2]) << 16) | (std::uint32_t (b[3]) << 24);
    uid.word2 = (std::uint32_t (b[4]) << 16) | (std::uint32_t (b[5]) << 24) | std::uint32_t (b[6]) | (std::uint32_t (b[7]) << 8);
   #else
    uid.word1 = bigEndianWord (b.data());
    uid.word2 = bigEndianWord (b.data() + 4);
   #endif
    uid.word3 = bigEndianWord (b.data() + 8);
    uid.word4 = bigEndianWord (b.data() + 12);
    return uid;
}

std::string Vst3Uid::toString() const
{
    char text[48];
    // Each word is printed as eight zero-padded uppercase hex digits, which makes 35 characters
    // plus the terminator.
    std::snprintf (text, sizeof (text), "%08X %08X %08X %08X",
                   (unsigned) word1, (unsigned) word2, (unsigned) word3, (unsigned) word4);
    return text;
}

bool Vst3Uid::operator== (const Vst3Uid& other) const noexcept
{
    // Comparing words rather than bytes makes equality independent of either byte order.
    return word1 == other.word1 && word2 == other.word2 && word3 == other.word3 && word4 == other.word4;
}
