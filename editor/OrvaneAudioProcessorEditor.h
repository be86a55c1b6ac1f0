#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/IosLookAndFeel.h"

#include <cstddef>
#include <cstdint>

class OrvaneAudioProcessor;

// The plug-in's status panel: one rounded box showing whether Link is on, the peer count, the
// host tempo and a flash on every beat. A press on the box's top strip switches Link on or off.
class OrvaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::Timer
{
public:
    explicit OrvaneAudioProcessorEditor (OrvaneAudioProcessor& p);
    ~OrvaneAudioProcessorEditor() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    void timerCallback() override;

    // The texts the panel shows. The peer count is only asked for while Link is on.
    template <typename ReadPeerCount>
    static juce::String statusText (bool linkEnabled, ReadPeerCount&& readPeerCount)
    {
        if (! linkEnabled)
            return "Disabled";

        const auto peers = static_cast<std::int32_t> (readPeerCount());

        if (peers == 0)
            return "Waiting for Links";

        if (peers == 1)
            return "1 Link";

        return juce::String (peers) + " Links";
    }

    static juce::String tempoText (juce::Optional<double> bpm);

    // Strength of the beat flash at a beat phase: 1 on the beat, gone after 0.15 of a beat.
    static float flashLevelAt (double beatPhase) noexcept;

private:
    // The logo's PNG bytes come in here so a test can hand over artwork that does not decode.
    OrvaneAudioProcessorEditor (OrvaneAudioProcessor& p, const void* logoPng, size_t logoPngSize);

    void updateGloss (int width, int height);
    bool isOverToggleArea (const juce::MouseEvent& e) const noexcept;
    void updateHover (const juce::MouseEvent& e);

    IosLookAndFeel lookAndFeel;
    OrvaneAudioProcessor& processorRef;
    bool repaintedAfterRestore = false;
    float flashLevel = 0.0f;
    juce::Image logo;
    std::int32_t glossCacheWidth = 0;
    std::int32_t glossCacheHeight = 0;
    juce::ColourGradient gloss;
    juce::Rectangle<float> statusBox;
    juce::Rectangle<float> toggleArea;
    std::int32_t lastPeerCount = -1;
    bool lastHostPlaying = false;
    double lastHostTempo = 0.0;
    bool toggleAreaHovered = false;

    friend struct OrvaneAudioProcessorEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneAudioProcessorEditor)
};
