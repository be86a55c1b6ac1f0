/*
 * Pins down what a fresh processor answers a host, how its timer carries the linkEnabled setting
 * into Link, and which values a release and prepare leave alone. Link stays off until the first
 * timer tick, about a second after construction. Timer tests pump the message loop through
 * MessagePump so the real timer fires. Others call timerCallback directly, so a tick happens at a
 * point they choose.
 */
#include "plugin/OrvaneAudioProcessor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace
{
    // Each test owns its processor through a unique_ptr, so resetting it destroys the processor at
    // a chosen moment.
    std::unique_ptr<OrvaneAudioProcessor> makeProcessor()
    {
        return std::make_unique<OrvaneAudioProcessor>();
    }
}

TEST (ProcessorAnswers, FixedAnswersOfAFreshProcessor)
{
    auto p = makeProcessor();

    EXPECT_EQ (p->getName(), "Vemra Ableton Link");
    EXPECT_EQ (p->getNumPrograms(), 1);
    EXPECT_EQ (p->getCurrentProgram(), 0);
    EXPECT_EQ (p->getProgramName (0), "");
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_FALSE (p->isMidiEffect());
    EXPECT_TRUE (p->hasEditor());
    EXPECT_EQ (p->getTotalNumInputChannels(), 0);
    EXPECT_EQ (p->getBusCount (true), 0);
    ASSERT_EQ (p->getBusCount (false), 1);
    EXPECT_EQ (p->getBus (false, 0)->getName(), "Output");
    // No host parameters; the setting lives in linkEnabled instead.
    EXPECT_EQ (p->getParameters().size(), 0);

    // The setting starts on, while Link itself stays off until a tick applies it.
    EXPECT_TRUE (p->linkEnabled);
    EXPECT_FALSE (p->stateRestored);
    EXPECT_EQ (p->hostTempo.get(), 0.0);
    EXPECT_EQ (p->beatPhase.get(), 0.0);
    EXPECT_FALSE (p->hostPlaying);
    EXPECT_FALSE (p->getLastPositionBpm().hasValue());
    EXPECT_FALSE (p->linkBridge.link.isEnabled());
}

TEST (ProcessorAnswers, ProgramCallsIgnoreAnyIndex)
{
    auto p = makeProcessor();

    // Negative, zero and very large indices alike must leave the single empty program as it is.
    for (int index : { -100, -1, 0, 1, 7, 1 << 30 })
    {
        p->setCurrentProgram (index);
        p->changeProgramName (index, "renamed");
        EXPECT_EQ (p->getCurrentProgram(), 0);
        EXPECT_EQ (p->getProgramName (index), "");
        EXPECT_EQ (p->getNumPrograms(), 1);
    }
}

TEST (ProcessorAnswers, OnlyTheSevenLiveHostTypesCountAsAbletonLive)
{
    using HT = juce::PluginHostType;
    const HT::HostType live[] = { HT::AbletonLive6, HT::AbletonLive7, HT::AbletonLive8, HT::AbletonLive9,
                                  HT::AbletonLive10, HT::AbletonLive11, HT::AbletonLiveGeneric };

    for (auto t : live)
        EXPECT_TRUE (OrvaneAudioProcessor::isAbletonLiveHostType (t)) << (int) t;

    // Every other host type JUCE knows, the unknown host included.
    for (int t = HT::UnknownHost; t <= HT::ViennaEnsemblePro; ++t)
    {
        // Casting each int in the loop's range covers every enumerator from UnknownHost to
        // ViennaEnsemblePro.
        const auto type = static_cast<HT::HostType> (t);
        const bool isLive = std::find (std::begin (live), std::end (live), type) != std::end (live);
        EXPECT_EQ (OrvaneAudioProcessor::isAbletonLiveHostType (type), isLive) << t;
    }

    // Agrees with JUCE's own answer for the process we actually run in.
    const juce::PluginHostType current;
    // The host type of the running test process.
    EXPECT_EQ (OrvaneAudioProcessor::isAbletonLiveHostType (current.type), current.isAbletonLive());
}

TEST (ProcessorTimer, FirstTickSwitchesLinkOnAboutASecondAfterConstruction)
{
    auto p = makeProcessor();
    const auto start = juce::Time::getMillisecondCounterHiRes();

    // JUCE 7's timer thread may deliver a new timer's first tick early by the time its own
    // start-up took, so under load "about a second" can be a few hundred milliseconds less.
    MessagePump::runFor (300);
    EXPECT_FALSE (p->linkBridge.link.isEnabled()) << "Link must stay off until the first tick";

    ASSERT_TRUE (MessagePump::runUntil ([&] { return p->linkBridge.link.isEnabled(); }, 2500));
    // Even an early first tick cannot come before the 300 ms already pumped above.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 300.0);
}

TEST (ProcessorTimer, ProcessorDestroyedWithinASecondNeverSwitchesLinkOn)
{
    auto p = makeProcessor();
    MessagePump::runFor (300);
    EXPECT_FALSE (p->linkBridge.link.isEnabled());
    // Destroying the processor before its first tick; the pumping below would deliver any tick
    // still pending.
    p.reset();
    // Nothing left to tick: a stray timer message for a dead processor would crash here.
    MessagePump::runFor (400);
}

TEST (ProcessorTimer, TickFollowsASettingChangedInBetween)
{
    auto p = makeProcessor();
    // A direct call applies the setting at once, without waiting for the timer.
    p->timerCallback();
    ASSERT_TRUE (p->linkBridge.link.isEnabled());

    p->linkEnabled = false;
    EXPECT_TRUE (p->linkBridge.link.isEnabled()) << "the setting reaches Link only at a tick";
    // The processor's own timer brings the new setting to Link within 2.5 s.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return ! p->linkBridge.link.isEnabled(); }, 2500));
}

TEST (ProcessorLifecycle, ReleaseAndPrepareKeepTheSharedValues)
{
    auto p = makeProcessor();
    p->linkEnabled = false;
    p->hostTempo = 98.5;
    p->beatPhase = 0.25;
    p->hostPlaying = true;

    p->releaseResources();
    p->prepareToPlay (48000.0, 512);

    EXPECT_FALSE (p->linkEnabled);
    EXPECT_EQ (p->hostTempo.get(), 98.5);
    EXPECT_EQ (p->beatPhase.get(), 0.25);
    EXPECT_TRUE (p->hostPlaying);
}

TEST (ProcessorLifecycle, EveryCreateEditorCallMakesANewEditor)
{
    auto p = makeProcessor();
    std::unique_ptr<juce::AudioProcessorEditor> a (p->createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> b (p->createEditor());

    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    EXPECT_NE (a.get(), b.get());
    // The editor has a fixed size of 340 by 190.
    EXPECT_EQ (a->getWidth(), 340);
    EXPECT_EQ (a->getHeight(), 190);
}
