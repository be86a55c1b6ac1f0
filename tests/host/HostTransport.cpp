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
                const std::lock_guard<std::mutex> lock (beatLineLock);

                if (beatLine.n == 0.0 || beatLine.tempo != bpm)
                    beatLine = { processedAt, bpm };

                const auto t = std::chrono::duration<double> (processedAt - beatLine.origin).count();
                beatLine.n += 1.0;
                beatLine.sumT += t;
                beatLine.sumB += beat;
                beatLine.sumTT += t * t;
                beatLine.sumTB += t * beat;
                beatLine.lastT = t;
                beatLine.lastB = beat;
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
    const std::lock_guard<std::mutex> lock (beatLineLock);
    const auto& line = beatLine;

    if (line.n == 0.0)
        return false;

    const auto t = std::chrono::duration<double> (linkTime - line.origin).count();
    const auto denominator = line.n * line.sumTT - line.sumT * line.sumT;

    // One block alone (or blocks at one instant) gives no line: go on from the last block.
    if (line.n < 2.0 || denominator <= 0.0)
    {
        beat = line.lastB + (t - line.lastT) * line.tempo / 60.0;
        return true;
    }

    const auto slope = (line.n * line.sumTB - line.sumT * line.sumB) / denominator;
    const auto intercept = (line.sumB - slope * line.sumT) / line.n;
    beat = intercept + slope * t;
    return true;
}
