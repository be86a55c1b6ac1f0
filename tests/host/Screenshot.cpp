/*
 * Stores an image as packed 8-bit RGB rows with bounds-checked pixel access, and writes it as a
 * PNG. The rows are prefixed with filter byte 0, compressed with zlib and wrapped in IHDR, IDAT
 * and IEND chunks after the PNG signature.
 */
#include "tests/host/Screenshot.h"

#include <zlib.h>

#include <fstream>

// w x h x 3 bytes, all zero, so a new screenshot is black.
Screenshot::Screenshot (int w, int h)
    : width (w), height (h), rgb (static_cast<std::size_t> (w) * static_cast<std::size_t> (h) * 3, 0)
{
}

Screenshot::Rgb Screenshot::getPixel (int x, int y) const
{
    // Outside the image the default Rgb, black, comes back; setPixel ignores such writes.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {};

    // Row-major with 3 bytes per pixel: in a 340-wide image, pixel (2, 1) starts at (1 x 340 + 2)
    // x 3 = 1026.
    const auto* p = rgb.data() + (static_cast<std::size_t> (y) * static_cast<std::size_t> (width) + static_cast<std::size_t> (x)) * 3;
    return { p[0], p[1], p[2] };
}

void Screenshot::setPixel (int x, int y, Rgb colour)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;

    auto* p = rgb.data() + (static_cast<std::size_t> (y) * static_cast<std::size_t> (width) + static_cast<std::size_t> (x)) * 3;
    // The conversion keeps the low 8 bits, so 256 is stored as 0; values are not clamped.
    p[0] = static_cast<std::uint8_t> (colour.red);
    p[1] = static_cast<std::uint8_t> (colour.green);
    p[2] = static_cast<std::uint8_t> (colour.blue);
}

namespace
{
// Most significant byte first: 340 becomes 00 00 01 54.
void appendBigEndian (std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back (static_cast<std::uint8_t> ((value >> shift) & 0xff));
}

// Length, type, data, and a CRC over type and data.
void appendChunk (std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    appendBigEndian (out, static_cast<std::uint32_t> (data.size()));
    const auto typeStart = out.size();
    out.insert (out.end(), type, type + 4);
    out.insert (out.end(), data.begin(), data.end());
    // zlib's crc32 covers the type and data only, not the length field, as PNG specifies.
    const auto crc = crc32 (0L, out.data() + typeStart, static_cast<uInt> (out.size() - typeStart));
    appendBigEndian (out, static_cast<std::uint32_t> (crc));
}
}

bool Screenshot::writePng (const std::string& path) const
{
    if (isEmpty())
        return false;

    // Each row starts with its filter type, 0 (none).
    const auto rowBytes = static_cast<std::size_t> (width) * 3;
    std::vector<std::uint8_t> raw;
    // One filter byte per row plus the pixels: a 340 x 190 image gives 1021 x 190 bytes.
    raw.reserve ((rowBytes + 1) * static_cast<std::size_t> (height));

    for (int y = 0; y < height; ++y)
    {
        raw.push_back (0);
        const auto* row = rgb.data() + static_cast<std::size_t> (y) * rowBytes;
        raw.insert (raw.end(), row, row + rowBytes);
    }

    auto compressedSize = compressBound (static_cast<uLong> (raw.size()));
    std::vector<std::uint8_t> compressed (compressedSize);

    // compressBound sized the buffer for the worst case; compress2 updates compressedSize to the
    // real length, which the resize keeps.
    if (compress2 (compressed.data(), &compressedSize, raw.data(), static_cast<uLong> (raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;

    compressed.resize (compressedSize);

    std::vector<std::uint8_t> header;
    appendBigEndian (header, static_cast<std::uint32_t> (width));
    appendBigEndian (header, static_cast<std::uint32_t> (height));
    header.insert (header.end(), { 8, 2, 0, 0, 0 });   // 8 bits, truecolour, deflate, no filter, no interlace

    std::vector<std::uint8_t> png { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    appendChunk (png, "IHDR", header);
    appendChunk (png, "IDAT", compressed);
    appendChunk (png, "IEND", {});

    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    file.write (reinterpret_cast<const char*> (png.data()), static_cast<std::streamsize> (png.size()));
    // The stream's state reports a failed open or write.
    return static_cast<bool> (file);
}
