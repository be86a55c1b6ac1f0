#pragma once

#include "tests/host/Screenshot.h"

// The colours the plug-in's editor paints, worked out here again because this host links no
// JUCE. Everything is opaque except what is laid over the status box, so only the overlay's
// blend has to follow JUCE's integer arithmetic (Colour::overlaidWith over an opaque colour).
struct ScreenshotColours
{
    using Rgb = Screenshot::Rgb;

    static constexpr Rgb background     { 0x28, 0x28, 0x28 };
    static constexpr Rgb linkOff        { 0x55, 0x55, 0x55 };
    static constexpr Rgb linkStopped    { 0x80, 0x00, 0x80 };
    static constexpr Rgb linkPlaying    { 0x00, 0x82, 0x14 };
    static constexpr Rgb beatBand       { 0x32, 0x32, 0x32 };
    static constexpr Rgb outline        { 0x64, 0x64, 0x64 };

    // The box spans rows 50 to 175 of the 340 x 190 editor; the gloss runs down it from white
    // at alpha 26 to black at alpha 51.
    static constexpr int boxTop = 50, boxBottom = 175;

    // A colour of the box at row y as it shows under the gloss.
    static Rgb underGloss (Rgb colour, int y);

    // The top strip's colour while the pointer is over it: 7 % of the way to white, in JUCE's
    // steps (a tween by 18/256 per channel).
    static Rgb hovered (Rgb status);

    // The beat band flashing at a level in (0, 1] laid over the status colour, before the gloss.
    // Each channel moves steadily with the level, so any flash lies between levels 0+ and 1.
    static Rgb flashingBand (Rgb status, double flash);
};
