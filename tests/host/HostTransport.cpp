#include "tests/host/HostTransport.h"

#include <ableton/Link.hpp>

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
}

void HostTransport::stop()
{
    running = false;

    if (audioThread.joinable())
        audioThread.join();
}

void HostTransport::run()
{
    using Clock = std::chrono::steady_clock;
    const ableton::link::platform::Clock linkClock;

    const auto blockDuration = std::chrono::duration<double> (blockSize / sampleRate);
    auto nextBlock = Clock::now();
    Steinberg::int64 position = 0;
    double beat = 0.0;

    while (running)
    {
        const auto isPlaying = playing.load();
        const auto bpm = tempo.load();

        auto context = PluginInstance::makeProcessContext (sampleRate, bpm, position, isPlaying);
        // The beat follows the tempo block by block, so tempo changes keep it continuous.
        context.projectTimeMusic = beat;
        context.barPositionMusic = static_cast<double> (static_cast<std::int64_t> (beat / 4.0)) * 4.0;

        const auto processedAt = linkClock.micros();

        if (instance.process (blockSize, &context, nullptr) != Steinberg::kResultOk)
            anyBlockFailed = true;

        ++blocksProcessed;

        if (isPlaying)
        {
            {
                const std::lock_guard<std::mutex> lock (lastBlockLock);
                haveLastBlock = true;
                lastBlockTime = processedAt;
                lastBlockBeat = beat;
                lastBlockTempo = bpm;
            }

            position += blockSize;
            beat += blockSize / sampleRate * bpm / 60.0;
        }

        nextBlock += std::chrono::duration_cast<Clock::duration> (blockDuration);
        std::this_thread::sleep_until (nextBlock);
    }
}

bool HostTransport::getHostBeatAt (std::chrono::microseconds linkTime, double& beat) const
{
    const std::lock_guard<std::mutex> lock (lastBlockLock);

    if (! haveLastBlock)
        return false;

    const auto elapsedSeconds = std::chrono::duration<double> (linkTime - lastBlockTime).count();
    beat = lastBlockBeat + elapsedSeconds * lastBlockTempo / 60.0;
    return true;
}
