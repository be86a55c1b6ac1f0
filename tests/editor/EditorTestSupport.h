#pragma once

#include "editor/OrvaneAudioProcessorEditor.h"
#include "plugin/OrvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// Reads the editor's private state for the tests.
struct OrvaneAudioProcessorEditorTestAccess
{
    using Editor = OrvaneAudioProcessorEditor;

    static float flashLevel (const Editor& e)                    { return e.flashLevel; }
    static juce::Rectangle<float> statusBox (const Editor& e)    { return e.statusBox; }
    static juce::Rectangle<float> toggleArea (const Editor& e)   { return e.toggleArea; }
    static bool hovered (const Editor& e)                        { return e.toggleAreaHovered; }
    static int lastPeerCount (const Editor& e)                   { return e.lastPeerCount; }
    static const juce::Image& logo (const Editor& e)             { return e.logo; }
    static juce::ColourGradient& gloss (Editor& e)               { return e.gloss; }
    static juce::Point<int> glossCacheSize (const Editor& e)     { return { e.glossCacheWidth, e.glossCacheHeight }; }
};

using EditorAccess = OrvaneAudioProcessorEditorTestAccess;

// Counts repaint requests where the component itself records them: every repaint() of a
// visible component invalidates its cached image first. Swallows the request afterwards.
struct RepaintCounter : juce::CachedComponentImage
{
    explicit RepaintCounter (int& counter) : count (counter) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override                              { ++count; return false; }
    bool invalidate (const juce::Rectangle<int>&) override     { ++count; return false; }
    void releaseResources() override {}

    int& count;
};

// One processor with its editor, shown (so repaints count) but not on the desktop.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = std::make_unique<OrvaneAudioProcessorEditor> (processor);
        editor->setVisible (true);
        editor->setCachedComponentImage (new RepaintCounter (repaints));
        repaints = 0;
    }

    void TearDown() override
    {
        editor.reset();
    }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        editor->paintEntireComponent (g, false);
        return image;
    }

    // Repaint requests made by one timer tick.
    int repaintsOfTick()
    {
        repaints = 0;
        editor->timerCallback();
        return repaints;
    }

    juce::MouseEvent mouseAt (int x, int y, int clicks = 1)
    {
        const juce::Point<float> pos ((float) x, (float) y);
        const auto now = juce::Time::getCurrentTime();

        return { juce::Desktop::getInstance().getMainMouseSource(), pos, {},
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, editor.get(), editor.get(), now, pos, now,
                 clicks, false };
    }

    // The host playing at a given beat phase, as a block would leave it.
    void setPlaying (bool playing, double phase = 0.0, double tempo = 120.0)
    {
        processor.hostPlaying = playing;
        processor.beatPhase = phase;
        processor.hostTempo = tempo;
    }

    OrvaneAudioProcessor processor;
    std::unique_ptr<OrvaneAudioProcessorEditor> editor;
    int repaints = 0;
};
