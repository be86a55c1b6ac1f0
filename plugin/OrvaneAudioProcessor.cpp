#include "plugin/OrvaneAudioProcessor.h"

#include "editor/OrvaneAudioProcessorEditor.h"
#include "plugin/StateTextValidator.h"

#include <memory>

namespace
{
    // The saved tree's type. A restore compares the block's root with this constant, not with the
    // current tree, which another restore may be replacing at that moment.
    constexpr const char* stateType = "state";
}

OrvaneAudioProcessor::OrvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, juce::Identifier (stateType), {})
{
    hostIsAbletonLive = isAbletonLiveHostType (juce::PluginHostType().type);

    // The first tick, a second from now, switches Link on unless a restored state said off.
    startTimerHz (timerHz);
}

// Members go in reverse order: Link and its threads first, the timer base last; ticks run on
// the message thread like this destructor, so none can run in between.
OrvaneAudioProcessor::~OrvaneAudioProcessor() = default;

const juce::String OrvaneAudioProcessor::getName() const    { return "Vemra Ableton Link"; }
double OrvaneAudioProcessor::getTailLengthSeconds() const   { return 0.0; }
bool OrvaneAudioProcessor::acceptsMidi() const              { return true; }
bool OrvaneAudioProcessor::producesMidi() const             { return false; }
bool OrvaneAudioProcessor::isMidiEffect() const             { return false; }
bool OrvaneAudioProcessor::hasEditor() const                { return true; }

// One program, not zero: some hosts misbehave with a plug-in that reports none.
int OrvaneAudioProcessor::getNumPrograms()                  { return 1; }
int OrvaneAudioProcessor::getCurrentProgram()               { return 0; }
void OrvaneAudioProcessor::setCurrentProgram (int)          {}
const juce::String OrvaneAudioProcessor::getProgramName (int) { return {}; }
void OrvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessorEditor* OrvaneAudioProcessor::createEditor()
{
    return new OrvaneAudioProcessorEditor (*this);
}

void OrvaneAudioProcessor::prepareToPlay (double, int)
{
    // The next advancing block starts the Link transport afresh; nothing is committed here.
    linkTransportRestartRequested.store (true, std::memory_order_relaxed);
}

void OrvaneAudioProcessor::releaseResources() {}

void OrvaneAudioProcessor::reset()
{
    // JUCE calls this when the host stops processing: the blocks that follow may come after a
    // pause of any length, so they start the Link transport afresh, as after prepareToPlay.
    linkTransportRestartRequested.store (true, std::memory_order_relaxed);
}

void OrvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    processBlockWith (linkBridge, buffer, midiMessages);
}

void OrvaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Bypassed, the plug-in leaves Link as it is; the output is silence as ever.
    clearOutput (buffer);
}

namespace
{
    // (samples + 1) / rate, the host position in seconds; empty where the rate gives no finite
    // answer (a host that has not set a rate yet reports 0).
    juce::Optional<double> secondsAtSample (std::int64_t samples, double sampleRate)
    {
        if (! (sampleRate > 0.0 && std::isfinite (sampleRate)))
            return {};

        const auto secs = static_cast<double> (SampleArithmetic::add (samples, 1)) / sampleRate;

        if (! std::isfinite (secs))
            return {};

        return secs;
    }
}

void OrvaneAudioProcessor::updatePositionInfo()
{
    auto* head = getPlayHead();

    if (head == nullptr)
        return;

    const auto position = head->getPosition();

    if (! position.hasValue())
        return;

    lastPosition = *position;

    if (! hostIsAbletonLive)
        return;

    // Live reports positions that ignore tempo changes made during playback; the offset
    // accumulates those changes until the transport stops.
    const auto samples = lastPosition.getTimeInSamples();
    const auto bpm = lastPosition.getBpm();

    if (! samples.hasValue() || ! bpm.hasValue() || ! std::isfinite (*bpm))
        return;

    const auto secs = secondsAtSample (*samples, getSampleRate());

    if (! secs.hasValue())
        return;

    if (hostIsPlayingOrRecording())
    {
        if (lastLiveTempo > 0.0 && *bpm != lastLiveTempo)
        {
            const auto shifted = liveTimeOffset + (*bpm / lastLiveTempo - 1.0) * *secs;

            if (std::isfinite (shifted))
                liveTimeOffset = shifted;
        }

        lastLiveTempo = *bpm;
    }
    else
    {
        liveTimeOffset = 0.0;
        lastLiveTempo = -1.0;
    }

    const auto corrected = *secs + liveTimeOffset;

    if (! std::isfinite (corrected))
        return;

    // At sample -1 the position is the origin itself (secs 0), which no scaling moves.
    const auto correctedSamples = *secs != 0.0
                                    ? SampleArithmetic::truncate ((corrected / *secs) * static_cast<double> (*samples))
                                    : *samples;

    lastPosition.setTimeInSeconds (corrected);
    lastPosition.setTimeInSamples (correctedSamples);
}

bool OrvaneAudioProcessor::hostIsPlayingOrRecording() const
{
    return lastPosition.getIsPlaying() || lastPosition.getIsRecording();
}

double OrvaneAudioProcessor::getPositionSeconds() const
{
    if (const auto samples = lastPosition.getTimeInSamples())
        return secondsAtSample (*samples, getSampleRate()).orFallback (0.0);

    return 0.0;
}

void OrvaneAudioProcessor::publishLastPosition()
{
    // A tempo that is not a finite number counts as none, here as in the block itself.
    const auto bpm = lastPosition.getBpm();
    const bool hasBpm = bpm.hasValue() && std::isfinite (*bpm);

    lastPositionBpm = hasBpm ? *bpm : std::numeric_limits<double>::quiet_NaN();
}

void OrvaneAudioProcessor::clearOutput (juce::AudioBuffer<float>& buffer) const
{
    // Hosts may send more samples than they declared. JUCE's wrapper then hands us channels in
    // its own memory, sized for the declared block (it sets getBlockSize() whenever it sizes
    // that memory, also for a host that never activates us), so only that much is ours to write.
    // A negative count from a host writes nothing.
    const auto writable = juce::jlimit (0, juce::jmax (0, getBlockSize()), buffer.getNumSamples());
    buffer.clear (0, writable);
}

juce::Optional<std::int64_t> OrvaneAudioProcessor::blockSamplePosition() const
{
    // A position Link's filter cannot work with counts as none: the block then follows the
    // playing flag alone, as for a host that gives no sample position.
    const auto samples = lastPosition.getTimeInSamples();

    if (samples.hasValue() && ! LinkRange::holdsSamplePosition (*samples))
        return {};

    return samples;
}

double OrvaneAudioProcessor::blockTempo() const
{
    const auto bpm = lastPosition.getBpm();
    return bpm.hasValue() && *bpm > 0.0 && std::isfinite (*bpm) ? *bpm : 120.0;
}

double OrvaneAudioProcessor::blockBeat (double secs, double tempo) const
{
    const auto ppq = lastPosition.getPpqPosition();

    // A position Link's beats cannot hold counts as none, as a negative one or not a number does.
    if (ppq.hasValue() && *ppq >= 0.0 && LinkRange::holdsBeat (*ppq))
        return *ppq;

    // The fallback can leave that range too (a tiny sample rate, a huge tempo): then beat 0.
    const auto fromSeconds = secs * tempo / 60.0;
    return LinkRange::holdsBeat (fromSeconds) ? fromSeconds : 0.0;
}

void OrvaneAudioProcessor::checkDiscontinuity (std::int64_t position, std::int32_t numSamples, bool check)
{
    checkDiscontinuity (linkBridge.hostTimeFilter, position, numSamples, check);
}

bool OrvaneAudioProcessor::isBlockContiguous (juce::Optional<std::int64_t> position, std::int32_t numSamples,
                                              std::int64_t previousPosition, std::int32_t previousLength) const
{
    if (! position.hasValue())
        return false;

    if (previousPosition < 0 || previousLength <= 0)
        return true;

    using SA = SampleArithmetic;

    // previousPosition and previousLength are positive here, so only the low end can clamp,
    // and only where the distance is far beyond any tolerance anyway.
    const auto distance = SA::magnitude (SA::subtract (SA::subtract (*position, previousPosition), previousLength));
    const auto tolerance = std::max<std::int64_t> (SA::add (std::max (numSamples, previousLength),
                                                            SA::roundHalfAway (getSampleRate() * 0.01)),
                                                   64);

    return distance <= tolerance && *position != previousPosition;
}

bool OrvaneAudioProcessor::writeStateBlock (const juce::ValueTree& state, bool linkOn, juce::MemoryBlock& destData)
{
    const std::unique_ptr<juce::XmlElement> xml (state.createXml());

    if (xml == nullptr)
        return false;

    xml->setAttribute ("linkenabled", linkOn ? 1 : 0);
    copyXmlToBinary (*xml, destData);
    return true;
}

void OrvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writeStateBlock (valueTreeState.copyState(), linkEnabled, destData);
}

void OrvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // JUCE's XML parser trusts its input (entities, nesting, markup inside elements), so only
    // text shaped like a state this plug-in writes reaches it; anything else is unreadable.
    const auto xml = StateTextValidator::isBlockAcceptable (data, sizeInBytes) ? getXmlFromBinary (data, sizeInBytes)
                                                                               : nullptr;

    if (xml != nullptr && xml->hasTagName (stateType))
    {
        const bool enabled = xml->getBoolAttribute ("linkenabled", true);
        auto restored = juce::ValueTree::fromXml (*xml);

        // JUCE's writer escapes what the block may hold raw ('>', quotes, line feeds, non-ASCII),
        // so a tree can save longer than it came in. One the check would refuse once saved is not
        // kept: the next load would lose the setting with it. The setting itself is kept.
        juce::MemoryBlock saved;

        if (writeStateBlock (restored, enabled, saved)
            && StateTextValidator::isBlockAcceptable (saved.getData(), static_cast<int> (saved.getSize())))
        {
            valueTreeState.replaceState (restored);
        }

        linkEnabled = enabled;
    }
    else
    {
        // An unreadable block restores the default setting.
        linkEnabled = true;
    }

    stateRestored = true;
}

void OrvaneAudioProcessor::timerCallback()
{
    linkBridge.applyEnabled (linkEnabled);
}

bool OrvaneAudioProcessor::isAbletonLiveHostType (juce::PluginHostType::HostType type) noexcept
{
    using HT = juce::PluginHostType;

    switch (type)
    {
        case HT::AbletonLive6:
        case HT::AbletonLive7:
        case HT::AbletonLive8:
        case HT::AbletonLive9:
        case HT::AbletonLive10:
        case HT::AbletonLive11:
        case HT::AbletonLiveGeneric:
            return true;
        default:
            return false;
    }
}

juce::Optional<double> OrvaneAudioProcessor::getLastPositionBpm() const
{
    const auto bpm = lastPositionBpm.get();

    if (std::isnan (bpm))
        return {};

    return bpm;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrvaneAudioProcessor();
}
