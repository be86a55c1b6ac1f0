/*
 * Tests how the iOS-style look-and-feel draws property-panel section headers, table header columns
 * and stretchable-layout resizer bars. Each test either renders a real JUCE component with the
 * look-and-feel attached, or calls one drawing method directly into an image. It then checks
 * single pixels, counts pixels that differ from a fill, or compares against a reference drawn by
 * hand. Components get the look-and-feel before they are sized and painted, and are reset to null
 * before the local look-and-feel is destroyed, because JUCE expects no component to still use a
 * look-and-feel when it is deleted.
 */
#include "LookAndFeelTestSupport.h"

using namespace lnftest;

namespace
{
// The fill the section header is expected to use; pixels that differ from it count as title or
// chevron ink.
const juce::Colour sectionFill (0xff0a0a0a);

TEST (IosPropertyPanel, SectionHeaderHeight)
{
    IosLookAndFeel lf;
    // An empty title gives no header at all, while any other title, even a single space, gives a
    // 50-px header.
    EXPECT_EQ (lf.getPropertyPanelSectionHeaderHeight (""), 0);
    EXPECT_EQ (lf.getPropertyPanelSectionHeaderHeight ("General"), 50);
    EXPECT_EQ (lf.getPropertyPanelSectionHeaderHeight (" "), 50);
}

TEST (IosPropertyPanel, OpenAndClosedSections)
{
    struct Case
    {
        const char* name;
        bool open;
        bool bottomCornersSquare;
        bool chevronPointsDown;
    };

    // An open section's header has square bottom corners and a downward chevron; a closed one
    // keeps round bottom corners and a sideways chevron.
    const Case cases[] = { { "open", true, true, true }, { "closed", false, false, false } };
    IosLookAndFeel lf;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::PropertyPanel panel;
        juce::Array<juce::PropertyComponent*> properties;
        // addSection takes ownership of the component allocated with new, so each loop pass
        // creates a fresh one for its own panel.
        properties.add (new juce::TextPropertyComponent (juce::Value (juce::var ("x")), "Name", 20, false));
        panel.addSection ("General", properties, c.open);
        // Sections take their header height when their look-and-feel changes.
        panel.setLookAndFeel (&lf);
        // 120 px of height fits the 50-px header plus, when the section is open, the property row
        // below it.
        panel.setBounds (0, 0, 240, 120);

        const auto image = render (panel);
        const int w = 240;

        // Both points lie inside the header, away from the title, chevron and corners, so they
        // must be plain fill.
        EXPECT_TRUE (pixelIs (image, 150, 25, sectionFill, 0));
        EXPECT_TRUE (pixelIs (image, 5, 45, sectionFill, 0));
        EXPECT_TRUE (isBackdrop (image, 0, 0)) << "top corners always round";
        EXPECT_TRUE (isBackdrop (image, w - 1, 0));
        // Row 49 is the header's last row, so its corner pixel is fill only when that corner is
        // square.
        EXPECT_EQ (pixelIs (image, 0, 49, sectionFill, 2), c.bottomCornersSquare);
        EXPECT_EQ (pixelIs (image, w - 1, 49, sectionFill, 2), c.bottomCornersSquare);

        // Closed chevron spans x w-28..w-20, y 17..33; the open one x w-28..w-12, y 20..28.
        EXPECT_EQ (countChanged (image, { w - 15, 18, 4, 6 }, sectionFill) > 0, c.chevronPointsDown);
        // This box lies inside the closed chevron's span but below the open chevron's rows 20..28,
        // so it is inked only when closed; the box checked just above lies right of the closed
        // chevron, so it is inked only when open.
        EXPECT_EQ (countChanged (image, { w - 27, 29, 5, 5 }, sectionFill) > 0, ! c.chevronPointsDown);

        // Title from x = 20 in light grey.
        EXPECT_EQ (countChanged (image, { 1, 10, 18, 30 }, sectionFill), 0);
        EXPECT_GT (countChanged (image, { 20, 10, 80, 30 }, sectionFill), 0);

        panel.setLookAndFeel (nullptr);
    }
}

TEST (IosPropertyPanel, SectionTitleIsSeventyPercentOfTheHeaderAtMost18)
{
    struct Case { int height; float fontHeight; };
    // The title font is 70% of the header height, capped at 18: 50 × 0.7 = 35 → 18, 24 × 0.7 =
    // 16.8 and 20 × 0.7 = 14.
    const Case cases[] = { { 50, 18.0f }, { 24, 16.8f }, { 20, 14.0f } };

    IosLookAndFeel lf;
    const int w = 240;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        const auto header = draw (w, c.height, [&] (juce::Graphics& g)
                                  { lf.drawPropertyPanelSectionHeader (g, "General", true, w, c.height); });

        // The untitled header, then the title left-aligned from x 20 at the expected size.
        const auto reference = draw (w, c.height, [&] (juce::Graphics& g)
        {
            lf.drawPropertyPanelSectionHeader (g, {}, true, w, c.height);
            g.setColour (juce::Colour (0xffc8c8c8));
            g.setFont (c.fontHeight);
            // The text box is inset 20 px on both sides, so with w = 240 it is 200 px wide.
            g.drawText ("General", juce::Rectangle<float> (20.0f, 0.0f, (float) w - 40.0f, (float) c.height),
                        juce::Justification::centredLeft, true);
        });

        EXPECT_TRUE (sameImage (header, reference));
    }
}

//==============================================================================
struct HeaderFixture
{
    explicit HeaderFixture (IosLookAndFeel& lf)
    {
        header.setLookAndFeel (&lf);
        // The columns are 100, 80, 60 and 0 px wide; hiding column 2 leaves Name at x 0..99, Size
        // at x 100..159 and the zero-width column at x 160.
        header.addColumn ("Name", 1, 100, 10, 1000, juce::TableHeaderComponent::defaultFlags);
        header.addColumn ("Hidden", 2, 80, 10, 1000, juce::TableHeaderComponent::defaultFlags);
        header.addColumn ("Size", 3, 60, 10, 1000, juce::TableHeaderComponent::defaultFlags);
        header.addColumn ("Empty", 4, 0, 0, 1000, juce::TableHeaderComponent::defaultFlags);
        header.setColumnVisible (2, false);
        header.setColour (juce::TableHeaderComponent::backgroundColourId, background);
        header.setColour (juce::TableHeaderComponent::outlineColourId, outline);
        header.setColour (juce::TableHeaderComponent::highlightColourId, highlight);
        header.setColour (juce::TableHeaderComponent::textColourId, text);
        header.setBounds (0, 0, 300, 24);
    }

    ~HeaderFixture() { header.setLookAndFeel (nullptr); }

    // Distinct colours let each probe tell background, separator, highlight and text apart. They
    // are declared before header, so they are initialised before the constructor body uses them.
    const juce::Colour background { 0xff404040 }, outline { 0xffff0000 }, highlight { 0x80ffffff }, text { 0xff00ff00 };
    juce::TableHeaderComponent header;
};

TEST (IosTableHeader, BackgroundSeparatorsAndSortArrow)
{
    IosLookAndFeel lf;

    for (bool forwards : { true, false })
    {
        SCOPED_TRACE (forwards ? "sorted forwards" : "sorted backwards");
        HeaderFixture f (lf);
        // Sorting column 1 puts the arrow in the Name cell and leaves Size unsorted.
        f.header.setSortColumnId (1, forwards);

        const auto image = render (f.header);

        // Separators at the right edges of the visible columns (x 99 and 159) only.
        for (int y : { 0, 12, 23 })
        {
            EXPECT_TRUE (pixelIs (image, 99, y, f.outline, 0));
            EXPECT_TRUE (pixelIs (image, 159, y, f.outline, 0));
            EXPECT_TRUE (pixelIs (image, 179, y, f.background, 0)) << "hidden column has no separator";
            // x 250 lies past the last visible column, where only background is expected.
            EXPECT_TRUE (pixelIs (image, 250, y, f.background, 0));
        }

        EXPECT_TRUE (pixelIs (image, 250, 23, f.background, 0)) << "no bottom line";

        // Arrow box: strip of 12 at the cell's right (84..96), reduced by 2 -> (86, 2, 8, 20).
        const auto arrow = f.background.overlaidWith (juce::Colour (0x99000000));
        // The arrow colour is laid over the background; (90, 12) sits on the arrow's centre line
        // in both directions.
        EXPECT_TRUE (pixelIs (image, 90, 12, arrow));
        EXPECT_EQ (pixelIs (image, 87, 14, arrow), forwards) << "wide base at the bottom when pointing up";
        EXPECT_EQ (pixelIs (image, 87, 9, arrow), ! forwards);
        // Columns 96..98, between the arrow box and the separator at 99, stay untouched.
        EXPECT_EQ (countChanged (image, { 96, 0, 3, 24 }, f.background), 0);

        // Unsorted column: text only, starting 4 px into the cell.
        EXPECT_EQ (countChanged (image, { 100, 0, 4, 24 }, f.background), 0);
        EXPECT_GT (countChanged (image, { 104, 0, 40, 24 }, f.background), 0);
    }
}

TEST (IosTableHeader, ColumnHoverAndPress)
{
    IosLookAndFeel lf;
    HeaderFixture f (lf);

    struct Case
    {
        const char* name;
        bool over, down;
        float alpha;
    };

    // The highlight is drawn at 0.625 of its alpha when hovered, and at full alpha whenever the
    // column is pressed, with or without hover.
    const Case cases[] = { { "idle", false, false, 0.0f }, { "hovered", true, false, 0.625f },
                           { "pressed", true, true, 1.0f }, { "pressed only", false, true, 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = draw (100, 24, [&] (juce::Graphics& g)
                                 { f.header.getLookAndFeel().drawTableHeaderColumn (g, f.header, "", 1, 100, 24, c.over, c.down, 0); });
        EXPECT_TRUE (pixelIs (image, 50, 12, over (f.highlight.withMultipliedAlpha (c.alpha))));
    }

    // An unsorted column's text may use the full width less 4 px each side.
    const auto wide = draw (100, 24, [&] (juce::Graphics& g)
                            { lf.drawTableHeaderColumn (g, f.header, "WWWWWWWWWWWWWWW", 1, 100, 24, false, false, 0); });
    const auto ink = inkBounds (wide, backdrop, wide.getBounds());
    EXPECT_GE (ink.getX(), 4);
    EXPECT_LE (ink.getRight(), 96);
    // The last argument (column flags 0) means unsorted, so text reaching past x 84 shows that no
    // 12-px arrow strip is reserved.
    EXPECT_GT (ink.getRight(), 84) << "no arrow strip taken";
}

//==============================================================================
TEST (IosResizerBar, OnlyHoverOrDragPaints)
{
    IosLookAndFeel lf;

    struct Case
    {
        bool over, dragging, paints;
    };

    // An idle bar draws nothing; hover, drag or both paint the 8 × 40 bar in one colour, checked
    // at its centre and its corner.
    for (const auto& c : { Case { false, false, false }, Case { true, false, true }, Case { false, true, true },
                           Case { true, true, true } })
    {
        const auto image = draw (8, 40, [&] (juce::Graphics& g)
                                 { lf.drawStretchableLayoutResizerBar (g, 8, 40, true, c.over, c.dragging); });
        EXPECT_TRUE (pixelIs (image, 4, 20, c.paints ? juce::Colour (0xff323232) : backdrop, 0));
        EXPECT_TRUE (pixelIs (image, 0, 0, c.paints ? juce::Colour (0xff323232) : backdrop, 0));
    }

    juce::StretchableLayoutManager layout;
    juce::StretchableLayoutResizerBar bar (&layout, 0, true);
    bar.setLookAndFeel (&lf);
    bar.setBounds (0, 0, 8, 40);
    // A real bar that is neither hovered nor dragged therefore leaves every pixel unchanged.
    EXPECT_EQ (countChanged (render (bar), { 0, 0, 8, 40 }), 0);
    bar.setLookAndFeel (nullptr);
}
} // namespace
