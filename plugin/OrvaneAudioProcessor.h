#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "plugin/HostTimeFit.h"
#include "plugin/LinkBridge.h"
#include "plugin/LinkRange.h"
#include "plugin/RelaxedAtomic.h"
#include "plugin/SampleArithmetic.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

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
    void reset() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlockBypassed;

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
    // One value, NaN for "no tempo", so a paint never pairs one block's flag with another's tempo.
    RelaxedAtomic<double> lastPositionBpm { std::numeric_limits<double>::quiet_NaN() };

    RelaxedAtomic<bool> linkEnabled { true };

private:
    juce::AudioProcessorValueTreeState valueTreeState;

public:
    RelaxedAtomic<bool> stateRestored { false };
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

    // prepareToPlay and reset run on the message thread, and a host may call them while a block
    // is still running: they only ask, and the audio thread clears linkTransportStarted at its
    // next block.
    std::atomic<bool> linkTransportRestartRequested { false };

    // The filter's origin, whether its points are stale, and the check of its answers against
    // Link's clock (audio thread).
    HostTimeFit hostTimeFit;

    // Host position of the block (audio thread).
    void updatePositionInfo();
    bool hostIsPlayingOrRecording() const;
    double getPositionSeconds() const;
    void publishLastPosition();

    // Block processing and the Link transport (audio thread). The templates take the bridge or
    // filter as a parameter so that the same code runs against Link and against a stand-in.
    template <typename Bridge>
    void processBlockWith (Bridge& bridge, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages);

    void checkDiscontinuity (std::int64_t position, std::int32_t numSamples, bool check);

    template <typename Filter>
    void checkDiscontinuity (Filter& filter, std::int64_t position, std::int32_t numSamples, bool check);

    bool isBlockContiguous (juce::Optional<std::int64_t> position, std::int32_t numSamples,
                            std::int64_t previousPosition, std::int32_t previousLength) const;

    void clearOutput (juce::AudioBuffer<float>& buffer) const;
    juce::Optional<std::int64_t> blockSamplePosition() const;
    double blockTempo() const;
    double blockBeat (double secs, double tempo) const;

    // The block's Link host time: from the fit for a block with a position, else the clock's.
    template <typename Bridge>
    std::chrono::microseconds blockHostTime (Bridge& bridge, juce::Optional<std::int64_t> position,
                                             std::int32_t numSamples);

    // The one form a state is saved in: getStateInformation writes it, and setStateInformation
    // measures a restored tree with it before keeping that tree. False if the tree gives no XML.
    static bool writeStateBlock (const juce::ValueTree& state, bool linkOn, juce::MemoryBlock& destData);

    friend struct OrvaneAudioProcessorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneAudioProcessor)
};

//==============================================================================
template <typename Filter>
void OrvaneAudioProcessor::checkDiscontinuity (Filter& filter, std::int64_t position,
                                               std::int32_t numSamples, bool check)
{
    if (check && lastBlockPosition >= 0 && lastBlockLength > 0)
    {
        using SA = SampleArithmetic;
        const auto backLimit  = SA::subtract (lastBlockPosition, std::max<std::int64_t> (numSamples, 64));
        const auto aheadLimit = SA::add (SA::add (lastBlockPosition, lastBlockLength),
                                         std::max<std::int64_t> (SA::roundHalfAway (getSampleRate() * 0.05), 64));

        // A jump back past one block or forward by more than 50 ms: the old points would skew
        // the fit between sample time and host time.
        if (position < backLimit || position > aheadLimit)
            hostTimeFit.restart (filter);
    }

    lastBlockLength = numSamples;
    lastBlockPosition = position;
}

template <typename Bridge>
std::chrono::microseconds OrvaneAudioProcessor::blockHostTime (Bridge& bridge, juce::Optional<std::int64_t> position,
                                                               std::int32_t numSamples)
{
    const auto now = bridge.link.clock().micros();
    auto hostTime = now;

    if (position.hasValue())
    {
        // Each start of the Link transport begins a fresh fit.
        if (! linkTransportStarted)
            hostTimeFit.restart (bridge.hostTimeFilter);

        hostTime = hostTimeFit.hostTimeAt (bridge.hostTimeFilter, *position, now, getSampleRate(), numSamples);
    }
    else
    {
        // No place on the fit's axis: the block happens now. The blocks around it may belong to
        // different places.
        hostTimeFit.markStale();
    }

    return std::chrono::microseconds (SampleArithmetic::add (bridge.hostTimeOffset.count(), hostTime.count()));
}

template <typename Bridge>
void OrvaneAudioProcessor::processBlockWith (Bridge& bridge, juce::AudioBuffer<float>& buffer,
                                             juce::MidiBuffer& midiMessages)
{
    if (linkTransportRestartRequested.exchange (false, std::memory_order_relaxed))
        linkTransportStarted = false;

    // The plug-in makes no sound and passes no MIDI on.
    clearOutput (buffer);
    midiMessages.clear();

    updatePositionInfo();
    publishLastPosition();

    const bool playing = hostIsPlayingOrRecording();
    hostPlaying = playing;

    const auto numSamples = static_cast<std::int32_t> (buffer.getNumSamples());
    const auto position = blockSamplePosition();
    const auto secs = position.hasValue() ? getPositionSeconds() : 0.0;
    const auto tempo = blockTempo();
    const auto hostBeat = blockBeat (secs, tempo);

    const auto previousPosition = lastBlockPosition;
    const auto previousLength = lastBlockLength;

    // One read per block, so a click on the message thread cannot split the block's decisions.
    const bool linkOn = linkEnabled;

    // Offline the host renders faster (or slower) than the clock: its blocks belong to no moment
    // of Link's timeline, so they neither commit nor teach the filter anything.
    const bool feedsLink = linkOn && ! isNonRealtime();

    checkDiscontinuity (bridge.hostTimeFilter, position.orFallback (-1), numSamples,
                        position.hasValue() && feedsLink);

    const bool advancing = playing
                        && (! position.hasValue()
                            || isBlockContiguous (position, numSamples, previousPosition, previousLength));

    if (feedsLink)
    {
        // A playing commit while the transport advances, one stopped commit when it no longer does.
        if (advancing || linkTransportStarted)
        {
            const auto hostTime = blockHostTime (bridge, position, numSamples);
            auto state = bridge.link.captureAudioSessionState();

            if (advancing)
            {
                state.setTempo (tempo, hostTime);
                state.setIsPlaying (true, hostTime);
                state.forceBeatAtTime (hostBeat, hostTime, 4.0);
            }
            else
            {
                state.setIsPlaying (false, hostTime);
            }

            bridge.link.commitAudioSessionState (state);
            linkTransportStarted = advancing;
        }
    }
    else
    {
        hostTimeFit.markStale();
    }

    hostTempo = tempo;
    beatPhase = hostBeat >= 0.0 ? std::fmod (hostBeat, 1.0) : 0.0;
}
