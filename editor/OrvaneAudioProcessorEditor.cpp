/*
 * Draws a single status box for the Link bridge, and polls the processor's shared flags on a 40 ms
 * timer. It repaints only when something shown has changed, or on every tick while the host plays.
 * paint lays the box out from the current width and stores statusBox and toggleArea, which the
 * mouse handlers then hit-test, so hover and clicks take effect only after a first paint. A press
 * on the top strip flips the processor's linkEnabled flag and pushes it to the Link bridge at
 * once. The timer picks up the new peer count on its next pass.
 */
#include "editor/OrvaneAudioProcessorEditor.h"

#include "plugin/OrvaneAudioProcessor.h"

#include "VemraBinaryData.h"

namespace
{
    // The box takes linkOffColour while Link is disabled; while Link is on, it takes the playing
    // or stopped colour to follow the host transport.
    const juce::Colour backgroundColour   { 0xff282828 };
    const juce::Colour linkOffColour      { 0xff555555 };
    const juce::Colour linkPlayingColour  { 0xff008214 };
    const juce::Colour linkStoppedColour  { 0xff800080 };
    const juce::Colour beatBandColour     { 0xff323232 };
    const juce::Colour outlineColour      { 0xff646464 };
    const juce::Colour glossTopColour     { 0x1affffff };
    const juce::Colour glossBottomColour  { 0x33000000 };

    constexpr float cornerSize = 7.0f;
    // Width-to-height ratio of the status box: the 310 px wide box of a 340 px editor is round(310
    // / 2.4745166) = 125 px tall.
    constexpr float boxAspect = 2.4745166f;
    constexpr double flashWindow = 0.15;
    // While the host plays, each 40 ms tick repaints, so the flash animates at 25 frames per
    // second.
    constexpr int timerIntervalMs = 40;
}

OrvaneAudioProcessorEditor::OrvaneAudioProcessorEditor (OrvaneAudioProcessor& p)
    : OrvaneAudioProcessorEditor (p, VemraBinaryData::logo_png, static_cast<size_t> (VemraBinaryData::logo_pngSize))
{
}

// A fresh decode for every editor: halving the alphas of an image that is shared (as a cached
// one would be) would dim the logo again in each editor opened after it.
OrvaneAudioProcessorEditor::OrvaneAudioProcessorEditor (OrvaneAudioProcessor& p,
                                                        const void* logoPng, size_t logoPngSize)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      logo (juce::ImageFileFormat::loadFrom (logoPng, logoPngSize))
{
    setLookAndFeel (&lookAndFeel);

    // JUCE writes through a null image's pixel data; an undecodable logo simply isn't drawn.
    if (logo.isValid())
        logo.multiplyAllAlphas (0.5f);

    startTimer (timerIntervalMs);
    setSize (340, 190);
}

// Detached first: the look-and-feel member is destroyed before the component base.
OrvaneAudioProcessorEditor::~OrvaneAudioProcessorEditor()
{
    setLookAndFeel (nullptr);
}

//==============================================================================
juce::String OrvaneAudioProcessorEditor::tempoText (juce::Optional<double> bpm)
{
    // One decimal place, so 120 BPM reads 120.0; with no position from the host, the panel shows
    // dashes.
    if (bpm.hasValue())
        return juce::String (*bpm, 1);

    return "---";
}

float OrvaneAudioProcessorEditor::flashLevelAt (double beatPhase) noexcept
{
    // The flash falls linearly: a phase of 0.075 gives 0.5, and from 0.15 on the band stays plain.
    if (beatPhase < flashWindow)
        return static_cast<float> (1.0 - beatPhase / flashWindow);

    return 0.0f;
}

//==============================================================================
void OrvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    const int width = getWidth();
    // 15 px margins on each side: a 340 px editor gives w = 310 and x = 15.
    const float w = static_cast<float> (width - 30);
    const float x = (static_cast<float> (width) - w) * 0.5f;
    const int wi = juce::roundToInt (w);
    const int hi = juce::roundToInt (w / boxAspect);

    // Both rectangles are kept for the mouse handlers; the top strip is the upper 40 % of the box,
    // 50 px of 125.
    statusBox = { x, 50.0f, static_cast<float> (wi), static_cast<float> (hi) };
    toggleArea = { x, 50.0f, static_cast<float> (wi),
                   static_cast<float> (static_cast<double> (statusBox.getHeight()) * 0.4) };

    // This call must follow the assignment of statusBox, whose edges the gradient takes. The cache
    // key is the rounded size, so the gradient is rebuilt only on a resize.
    updateGloss (wi, hi);

    const bool playing = processorRef.hostPlaying.get();
    const bool enabled = processorRef.linkEnabled.get();
    const auto statusColour = ! enabled ? linkOffColour
                                        : (playing ? linkPlayingColour : linkStoppedColour);

    g.setColour (statusColour);
    g.fillRoundedRectangle (statusBox, cornerSize);

    // The strip reaches 14 px under the band so only its top corners show rounded.
    g.setColour (toggleAreaHovered ? statusColour.interpolatedWith (juce::Colours::white, 0.07f)
                                   : statusColour);
    g.fillRoundedRectangle ({ toggleArea.getX(), toggleArea.getY(),
                              juce::jmax (0.0f, toggleArea.getWidth()),
                              juce::jmax (0.0f, toggleArea.getHeight() + 14.0f) },
                            cornerSize);

    // The logo sits in a 40 px square 8 px inside the box's right edge (x + w - 48 = 277 in a 340
    // px editor), scaled from the whole image.
    g.drawImage (logo, static_cast<int> (x + w - 48.0f), 56, 40, 40,
                 0, 0, logo.getWidth(), logo.getHeight());

    const double boxTop = statusBox.getY();
    const double boxHeight = statusBox.getHeight();
    // The beat band starts where the toggle strip ends, 40 % down the box, and its 30 % height
    // covers the strip's extra 14 px.
    const juce::Rectangle<float> band { statusBox.getX(),
                                        static_cast<float> (boxTop + boxHeight * 0.4),
                                        statusBox.getWidth(),
                                        static_cast<float> (boxHeight * 0.3) };
    auto bandColour = beatBandColour;

    // Only while playing: the band moves halfway towards white at half the flash strength, and
    // fades as flashLevel falls.
    if (playing && flashLevel > 0.0f)
        bandColour = bandColour.interpolatedWith (juce::Colours::white.withAlpha (flashLevel * 0.5f), 0.5f);

    juce::Path bandPath;
    bandPath.addRectangle (band);
    g.setColour (bandColour);
    g.fillPath (bandPath);

    // The text column starts 20 px in from the box, truncated to a whole pixel.
    const float tx = static_cast<float> (static_cast<int> (x + 20.0f));

    g.setColour (juce::Colours::white);
    g.setFont (25.0f);
    g.drawText ("Ableton Link", juce::Rectangle<float> (tx, 63.0f, 200.0f, 50.0f),
                juce::Justification::topLeft, true);

    g.setFont (14.0f);
    g.drawText (tempoText (processorRef.getLastPositionBpm()), juce::Rectangle<float> (tx, 108.0f, 80.0f, 23.0f),
                juce::Justification::centredLeft, true);

    auto& link = processorRef.linkBridge.link;
    // Passing a lambda means numPeers is only called while Link is enabled.
    g.drawText (statusText (enabled, [&link] { return link.numPeers(); }),
                juce::Rectangle<float> (tx, 145.0f, 200.0f, 22.0f),
                juce::Justification::centredLeft, true);

    // An editor too small for a box never built its gradient, and an empty one can't be drawn.
    if (glossCacheWidth > 0)
    {
        g.setGradientFill (gloss);
        g.fillRoundedRectangle (statusBox, cornerSize);
    }

    g.setColour (outlineColour);
    g.drawRoundedRectangle (statusBox, cornerSize, 2.0f);
}

void OrvaneAudioProcessorEditor::updateGloss (int width, int height)
{
    if (width < 1 || height < 1 || (width == glossCacheWidth && height == glossCacheHeight))
        return;

    gloss = juce::ColourGradient (glossTopColour, statusBox.getX(), statusBox.getY(),
                                  glossBottomColour, statusBox.getX(), statusBox.getBottom(),
                                  false);
    glossCacheWidth = width;
    glossCacheHeight = height;
}

//==============================================================================
void OrvaneAudioProcessorEditor::timerCallback()
{
    // The first tick after the processor restores its state repaints once, so restored settings
    // show even if nothing else changes.
    if (! repaintedAfterRestore && processorRef.stateRestored.get())
    {
        repaintedAfterRestore = true;
        repaint();
    }

    if (processorRef.linkEnabled.get())
    {
        const auto peers = static_cast<std::int32_t> (processorRef.linkBridge.link.numPeers());

        if (peers != lastPeerCount)
        {
            lastPeerCount = peers;
            repaint();
        }
    }
    else
    {
        // Reset to a value no peer count takes, so enabling Link again always repaints with the
        // fresh count.
        lastPeerCount = -1;
    }

    const bool playing = processorRef.hostPlaying.get();
    const double tempo = processorRef.hostTempo.get();

    if (playing)
    {
        flashLevel = flashLevelAt (processorRef.beatPhase.get());
        repaint();
    }
    else
    {
        flashLevel = 0.0f;
    }

    // A stop also lands here, so this repaint clears a flash left on the band.
    if (playing != lastHostPlaying || tempo != lastHostTempo)
    {
        lastHostPlaying = playing;
        lastHostTempo = tempo;
        repaint();
    }
}

//==============================================================================
bool OrvaneAudioProcessorEditor::isOverToggleArea (const juce::MouseEvent& e) const noexcept
{
    const auto px = static_cast<float> (e.x);
    const auto py = static_cast<float> (e.y);

    // Half-open test against the rectangle stored by the last paint. Before any paint that
    // rectangle is empty, so no point counts as over it.
    return px >= toggleArea.getX() && py >= toggleArea.getY()
        && px < toggleArea.getRight() && py < toggleArea.getBottom();
}

void OrvaneAudioProcessorEditor::updateHover (const juce::MouseEvent& e)
{
    const bool over = isOverToggleArea (e);

    // Repaints only when the hover state changes, not on every move within the same side of the
    // strip.
    if (over != toggleAreaHovered)
    {
        toggleAreaHovered = over;
        repaint();
    }
}

void OrvaneAudioProcessorEditor::mouseMove (const juce::MouseEvent& e)   { updateHover (e); }
void OrvaneAudioProcessorEditor::mouseEnter (const juce::MouseEvent& e)  { updateHover (e); }

void OrvaneAudioProcessorEditor::mouseExit (const juce::MouseEvent&)
{
    if (toggleAreaHovered)
    {
        toggleAreaHovered = false;
        repaint();
    }
}

void OrvaneAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    if (! isOverToggleArea (e))
        return;

    // Applied at once rather than at the processor's next one-second tick.
    processorRef.linkEnabled = ! processorRef.linkEnabled.get();
    processorRef.linkBridge.applyEnabled (processorRef.linkEnabled.get());
    repaint();
}
