#include "plugin/OrvaneAudioProcessor.h"

#include "editor/OrvaneAudioProcessorEditor.h"

#include <memory>

OrvaneAudioProcessor::OrvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, juce::Identifier ("state"), {})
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
    linkTransportStarted = false;
}

void OrvaneAudioProcessor::releaseResources() {}

void OrvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    buffer.clear();
    midiMessages.clear();
}

void OrvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = valueTreeState.copyState();
    const std::unique_ptr<juce::XmlElement> xml (state.createXml());

    if (xml == nullptr)
        return;

    xml->setAttribute ("linkenabled", linkEnabled ? 1 : 0);
    copyXmlToBinary (*xml, destData);
}

void OrvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml != nullptr && xml->hasTagName (valueTreeState.state.getType().toString()))
    {
        valueTreeState.replaceState (juce::ValueTree::fromXml (*xml));
        linkEnabled = xml->getBoolAttribute ("linkenabled", true);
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
    if (lastPositionHasBpm)
        return lastPositionBpm.get();

    return {};
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrvaneAudioProcessor();
}
