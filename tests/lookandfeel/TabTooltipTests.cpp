/*
 * Checks IosLookAndFeel's tab buttons and tooltips by painting them into images and comparing
 * single pixels, ink bounds and whole reference images. The tab tests cover the fixed best width
 * and the front tab's fill. They also cover the white dot shown only when the measured text leaves
 * room, the text size and placement, and a real bar. The tooltip tests cover the box, fitting and
 * cutting the text, zero and one-pixel sizes, and a real TooltipWindow. Test texts are built at
 * run time by growing runs of i against font measurements. This keeps each case on its intended
 * side of the 70-px limit whatever widths the fonts report.
 */
#include "LookAndFeelTestSupport.h"

#include <cmath>

using namespace lnftest;

namespace
{
// Back-tab fill and front-tab highlight colours expected by every tab test.
const juce::Colour tabGrey (0xff323232), tabBlue (0xff2d5bc1);

// getTabButtonBestWidth must return 30 whatever the title's length or the bar depth passed in, 0
// included.
TEST (IosTabs, BestWidthIsAlwaysThirty)
{
    IosLookAndFeel lf;
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    juce::TabBarButton shortTab ("A", bar), longTab ("A much, much longer tab title", bar);

    for (int depth : { 0, 20, 30, 100 })
    {
        EXPECT_EQ (lf.getTabButtonBestWidth (shortTab, depth), 30);
        EXPECT_EQ (lf.getTabButtonBestWidth (longTab, depth), 30);
    }
}

TEST (IosTabs, TabFillHighlightAndDot)
{
    // expectDot says whether a 120-wide case must show the white dot; the 50-wide case is checked
    // by other pixels.
    struct Case
    {
        const char* name;
        int width, height;
        bool front;
        juce::String text;
        bool expectDot;
    };

    IosLookAndFeel lf;
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    bar.setLookAndFeel (&lf);

    // A text that measures 75 px at 15 px: too wide for a 120-px tab's dot (needs < 70).
    juce::String wide ("i");
    // Keeps adding an i while one more still measures at most 75 px, so wide ends as the longest
    // such run. The assert rules out a font whose single i step jumps from below 70 past 75.
    while (std::ceil (juce::Font (15.0f).getStringWidthFloat (wide + "i")) <= 75.0f)
        wide << "i";
    ASSERT_GE ((int) std::ceil (juce::Font (15.0f).getStringWidthFloat (wide)), 70);

    // Measured at 12 px (a 20-high tab) it fits under 70, at 15 px it would not.
    juce::String medium ("i");
    // The shortest run reaching 70 px at 15 px. The assert requires it to drop below 70 at 12 px,
    // so only the tab's height decides whether the dot shows.
    while (std::ceil (juce::Font (15.0f).getStringWidthFloat (medium)) < 70.0f)
        medium << "i";
    ASSERT_LT ((int) std::ceil (juce::Font (12.0f).getStringWidthFloat (medium)), 70);

    // The text is measured at 0.6 times the height, capped at 15. A 20-high tab measures medium at
    // 12 px and shows the dot. A 30-high tab would use 18, is capped to 15, reaches 70, and hides
    // it.
    const Case cases[] = {
        { "back tab", 120, 30, false, "Tab", false },
        { "front tab 20 high, measured at 12 px", 120, 20, true, medium, true },
        { "front tab 30 high, measured at 15 px", 120, 30, true, medium, false },
        { "front tab", 120, 30, true, "Tab", true },
        { "front tab, wide text", 120, 30, true, wide, false },
        { "front tab, 50 wide", 50, 30, true, "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TabBarButton tab (c.text, bar);
        tab.setBounds (0, 0, c.width, c.height);
        tab.setToggleState (c.front, juce::dontSendNotification);

        // drawTabButton is called directly with mouse-over and mouse-down both true, so neither
        // state may change these colours.
        const auto image = draw (c.width, c.height, [&] (juce::Graphics& g) { lf.drawTabButton (tab, g, true, true); });

        EXPECT_TRUE (pixelIs (image, 0, 0, tabGrey, 0)) << "rounded highlight leaves the corners grey";
        // At (w / 2, 2) the front tab's highlight shows, while a back tab stays grey.
        EXPECT_TRUE (pixelIs (image, c.width / 2, 2, c.front ? tabBlue : tabGrey, 0));

        if (c.width == 120)
        {
            // The dot is the 8 x 8 square at (100, h / 2 - 4): (100, 11) in a 30-high tab.
            const int middle = c.height / 2;
            // (103, middle - 1) lies inside the dot, (110, middle - 1) right of it and (103,
            // middle - 6) above it. With h 30, middle is 15 and the dot spans y 11 to 18, so 14 is
            // inside and 9 above.
            EXPECT_TRUE (pixelIs (image, 103, middle - 1, c.expectDot ? juce::Colours::white : (c.front ? tabBlue : tabGrey), 0));
            EXPECT_TRUE (pixelIs (image, 110, middle - 1, c.front ? tabBlue : tabGrey, 0));
            EXPECT_TRUE (pixelIs (image, 103, middle - 6, c.front ? tabBlue : tabGrey, 0));
        }
        else
        {
            // The 50-wide tab has empty text, so its front fill must be unbroken both where a dot
            // would be and across the area where text would go.
            EXPECT_TRUE (pixelIs (image, 33, 14, tabBlue, 0)) << "no dot at (30, 11)";
            EXPECT_EQ (countChanged (image, { 10, 5, 30, 20 }, tabBlue), 0) << "empty text, no dot";
        }
    }

    bar.setLookAndFeel (nullptr);
}

// A tab taller than 25 px measures its text at 15 px, not at 0.6 times its height: each text
// here fits a 120-wide tab's 70 px at 15 px but not at the uncapped size, so only the cap
// shows the dot.
TEST (IosTabs, TallFrontTabMeasuresItsTextAtFifteenPixels)
{
    struct Case
    {
        const char* name;
        int height;
        juce::String text;
    };

    auto measured = [] (const juce::String& text, float size)
    {
        return (int) std::ceil (juce::Font (size).getStringWidthFloat (text));
    };

    // The longest run of i's under 70 px at 15 px: so near the edge that a slightly larger cap
    // hides the dot too.
    juce::String longest ("i");
    // Stops before the run reaches 70 at 15 px. The case's assert still requires it to reach 70 at
    // 18 px, which is 0.6 of the 30-px height.
    while (measured (longest + "i", 15.0f) < 70)
        longest << "i";

    // Drawn at 20 px in a 40-high tab the longest run would reach the dot, so that tab gets the
    // shortest run that is too wide at 24 px.
    juce::String shortest ("i");
    // The first run reaching 70 at 24 px, which is 0.6 of 40. The assert checks that it also stays
    // under 70 at 15 px, where the cap puts it.
    while (measured (shortest, 24.0f) < 70)
        shortest << "i";

    const Case cases[] = {
        { "30 high, 18 px uncapped", 30, longest },
        { "40 high, 24 px uncapped", 40, shortest },
    };

    IosLookAndFeel lf;
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    bar.setLookAndFeel (&lf);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_LT (measured (c.text, 15.0f), 70) << "fits at 15 px";
        ASSERT_GE (measured (c.text, (float) c.height * 0.6f), 70) << "too wide uncapped";

        juce::TabBarButton tab (c.text, bar);
        tab.setBounds (0, 0, 120, c.height);

        // Repaints the same tab as front or back into a fresh 120-wide image of the case's height.
        auto paint = [&] (bool front)
        {
            tab.setToggleState (front, juce::dontSendNotification);
            return draw (120, c.height, [&] (juce::Graphics& g) { lf.drawTabButton (tab, g, true, true); });
        };

        // The dot's 8 x 8 square at (100, h / 2 - 4); white there must come from the dot, not the text.
        const juce::Rectangle<int> dot (100, c.height / 2 - 4, 8, 8);
        // The back tab is painted first. If its text touched the dot's square, white found there
        // on the front tab could come from the text and not from the dot.
        ASSERT_EQ (countChanged (paint (false), dot, tabGrey), 0) << "the text stays clear of the dot";

        const auto image = paint (true);
        // Only the 4 x 4 middle must be white, which leaves the dot's edge pixels free to blend
        // with the blue.
        EXPECT_EQ (countChanged (image, dot.reduced (2), juce::Colours::white), 0) << "the dot's middle is white";
        // x 110 lies right of the dot, on the front-tab fill.
        EXPECT_TRUE (pixelIs (image, 110, c.height / 2 - 1, tabBlue, 0));
    }

    bar.setLookAndFeel (nullptr);
}

TEST (IosTabs, TextIsHalfTheTabsDepthCentredAndHorizontal)
{
    struct Case
    {
        const char* name;
        juce::TabbedButtonBar::Orientation orientation;
        int width, height;
    };

    const Case cases[] = {
        { "top, 30 deep", juce::TabbedButtonBar::TabsAtTop, 120, 30 },
        { "top, 20 deep", juce::TabbedButtonBar::TabsAtTop, 120, 20 },
        { "top, 44 deep", juce::TabbedButtonBar::TabsAtTop, 160, 44 },
        { "left, 30 deep", juce::TabbedButtonBar::TabsAtLeft, 120, 30 },
    };

    IosLookAndFeel lf;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TabbedButtonBar bar (c.orientation);
        bar.setLookAndFeel (&lf);
        // The spaces around WWWW show whether the drawn text is trimmed before it is centred.
        juce::TabBarButton tab ("  WWWW  ", bar);
        tab.setBounds (0, 0, c.width, c.height);

        const auto image = draw (c.width, c.height, [&] (juce::Graphics& g) { lf.drawTabButton (tab, g, false, false); });

        // The trimmed text laid out at half the text area's depth from the tab's top-left corner.
        const auto textArea = tab.getTextArea().toFloat();
        // The reference fills grey and lays out the trimmed text centred and white, at half the
        // text area's height, in a rectangle of the text area's size at the origin. An exact match
        // means drawTabButton draws the same, the left-oriented bar included.
        const auto reference = draw (c.width, c.height, [&] (juce::Graphics& g)
        {
            g.setColour (tabGrey);
            g.fillRect (0, 0, c.width, c.height);
            juce::AttributedString text;
            text.setJustification (juce::Justification::centred);
            text.append ("WWWW", juce::Font (textArea.getHeight() * 0.5f), juce::Colours::white);
            juce::TextLayout layout;
            layout.createLayout (text, textArea.getWidth());
            layout.draw (g, { 0.0f, 0.0f, textArea.getWidth(), textArea.getHeight() });
        });

        EXPECT_TRUE (sameImage (image, reference));

        const auto ink = inkBounds (image, tabGrey, image.getBounds());
        // Ink more than twice as wide as high rules out text rotated for a side bar.
        EXPECT_GT (ink.getWidth(), ink.getHeight() * 2) << "horizontal text";
        EXPECT_NEAR (ink.getCentreX(), c.width / 2, 2) << "trimmed and centred";
        bar.setLookAndFeel (nullptr);
    }
}

// The bar is 300 wide, yet each of its three tabs must be 30 wide, so the tabs are not stretched
// to fill it. Tab 1, the current one, must show the front highlight, and tab 0 must not.
TEST (IosTabs, RealBarGivesEveryTabThirtyAndShowsTheCurrentOne)
{
    IosLookAndFeel lf;

    // A real bar: every tab 30 wide, the current one blue.
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    bar.setLookAndFeel (&lf);
    bar.addTab ("One", juce::Colours::red, -1);
    bar.addTab ("Two", juce::Colours::red, -1);
    bar.addTab ("Three", juce::Colours::red, -1);
    bar.setCurrentTabIndex (1);
    bar.setBounds (0, 0, 300, 30);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (bar.getTabButton (i)->getWidth(), 30) << "tab " << i;

    const auto image = render (bar);
    const auto second = bar.getTabButton (1)->getBounds();
    EXPECT_TRUE (pixelIs (image, second.getCentreX(), 2, tabBlue, 0));
    EXPECT_TRUE (pixelIs (image, bar.getTabButton (0)->getBounds().getCentreX(), 2, tabGrey, 0));
    bar.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (IosTooltip, TranslucentBoxOutlineAndText)
{
    IosLookAndFeel lf;
    // The expected fill is the tooltip's translucent colour passed through over, the same form the
    // real-window test below checks against.
    const auto fill = over (juce::Colour (0xcc1e1e1e));

    const auto image = draw (120, 24, [&] (juce::Graphics& g) { lf.drawTooltip (g, "Tip", 120, 24); });
    EXPECT_TRUE (pixelIs (image, 10, 12, fill));
    EXPECT_TRUE (pixelIs (image, 60, 3, fill));
    // Edge pixels at x 0 and y 23 expect the outline colour laid over the fill, while the corner
    // stays backdrop because the box is rounded.
    EXPECT_TRUE (pixelIs (image, 0, 12, fill.overlaidWith (juce::Colour (0xff969696))));
    EXPECT_TRUE (pixelIs (image, 60, 23, fill.overlaidWith (juce::Colour (0xff969696))));
    EXPECT_TRUE (isBackdrop (image, 0, 0)) << "rounded corner";

    // Ink is searched inside the box inset by 2 on each side, so the outline is not counted. Its
    // centre must lie within 2 px of (60, 12).
    const auto ink = inkBounds (image, fill, { 2, 2, 116, 20 });
    EXPECT_NEAR (ink.getCentreX(), 60, 2);
    EXPECT_NEAR (ink.getCentreY(), 12, 2);

}

TEST (IosTooltip, TextIsCentredOnOneLineAndCutWithAnEllipsis)
{
    struct Case { const char* name; int width; juce::String text; };
    const Case cases[] = {
        { "fits", 120, "Tip" },
        { "wider than the window", 60, "A tooltip text much wider than its window" },
    };

    IosLookAndFeel lf;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = draw (c.width, 24, [&] (juce::Graphics& g) { lf.drawTooltip (g, c.text, c.width, 24); });

        // The empty box, then the text in the context's own font as drawText fits it.
        const auto reference = draw (c.width, 24, [&] (juce::Graphics& g)
        {
            // Drawing with empty text reproduces the box alone. drawText with its last argument
            // true adds an ellipsis when the text is too wide, so a match means one centred line,
            // cut short.
            lf.drawTooltip (g, {}, c.width, 24);
            g.setColour (juce::Colours::white);
            g.drawText (c.text, juce::Rectangle<float> ((float) c.width, 24.0f), juce::Justification::centred, true);
        });

        EXPECT_TRUE (sameImage (image, reference));
    }
}

TEST (IosTooltip, EmptyAndOnePixelWindowsDrawNothingOutsideThemselves)
{
    IosLookAndFeel lf;

    // Sizes 0 and 1 in a 4 x 4 image: every pixel outside the size x size square must stay
    // backdrop, which for size 0 is all 16.
    for (int size : { 0, 1 })
    {
        SCOPED_TRACE (size);
        const auto image = draw (4, 4, [&] (juce::Graphics& g) { lf.drawTooltip (g, "Tip", size, size); });

        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                if (x >= size || y >= size)
                    EXPECT_TRUE (isBackdrop (image, x, y)) << x << ", " << y;
            }
    }
}

TEST (IosTooltip, RealWindowAndLongText)
{
    IosLookAndFeel lf;
    juce::Component parent;
    parent.setLookAndFeel (&lf);
    parent.setBounds (0, 0, 300, 200);
    // The tip window is parented to parent, which supplies the look-and-feel. The delay before a
    // tip appears is 0.
    juce::TooltipWindow tooltip (&parent, 0);
    tooltip.displayTip ({ 50, 50 }, "A tooltip");
    ASSERT_TRUE (tooltip.isVisible());

    const auto shown = render (tooltip);
    EXPECT_TRUE (pixelIs (shown, 4, tooltip.getHeight() / 2, over (juce::Colour (0xcc1e1e1e))));

    // Too wide for its window: one line, cut short.
    tooltip.displayTip ({ 50, 50 }, "A tooltip text much wider than its window");
    // Narrowed to 60 wide after displayTip sized it, so the long text must be cut to fit.
    tooltip.setSize (60, tooltip.getHeight());
    const auto cut = render (tooltip);
    // Ink is searched from x 5 across 50 px and 2 px in from the top and bottom. A height of at
    // most 16 px means a single line.
    const auto ink = inkBounds (cut, over (juce::Colour (0xcc1e1e1e)), { 5, 2, 50, tooltip.getHeight() - 4 });
    EXPECT_LE (ink.getHeight(), 16) << "a single line, descenders included";
    EXPECT_NEAR (ink.getCentreY(), tooltip.getHeight() / 2, 2);

    // Hidden before the parent's look-and-feel is cleared.
    tooltip.hideTip();
    parent.setLookAndFeel (nullptr);
}
} // namespace
