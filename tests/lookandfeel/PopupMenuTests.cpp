/*
 * Tests how the iOS-style look-and-feel sizes and draws popup menus and menu-bar items. Covered
 * are ideal item sizes, the highlight, the tick, the sub-menu arrow, text and shortcut placement,
 * separators, the rounded translucent panel background and menu-bar items. Most checks draw one
 * item or background into an image and then check pixels or ink bounds, or compare against a
 * reference drawn by hand with juce::Graphics. The last test opens a real menu window inside a
 * parent component, needs a display, and pumps messages after dismissing the menu, before it
 * detaches the look-and-feel.
 */
#include "LookAndFeelTestSupport.h"

#include "support/MessagePump.h"

#include <cmath>

using namespace lnftest;

namespace
{
// The expected highlight and open-item fill; the scheme test expects this same value for
// TextButton::buttonOnColourId.
const juce::Colour blue (0xff2d5bc1);

TEST (IosPopupMenu, IdealItemSizes)
{
    IosLookAndFeel lf;
    // The width of the label in the default 17-px measuring font, rounded up.
    const auto textWidth17 = (int) std::ceil (juce::Font (17.0f).getStringWidthFloat ("Preferences"));

    struct Case
    {
        const char* text;
        bool separator;
        int standardHeight, width, height;
    };

    // The width is the text width plus twice the item height (22 → +44, 30 → +60), and a requested
    // height of zero or below falls back to 17 × 1.3 = 22.1, truncated to 22. Separators are
    // always 50 wide; the cases expect a height of 10 for a zero request and otherwise a tenth of
    // the request, rounded down (25 → 2, 9 → 0).
    const Case cases[] = {
        { "Preferences", false, 0, textWidth17 + 44, 22 },
        { "Preferences", false, -5, textWidth17 + 44, 22 },
        { "Preferences", false, 30, textWidth17 + 60, 30 },
        { "", true, 0, 50, 10 },
        { "", true, 25, 50, 2 },
        { "", true, 9, 50, 0 },
    };

    for (const auto& c : cases)
    {
        int w = -1, h = -1;
        lf.getIdealPopupMenuItemSize (c.text, c.separator, c.standardHeight, w, h);
        EXPECT_EQ (w, c.width) << c.text << " / " << c.standardHeight;
        EXPECT_EQ (h, c.height) << c.text << " / " << c.standardHeight;
    }

    // A requested height below 17 * 1.3 shrinks the measuring font.
    int w = 0, h = 0;
    lf.getIdealPopupMenuItemSize ("Preferences", false, 13, w, h);
    EXPECT_EQ (h, 13);
    // 13 is below 22.1, so the measuring font becomes 13 / 1.3 = 10 px and the width adds 2 × 13 =
    // 26.
    EXPECT_EQ (w, (int) std::ceil (juce::Font (13.0f / 1.3f).getStringWidthFloat ("Preferences")) + 26);
}

TEST (IosPopupMenu, ItemDrawing)
{
    IosLookAndFeel lf;
    const juce::Rectangle<int> area (0, 0, 200, 22);

    struct Case
    {
        const char* name;
        bool active, highlighted;
        bool expectHighlight;
    };

    // The highlight needs the item to be both active and highlighted; an inactive highlighted item
    // looks like a plain one.
    const Case cases[] = {
        { "active highlighted", true, true, true },
        { "inactive highlighted", false, true, false },
        { "active plain", true, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = draw (200, 22, [&] (juce::Graphics& g)
                                 { lf.drawPopupMenuItem (g, area, false, c.active, c.highlighted, true, true,
                                                         "Item", "Ctrl+Q", nullptr, nullptr); });

        // Highlight (3, 3, 194, 16), corner 3.
        const auto fill = c.expectHighlight ? blue : backdrop;
        EXPECT_TRUE (pixelIs (image, 5, 10, fill, 0));
        EXPECT_TRUE (pixelIs (image, 100, 4, fill, 0));
        // The highlight rectangle covers x 3..196 and y 3..18, so x 3 is fill while x 2 and rows 2
        // and 19 stay backdrop.
        EXPECT_TRUE (pixelIs (image, 3, 10, fill, 0));
        EXPECT_TRUE (isBackdrop (image, 2, 10));
        EXPECT_TRUE (isBackdrop (image, 100, 2));
        EXPECT_TRUE (isBackdrop (image, 100, 19));

        // Tick dot (180, 7, 8, 8) and sub-menu arrow (182, 5.5) (190, 11) (182, 16.5), both white.
        EXPECT_TRUE (pixelIs (image, 184, 11, juce::Colours::white, 0));
        // The call passes isTicked and hasSubMenu as true, so the tick dot and the arrow appear in
        // every case.
        EXPECT_TRUE (pixelIs (image, 186, 11, juce::Colours::white, 0));
        EXPECT_TRUE (pixelIs (image, 189, 5, fill, 0)) << "above the arrow";
        EXPECT_EQ (countChanged (image, { 191, 7, 6, 8 }, fill), 0) << "the arrow's tip is 10 px inside the right edge";

        // Text from x = 10, shortcut ending 30 px before the right edge.
        EXPECT_GT (countChanged (image, { 10, 5, 30, 12 }, fill), 0);
        EXPECT_GT (countChanged (image, { 130, 5, 40, 12 }, fill), 0);
        // x 171..178 is the gap between the shortcut, which ends at 200 − 30 = 170, and the tick
        // dot, which starts at 180.
        EXPECT_EQ (countChanged (image, { 171, 5, 8, 12 }, fill), 0);
        // x 4..9 stays empty because the item text starts at x 10.
        EXPECT_EQ (countChanged (image, { 4, 5, 6, 12 }, fill), 0);
    }
}

TEST (IosPopupMenu, ShortcutIsSmallerNarrowerAndEndsThirtyPixelsIn)
{
    // The third shortcut is too wide for the 160-px box, so both the item and the reference must
    // cut it the same way.
    struct Case { const char* name; bool highlighted; juce::String shortcut; };
    const Case cases[] = {
        { "plain", false, "Ctrl+Q" },
        { "highlighted", true, "Ctrl+Shift+Q" },
        { "too long, cut with an ellipsis", false, "Ctrl+Alt+Shift+Command+Option+Function+Q" },
    };

    IosLookAndFeel lf;
    const juce::Rectangle<int> area (0, 0, 200, 22);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto item = draw (200, 22, [&] (juce::Graphics& g)
                                { lf.drawPopupMenuItem (g, area, false, true, c.highlighted, false, false,
                                                        "Item", c.shortcut, nullptr, nullptr); });

        // The item without a shortcut, then the shortcut at 0.75 of the 14-px item font and
        // 0.95 of its width, right-aligned in (10, 0, 160, 22).
        const auto reference = draw (200, 22, [&] (juce::Graphics& g)
        {
            // Redrawing the item with an empty shortcut and then overlaying only the shortcut
            // checks that nothing else about the item changes when a shortcut is present.
            lf.drawPopupMenuItem (g, area, false, true, c.highlighted, false, false, "Item", {}, nullptr, nullptr);
            g.setFont (juce::Font (10.5f).withHorizontalScale (0.95f));
            g.setColour (juce::Colours::white);
            // The box (10, 0, 160, 22) ends at x 170, which is 30 px in from the 200-px right
            // edge.
            g.drawText (c.shortcut, juce::Rectangle<float> (10.0f, 0.0f, 160.0f, 22.0f),
                        juce::Justification::centredRight, true);
        });

        EXPECT_TRUE (sameImage (item, reference));
    }
}

TEST (IosPopupMenu, ItemTextHeightIsCappedAtFontHeight)
{
    // Same text at the capped 14 px and at 17 px: the item must match the 14-px rendering.
    IosLookAndFeel lf;
    const auto item = draw (200, 30, [&] (juce::Graphics& g)
                            { lf.drawPopupMenuItem (g, { 0, 0, 200, 30 }, false, true, false, false, false,
                                                    "Hxg", {}, nullptr, nullptr); });
    const auto at14 = draw (200, 30, [&] (juce::Graphics& g)
                            {
                                g.setColour (juce::Colours::white);
                                g.setFont (juce::Font (14.0f));
                                // One fitted line from x 10 matches the item's text inset, so only
                                // the font size can make the ink bounds differ.
                                g.drawFittedText ("Hxg", { 10, 0, 190, 30 }, juce::Justification::centredLeft, 1);
                            });

    EXPECT_EQ (inkBounds (item, backdrop, item.getBounds()), inkBounds (at14, backdrop, at14.getBounds()));

    // A smaller menu font is left as it is.
    struct SmallMenuFont : IosLookAndFeel
    {
        // A 12-px menu font is already under the 14-px cap, so the item must draw it unchanged
        // rather than enlarge it.
        juce::Font getPopupMenuFont() override { return juce::Font (12.0f); }
    } small;

    const auto smallItem = draw (200, 30, [&] (juce::Graphics& g)
                                 { small.drawPopupMenuItem (g, { 0, 0, 200, 30 }, false, true, false, false, false,
                                                            "Hxg", {}, nullptr, nullptr); });
    const auto at12 = draw (200, 30, [&] (juce::Graphics& g)
                            {
                                g.setColour (juce::Colours::white);
                                g.setFont (juce::Font (12.0f));
                                g.drawFittedText ("Hxg", { 10, 0, 190, 30 }, juce::Justification::centredLeft, 1);
                            });
    EXPECT_EQ (inkBounds (smallItem, backdrop, smallItem.getBounds()), inkBounds (at12, backdrop, at12.getBounds()));

    // An item narrower than the text inset draws no text at all.
    const auto narrow = draw (20, 22, [&] (juce::Graphics& g)
                              { lf.drawPopupMenuItem (g, { 0, 0, 8, 22 }, false, true, false, false, false,
                                                      "Item", {}, nullptr, nullptr); });
    // The 8-px item is narrower than the 10-px text inset, so nothing is drawn.
    EXPECT_EQ (countChanged (narrow, narrow.getBounds()), 0);
}

TEST (IosPopupMenu, SeparatorAndBackground)
{
    IosLookAndFeel lf;

    // The separator flag overrides everything else: highlight, tick, sub-menu, text and shortcut
    // are all requested, yet only a line may appear.
    const auto separator = draw (200, 5, [&] (juce::Graphics& g)
                                 { lf.drawPopupMenuItem (g, { 0, 0, 200, 5 }, true, true, true, true, true,
                                                         "Hidden", "X", nullptr, nullptr); });
    // A 1-px line centred on y = 2 from x 10 to 190; nothing else.
    EXPECT_EQ (countChanged (separator, { 0, 0, 200, 1 }), 0);
    EXPECT_EQ (countChanged (separator, { 0, 3, 200, 2 }), 0);
    EXPECT_EQ (countChanged (separator, { 0, 0, 10, 5 }), 0);
    EXPECT_EQ (countChanged (separator, { 190, 0, 10, 5 }), 0);
    // A 1-px line centred on y = 2 spans y 1.5..2.5, so rows 1 and 2 each get half coverage and
    // end up equal.
    EXPECT_EQ (separator.getPixelAt (100, 1), separator.getPixelAt (100, 2));
    // This is why the expected colour is the line colour with its alpha halved, composited over
    // the backdrop.
    const auto halfLine = over (juce::Colour (0xffdcdcdc).withAlpha ((juce::uint8) 0x4c).withMultipliedAlpha (0.5f));
    EXPECT_TRUE (pixelIs (separator, 100, 1, halfLine, 2));

    const auto panel = draw (300, 200, [&] (juce::Graphics& g) { lf.drawPopupMenuBackground (g, 300, 200); });
    const auto panelColour = over (juce::Colour (0xe6353535));
    // Probes in the middle and near the top, left and right edges must all show the translucent
    // panel colour.
    EXPECT_TRUE (pixelIs (panel, 150, 100, panelColour));
    EXPECT_TRUE (pixelIs (panel, 150, 3, panelColour));
    EXPECT_TRUE (pixelIs (panel, 1, 100, panelColour));
    EXPECT_TRUE (pixelIs (panel, 298, 100, panelColour));
    EXPECT_EQ (countChanged (panel, { 0, 0, 300, 2 }), 0) << "the top two rows stay clear";
    // (1, 3) lies in the cut-away part of a radius-7 top-left corner.
    EXPECT_TRUE (isBackdrop (panel, 1, 3)) << "rounded corner of radius 7";

    // A height of 1 falls entirely within the top two rows that stay clear, so nothing at all is
    // drawn.
    const auto flat = draw (300, 4, [&] (juce::Graphics& g) { lf.drawPopupMenuBackground (g, 300, 1); });
    EXPECT_EQ (countChanged (flat, flat.getBounds()), 0);
}

//==============================================================================
struct BarModel : juce::MenuBarModel
{
    // Two names give two items on the left of the bar; their menus can be empty because only the
    // names are painted.
    juce::StringArray getMenuBarNames() override { return { "File", "Edit" }; }
    juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
    void menuItemSelected (int, int) override {}
};

TEST (IosMenuBar, NoBackgroundAndItemColours)
{
    IosLookAndFeel lf;
    BarModel model;
    juce::MenuBarComponent bar (&model);
    bar.setLookAndFeel (&lf);
    bar.setBounds (0, 0, 300, 24);

    auto image = render (bar);
    // The right half of the bar stays untouched, which shows that no bar background is painted.
    EXPECT_EQ (countChanged (image, { 150, 0, 150, 24 }), 0) << "no bar background";
    EXPECT_GT (countChanged (image, { 0, 0, 150, 24 }), 0) << "item names";

    struct Case
    {
        const char* name;
        bool enabled, mouseOver, open;
        bool expectFill;
        juce::uint8 textAlpha;
    };

    // Fill needs an enabled bar and either the mouse over the item or its menu open; a disabled
    // bar also draws its text at half alpha (0x80).
    const Case cases[] = {
        { "idle", true, false, false, false, 0xff },
        { "under mouse", true, true, false, true, 0xff },
        { "menu open", true, false, true, true, 0xff },
        { "disabled under mouse", false, true, true, false, 0x80 },
    };

    // The bar is 60 high and the items are drawn 40 high, both far from 17, so ink about 12 px
    // tall shows that the text height ignores them.
    bar.setSize (300, 60);
    // Distinct off and on text colours show which one each state uses: the on colour for filled
    // items, the off colour otherwise.
    bar.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff00ff00));
    bar.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffff00));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        bar.setEnabled (c.enabled);
        image = draw (60, 40, [&] (juce::Graphics& g)
                      { lf.drawMenuBarItem (g, 60, 40, 0, "HH", c.mouseOver, c.open, true, bar); });

        const auto background = c.expectFill ? blue : backdrop;
        EXPECT_TRUE (pixelIs (image, 1, 1, background, 0));

        // Text 17 px high whatever the bar's height: capitals about 12 px tall.
        const auto ink = inkBounds (image, background, image.getBounds());
        EXPECT_NEAR (ink.getHeight(), 12, 2);
        const auto textColour = juce::Colour (c.expectFill ? 0xffffff00 : 0xff00ff00).withAlpha (c.textAlpha);
        // The text colour is checked as it appears composited over whatever fill lies beneath it.
        EXPECT_TRUE (containsColour (image, ink, background.overlaidWith (textColour), 4));
    }

    bar.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (IosPopupMenu, RealMenuWindow)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    IosLookAndFeel lf;
    juce::Component parent;
    parent.setLookAndFeel (&lf);
    parent.setBounds (0, 0, 400, 300);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&lf);
    menu.addItem (1, "First");
    // "Second" is ticked and "Third" is disabled.
    menu.addItem (2, "Second", true, true);
    menu.addSeparator();
    menu.addItem (3, "Third", false);

    // With a parent component, JUCE adds the menu window as that component's child, so the test
    // can find it and render it directly.
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withParentComponent (&parent)
                            .withTargetScreenArea ({ 20, 20, 1, 1 })
                            .withInitiallySelectedItem (1));

    ASSERT_EQ (parent.getNumChildComponents(), 1);
    auto* window = parent.getChildComponent (0);
    ASSERT_GT (window->getHeight(), 60);

    // Without a compositor the menu window is opaque and JUCE clears it to white first.
    const auto base = window->isOpaque() ? juce::Colours::white : backdrop;
    // The window is rendered onto the colour it would show through: white when opaque, otherwise
    // the backdrop.
    const auto image = render (*window, base);
    const auto panel = over (juce::Colour (0xe6353535), base);
    EXPECT_EQ (countChanged (image, { 0, 0, window->getWidth(), 2 }, base), 0);

    // The first item is highlighted, the second is ticked; rows are 22 px high below the border.
    int blueRows = 0;
    for (int y = 0; y < window->getHeight(); ++y)
        if (image.getPixelAt (window->getWidth() / 2, y) == blue)
            ++blueRows;

    // Only the initially selected first item is highlighted; its 22-px row, inset 3 px at top and
    // bottom, leaves 16 rows of fill down the centre column.
    EXPECT_EQ (blueRows, 16);
    // 8 px above the bottom edge only the panel colour is expected, with no item drawing.
    EXPECT_TRUE (pixelIs (image, window->getWidth() / 2, window->getHeight() - 8, panel));

    juce::PopupMenu::dismissAllActiveMenus();
    // Running the message loop lets the dismissal take effect before the parent's look-and-feel is
    // reset.
    MessagePump::runFor (50);
    parent.setLookAndFeel (nullptr);
}
} // namespace
