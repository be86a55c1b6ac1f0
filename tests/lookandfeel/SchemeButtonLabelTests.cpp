/*
 * Tests the iOS-style look-and-feel's colour scheme and size constants, and how it draws text
 * buttons, tick boxes, labels and text editors. Colour checks read values through findColour and
 * compare them with literals or with a default juce::LookAndFeel_V4. Drawing checks either render
 * a configured component or call one drawing method into an image, then check pixels, count pixels
 * that differ from a fill, or compare against a reference rendering. The look-and-feel always
 * outlives the components that use it, and each component it was set on is reset before the test
 * ends.
 */
#include "LookAndFeelTestSupport.h"

using namespace lnftest;

namespace
{
// Pairs a colour id with the ARGB value that findColour must return for it.
struct ColourCase
{
    int id;
    juce::uint32 argb;
};

TEST (IosScheme, EightColoursReplacedOthersFromDarkScheme)
{
    IosLookAndFeel lf;

    // The popup text and background values swap roles when an item is highlighted: highlighted
    // text takes the background value and the highlighted background takes the text value.
    const ColourCase replaced[] = {
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffdcdcdc },
        { juce::PopupMenu::highlightedTextColourId, 0xe6353535 },
        { juce::PopupMenu::backgroundColourId, 0xe6353535 },
        { juce::PopupMenu::textColourId, 0xffdcdcdc },
        { juce::TextButton::buttonOnColourId, 0xff2d5bc1 },
        { juce::TextEditor::highlightColourId, 0xff555555 },
        { juce::TextEditor::highlightedTextColourId, 0xffffffff },
        { juce::TextEditor::textColourId, 0xffffffff },
    };

    for (const auto& c : replaced)
        EXPECT_EQ (lf.findColour (c.id).getARGB(), c.argb) << "colour id 0x" << juce::String::toHexString (c.id);

    // Everything else is the V4 dark scheme.
    juce::LookAndFeel_V4 dark;
    // A default LookAndFeel_V4 uses its dark colour scheme, so it serves as the reference for
    // every id the look-and-feel does not replace.
    const int others[] = { juce::TextButton::buttonColourId, juce::TextButton::textColourOffId,
                           juce::TextButton::textColourOnId, juce::Label::textColourId,
                           juce::Label::backgroundColourId, juce::Label::outlineColourId,
                           juce::ComboBox::textColourId, juce::ComboBox::backgroundColourId,
                           juce::Slider::thumbColourId, juce::Slider::trackColourId,
                           juce::Slider::rotarySliderFillColourId, juce::Slider::rotarySliderOutlineColourId,
                           juce::TextEditor::backgroundColourId, juce::ToggleButton::tickColourId,
                           juce::ToggleButton::tickDisabledColourId, juce::ResizableWindow::backgroundColourId,
                           juce::TableHeaderComponent::backgroundColourId,
                           juce::TableHeaderComponent::highlightColourId };

    for (auto id : others)
        EXPECT_EQ (lf.findColour (id), dark.findColour (id)) << "colour id 0x" << juce::String::toHexString (id);

    EXPECT_EQ (lf.findColour (juce::TextButton::buttonColourId).getARGB(), 0xff263238u);
    // These public members feed the other tests: 7 is the button and popup corner radius and 14
    // the text height that fonts are capped or fixed to.
    EXPECT_EQ (lf.cornerSize, 7);
    EXPECT_EQ (lf.comboBoxCornerSize, -1);
    EXPECT_EQ (lf.fontHeight, 14);
}

TEST (IosScheme, TextButtonFontIsAlwaysFontHeight)
{
    IosLookAndFeel lf;
    juce::TextButton button ("b");

    for (int height : { 10, 14, 24, 100 })
    {
        // Button heights from 10 to 100 px all get the same 14-px, non-bold font.
        const auto font = lf.getTextButtonFont (button, height);
        EXPECT_FLOAT_EQ (font.getHeight(), 14.0f) << "button height " << height;
        EXPECT_FALSE (font.isBold());
    }
}

//==============================================================================
struct ButtonCase
{
    const char* name;
    bool toggled;
    // A mask of juce::Button::ConnectedOn* flags; each connected edge is expected to square both
    // corners on it.
    int connectedEdges;
    juce::uint32 expectedFill;
    // Filled points must show expectedFill; untouched points must still be bare backdrop.
    std::vector<juce::Point<int>> filled, untouched;
};

TEST (IosButtons, TextButtonBackgroundShapes)
{
    // Button 60 x 24, corner radius 7: pixel (1, 1) lies wholly outside a rounded corner.
    const ButtonCase cases[] = {
        { "off", false, 0, 0xff263238, { { 30, 12 }, { 30, 0 }, { 0, 12 }, { 59, 12 }, { 30, 23 } },
          { { 0, 0 }, { 1, 1 }, { 58, 1 }, { 1, 22 }, { 58, 22 } } },
        { "on", true, 0, 0xff2d5bc1, { { 30, 12 } }, { { 1, 1 }, { 58, 22 } } },
        { "connected left", false, juce::Button::ConnectedOnLeft, 0xff263238,
          { { 0, 0 }, { 0, 23 }, { 30, 12 } }, { { 58, 1 }, { 58, 22 } } },
        { "connected top", false, juce::Button::ConnectedOnTop, 0xff263238,
          { { 0, 0 }, { 59, 0 } }, { { 1, 22 }, { 58, 22 } } },
        { "connected all round", false,
          juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight | juce::Button::ConnectedOnTop
              | juce::Button::ConnectedOnBottom,
          0xff263238, { { 0, 0 }, { 59, 0 }, { 0, 23 }, { 59, 23 } }, {} },
    };

    IosLookAndFeel lf;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextButton button;
        button.setLookAndFeel (&lf);
        button.setBounds (0, 0, 60, 24);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        // Connecting the left edge, for example, fills (0, 0) and (0, 23) but leaves the right
        // corners round.
        button.setConnectedEdges (c.connectedEdges);

        const auto image = render (button);

        for (auto p : c.filled)
            EXPECT_TRUE (pixelIs (image, p.x, p.y, juce::Colour (c.expectedFill)));

        for (auto p : c.untouched)
            EXPECT_TRUE (isBackdrop (image, p.x, p.y)) << "at " << p.toString();

        button.setLookAndFeel (nullptr);
    }
}

TEST (IosButtons, BackgroundIgnoresHighlightAndDownFlags)
{
    IosLookAndFeel lf;
    juce::TextButton button;
    button.setBounds (0, 0, 50, 20);

    // Draws the background with a fixed colour straight into an image, so only the two flags vary
    // between calls.
    const auto paintWith = [&] (bool highlighted, bool down)
    {
        return draw (50, 20, [&] (juce::Graphics& g)
                     { lf.drawButtonBackground (g, button, juce::Colour (0xff336699), highlighted, down); });
    };

    const auto reference = paintWith (false, false);
    EXPECT_TRUE (pixelIs (reference, 25, 0, juce::Colour (0xff336699), 0)) << "no outline on the edge";

    // Every highlight and down combination must match the plain rendering pixel for pixel;
    // ASSERT_EQ stops at the first difference.
    for (auto [highlighted, down] : { std::pair { true, false }, { false, true }, { true, true } })
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ (paintWith (highlighted, down).getPixelAt (x, y), reference.getPixelAt (x, y));
}

//==============================================================================
TEST (IosButtons, TickBoxOutlineAndTick)
{
    IosLookAndFeel lf;
    juce::ToggleButton toggle;
    toggle.setLookAndFeel (&lf);
    // Both colours are read through the toggle, so they come from the attached look-and-feel: the
    // outline uses the tick-disabled colour, the tick the tick colour.
    const auto outline = toggle.findColour (juce::ToggleButton::tickDisabledColourId);
    const auto tick = toggle.findColour (juce::ToggleButton::tickColourId);

    // Box at half-pixel coordinates so that the 1-pixel outline covers whole pixels.
    for (bool ticked : { false, true })
    {
        SCOPED_TRACE (ticked ? "ticked" : "unticked");
        const auto image = draw (30, 30, [&] (juce::Graphics& g)
                                 { lf.drawTickBox (g, toggle, 2.5f, 2.5f, 20.0f, 20.0f, ticked, true, false, false); });

        // The box runs from 2.5 to 22.5, so a 1-px outline centred there covers exactly pixel rows
        // and columns 2 and 22.
        EXPECT_TRUE (pixelIs (image, 12, 2, over (outline)));
        EXPECT_TRUE (pixelIs (image, 2, 12, over (outline)));
        EXPECT_TRUE (pixelIs (image, 22, 12, over (outline)));
        EXPECT_TRUE (isBackdrop (image, 25, 12)) << "nothing outside the box";

        // Between the outline and the inset tick area nothing is drawn.
        EXPECT_EQ (countChanged (image, { 4, 4, 17, 3 }), 0);
        // Strips inside the outline along the top and left (4..6) stay empty, which shows the tick
        // area is inset from the box.
        EXPECT_EQ (countChanged (image, { 4, 4, 2, 17 }), 0);

        // This rectangle lies inside the inset tick area; a ticked box must put more than 10
        // pixels of tick colour there.
        const auto inner = juce::Rectangle<int> (7, 8, 11, 9);
        int tickPixels = 0;

        for (int y = inner.getY(); y < inner.getBottom(); ++y)
            for (int x = inner.getX(); x < inner.getRight(); ++x)
                if (pixelIs (image, x, y, over (tick)))
                    ++tickPixels;

        if (ticked)
            EXPECT_GT (tickPixels, 10);
        else
            EXPECT_EQ (countChanged (image, { 4, 4, 17, 17 }), 0);
    }

    toggle.setLookAndFeel (nullptr);
}

//==============================================================================
struct LabelCase
{
    const char* name;
    int width;
    bool enabled;
    bool editing;
    bool expectText;
    float alpha;
};

TEST (IosLabels, BackgroundTextAndOutline)
{
    const juce::Colour background (0xff102030), text (0xffffffff), outline (0xffff0000);

    // A disabled label draws at half alpha, a label 14 px wide is too narrow for any text, and a
    // label being edited hides its own text.
    const LabelCase cases[] = {
        { "enabled", 120, true, false, true, 1.0f },
        { "disabled", 120, false, false, true, 0.5f },
        { "narrow", 14, true, false, false, 1.0f },
        { "being edited", 120, true, true, false, 1.0f },
    };

    IosLookAndFeel lf;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component parent;
        juce::Label label ("label", "IIII");
        parent.setLookAndFeel (&lf);
        parent.addAndMakeVisible (label);
        parent.setSize (c.width, 30);
        label.setBounds (0, 0, c.width, 30);
        label.setFont (juce::Font (14.0f));
        label.setColour (juce::Label::backgroundColourId, background);
        label.setColour (juce::Label::textColourId, text);
        label.setColour (juce::Label::outlineColourId, outline);
        // Disabling the parent also disables the label, because a JUCE component counts as enabled
        // only if its parents are.
        parent.setEnabled (c.enabled);

        if (c.editing)
            label.showEditor();

        ASSERT_EQ (label.isBeingEdited(), c.editing);

        // The label's own drawing, without the editor child that editing adds.
        const auto image = draw (c.width, 30, [&] (juce::Graphics& g) { lf.drawLabel (g, label); });

        // The outline is drawn over the opaque background at the label's alpha.
        const auto outlineSeen = background.overlaidWith (outline.withMultipliedAlpha (c.alpha));
        EXPECT_TRUE (pixelIs (image, 0, 15, outlineSeen));
        EXPECT_TRUE (pixelIs (image, c.width / 2, 0, outlineSeen));
        // x 3 falls in the label's left margin, before any text.
        EXPECT_TRUE (pixelIs (image, 3, 15, background, 0)) << "left margin holds no text";

        // The inner area skips the 1-px outline, so only text can change pixels there.
        const auto inner = juce::Rectangle<int> (1, 1, c.width - 2, 28);
        const auto textPixels = countChanged (image, inner, background);
        EXPECT_EQ (textPixels > 0, c.expectText);

        if (c.expectText)
        {
            // The brightest green value marks the most solid stroke, which must equal the text
            // colour at the label's alpha composited over the background.
            int brightest = 0;
            for (int y = 1; y < 29; ++y)
                for (int x = 1; x < c.width - 1; ++x)
                    brightest = juce::jmax (brightest, (int) image.getPixelAt (x, y).getGreen());

            const auto fullTone = (int) background.overlaidWith (text.withMultipliedAlpha (c.alpha)).getGreen();
            EXPECT_NEAR (brightest, fullTone, 2) << "solid text strokes carry the text colour at the label's alpha";
        }

        parent.setLookAndFeel (nullptr);
    }
}

TEST (IosLabels, LineCountFollowsLabelHeight)
{
    IosLookAndFeel lf;
    juce::Label label ("label", "WWWWWW WWWWWW");
    label.setLookAndFeel (&lf);
    label.setFont (juce::Font (14.0f));
    label.setColour (juce::Label::backgroundColourId, juce::Colours::black);
    label.setColour (juce::Label::outlineColourId, juce::Colours::black);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType (juce::Justification::centredLeft);

    // 30 / 14 gives two lines: the text wraps into the upper and lower halves.
    label.setBounds (0, 0, 80, 30);
    auto image = render (label);
    EXPECT_GT (countChanged (image, { 1, 1, 78, 12 }, juce::Colours::black), 0);
    EXPECT_GT (countChanged (image, { 1, 17, 78, 12 }, juce::Colours::black), 0);

    // 10 high: one line, squeezed into the middle.
    label.setBounds (0, 0, 80, 10);
    image = render (label);
    // With one line in a 10-px label, the ink must still land inside rows 1..8.
    const auto ink = inkBounds (image, juce::Colours::black, { 1, 1, 78, 8 });
    EXPECT_FALSE (ink.isEmpty());

    label.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (IosTextEditor, NoBackgroundNoOutlineAndNoWindowFrame)
{
    IosLookAndFeel lf;
    juce::TextEditor editor;
    editor.setLookAndFeel (&lf);
    editor.setBounds (0, 0, 120, 24);
    editor.setText ("abc");

    const auto image = render (editor);

    // Corners, edge midpoints and (100, 12), which lies right of the text, are all backdrop: there
    // is neither fill nor outline.
    for (auto p : { juce::Point<int> (0, 0), { 60, 0 }, { 119, 12 }, { 60, 23 }, { 0, 12 }, { 100, 12 } })
        EXPECT_TRUE (isBackdrop (image, p.x, p.y)) << "at " << p.toString();

    EXPECT_GT (countChanged (image, { 0, 0, 60, 24 }), 0) << "its text is still drawn";

    // drawResizableFrame draws nothing at all, even with 4-px borders on every side.
    const auto frame = draw (40, 40, [&] (juce::Graphics& g) { lf.drawResizableFrame (g, 40, 40, { 4, 4, 4, 4 }); });
    EXPECT_EQ (countChanged (frame, frame.getBounds()), 0);

    editor.setLookAndFeel (nullptr);
}
} // namespace
