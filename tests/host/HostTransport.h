#pragma once

#include "tests/host/HostAudioThread.h"
#include "tests/host/KeptTiming.h"
#include "tests/host/PluginInstance.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

// A host's audio thread: processes the instance's blocks paced in real time, with a transport
// that plays at a tempo from sample 0, and remembers when each block went in so the beat a Link
// peer should see at any moment can be worked out. The transport can relocate, stop and start,
// wake late as audio drivers do, or render faster than real time, as a bounce does.
class HostTransport
{
public:
    HostTransport (PluginInstance& instance, double sampleRate, Steinberg::int32 blockSize);
    ~HostTransport();

    HostTransport (const HostTransport&) = delete;
    HostTransport& operator= (const HostTransport&) = delete;

    void setTempo (double bpm) noexcept         { tempo = bpm; }
    void setPlaying (bool shouldPlay) noexcept  { playing = shouldPlay; }

    // The next block starts at this sample position, with the beat the position has at the
    // current tempo.
    void relocate (std::int64_t toSample) noexcept          { relocation = toSample; }

    // The sample position of the next block.
    std::int64_t getPosition() const noexcept               { return nextPosition; }

    // Each block goes in late by a random time from 0 up to this, as an audio driver's thread
    // wakes; the schedule itself stays on time, so the lateness does not add up.
    void setLateness (std::chrono::microseconds maxLate) noexcept   { maxLateness = maxLate.count(); }

    // The audio thread gets no block for this long, before each of the next `blocks` blocks,
    // then the host plays on from the next sample, as after an xrun; with `pauseProcessing` the
    // host also stops and restarts processing around each pause (setProcessing false, then
    // true). The beat line starts again after it.
    void stall (std::chrono::microseconds duration, bool pauseProcessing = false, int blocks = 1) noexcept
    {
        stallPausesProcessing = pauseProcessing;
        pendingStallBlocks = blocks;
        pendingStall = duration.count();
    }

    // The machine holds the audio thread back this long just after each of its next `wakeUps`
    // wake-ups, as a busy machine does: the blocks go in late, then back to back until they are
    // on time again; the host meant them for their usual moments.
    void holdBack (std::chrono::microseconds duration, int wakeUps = 1) noexcept
    {
        holdBackFor = duration.count();
        holdBackWakeUps = wakeUps;
    }

    // The host splits each buffer the driver hands it into this many blocks and processes them
    // back to back at the buffer's wake-up, as some hosts do for shorter blocks than the
    // driver's.
    void setBlocksPerBuffer (int blocks) noexcept           { blocksPerBuffer = blocks; }

    // Blocks go in this many times faster than real time, as in a bounce. Such blocks belong to
    // no moment of the clock and stay out of the beat line.
    void setRenderSpeed (double timesRealTime) noexcept     { renderSpeed = timesRealTime; }

    // The instance must be processing; the position and beat carry on from the last stop.
    void start();
    void stop();

    std::int64_t getBlocksProcessed() const noexcept    { return blocksProcessed; }
    bool allBlocksSucceeded() const noexcept            { return ! anyBlockFailed; }

    // The host's beat at a moment of Link's clock (microseconds): the line with the tempo's
    // slope through the (time, beat) of every playing real-time block since the transport last
    // started, relocated or changed tempo, which evens out the wake-up jitter set above as the
    // host's audio clock would; false until a playing block went in. A block's time is the
    // moment the host meant it to go in, so a machine that holds the audio thread back moves
    // Link's fit for a while (fitBlocks tells) but never the host's beat.
    bool getHostBeatAt (std::chrono::microseconds linkTime, double& beat) const;

    // A block of the beat line and how late its process call returned against the moment the
    // host meant it to go in (its due time plus the lateness set above, or the wake-up of its
    // buffer).
    using WakeUp = KeptTiming::BlockTiming;

    // The last `points` playing real-time blocks since the plug-in's time fit last started
    // afresh, oldest first: the blocks a fit of that many points rests on now. A fit starts
    // where the transport starts, relocates or stalls, and where the test says so; a tempo change
    // starts a new stretch of the beat line but not of the fit.
    std::vector<WakeUp> fitBlocks (int points) const;

    // The plug-in's fit starts afresh at the next block, as when Link is switched back on: the
    // blocks before it no longer move it.
    void startsFreshFit() noexcept          { freshFitPending = true; }

    // How the audio thread got its priority, for messages.
    const char* describePriority() const noexcept   { return audioThread.describePriority(); }

private:
    // A playing real-time block: the moment the host meant it to go in, its beat and tempo,
    // whether it starts a segment of the transport, and its timing.
    struct LineBlock
    {
        std::chrono::microseconds meantAt;
        double beat, bpm;
        bool startsSegment;
        WakeUp wakeUp;
    };

    void run();

    // A buffer's blocks join the beat line together: a buffer split into blocks is meant for
    // one moment, and part of one would tilt the line by up to half the buffer's blocks.
    void addToBeatLine (const std::vector<LineBlock>& bufferBlocks);

    PluginInstance& instance;
    const double sampleRate;
    const Steinberg::int32 blockSize;

    static constexpr std::int64_t noRelocation = std::numeric_limits<std::int64_t>::min();

    std::atomic<double> tempo { 120.0 };
    std::atomic<bool> playing { true };
    std::atomic<std::int64_t> relocation { noRelocation };
    std::atomic<std::int64_t> maxLateness { 0 };
    std::atomic<double> renderSpeed { 1.0 };
    std::atomic<int> blocksPerBuffer { 1 };
    std::atomic<std::int64_t> pendingStall { 0 };
    std::atomic<std::int64_t> holdBackFor { 0 };
    std::atomic<int> holdBackWakeUps { 0 };
    std::atomic<int> pendingStallBlocks { 1 };
    std::atomic<bool> stallPausesProcessing { false };
    std::atomic<bool> running { false };
    std::atomic<std::int64_t> blocksProcessed { 0 };
    std::atomic<bool> anyBlockFailed { false };
    std::atomic<std::int64_t> nextPosition { 0 };
    std::atomic<bool> freshFitPending { false };

    // The transport itself: the audio thread's while it runs.
    std::int64_t samplePosition = 0;
    double beatPosition = 0.0;

    // Sums over the blocks of the current segment; times in seconds from the segment's first
    // block, so the sums keep their precision.
    struct BeatLine
    {
        std::chrono::microseconds origin { 0 };
        double tempo = 0.0;
        double n = 0.0, sumT = 0.0, sumB = 0.0;
    };

    mutable std::mutex beatLineLock;
    BeatLine beatLine;

    // The beat line's blocks, newest last, in a ring that holds more than a fit's points; how
    // many went in, and how many had when the plug-in's current fit began.
    static constexpr std::size_t lineBlocksKept = 4096;
    std::vector<WakeUp> lineBlocks = std::vector<WakeUp> (lineBlocksKept);
    std::int64_t lineBlocksWritten = 0;
    std::int64_t fitStart = 0;

    HostAudioThread audioThread;
};
