/*
 * Declares the in-memory stream handed to plug-ins' state calls, implementing IBStream and
 * ISizeableStream through the HostObject base.
 */
#pragma once

#include "tests/host/HostObject.h"

#include <pluginterfaces/base/ibstream.h>

#include <cstdint>
#include <vector>

// The stream a host hands to getState and setState: a growable byte buffer with a position.
class MemoryStream : public HostObject<Steinberg::IBStream, Steinberg::ISizeableStream>
{
public:
    MemoryStream() = default;
    explicit MemoryStream (std::vector<std::uint8_t> initialData);

    // The whole buffer regardless of the current position, which is how tests read back what a
    // plug-in wrote.
    const std::vector<std::uint8_t>& getData() const noexcept   { return data; }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;

    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override;
    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64 size) override;

private:
    std::vector<std::uint8_t> data;
    // May exceed data.size() after a seek, and setStreamSize leaves it unchanged.
    std::size_t position = 0;
};
