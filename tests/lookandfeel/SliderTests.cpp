/*
 * Checks IosLookAndFeel's slider layout and painting against fixed numbers. A table of sizes and
 * text-box positions gives the rectangles and thumb radius that the look-and-feel must compute.
 * The rendered linear, vertical, bar and rotary sliders are then sampled at chosen pixels. Each
 * test attaches one IosLookAndFeel to the slider or to its parent, and sets colours, range and
 * value. It then renders and compares the pixels, and detaches the look-and-feel before the
 * component is destroyed.
 */
#include "LookAndFeelTestSupport.h"

using namespace lnftest;

namespace
{
using Style = juce::Slider::SliderStyle;
using TextBox = juce::Slider::TextEntryBoxPosition;

TEST (IosSlider, LayoutAndThumbRadius)
{
    // One layout expectation: the text box's requested size, the slider's size, and what
    // getSliderThumbRadius and getSliderLayout must return for them.
    struct Case
    {
        const char* name;
        Style style;
        TextBox textBox;
        int boxWidth, boxHeight, width, height;
        // An empty text rectangle means no text box. The bar rows expect the track inset by 1 on
        // every side and the text box covering the whole slider. For the rotary with the box
        // below, 80 x 80 splits into an 80 x 60 slider and a 40 x 20 box centred at (20, 60).
        juce::Rectangle<int> track, text;
        // Expected radius is 12 for the 24- and 100-high horizontal rows, so a taller slider does
        // not enlarge it. It is 2 when only 5 high, 8 for the 16-wide rotary, 10 for a 20-high bar
        // and 0 for the 1-wide vertical bar.
        int thumbRadius;
    };

    // 200 x 24 with no text box gives a track inset 12 at each end, 200 - 24 = 176 wide, and 5
    // high gives 200 - 4 = 196. A left box of 80 in a 100-wide slider is cut to 100 - 30 = 70 and
    // centred at (30 - 20) / 2 = 5. The track then starts at 70 + 12 = 82 with 100 - 70 - 24 = 6
    // left. Sizes that would go negative come out as 0, as in the 20-wide and the 10-high rows.
    const Case cases[] = {
        { "horizontal, no text box", Style::LinearHorizontal, TextBox::NoTextBox, 80, 20, 200, 24, { 12, 0, 176, 24 }, {}, 12 },
        { "horizontal, 100 high", Style::LinearHorizontal, TextBox::NoTextBox, 80, 20, 200, 100, { 12, 0, 176, 100 }, {}, 12 },
        { "horizontal, 5 high", Style::LinearHorizontal, TextBox::NoTextBox, 80, 20, 200, 5, { 2, 0, 196, 5 }, {}, 2 },
        { "text box left, cut to W - 30", Style::LinearHorizontal, TextBox::TextBoxLeft, 80, 20, 100, 30, { 82, 0, 6, 30 }, { 0, 5, 70, 20 }, 12 },
        { "text box right", Style::LinearHorizontal, TextBox::TextBoxRight, 40, 20, 200, 30, { 12, 0, 136, 30 }, { 160, 5, 40, 20 }, 12 },
        { "text box left, narrower than 30", Style::LinearHorizontal, TextBox::TextBoxLeft, 40, 20, 20, 30, { 12, 0, 0, 30 }, { 0, 5, 0, 20 }, 12 },
        { "text box below, cut to H - 15", Style::LinearVertical, TextBox::TextBoxBelow, 40, 20, 60, 30, { 0, 12, 60, 0 }, { 10, 15, 40, 15 }, 12 },
        { "text box above, lower than 15", Style::LinearVertical, TextBox::TextBoxAbove, 40, 20, 60, 10, { 0, 12, 60, 0 }, { 10, 0, 40, 0 }, 12 },
        { "bar, text box", Style::LinearBar, TextBox::TextBoxLeft, 40, 20, 100, 20, { 1, 1, 98, 18 }, { 0, 0, 100, 20 }, 10 },
        { "bar, no text box", Style::LinearBar, TextBox::NoTextBox, 40, 20, 100, 20, { 1, 1, 98, 18 }, {}, 10 },
        { "vertical bar, 1 wide", Style::LinearBarVertical, TextBox::TextBoxAbove, 40, 20, 1, 50, { 1, 1, 0, 48 }, { 0, 0, 1, 50 }, 0 },
        { "rotary uses W", Style::RotaryHorizontalVerticalDrag, TextBox::NoTextBox, 40, 20, 16, 100, { 0, 0, 16, 100 }, {}, 8 },
        { "rotary, text box below", Style::Rotary, TextBox::TextBoxBelow, 40, 20, 80, 80, { 0, 0, 80, 60 }, { 20, 60, 40, 20 }, 12 },
    };

    IosLookAndFeel lf;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Slider slider (c.style, c.textBox);
        slider.setLookAndFeel (&lf);
        // setTextBoxStyle gives the box size that the layout has to fit or cut; the position is
        // passed again to match the constructor.
        slider.setTextBoxStyle (c.textBox, false, c.boxWidth, c.boxHeight);
        slider.setBounds (0, 0, c.width, c.height);

        // Both values are queried straight from lf without painting, so only the bounds set above
        // feed them.
        EXPECT_EQ (lf.getSliderThumbRadius (slider), c.thumbRadius);
        const auto layout = lf.getSliderLayout (slider);
        EXPECT_EQ (layout.sliderBounds, c.track);
        EXPECT_EQ (layout.textBoxBounds, c.text);

        // Detached before the slider goes out of scope at the end of the iteration.
        slider.setLookAndFeel (nullptr);
    }
}

// Runs once enabled and once disabled with the same expectations, so disabling must not change the
// track or thumb colours. The slider takes the look-and-feel from its parent, not directly.
TEST (IosSlider, LinearTrackAndThumb)
{
    IosLookAndFeel lf;
    // Only thumb is set on the slider; background and value are the colours the look-and-feel is
    // expected to use for the unfilled and the filled track.
    const juce::Colour thumb (0xffff8000), background (0xff121212), value (0xff202020);

    for (bool enabled : { true, false })
    {
        SCOPED_TRACE (enabled ? "enabled" : "disabled");
        juce::Component parent;
        juce::Slider slider (Style::LinearHorizontal, TextBox::NoTextBox);
        parent.setLookAndFeel (&lf);
        parent.setBounds (0, 0, 200, 24);
        parent.addAndMakeVisible (slider);
        slider.setBounds (0, 0, 200, 24);
        slider.setColour (juce::Slider::thumbColourId, thumb);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.5);
        slider.setEnabled (enabled);

        // Track area (12, 0, 176, 24): value 0.5 sits at x = 100.
        const auto image = render (slider);
        EXPECT_TRUE (pixelIs (image, 100, 12, thumb, 0));
        EXPECT_TRUE (pixelIs (image, 100, 4, value, 0)) << "above the 12-wide thumb";
        EXPECT_TRUE (pixelIs (image, 50, 12, value, 0));
        EXPECT_TRUE (pixelIs (image, 12, 0, value, 0)) << "24-thick stroke fills the whole height";
        // Right of the thumb, at x 150 and at 187 near the track's end, the unfilled track colour
        // shows.
        EXPECT_TRUE (pixelIs (image, 150, 12, background, 0));
        EXPECT_TRUE (pixelIs (image, 187, 23, background, 0));
        EXPECT_TRUE (pixelIs (image, 198, 12, background, 0)) << "rounded cap reaches the edge";
        EXPECT_TRUE (isBackdrop (image, 0, 0)) << "rounded cap leaves the corner";
        EXPECT_TRUE (isBackdrop (image, 199, 23));

        parent.setLookAndFeel (nullptr);
    }
}

TEST (IosSlider, VerticalTrackIsAsThickAsTheSliderIsHigh)
{
    IosLookAndFeel lf;
    juce::Slider slider (Style::LinearVertical, TextBox::NoTextBox);
    slider.setLookAndFeel (&lf);
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffff8000));
    slider.setRange (0.0, 1.0);
    slider.setValue (0.5);
    slider.setBounds (0, 0, 24, 90);

    // Track (12, 78) to (12, 12), value point (12, 45), strokes 90 thick: the round caps cover the
    // whole slider. (0, 0) lies just beyond the value track's cap, (0, 5) inside it.
    const auto image = render (slider);
    EXPECT_TRUE (pixelIs (image, 0, 0, juce::Colour (0xff121212), 0));
    EXPECT_TRUE (pixelIs (image, 0, 5, juce::Colour (0xff202020), 0));
    // (23, 89) is about 16 px from the value track's bottom end at (12, 78), well inside its 45-px
    // cap.
    EXPECT_TRUE (pixelIs (image, 23, 89, juce::Colour (0xff202020)));
    EXPECT_TRUE (pixelIs (image, 12, 45, juce::Colour (0xffff8000), 0)) << "thumb";
    slider.setLookAndFeel (nullptr);
}

TEST (IosSlider, BarFillsToValue)
{
    IosLookAndFeel lf;
    const juce::Colour track (0xff30c030), outline (0xffff0000);

    struct Case
    {
        const char* name;
        Style style;
        TextBox textBox;
        juce::Point<int> filled, empty;
        bool outlined;
    };

    // At value 0.5 in a 100 x 20 bar the horizontal fill covers (20, 10) and leaves (80, 10)
    // empty. The vertical fill covers y 15 and leaves y 5 empty. Only the bar without a text box
    // is expected to draw the outline colour at its right edge.
    const Case cases[] = {
        { "horizontal, text box", Style::LinearBar, TextBox::TextBoxLeft, { 20, 10 }, { 80, 10 }, false },
        { "horizontal, no text box", Style::LinearBar, TextBox::NoTextBox, { 20, 10 }, { 80, 10 }, true },
        { "vertical", Style::LinearBarVertical, TextBox::TextBoxLeft, { 50, 15 }, { 50, 5 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Slider slider (c.style, c.textBox);
        slider.setLookAndFeel (&lf);
        slider.setColour (juce::Slider::trackColourId, track);
        slider.setColour (juce::Slider::textBoxOutlineColourId, outline);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.5);
        slider.setBounds (0, 0, 100, 20);

        // Painted straight through slider.paint into a 100 x 20 image, with no parent component.
        const auto image = draw (100, 20, [&] (juce::Graphics& g) { slider.paint (g); });
        EXPECT_TRUE (pixelIs (image, c.filled.x, c.filled.y, track, 0));
        EXPECT_TRUE (isBackdrop (image, c.empty.x, c.empty.y));
        // Exact colour equality, so this is true only where the outline itself lands.
        EXPECT_EQ (image.getPixelAt (99, 10) == outline, c.outlined);

        slider.setLookAndFeel (nullptr);
    }
}

TEST (IosSlider, RotaryArcsAndThumb)
{
    IosLookAndFeel lf;
    const juce::Colour fill (0xff00ff00), outline (0xff0000ff), thumb (0xffffff00);

    // 40 x 40: radius 10, line 5, arc radius 7.5 around (20, 20); value 0.5 puts the thumb on top.
    for (bool enabled : { true, false })
    {
        SCOPED_TRACE (enabled ? "enabled" : "disabled");
        juce::Slider slider (Style::Rotary, TextBox::NoTextBox);
        slider.setLookAndFeel (&lf);
        slider.setColour (juce::Slider::rotarySliderFillColourId, fill);
        slider.setColour (juce::Slider::rotarySliderOutlineColourId, outline);
        slider.setColour (juce::Slider::thumbColourId, thumb);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.5);
        slider.setBounds (0, 0, 40, 40);
        slider.setEnabled (enabled);

        const auto image = render (slider);
        // When disabled, the value arc takes the outline colour, so the left side then matches the
        // background arc.
        EXPECT_TRUE (pixelIs (image, 12, 20, enabled ? fill : outline, 0)) << "left: value arc";
        EXPECT_TRUE (pixelIs (image, 27, 20, outline, 0)) << "right: background arc only";
        EXPECT_TRUE (pixelIs (image, 20, 12, thumb, 0)) << "thumb, 10 wide, drawn when disabled too";
        EXPECT_TRUE (isBackdrop (image, 20, 20)) << "hollow centre";
        EXPECT_TRUE (isBackdrop (image, 5, 20)) << "bounds inset by 10";

        slider.setLookAndFeel (nullptr);
    }

    // At 20 x 20, the inset of 10 on each side leaves 20 - 2 * 10 = 0 to draw in, so no pixel may
    // change.
    juce::Slider tiny (Style::Rotary, TextBox::NoTextBox);
    tiny.setLookAndFeel (&lf);
    tiny.setBounds (0, 0, 20, 20);
    EXPECT_EQ (countChanged (render (tiny), { 0, 0, 20, 20 }), 0) << "nothing left to draw";
    tiny.setLookAndFeel (nullptr);
}
} // namespace
