#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "plugin/LinkBridge.h"
#include "plugin/RelaxedAtomic.h"

#include <cstdint>

// The plug-in's audio processor: drives the Link session from the host's transport on every
// block and keeps Link's on/off state equal to the user's setting.
class OrvaneAudioProcessor : public juce::AudioProcessor,
                             public juce::Timer
{
public:
    OrvaneAudioProcessor();
    ~OrvaneAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void timerCallback() override;

    // Ableton Live rewrites positions after tempo changes; these host types get the correction.
    static bool isAbletonLiveHostType (juce::PluginHostType::HostType type) noexcept;

    // The host tempo of the last block as the editor sees it: empty when the host gave none.
    juce::Optional<double> getLastPositionBpm() const;

    // The host's position of the last block that had one. Audio thread only; the editor reads
    // the published tempo through getLastPositionBpm().
    juce::AudioPlayHead::PositionInfo lastPosition;
    RelaxedAtomic<double> lastPositionBpm { 0.0 };
    RelaxedAtomic<bool> lastPositionHasBpm { false };

    RelaxedAtomic<bool> linkEnabled { true };

private:
    juce::AudioProcessorValueTreeState valueTreeState;

public:
    bool stateRestored = false;
    LinkBridge linkBridge;
    RelaxedAtomic<double> beatPhase { 0.0 };
    RelaxedAtomic<bool> hostPlaying { false };
    RelaxedAtomic<double> hostTempo { 0.0 };

private:
    double liveTimeOffset = 0.0;
    bool hostIsAbletonLive = false;
    double lastLiveTempo = -1.0;
    std::int64_t lastBlockPosition = -1;
    std::int32_t lastBlockLength = 0;
    bool linkTransportStarted = false;
    std::int32_t timerHz = 1;

    friend struct OrvaneAudioProcessorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneAudioProcessor)
};
