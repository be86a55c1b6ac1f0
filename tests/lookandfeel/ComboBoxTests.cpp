/*
 * Tests IosLookAndFeel's combo box drawing by painting a ComboBox, or calling the look-and-feel's
 * draw methods on it directly, into images over the backdrop and checking pixels. The Box fixture
 * builds a box with three items, one with a negative id, and detaches the look-and-feel in its
 * destructor. The cases cover the label's bounds and font, when a selection dot appears, when a
 * background is filled and with which corner radius, and the colour and placement of the
 * nothing-selected text.
 */
#include "LookAndFeelTestSupport.h"

#include <cmath>

using namespace lnftest;

namespace
{
// Half-alpha white blended over the backdrop, which is what the dot should leave in the image.
const juce::Colour dot = over (juce::Colours::white.withAlpha ((juce::uint8) 0x80));

struct Box
{
    explicit Box (IosLookAndFeel& lf, int width = 200, int height = 24)
    {
        box.setLookAndFeel (&lf);
        box.addItem ("Alpha", 1);
        box.addItem ("Beta", 2);
        box.addItem ("Minus", -3);
        box.setBounds (0, 0, width, height);
    }

    // Detaching ensures the box holds no reference to the look-and-feel when either is destroyed.
    ~Box() { box.setLookAndFeel (nullptr); }

    // Assumes the box's child 0 is its Label.
    juce::Label& label() { return *dynamic_cast<juce::Label*> (box.getChildComponent (0)); }

    juce::ComboBox box;
};

TEST (IosComboBox, LabelCoversWholeBoxWithFontHeight)
{
    IosLookAndFeel lf;
    Box b (lf);
    // The label spans the full width and starts one pixel down, making it 23 high in a 24-high
    // box.
    EXPECT_EQ (b.label().getBounds(), juce::Rectangle<int> (0, 1, 200, 23));
    EXPECT_FLOAT_EQ (b.label().getFont().getHeight(), 14.0f);
    // The label's font is 14 high while the box font is 16, that is min(16, 0.85 × 24 = 20.4).
    EXPECT_FLOAT_EQ (lf.getComboBoxFont (b.box).getHeight(), 16.0f);
}

TEST (IosComboBox, SelectionDot)
{
    struct Case
    {
        const char* name;
        std::function<void (juce::ComboBox&)> setUp;
        int width;
        bool expectDot;
    };

    const auto textWidth = [] (IosLookAndFeel& lf, juce::ComboBox& box, const juce::String& text)
    { return (int) std::ceil (lf.getComboBoxFont (box).getStringWidthFloat (text)); };

    IosLookAndFeel lf;
    Box probe (lf);
    // Width of "Alpha" in the box font, rounded up, which sets the threshold used by the last two
    // cases.
    const int alphaWidth = textWidth (lf, probe.box, "Alpha");

    // A dot needs a selected item with a positive id, label text equal to that item, and a width
    // above text width + 30: if "Alpha" measured 38, a width of 68 shows no dot and 69 shows one.
    // Index 2 is "Minus", id -3.
    const Case cases[] = {
        { "selected", [] (juce::ComboBox& b) { b.setSelectedId (1); }, 200, true },
        { "nothing selected", [] (juce::ComboBox&) {}, 200, false },
        { "negative id", [] (juce::ComboBox& b) { b.setSelectedItemIndex (2); }, 200, false },
        { "edited text", [] (juce::ComboBox& b) { b.setSelectedId (1); b.setText ("Alphabet", juce::dontSendNotification); }, 200, false },
        { "too narrow", [] (juce::ComboBox& b) { b.setSelectedId (1); }, 10, false },
        { "text exactly width - 30", [] (juce::ComboBox& b) { b.setSelectedId (1); }, alphaWidth + 30, false },
        { "text one pixel short of it", [] (juce::ComboBox& b) { b.setSelectedId (1); }, alphaWidth + 31, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Box b (lf, c.width);
        c.setUp (b.box);

        // The box's own drawing only: the label child would draw the text over the dot area.
        const auto image = draw (c.width, 24, [&] (juce::Graphics& g)
                                 { lf.drawComboBox (g, c.width, 24, false, 0, 0, 0, 0, b.box); });

        if (c.expectDot)
        {
            // At width 200 the dot's ink is the 8×8 square from (180, 8) to (187, 15), and its
            // centre pixel (184, 12) is full dot colour.
            EXPECT_TRUE (pixelIs (image, c.width - 16, 12, dot));
            EXPECT_EQ (inkBounds (image, backdrop, image.getBounds()), juce::Rectangle<int> (c.width - 20, 8, 8, 8));
        }
        else
        {
            // Without a dot, drawComboBox draws nothing at all: no background is set and no arrow
            // is drawn.
            EXPECT_EQ (countChanged (image, image.getBounds()), 0);
        }

        // Pressing the box changes nothing.
        const auto pressed = draw (c.width, 24, [&] (juce::Graphics& g)
                                   { lf.drawComboBox (g, c.width, 24, true, 1, 2, 3, 4, b.box); });
        // Only the counts of changed pixels are compared, not their places.
        EXPECT_EQ (countChanged (pressed, pressed.getBounds()), countChanged (image, image.getBounds()));
    }
}

TEST (IosComboBox, BackgroundOnlyWhenSetOnTheBox)
{
    struct Case
    {
        const char* name;
        bool ownColour;
        int comboCorner;
        bool cornerPixelCovered; // (1, 1): outside a radius-7 corner, partly inside a radius-4 one
    };

    // A combo corner of -1 or 0 gives the radius-7 corner; only 4 reaches pixel (1, 1).
    const Case cases[] = {
        { "look-and-feel colour only", false, -1, false },
        { "own colour, corner 7", true, -1, false },
        { "own colour, combo corner 4", true, 4, true },
        { "own colour, combo corner 0 uses 7", true, 0, false },
    };

    const juce::Colour fill (0xff204060);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        IosLookAndFeel lf;
        // The look-and-feel is made per case, since each case sets its own corner size.
        lf.comboBoxCornerSize = c.comboCorner;
        Box b (lf);

        if (c.ownColour)
            b.box.setColour (juce::ComboBox::backgroundColourId, fill);

        const auto image = render (b.box);
        // Top-edge centre and a right-side pixel must be exactly the fill, or the backdrop when
        // the box has no colour of its own.
        EXPECT_TRUE (pixelIs (image, 100, 0, c.ownColour ? fill : backdrop, 0));
        EXPECT_TRUE (pixelIs (image, 180, 12, c.ownColour ? fill : backdrop, 0));
        // (0, 0) lies outside any rounded corner, so it always stays backdrop.
        EXPECT_TRUE (isBackdrop (image, 0, 0));
        EXPECT_EQ (! isBackdrop (image, 1, 1), c.cornerPixelCovered);
        // The area from x 160 to 191 and y 4 to 19 keeps the background colour, since nothing is
        // selected.
        EXPECT_EQ (countChanged (image, { 160, 4, 32, 16 }, c.ownColour ? fill : backdrop), 0)
            << "no arrow, no dot without a selection";
    }
}

TEST (IosComboBox, NothingSelectedTextIsDarkened)
{
    IosLookAndFeel lf;
    Box b (lf);
    b.box.setTextWhenNothingSelected ("IIII");
    b.box.setColour (juce::ComboBox::textColourId, juce::Colour (0xffdcdcdc));

    // A black backdrop lets the red channel read the text's brightness directly.
    const auto image = render (b.box, juce::Colours::black);
    int brightest = 0;

    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const auto p = image.getPixelAt (x, y);
            brightest = juce::jmax (brightest, (int) p.getRed());
            // Equal red and blue at every pixel shows the grey text stays grey after darkening and
            // antialiasing.
            EXPECT_EQ (p.getRed(), p.getBlue());
        }

    EXPECT_NEAR (brightest, 157, 2) << "220 / 1.4, truncated";
}

TEST (IosComboBox, NothingSelectedTextIsFontHeightHighInItsArea)
{
    struct Case
    {
        const char* name;
        int width, height;
        juce::Justification justification;
        juce::String text;
    };

    // The box's own font is min(16, 0.85 x height): 16, 10.2 and 16 here; the text is 14 high.
    const Case cases[] = {
        { "24 high", 200, 24, juce::Justification::centredLeft, "Choose a port" },
        { "12 high", 200, 12, juce::Justification::centredLeft, "Choose a port" },
        { "centred, cut with an ellipsis", 70, 30, juce::Justification::centred, "Choose a port first" },
    };

    IosLookAndFeel lf;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Box b (lf, c.width, c.height);
        b.box.setJustificationType (c.justification);
        b.box.setTextWhenNothingSelected (c.text);

        // The look-and-feel's drawing, compared below with a reference drawn by hand.
        const auto image = draw (c.width, c.height, [&] (juce::Graphics& g)
                                 { lf.drawComboBoxTextWhenNothingSelected (g, b.box, b.label()); });

        // The reference uses the box font at height 14 and the text colour darker by 0.4, in the
        // area inset 4 from the left, 1 from the top and 2 from the right: (4, 1, 194, 23) for the
        // 200×24 case.
        const auto reference = draw (c.width, c.height, [&] (juce::Graphics& g)
        {
            g.setFont (lf.getComboBoxFont (b.box).withHeight (14.0f));
            g.setColour (b.box.findColour (juce::ComboBox::textColourId).darker (0.4f));
            g.drawText (c.text, juce::Rectangle<float> (4.0f, 1.0f, (float) c.width - 6.0f, (float) c.height - 1.0f),
                        c.justification, true);
        });

        // The two images must match pixel for pixel, ellipsis and justification included.
        EXPECT_TRUE (sameImage (image, reference));
    }
}
} // namespace
