#include "plugin/OrvaneAudioProcessor.h"
#include "support/NetworkGuard.h"

#include <benchmark/benchmark.h>

namespace
{
    struct PlayHead : juce::AudioPlayHead
    {
        PositionInfo info;
        juce::Optional<PositionInfo> getPosition() const override { return info; }
    };

    // One processor at 44100 Hz with 512-sample blocks; the host's position moves on by one
    // block per call while it plays.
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

        // Fill the host-time filter to its 512 points, as in a steady run.
        for (int i = 0; i < 600; ++i)
        {
            head.info.setTimeInSamples (position);
            processor.processBlock (buffer, midi);
            position += playing ? 512 : 0;
        }

        for (auto _ : state)
        {
            head.info.setTimeInSamples (position);
            head.info.setPpqPosition (static_cast<double> (position) / 22050.0);
            processor.processBlock (buffer, midi);
            position += playing ? 512 : 0;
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
