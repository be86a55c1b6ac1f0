#include "tests/host/HostTransport.h"

#include <ableton/Link.hpp>

#include <algorithm>
#include <random>
#include <thread>

namespace
{
using LinkClock = ableton::link::platform::Clock;
}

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

    audioThread.start ([this] { run(); });
}

void HostTransport::stop()
{
    running = false;
    audioThread.join();
}

void HostTransport::run()
{
    // The host's audio clock is Link's clock itself: blocks are due at its times, so the beat
    // line has exactly the tempo's slope on it.
    const LinkClock linkClock;

    // A fixed seed: every run wakes late in the same pattern.
    std::mt19937 random (20260512);
    const auto blockSeconds = blockSize / sampleRate;
    auto nextBlock = std::chrono::duration<double, std::micro> (linkClock.micros());
    // When the host means the next block to go in: its due time, plus the lateness set.
    auto wakeUp = nextBlock;
    bool segmentGoesOn = false;
    std::chrono::microseconds stallFor { 0 };
    int stallBlocksLeft = 0;
    int blockInBuffer = 0;
    std::vector<LineBlock> bufferBlocks;
    bufferBlocks.reserve (256);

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
            wakeUp = nextBlock;
            HostAudioThread::sleepUntil (nextBlock);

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

        const auto calledAt = linkClock.micros();

        if (instance.process (blockSize, &context, nullptr) != Steinberg::kResultOk)
            anyBlockFailed = true;

        // The plug-in read the clock somewhere in the call, so the block counts as late as the
        // call's return: a busy machine's late wake-up, a thread held back during the call, or
        // the call before running over.
        const auto returnedAt = linkClock.micros();
        const auto late = std::chrono::duration_cast<std::chrono::microseconds> (
            std::chrono::duration<double, std::micro> (returnedAt) - wakeUp);

        if (isPlaying && inRealTime)
            bufferBlocks.push_back ({ std::chrono::round<std::chrono::microseconds> (wakeUp), beatPosition, bpm, ! segmentGoesOn,
                                      { blocksProcessed, late, returnedAt - calledAt, calledAt } });

        ++blocksProcessed;
        segmentGoesOn = isPlaying && inRealTime;

        if (isPlaying)
        {
            samplePosition += blockSize;
            beatPosition += blockSeconds * bpm / 60.0;
        }

        nextPosition = samplePosition;

        nextBlock += std::chrono::duration<double> (blockSeconds / speed);

        // The other blocks of a buffer go in back to back, meant for its wake-up.
        if (++blockInBuffer < blocksPerBuffer)
            continue;

        blockInBuffer = 0;
        addToBeatLine (bufferBlocks);
        bufferBlocks.clear();

        wakeUp = nextBlock + std::chrono::microseconds (std::uniform_int_distribution<std::int64_t> (0, maxLateness.load()) (random));
        HostAudioThread::sleepUntil (wakeUp);

        if (holdBackWakeUps > 0)
        {
            --holdBackWakeUps;
            std::this_thread::sleep_for (std::chrono::microseconds (holdBackFor.load()));
        }
    }
}

void HostTransport::addToBeatLine (const std::vector<LineBlock>& bufferBlocks)
{
    const std::lock_guard<std::mutex> lock (beatLineLock);

    for (const auto& block : bufferBlocks)
    {
        // Taken at this block even where the block starts a segment anyway, so it cannot
        // linger and cut the fit a block later.
        if (const bool fresh = freshFitPending.exchange (false); block.startsSegment || fresh)
            fitStart = lineBlocksWritten;

        if (block.startsSegment || beatLine.n == 0.0 || beatLine.tempo != block.bpm)
            beatLine = { block.meantAt, block.bpm };

        beatLine.n += 1.0;
        beatLine.sumT += std::chrono::duration<double> (block.meantAt - beatLine.origin).count();
        beatLine.sumB += block.beat;

        lineBlocks[static_cast<std::size_t> (lineBlocksWritten % std::int64_t (lineBlocksKept))] = block.wakeUp;
        ++lineBlocksWritten;
    }
}

std::vector<HostTransport::WakeUp> HostTransport::fitBlocks (int points) const
{
    const std::lock_guard<std::mutex> lock (beatLineLock);
    std::vector<WakeUp> blocks;

    const auto window = std::min<std::int64_t> (points, std::int64_t (lineBlocksKept));
    for (auto i = std::max (fitStart, lineBlocksWritten - window); i < lineBlocksWritten; ++i)
        blocks.push_back (lineBlocks[static_cast<std::size_t> (i % std::int64_t (lineBlocksKept))]);

    return blocks;
}

bool HostTransport::getHostBeatAt (std::chrono::microseconds linkTime, double& beat) const
{
    const std::lock_guard<std::mutex> lock (beatLineLock);
    const auto& line = beatLine;

    if (line.n == 0.0)
        return false;

    // The audio clock runs at the tempo's rate; the jitter set only scatters the block times
    // around it, and their mean places the line.
    const auto t = std::chrono::duration<double> (linkTime - line.origin).count();
    beat = line.sumB / line.n + (t - line.sumT / line.n) * line.tempo / 60.0;
    return true;
}
