/*
 * Checks how the custom look-and-feel paints buttons: a text button's background shade in each
 * state, and the title-bar buttons' icon placement, icon alpha, hover wash and icon shapes. Each
 * test builds a button, renders it to an image through the shared support helpers, and probes
 * single pixels or ink bounds against values fixed in a case table. The last two tests check that
 * the look-and-feel creates exactly the three title-bar buttons, and that a DocumentWindow ends up
 * using them.
 */
#include "LookAndFeelTestSupport.h"

#include "editor/VMR_DocumentWindowButton.h"
#include "editor/VmrTextButton.h"

using namespace lnftest;

namespace
{
// One text-button state and the brightness multiplier its background should show against the base
// colour; hue and saturation are expected to stay as they are.
struct ShadeCase
{
    const char* name;
    bool toggled;
    juce::Button::ButtonState state;
    juce::uint32 ownColour; // 0: the look-and-feel's colour
    float brightnessFactor;
};

TEST (VmrTextButtonPainting, BackgroundShadedByButtonState)
{
    const ShadeCase cases[] = {
        { "off idle", false, juce::Button::buttonNormal, 0, 1.0f },
        { "off pressed", false, juce::Button::buttonDown, 0, 0.9f },
        { "off hovered", false, juce::Button::buttonOver, 0, 1.2f },
        { "on idle", true, juce::Button::buttonNormal, 0, 1.0f },
        { "on pressed", true, juce::Button::buttonDown, 0, 0.9f },
        { "on hovered", true, juce::Button::buttonOver, 0, 1.2f },
        { "white hovered", false, juce::Button::buttonOver, 0xffffffff, 1.2f },
        { "black hovered", false, juce::Button::buttonOver, 0xff000000, 1.2f },
        { "black pressed", false, juce::Button::buttonDown, 0xff000000, 0.9f },
    };

    IosLookAndFeel lf;

    // A fresh button for each case, so no state or colour from one case leaks into the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VmrTextButton button;
        button.setLookAndFeel (&lf);
        button.setBounds (0, 0, 60, 24);
        button.setToggleState (c.toggled, juce::dontSendNotification);

        // Only a non-zero colour overrides the look-and-feel's own colour; zero keeps the defaults
        // checked below.
        if (c.ownColour != 0)
            button.setColour (juce::TextButton::buttonColourId, juce::Colour (c.ownColour));

        button.setState (c.state);
        ASSERT_EQ (button.getState(), c.state);

        // A toggled button is read through buttonOnColourId. Without an own colour, the test pins
        // the look-and-feel's two defaults to fixed ARGB values.
        const auto base = button.findColour (c.toggled ? juce::TextButton::buttonOnColourId
                                                        : juce::TextButton::buttonColourId);
        EXPECT_EQ (base.getARGB(), c.ownColour != 0 ? c.ownColour : (c.toggled ? 0xff2d5bc1u : 0xff263238u));

        // Both flags clear: the shade must come from the state alone.
        const auto image = draw (60, 24, [&] (juce::Graphics& g) { button.paintButton (g, false, false); });
        // Horizontally centred and two pixels below the top edge: inside the fill, clear of the
        // centred text, and past the rounded corners.
        const auto painted = image.getPixelAt (30, 2);

        EXPECT_NEAR (painted.getHue(), base.getHue(), 0.01f);
        EXPECT_NEAR (painted.getSaturation(), base.getSaturation(), 0.02f);
        // The expected brightness is capped at 1. For white hovered, 1.0 × 1.2 = 1.2, which caps
        // to 1.0. For black, 0 × 0.9 and 0 × 1.2 both stay 0, so a shade change must not shift the
        // hue.
        EXPECT_NEAR (painted.getBrightness(), juce::jmin (1.0f, base.getBrightness() * c.brightnessFactor), 0.01f);
        // The rounded corner leaves pixel (1, 1) unpainted.
        EXPECT_TRUE (isBackdrop (image, 1, 1)) << "rounded corner";

        button.setLookAndFeel (nullptr);
    }

    // A default-constructed button carries neither a name nor any text.
    EXPECT_TRUE (VmrTextButton().getName().isEmpty());
    EXPECT_TRUE (VmrTextButton().getButtonText().isEmpty());
}

//==============================================================================
juce::Path unitSquare()
{
    // A filled square. The button scales it into its icon area, so the test can read that area
    // straight off the ink bounds.
    juce::Path p;
    p.addRectangle (0.0f, 0.0f, 1.0f, 1.0f);
    return p;
}

TEST (WindowButtons, IconAreaIsCentredSquareInsetByThirtyPercent)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> icon;
    };

    // The icon side is 40% of the height, centred in the button. For 30×20 the side is 8, at x =
    // (30 − 8) / 2 = 11 and y = 6. For 15×20 the centre falls on a half pixel, and ink is expected
    // from x = 4. For 50×40 the side is 16, at x = 17.
    const Case cases[] = { { 30, 20, { 11, 6, 8, 8 } }, { 15, 20, { 4, 6, 8, 8 } }, { 40, 40, { 12, 12, 16, 16 } }, { 50, 40, { 17, 12, 16, 16 } } };
    const juce::Colour iconColour (0xffd3d3d3);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        VMR_DocumentWindowButton button ("b", iconColour, unitSquare(), unitSquare());
        button.setBounds (0, 0, c.width, c.height);

        const auto image = render (button);
        const auto ink = inkBounds (image, backdrop, image.getBounds());
        EXPECT_EQ (ink, c.icon);
        // Tolerance 0: the icon's centre must be fully covered by the icon colour.
        EXPECT_TRUE (pixelIs (image, c.icon.getCentreX(), c.icon.getCentreY(), iconColour, 0));
    }
}

TEST (WindowButtons, IconAlphaAndHoverWash)
{
    struct Case
    {
        const char* name;
        bool enabled, highlighted, down;
        juce::uint8 iconAlpha;
        bool wash;
    };

    // Pressed and disabled both dim the icon to alpha 0x99. The wash follows the highlighted flag
    // alone, even on a disabled button.
    const Case cases[] = {
        { "idle", true, false, false, 0xff, false },
        { "pressed", true, true, true, 0x99, true },
        { "hovered", true, true, false, 0xff, true },
        { "disabled", false, false, false, 0x99, false },
        { "disabled hovered", false, true, false, 0x99, true },
    };

    const juce::Colour iconColour (0xffd3d3d3);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VMR_DocumentWindowButton button ("b", iconColour, unitSquare(), unitSquare());
        button.setBounds (0, 0, 30, 20);
        button.setEnabled (c.enabled);

        // paintButton is called directly with the case's flags, bypassing the button's own mouse
        // state.
        const auto image = draw (30, 20, [&] (juce::Graphics& g) { button.paintButton (g, c.highlighted, c.down); });

        const auto background = c.wash ? over (juce::Colours::white.withAlpha ((juce::uint8) 0x1a)) : backdrop;
        // Pixel (2, 2) lies outside the 8×8 icon at (11, 6), so it shows only the background.
        EXPECT_TRUE (pixelIs (image, 2, 2, background));
        // Pixel (15, 10) lies inside the icon, so it shows the icon colour at the case's alpha
        // over that background.
        EXPECT_TRUE (pixelIs (image, 15, 10, background.overlaidWith (iconColour.withAlpha (c.iconAlpha))));
    }
}

TEST (WindowButtons, CreatedByLookAndFeel)
{
    IosLookAndFeel lf;

    // Any other button type yields no button, leaving the window without that button.
    for (int type : { 0, 3, 5, 6, 7, 8 })
        EXPECT_EQ (lf.createDocumentWindowButton (type), nullptr) << "type " << type;

    struct Case
    {
        int type;
        const char* name;
        bool toggledDiffers;
    };

    const Case cases[] = { { juce::DocumentWindow::closeButton, "close", false },
                           { juce::DocumentWindow::minimiseButton, "minimise", false },
                           { juce::DocumentWindow::maximiseButton, "maximise", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::unique_ptr<juce::Button> button (lf.createDocumentWindowButton (c.type));
        // An assert, so the lines below never run on a button of the wrong class.
        ASSERT_NE (dynamic_cast<VMR_DocumentWindowButton*> (button.get()), nullptr);
        EXPECT_EQ (button->getName(), c.name);
        EXPECT_EQ (button->getButtonText(), c.name);
        button->setBounds (0, 0, 60, 50);

        const auto normal = render (*button);
        button->setToggleState (true, juce::dontSendNotification);
        const auto toggled = render (*button);

        EXPECT_GT (countChanged (normal, normal.getBounds()), 0);
        // Tolerance 0 at the corner: these buttons paint no background fill.
        EXPECT_TRUE (pixelIs (normal, 2, 2, backdrop, 0)) << "no background";

        // Pixel-for-pixel comparison. Only the maximise button's toggled render is expected to
        // differ.
        bool identical = true;
        for (int y = 0; y < 50 && identical; ++y)
            for (int x = 0; x < 60 && identical; ++x)
                identical = normal.getPixelAt (x, y) == toggled.getPixelAt (x, y);

        EXPECT_EQ (identical, ! c.toggledDiffers);
    }

    // Icon shapes in a 50-high button: icon area (20, 15, 20, 20), colour 0xffd3d3d3.
    const juce::Colour icon (0xffd3d3d3);
    std::unique_ptr<juce::Button> close (lf.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    std::unique_ptr<juce::Button> minimise (lf.createDocumentWindowButton (juce::DocumentWindow::minimiseButton));
    std::unique_ptr<juce::Button> maximise (lf.createDocumentWindowButton (juce::DocumentWindow::maximiseButton));

    for (auto* b : { close.get(), minimise.get(), maximise.get() })
        b->setBounds (0, 0, 60, 50);

    const auto closeImage = render (*close);
    // The cross's strokes meet at the icon area's centre and leave (30, 18) open.
    EXPECT_TRUE (pixelIs (closeImage, 30, 25, icon, 0)) << "the cross's centre";
    EXPECT_TRUE (isBackdrop (closeImage, 30, 18)) << "above the crossing";

    const auto minimiseImage = render (*minimise);
    EXPECT_TRUE (pixelIs (minimiseImage, 30, 25, icon, 0)) << "the bar";
    // The bar is thin: five pixels above the centre is already backdrop.
    EXPECT_TRUE (isBackdrop (minimiseImage, 30, 20));

    const auto maximiseImage = render (*maximise);
    EXPECT_TRUE (pixelIs (maximiseImage, 30, 16, icon, 0)) << "top edge of the square";
    EXPECT_TRUE (pixelIs (maximiseImage, 21, 25, icon, 0)) << "left edge of the square";
    // The square is drawn as an outline, so its centre stays open.
    EXPECT_TRUE (isBackdrop (maximiseImage, 30, 25)) << "hollow square";

    // Off: the square outline (window not full screen); on: the restore icon, a front window over
    // the corner of one behind. Each shape has pixels the other leaves open.
    struct Pixel
    {
        const char* what;
        int x, y;
        bool inSquare;
    };

    const Pixel pixels[] = {
        { "the square's right edge high up", 38, 18, true },
        { "the square's left edge low down", 20, 31, true },
        { "the front window's left edge", 27, 28, false },
        { "the front window's top edge", 30, 21, false },
        { "the back window's bottom edge", 24, 27, false },
    };

    for (const bool fullScreen : { false, true })
    {
        maximise->setToggleState (fullScreen, juce::dontSendNotification);
        const auto image = render (*maximise);

        for (const auto& p : pixels)
        {
            SCOPED_TRACE (juce::String (fullScreen ? "on: " : "off: ") + p.what);
            // Off, the pixels listed as inSquare must be inked. On, exactly the other pixels must
            // be inked, and every listed pixel not expected to show must be backdrop.
            const bool shown = p.inSquare != fullScreen;
            EXPECT_TRUE (shown ? pixelIs (image, p.x, p.y, icon, 0) : isBackdrop (image, p.x, p.y));
        }
    }
}

TEST (WindowButtons, DocumentWindowUsesThem)
{
    IosLookAndFeel lf;
    juce::DocumentWindow window ("Window", juce::Colours::darkgrey, juce::DocumentWindow::allButtons, false);
    // The buttons are made at construction, so setting the look-and-feel afterwards must rebuild
    // them through createDocumentWindowButton for the casts below to pass.
    window.setLookAndFeel (&lf);
    window.setBounds (0, 0, 300, 120);

    for (auto* b : { window.getCloseButton(), window.getMinimiseButton(), window.getMaximiseButton() })
    {
        ASSERT_NE (dynamic_cast<VMR_DocumentWindowButton*> (b), nullptr);
        EXPECT_TRUE (b->isVisible());
        // A positive width shows that the title bar laid the buttons out within the 300×120
        // window.
        EXPECT_GT (b->getWidth(), 0);
    }

    window.setLookAndFeel (nullptr);
}
} // namespace
