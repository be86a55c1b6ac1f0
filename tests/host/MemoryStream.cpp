/*
 * Implements a byte stream over a vector with one read/write position. read copies out from the
 * position, write copies in and grows the vector, and seek and tell move and report the position.
 * The position may lie past the end of the data: reads there return zero bytes, and the next write
 * zero-fills the gap.
 */
#include "tests/host/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

using namespace Steinberg;

MemoryStream::MemoryStream (std::vector<std::uint8_t> initialData)
    : data (std::move (initialData))
{
}

tresult PLUGIN_API MemoryStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (buffer == nullptr || numBytes < 0)
        return kInvalidArgument;

    // The guard keeps the subtraction from wrapping when seek or setStreamSize left the position
    // past the end; e.g. size 10, position 8, 5 bytes asked: 2 are copied and *numBytesRead is 2.
    const auto available = position < data.size() ? data.size() - position : 0;
    const auto count = std::min (available, static_cast<std::size_t> (numBytes));

    if (count > 0)
        std::memcpy (buffer, data.data() + position, count);

    position += count;

    if (numBytesRead != nullptr)
        *numBytesRead = static_cast<int32> (count);

    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (buffer == nullptr || numBytes < 0)
        return kInvalidArgument;

    const auto count = static_cast<std::size_t> (numBytes);

    // Growing value-initialises the new bytes, so a 1-byte write at position 12 of a 10-byte
    // buffer leaves bytes 10 and 11 as zero.
    if (position + count > data.size())
        data.resize (position + count);

    if (count > 0)
        std::memcpy (data.data() + position, buffer, count);

    position += count;

    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;

    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek (int64 pos, int32 mode, int64* result)
{
    int64 base = 0;

    switch (mode)
    {
        case kIBSeekSet: base = 0; break;
        case kIBSeekCur: base = static_cast<int64> (position); break;
        case kIBSeekEnd: base = static_cast<int64> (data.size()); break;
        default: return kInvalidArgument;
    }

    const auto target = base + pos;

    // A target before the start is refused and the position stays as it was; positions past the
    // end are allowed.
    if (target < 0)
        return kResultFalse;

    position = static_cast<std::size_t> (target);

    if (result != nullptr)
        *result = target;

    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell (int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;

    *pos = static_cast<int64> (position);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::getStreamSize (int64& size)
{
    size = static_cast<int64> (data.size());
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::setStreamSize (int64 size)
{
    if (size < 0)
        return kInvalidArgument;

    data.resize (static_cast<std::size_t> (size));
    return kResultOk;
}
