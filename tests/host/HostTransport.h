#pragma once

#include "tests/host/PluginInstance.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

// A host's audio thread: processes the instance's blocks paced in real time, with a transport
// that plays at a tempo from sample 0, and remembers when each block went in so the beat a Link
// peer should see at any moment can be worked out.
class HostTransport
{
public:
    HostTransport (PluginInstance& instance, double sampleRate, Steinberg::int32 blockSize);
    ~HostTransport();

    HostTransport (const HostTransport&) = delete;
    HostTransport& operator= (const HostTransport&) = delete;

    void setTempo (double bpm) noexcept         { tempo = bpm; }
    void setPlaying (bool shouldPlay) noexcept  { playing = shouldPlay; }

    void start();
    void stop();

    std::int64_t getBlocksProcessed() const noexcept    { return blocksProcessed; }
    bool allBlocksSucceeded() const noexcept            { return ! anyBlockFailed; }

    // The host's beat at a moment of Link's clock (microseconds), from the last block before it;
    // false until a playing block went in.
    bool getHostBeatAt (std::chrono::microseconds linkTime, double& beat) const;

private:
    void run();

    PluginInstance& instance;
    const double sampleRate;
    const Steinberg::int32 blockSize;

    std::atomic<double> tempo { 120.0 };
    std::atomic<bool> playing { true };
    std::atomic<bool> running { false };
    std::atomic<std::int64_t> blocksProcessed { 0 };
    std::atomic<bool> anyBlockFailed { false };

    mutable std::mutex lastBlockLock;
    bool haveLastBlock = false;
    std::chrono::microseconds lastBlockTime { 0 };
    double lastBlockBeat = 0.0, lastBlockTempo = 120.0;

    std::thread audioThread;
};
