/*
 * Checks what the plug-in editor draws, by rendering it into software images and comparing single
 * pixels, or whole panels, against colours worked out here. The helpers at the top rebuild the
 * expected gloss, beat-band flash and hover colours from their blend rules, so that each expected
 * colour is computed and not copied from a capture. Tests that depend on layout call render() once
 * first, because the editor sets its box and toggle-area rectangles only while it paints. The
 * parameterised suites cover every status colour, with and without hover, and the texts drawn for
 * each state.
 */
#include "EditorTestSupport.h"
#include "support/PixelAssertions.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace
{
    const juce::Colour background { 0xff282828 };
    const juce::Colour linkOff { 0xff555555 };
    const juce::Colour linkStopped { 0xff800080 };
    const juce::Colour linkPlaying { 0xff008214 };
    const juce::Colour band { 0xff323232 };
    const juce::Colour outline { 0xff646464 };

    // The sheen over the box at row y: white alpha 26 at the box's top (50) to black alpha 51
    // at its bottom (175), blended as premultiplied pixels are.
    juce::Colour glossAt (int y)
    {
        // t runs from 0 to 1 down the box's 125 rows and is sampled at the pixel centre. Row 112
        // gives t = (112.5 - 50) / 125 = 0.5, alpha = 38.5 and premultiplied white = 13.
        const double t = juce::jlimit (0.0, 1.0, (y + 0.5 - 50.0) / 125.0);
        const double alpha = 26.0 + (51.0 - 26.0) * t;
        const double premultipliedWhite = 26.0 * (1.0 - t);
        // juce::Colour holds unpremultiplied values, so the premultiplied white is divided by the
        // alpha. At row 112 this gives 13 * 255 / 38.5 = 86.1, which rounds to grey 86 with alpha
        // 39.
        const auto grey = (juce::uint8) std::lround (premultipliedWhite * 255.0 / alpha);
        return juce::Colour (grey, grey, grey, (juce::uint8) std::lround (alpha));
    }

    juce::Colour underGloss (juce::Colour c, int y)
    {
        return c.overlaidWith (glossAt (y));
    }

    juce::Colour flashBand (float flash)
    {
        // The band is blended halfway towards white whose alpha is flash * 0.5. Because the alpha
        // is interpolated as well, the result stays translucent even at flash 1, and the box shows
        // through it.
        return band.interpolatedWith (juce::Colours::white.withAlpha (flash * 0.5f), 0.5f);
    }

    juce::Colour hoverOf (juce::Colour c)
    {
        // A hovered strip is its status colour moved 7% towards white.
        return c.interpolatedWith (juce::Colours::white, 0.07f);
    }

    ::testing::AssertionResult colourNear (const juce::Image& image, int x, int y, juce::Colour expected,
                                           int tolerance = 2)
    {
        // The default tolerance of 2 absorbs rounding in the gradient. Callers pass 0 where a flat
        // fill must match exactly.
        return pixelNear (image, x, y, expected, tolerance);
    }

    // Points where one region alone decides the colour, away from text, logo and edges.
    constexpr int stripX = 250, stripY = 75;          // top strip (hover target)
    constexpr int bandX = 250, bandY = 120;           // beat band over the box
    constexpr int bandOverStripY = 105;               // beat band over the strip's extension
    constexpr int lowerX = 300, lowerY = 155;         // box below the band
}

//==============================================================================
TEST (EditorTexts, StatusTextByPeerCount)
{
    struct Case { bool enabled; int peers; const char* text; };
    // Disabled wins over any peer count. Singular and plural are chosen by the count, so 1 gives
    // "1 Link" and 2 gives "2 Links".
    const Case cases[] = { { false, 0, "Disabled" }, { false, 5, "Disabled" }, { true, 0, "Waiting for Links" },
                           { true, 1, "1 Link" }, { true, 2, "2 Links" }, { true, 12, "12 Links" } };

    for (const auto& c : cases)
    {
        int reads = 0;
        // The peer count arrives through a callback so the test can count how often it is read.
        const auto text = OrvaneAudioProcessorEditor::statusText (c.enabled, [&] { ++reads; return (size_t) c.peers; });

        EXPECT_EQ (text, c.text) << c.enabled << " " << c.peers;
        EXPECT_EQ (reads, c.enabled ? 1 : 0) << "peer count is read only while Link is on";
    }
}

TEST (EditorTexts, TempoTextHasOneDecimalOrDashes)
{
    // An empty tempo shows as dashes instead of a number.
    EXPECT_EQ (OrvaneAudioProcessorEditor::tempoText ({}), "---");
    EXPECT_EQ (OrvaneAudioProcessorEditor::tempoText (120.0), "120.0");
    // One decimal, rounded: 98.76 becomes 98.8 and 60.04 becomes 60.0.
    EXPECT_EQ (OrvaneAudioProcessorEditor::tempoText (98.76), "98.8");
    EXPECT_EQ (OrvaneAudioProcessorEditor::tempoText (60.04), "60.0");
}

//==============================================================================
TEST_F (EditorTest, ConstructionSizeTimerAndLookAndFeel)
{
    EXPECT_EQ (editor->getWidth(), 340);
    EXPECT_EQ (editor->getHeight(), 190);
    EXPECT_TRUE (editor->isTimerRunning());
    // A 40 ms interval gives 25 ticks a second.
    EXPECT_EQ (editor->getTimerInterval(), 40);
    EXPECT_FALSE (editor->isResizable());
    // There are no child components, so everything on the panel is painted by the editor itself.
    EXPECT_EQ (editor->getNumChildComponents(), 0);

    auto* lnf = dynamic_cast<IosLookAndFeel*> (&editor->getLookAndFeel());
    ASSERT_NE (lnf, nullptr);

    // Widgets placed in the editor take the editor's style.
    juce::TextButton button;
    editor->addAndMakeVisible (button);
    EXPECT_EQ (&button.getLookAndFeel(), lnf);
    EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xff2d5bc1));
    editor->removeChildComponent (&button);
}

TEST_F (EditorTest, PaintSetsTheBoxGeometry)
{
    // The rectangles stay empty until the first paint, because paint is what lays them out.
    EXPECT_TRUE (EditorAccess::statusBox (*editor).isEmpty());
    EXPECT_TRUE (EditorAccess::toggleArea (*editor).isEmpty());

    render();

    // The box keeps a 15 px margin on each side, so 340 - 2 * 15 = 310 wide. Its height is 310 /
    // 2.4745166 = 125.3, which rounds to 125. The toggle area is the top 50 px of the box.
    EXPECT_EQ (EditorAccess::statusBox (*editor), juce::Rectangle<float> (15.0f, 50.0f, 310.0f, 125.0f));
    EXPECT_EQ (EditorAccess::toggleArea (*editor), juce::Rectangle<float> (15.0f, 50.0f, 310.0f, 50.0f));
}

TEST_F (EditorTest, GlossIsBuiltOnTheFirstPaintAndOnlyRebuiltForANewSize)
{
    render();

    auto& gloss = EditorAccess::gloss (*editor);
    ASSERT_EQ (gloss.getNumColours(), 2);
    EXPECT_EQ (gloss.getColour (0), juce::Colour (0x1affffff));
    EXPECT_EQ (gloss.getColour (1), juce::Colour (0x33000000));
    EXPECT_EQ (gloss.getColourPosition (0), 0.0);
    EXPECT_EQ (gloss.getColourPosition (1), 1.0);
    EXPECT_EQ (gloss.point1, juce::Point<float> (15.0f, 50.0f));
    EXPECT_EQ (gloss.point2, juce::Point<float> (15.0f, 175.0f));
    EXPECT_FALSE (gloss.isRadial);
    // The cache remembers the rounded box size that the gradient was built for.
    EXPECT_EQ (EditorAccess::glossCacheSize (*editor), juce::Point<int> (310, 125));

    // A marker gradient survives a paint at the same size...
    gloss = juce::ColourGradient (juce::Colours::red, 0.0f, 0.0f, juce::Colours::blue, 0.0f, 1.0f, false);
    render();
    // The marker surviving shows that a paint at the same size reuses the cached gradient.
    EXPECT_EQ (gloss.getColour (0), juce::Colours::red);

    // ...and is replaced when the box's rounded size changes: 370 / 2.4745166 = 149.5 -> 150.
    editor->setSize (400, 190);
    render();
    EXPECT_EQ (gloss.getColour (0), juce::Colour (0x1affffff));
    // The gradient ends at 50 + 150 = 200, below the 190 px editor, because the box height follows
    // the width alone.
    EXPECT_EQ (gloss.point2, juce::Point<float> (15.0f, 200.0f));
    EXPECT_EQ (EditorAccess::glossCacheSize (*editor), juce::Point<int> (370, 150));
}

TEST_F (EditorTest, TooSmallForABoxStillPaintsWithoutAGradient)
{
    // Below 31 px the box's width is zero or negative; a negative one still covers pixels.
    for (auto [w, h] : { std::pair { 10, 10 }, { 20, 190 }, { 30, 190 }, { 31, 190 } })
    {
        editor->setSize (w, h);
        const auto image = render();

        EXPECT_EQ (EditorAccess::glossCacheSize (*editor), juce::Point<int> (0, 0)) << w;
        // The background fill still happens with no usable box.
        EXPECT_TRUE (colourNear (image, 0, 0, background, 0)) << w;
    }
}

//==============================================================================
// Colours of every region for each status, hovered or not.
struct StatusCase
{
    bool linkEnabled;
    bool playing;
    bool hovered;
    juce::Colour status;
};

class EditorStatusPaint : public EditorTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P (EditorStatusPaint, RegionsHaveTheirColours)
{
    const auto c = GetParam();
    // With Link off the status colour is the disabled one whether or not the host plays.
    processor.linkEnabled = c.linkEnabled;
    // Phase 0.5 is past the flash, so the tick leaves a flash level of 0 and the band is plain.
    setPlaying (c.playing, 0.5);
    editor->timerCallback();
    ASSERT_EQ (EditorAccess::flashLevel (*editor), 0.0f);

    // Hover tests need the toggle area, which stays empty until this paint.
    render();   // lays out the hover target
    if (c.hovered)
        editor->mouseMove (mouseAt (stripX, stripY));
    ASSERT_EQ (EditorAccess::hovered (*editor), c.hovered);

    const auto image = render();
    const auto strip = c.hovered ? hoverOf (c.status) : c.status;

    // Corners and margins outside the box stay the exact background colour.
    for (auto [x, y] : { std::pair { 5, 5 }, { 330, 185 }, { 5, 120 }, { 335, 45 } })
        EXPECT_TRUE (colourNear (image, x, y, background, 0));

    EXPECT_TRUE (colourNear (image, stripX, stripY, underGloss (strip, stripY)));
    // The point (30, 90) lies in the strip near its left end, clear of the texts.
    EXPECT_TRUE (colourNear (image, 30, 90, underGloss (strip, 90)));
    EXPECT_TRUE (colourNear (image, bandX, bandY, underGloss (band, bandY)));
    EXPECT_TRUE (colourNear (image, bandX, bandOverStripY, underGloss (band, bandOverStripY)));
    // Below the band the box shows the status colour itself, never the hover tint.
    EXPECT_TRUE (colourNear (image, lowerX, lowerY, underGloss (c.status, lowerY)));
    EXPECT_TRUE (colourNear (image, 30, 170, underGloss (c.status, 170)));

    // The outline is drawn last, 2 px centred on the box's edge.
    for (auto [x, y] : { std::pair { 170, 49 }, { 170, 50 }, { 170, 174 }, { 170, 175 },
                         { 14, 120 }, { 15, 120 }, { 324, 120 }, { 325, 120 } })
        EXPECT_TRUE (colourNear (image, x, y, outline, 0));

    // One pixel beyond the 2 px outline is background again.
    EXPECT_TRUE (colourNear (image, 12, 120, background, 0));
    EXPECT_TRUE (colourNear (image, 170, 47, background, 0));
}

INSTANTIATE_TEST_SUITE_P (Statuses, EditorStatusPaint, ::testing::Values (
    StatusCase { false, false, false, linkOff },
    StatusCase { false, true, false, linkOff },
    StatusCase { false, true, true, linkOff },
    StatusCase { true, false, false, linkStopped },
    StatusCase { true, false, true, linkStopped },
    StatusCase { true, true, false, linkPlaying },
    StatusCase { true, true, true, linkPlaying }));

//==============================================================================
// The texts as drawn, whole panel against a reference rendering of the expected texts.
struct TextCase
{
    const char* name;
    bool linkEnabled;
    juce::Optional<double> bpm;
    bool playing;
    const char* tempo;
    const char* status;
};

// Prints the case by its name in test output.
void PrintTo (const TextCase& c, std::ostream* os) { *os << c.name; }

class EditorTextPaint : public EditorTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P (EditorTextPaint, TextsAreDrawnInTheirRectangles)
{
    const auto c = GetParam();
    processor.linkEnabled = c.linkEnabled;
    // An absent tempo is stored as NaN, which the off case expects to show as dashes.
    processor.lastPositionBpm = c.bpm.orFallback (std::numeric_limits<double>::quiet_NaN());
    // Phase 0 gives a full flash while playing, so the playing case draws its text over a lit
    // band.
    setPlaying (c.playing, 0.0);
    editor->timerCallback();

    EXPECT_TRUE (showsTexts (c.tempo, c.status));
}

INSTANTIATE_TEST_SUITE_P (Texts, EditorTextPaint, ::testing::Values (
    TextCase { "on_stopped_120", true, 120.0, false, "120.0", "Waiting for Links" },
    TextCase { "off_without_tempo", false, {}, false, "---", "Disabled" },
    // Over a flashing band, rounded to one decimal.
    TextCase { "playing_98_76", true, 98.76, true, "98.8", "Waiting for Links" },
    // Wider than the tempo's 80 px: cut short with an ellipsis.
    TextCase { "tempo_too_wide", true, 1.0e12, false, "1000000000000.0", "Waiting for Links" }),
    [] (const ::testing::TestParamInfo<TextCase>& param) { return std::string (param.param.name); });

//==============================================================================
TEST_F (EditorTest, BeatBandFlashesWhilePlaying)
{
    struct Case { double phase; bool hovered; };

    // Under the linear fall, phase 0.1 still gives a flash of 1 - 0.1 / 0.15 = 0.333, so every
    // case has a visible flash.
    for (const auto& c : { Case { 0.0, false }, Case { 0.0, true }, Case { 0.075, false }, Case { 0.1, true } })
    {
        setPlaying (true, c.phase);
        editor->timerCallback();
        const float flash = EditorAccess::flashLevel (*editor);
        ASSERT_GT (flash, 0.0f);

        render();
        // The point (5, 5) lies outside the strip, so the hover flag ends up false.
        editor->mouseMove (mouseAt (c.hovered ? stripX : 5, c.hovered ? stripY : 5));
        const auto image = render();

        // The flashing band is translucent: the box shows through it, and the strip's
        // (possibly lightened) extension shows through its upper 14 px.
        const auto strip = c.hovered ? hoverOf (linkPlaying) : linkPlaying;
        const auto lit = flashBand (flash);
        EXPECT_LT (lit.getAlpha(), 255);
        EXPECT_TRUE (colourNear (image, bandX, bandY, underGloss (linkPlaying.overlaidWith (lit), bandY))) << c.phase;
        EXPECT_TRUE (colourNear (image, bandX, bandOverStripY,
                                 underGloss (strip.overlaidWith (lit), bandOverStripY))) << c.phase;
        // The tolerance is widened to 4 so that a near-plain band still fails, which proves the
        // flash actually shows.
        EXPECT_FALSE (colourNear (image, bandX, bandY, underGloss (band, bandY), 4)) << c.phase;
    }
}

TEST_F (EditorTest, BeatBandIsPlainWhenStoppedDespiteAStaleFlash)
{
    setPlaying (true, 0.0);
    editor->timerCallback();
    ASSERT_EQ (EditorAccess::flashLevel (*editor), 1.0f);

    // The transport stops after the tick: the stale flash level must not show.
    processor.hostPlaying = false;
    // No tick runs between the stop and this paint, so the paint itself must decide whether the
    // transport is playing.
    const auto image = render();

    EXPECT_TRUE (colourNear (image, bandX, bandY, underGloss (band, bandY)));
    EXPECT_TRUE (colourNear (image, lowerX, lowerY, underGloss (linkStopped, lowerY)));
}

TEST_F (EditorTest, ClickedOffShowsDisabledColourOnTheNextPaint)
{
    render();
    // A press inside the strip switches Link off in the processor.
    editor->mouseDown (mouseAt (stripX, stripY));
    ASSERT_FALSE (processor.linkEnabled);

    const auto image = render();
    EXPECT_TRUE (colourNear (image, lowerX, lowerY, underGloss (linkOff, lowerY)));
}
