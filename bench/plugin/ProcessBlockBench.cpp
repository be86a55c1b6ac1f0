#include "plugin/OrvaneAudioProcessor.h"
#include "support/NetworkGuard.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
    struct PlayHead : juce::AudioPlayHead
    {
        PositionInfo info;
        juce::Optional<PositionInfo> getPosition() const override { return info; }
    };

    // One processor with 512-sample blocks; the host's position moves on by one block per call
    // while it plays. Calls come back to back, far faster than real time, so the host's sample
    // rate is set to make a block last as long as a call takes: the audio clock then moves on
    // with the positions as in a real-time run, and the time fit keeps its points instead of
    // taking the blocks for a stalled clock.
    void runBlocks (benchmark::State& state, bool linkOn, bool playing)
    {
        OrvaneAudioProcessor processor;
        PlayHead head;
        processor.setRateAndBufferSizeDetails (44100.0, 512);
        processor.setPlayHead (&head);
        processor.linkEnabled = linkOn;
        processor.linkBridge.applyEnabled (linkOn);

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        std::int64_t position = 0;

        head.info.setBpm (120.0);
        head.info.setIsPlaying (playing);

        const auto block = [&]
        {
            head.info.setTimeInSamples (position);
            head.info.setPpqPosition (static_cast<double> (position) * 2.0 / processor.getSampleRate());
            processor.processBlock (buffer, midi);
            position += playing ? 512 : 0;
        };

        constexpr int timedCalls = 2000;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < timedCalls; ++i)
            block();
        const auto callSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count() / timedCalls;
        processor.setRateAndBufferSizeDetails (512.0 / callSeconds, 512);

        // Fill the host-time filter to its 512 points, as in a steady run.
        for (int i = 0; i < 600; ++i)
            block();

        for (auto _ : state)
        {
            block();
            benchmark::DoNotOptimize (processor.beatPhase.get());
        }

        processor.setPlayHead (nullptr);
    }

    void linkOnPlaying (benchmark::State& state)  { runBlocks (state, true, true); }
    void linkOnStopped (benchmark::State& state)  { runBlocks (state, true, false); }
    void linkOffPlaying (benchmark::State& state) { runBlocks (state, false, true); }
}

BENCHMARK (linkOnPlaying)->Name ("processBlock/linkOn/playing");
BENCHMARK (linkOnStopped)->Name ("processBlock/linkOn/stopped");
BENCHMARK (linkOffPlaying)->Name ("processBlock/linkOff/playing");

int main (int argc, char** argv)
{
    // Link is switched on here: only inside a private network namespace (scripts/bench.sh).
    NetworkGuard::requirePrivateNamespace();

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
