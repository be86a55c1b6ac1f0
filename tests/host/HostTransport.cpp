#include "tests/host/HostTransport.h"

#include <ableton/Link.hpp>

#include <pthread.h>
#include <sched.h>

#include <random>

HostTransport::HostTransport (PluginInstance& instanceToDrive, double rate, Steinberg::int32 samplesPerBlock)
    : instance (instanceToDrive), sampleRate (rate), blockSize (samplesPerBlock)
{
}

HostTransport::~HostTransport()
{
    stop();
}

void HostTransport::start()
{
    if (running.exchange (true))
        return;

    audioThread = std::thread ([this] { run(); });

    // DAWs run their audio threads at real-time priority, so a busy machine does not hold blocks
    // back by tens of milliseconds. Where that is not allowed (no privilege; Windows, where
    // winpthreads offers only the ordinary policy) the highest ordinary priority, else as it is.
    sched_param realTime {};
    realTime.sched_priority = sched_get_priority_min (SCHED_FIFO);

    if (pthread_setschedparam (audioThread.native_handle(), SCHED_FIFO, &realTime) != 0)
    {
        sched_param highest {};
        highest.sched_priority = sched_get_priority_max (SCHED_OTHER);
        pthread_setschedparam (audioThread.native_handle(), SCHED_OTHER, &highest);
    }
}

void HostTransport::stop()
{
    running = false;

    if (audioThread.joinable())
        audioThread.join();
}

void HostTransport::run()
{
    // The host's audio clock is Link's clock itself: blocks are due at its times, so the beat
    // line has exactly the tempo's slope on it.
    const ableton::link::platform::Clock linkClock;

    // A fixed seed: every run wakes late in the same pattern.
    std::mt19937 random (20260512);
    const auto blockSeconds = blockSize / sampleRate;
    auto nextBlock = std::chrono::duration<double, std::micro> (linkClock.micros());
    bool segmentGoesOn = false;
    std::chrono::microseconds stallFor { 0 };
    int stallBlocksLeft = 0;
    int blockInBuffer = 0;

    while (running)
    {
        const auto isPlaying = playing.load();
        const auto bpm = tempo.load();
        const auto speed = renderSpeed.load();
        const auto inRealTime = speed == 1.0;

        if (const auto stall = pendingStall.exchange (0); stall > 0)
        {
            stallFor = std::chrono::microseconds (stall);
            stallBlocksLeft = pendingStallBlocks;
        }

        if (stallBlocksLeft > 0)
        {
            --stallBlocksLeft;
            const bool pause = stallPausesProcessing;
            if (pause)
                instance.getProcessor()->setProcessing (false);

            nextBlock += stallFor;
            std::this_thread::sleep_for (nextBlock - linkClock.micros());

            if (pause)
                instance.getProcessor()->setProcessing (true);

            segmentGoesOn = false;
        }

        const auto relocateTo = relocation.exchange (noRelocation);
        if (relocateTo != noRelocation)
        {
            samplePosition = relocateTo;
            beatPosition = static_cast<double> (relocateTo) / sampleRate * bpm / 60.0;
            segmentGoesOn = false;
        }

        auto context = PluginInstance::makeProcessContext (sampleRate, bpm, samplePosition, isPlaying);
        // The beat follows the tempo block by block, so tempo changes keep it continuous.
        context.projectTimeMusic = beatPosition;
        context.barPositionMusic = static_cast<double> (static_cast<std::int64_t> (beatPosition / 4.0)) * 4.0;

        const auto processedAt = linkClock.micros();

        if (instance.process (blockSize, &context, nullptr) != Steinberg::kResultOk)
            anyBlockFailed = true;

        ++blocksProcessed;

        if (isPlaying && inRealTime)
            addToBeatLine (processedAt, beatPosition, bpm, ! segmentGoesOn);

        segmentGoesOn = isPlaying && inRealTime;

        if (isPlaying)
        {
            samplePosition += blockSize;
            beatPosition += blockSeconds * bpm / 60.0;
        }

        nextPosition = samplePosition;

        nextBlock += std::chrono::duration<double> (blockSeconds / speed);

        if (++blockInBuffer < blocksPerBuffer)
            continue;

        blockInBuffer = 0;
        const auto late = std::chrono::microseconds (std::uniform_int_distribution<std::int64_t> (0, maxLateness.load()) (random));
        std::this_thread::sleep_for (nextBlock + late - linkClock.micros());
    }
}

void HostTransport::addToBeatLine (std::chrono::microseconds processedAt, double blockBeat, double bpm, bool startsSegment)
{
    const std::lock_guard<std::mutex> lock (beatLineLock);

    if (startsSegment || beatLine.n == 0.0 || beatLine.tempo != bpm)
        beatLine = { processedAt, bpm };

    beatLine.n += 1.0;
    beatLine.sumT += std::chrono::duration<double> (processedAt - beatLine.origin).count();
    beatLine.sumB += blockBeat;
}

bool HostTransport::getHostBeatAt (std::chrono::microseconds linkTime, double& beat) const
{
    const std::lock_guard<std::mutex> lock (beatLineLock);
    const auto& line = beatLine;

    if (line.n == 0.0)
        return false;

    // The audio clock runs at the tempo's rate; late wakes only scatter the block times around
    // it, and their mean places the line.
    const auto t = std::chrono::duration<double> (linkTime - line.origin).count();
    beat = line.sumB / line.n + (t - line.sumT / line.n) * line.tempo / 60.0;
    return true;
}
