#include "editor/OrvaneAudioProcessorEditor.h"
#include "plugin/OrvaneAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
    enum class Status { disabled, stopped, playingFlash };

    // One full paint of the panel into a 340x190 ARGB image, as the host's repaint at 25 Hz
    // would draw it. No message loop runs, so the processor never switches Link on.
    void paintPanel (benchmark::State& state, Status status)
    {
        OrvaneAudioProcessor processor;
        processor.linkEnabled = status != Status::disabled;
        processor.hostPlaying = status == Status::playingFlash;
        processor.hostTempo = 120.0;
        processor.lastPositionBpm = 120.0;
        processor.beatPhase = 0.03;

        OrvaneAudioProcessorEditor editor (processor);
        editor.timerCallback();

        juce::Image image (juce::Image::ARGB, 340, 190, true, juce::SoftwareImageType());

        for (auto _ : state)
        {
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
            benchmark::ClobberMemory();
        }

        state.SetItemsProcessed (state.iterations());
    }
}

BENCHMARK_CAPTURE (paintPanel, disabled, Status::disabled)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (paintPanel, stopped, Status::stopped)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (paintPanel, playingFlash, Status::playingFlash)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
