#pragma once

#include "editor/IosLookAndFeel.h"
#include "support/PixelAssertions.h"

#include <gtest/gtest.h>

#include <functional>

// Rendering helpers: widgets are painted with the software renderer into ARGB images, over an
// opaque backdrop so that "nothing drawn here" is visible as the backdrop colour.
namespace lnftest
{
const juce::Colour backdrop (0xff8000ff);

inline juce::Image blankImage (int width, int height, juce::Colour fill = backdrop)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (fill);
    return image;
}

inline juce::Image render (juce::Component& component, juce::Colour fill = backdrop)
{
    auto image = blankImage (component.getWidth(), component.getHeight(), fill);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

inline juce::Image draw (int width, int height, const std::function<void (juce::Graphics&)>& paint,
                         juce::Colour fill = backdrop)
{
    auto image = blankImage (width, height, fill);
    juce::Graphics g (image);
    paint (g);
    return image;
}

// The colour that a fill of `colour` over the backdrop leaves.
inline juce::Colour over (juce::Colour colour, juce::Colour base = backdrop)
{
    return base.overlaidWith (colour);
}

inline ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected,
                                           int tolerance = 1)
{
    return pixelNear (image, x, y, expected, tolerance);
}

inline bool isBackdrop (const juce::Image& image, int x, int y, juce::Colour fill = backdrop)
{
    return image.getPixelAt (x, y) == fill;
}

// Pixels in the area that differ from `fill`.
inline int countChanged (const juce::Image& image, juce::Rectangle<int> area, juce::Colour fill = backdrop)
{
    int n = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != fill)
                ++n;

    return n;
}

// Bounding box of the pixels that differ from `fill`.
inline juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour fill, juce::Rectangle<int> area)
{
    juce::Rectangle<int> box;
    bool any = false;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != fill)
            {
                const juce::Rectangle<int> p (x, y, 1, 1);
                box = any ? box.getUnion (p) : p;
                any = true;
            }

    return box;
}

// A drawing against a reference rendering of what it should be, pixel for pixel in the area.
inline ::testing::AssertionResult sameImage (const juce::Image& actual, const juce::Image& expected,
                                             juce::Rectangle<int> area)
{
    int differing = 0;
    juce::Rectangle<int> where;
    area = area.getIntersection (actual.getBounds()).getIntersection (expected.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (actual.getPixelAt (x, y) != expected.getPixelAt (x, y))
            {
                const juce::Rectangle<int> p (x, y, 1, 1);
                where = differing++ == 0 ? p : where.getUnion (p);
            }

    if (differing == 0)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << differing << " pixels differ from the reference, within "
                                         << where.toString();
}

inline ::testing::AssertionResult sameImage (const juce::Image& actual, const juce::Image& expected)
{
    return sameImage (actual, expected, actual.getBounds());
}

// Popup menus place themselves on a display, even inside a parent component.
inline bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

// Whether some pixel in the area has the colour: solid parts of glyphs and thin shapes.
inline bool containsColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 2)
{
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (pixelIs (image, x, y, colour, tolerance))
                return true;

    return false;
}

} // namespace lnftest
