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

    // The host's beat at a moment of Link's clock (microseconds): the straight line through the
    // (time, beat) of every playing block since the tempo last changed, which evens out the audio
    // thread's wake-up jitter as the host's audio clock would; false until a playing block went in.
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

    // Least-squares sums over the playing blocks of the current tempo; times in seconds from the
    // segment's first block, so the sums keep their precision.
    struct BeatLine
    {
        std::chrono::microseconds origin { 0 };
        double tempo = 0.0;
        double n = 0.0, sumT = 0.0, sumB = 0.0, sumTT = 0.0, sumTB = 0.0;
        double lastT = 0.0, lastB = 0.0;
    };

    mutable std::mutex beatLineLock;
    BeatLine beatLine;

    std::thread audioThread;
};
