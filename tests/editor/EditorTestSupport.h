#pragma once

#include "editor/OrvaneAudioProcessorEditor.h"
#include "plugin/OrvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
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

    // An editor whose logo is decoded from these bytes instead of the embedded artwork.
    static std::unique_ptr<Editor> withLogo (OrvaneAudioProcessor& p, const void* png, size_t size)
    {
        return std::unique_ptr<Editor> (new Editor (p, png, size));
    }
};

using EditorAccess = OrvaneAudioProcessorEditorTestAccess;

// Counts repaint requests where the component itself records them: every repaint() of a
// visible component invalidates its cached image first. Swallows the request afterwards.
// Requests made off the message thread are counted apart as well.
struct RepaintCounter : juce::CachedComponentImage
{
    explicit RepaintCounter (int& counter, int* offMessageThreadCounter = nullptr)
        : count (counter), offMessageThread (offMessageThreadCounter) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override                              { record(); return false; }
    bool invalidate (const juce::Rectangle<int>&) override     { record(); return false; }
    void releaseResources() override {}

    void record()
    {
        ++count;

        if (offMessageThread != nullptr && ! juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++*offMessageThread;
    }

    int& count;
    int* offMessageThread;
};

// Renders with every glyph left out: the panel as it is under its texts.
struct GlyphlessRenderer : juce::LowLevelGraphicsSoftwareRenderer
{
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawGlyph (int, const juce::AffineTransform&) override {}
};

// One processor with its editor, shown (so repaints count) but not on the desktop.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = std::make_unique<OrvaneAudioProcessorEditor> (processor);
        editor->setVisible (true);
        editor->setCachedComponentImage (new RepaintCounter (repaints, &offThreadRepaints));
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

    // The rendered panel against a reference: the same panel without its texts, with the
    // expected texts drawn as the panel should draw them (white, default font at 25 and 14 px,
    // in their rectangles, cut with an ellipsis) and the box's gloss laid over them. Every pixel
    // of the panel is compared, so a wrong word, size, place or a missing ellipsis shows.
    ::testing::AssertionResult showsTexts (const juce::String& tempo, const juce::String& status)
    {
        const int w = editor->getWidth(), h = editor->getHeight();
        const auto panel = render();

        juce::Image under (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            GlyphlessRenderer glyphless (under);
            juce::Graphics g (glyphless);
            editor->paintEntireComponent (g, false);
        }

        juce::Image coverage (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics g (coverage);
            g.setColour (juce::Colours::white);
            g.setFont (25.0f);
            g.drawText ("Ableton Link", juce::Rectangle<float> (35.0f, 63.0f, 200.0f, 50.0f), juce::Justification::topLeft, true);
            g.setFont (14.0f);
            g.drawText (tempo, juce::Rectangle<float> (35.0f, 108.0f, 80.0f, 23.0f), juce::Justification::centredLeft, true);
            g.drawText (status, juce::Rectangle<float> (35.0f, 145.0f, 200.0f, 22.0f), juce::Justification::centredLeft, true);
        }

        // White text shows through the gloss as white under the gloss does.
        juce::Image whiteUnderGloss (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics g (whiteUnderGloss);
            g.fillAll (juce::Colours::white);
            g.setGradientFill (EditorAccess::gloss (*editor));
            g.fillRoundedRectangle (EditorAccess::statusBox (*editor), 7.0f);
        }

        int wrong = 0;
        juce::Rectangle<int> wrongArea;
        juce::String first;

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto a = coverage.getPixelAt (x, y).getAlpha() / 255.0;
                const auto t = under.getPixelAt (x, y);
                const auto white = whiteUnderGloss.getPixelAt (x, y);
                const auto p = panel.getPixelAt (x, y);
                const auto off = [a] (int got, int base, int text) { return std::abs (got - (base + a * (text - base))) > 3.0; };

                if (off (p.getRed(), t.getRed(), white.getRed()) || off (p.getGreen(), t.getGreen(), white.getGreen())
                    || off (p.getBlue(), t.getBlue(), white.getBlue()))
                {
                    if (wrong++ == 0)
                        first << "(" << x << ", " << y << ") is " << p.toDisplayString (false);

                    wrongArea = wrongArea.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                    : wrongArea.getUnion ({ x, y, 1, 1 });
                }
            }

        if (wrong == 0)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << wrong << " pixels differ from \"" << tempo << "\" / \"" << status
                                             << "\", within " << wrongArea.toString() << ", first " << first;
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
    int offThreadRepaints = 0;
};
