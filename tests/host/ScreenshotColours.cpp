#include "tests/host/ScreenshotColours.h"

#include <algorithm>
#include <cmath>

namespace
{
// A flat colour and alpha laid over an opaque one, in JUCE's integer steps.
Screenshot::Rgb overlay (Screenshot::Rgb under, Screenshot::Rgb over, int alpha)
{
    const int da = 255 - alpha;
    const auto mix = [da] (int u, int o) { return o + (((u - o) * da) >> 8); };
    return { mix (under.red, over.red), mix (under.green, over.green), mix (under.blue, over.blue) };
}
}

Screenshot::Rgb ScreenshotColours::underGloss (Rgb colour, int y)
{
    // The gradient interpolates premultiplied colours along the pixel centres: white's share
    // fades while the alpha grows, which leaves a grey that darkens towards the bottom.
    const double t = std::clamp ((y + 0.5 - boxTop) / static_cast<double> (boxBottom - boxTop), 0.0, 1.0);
    const double alpha = 26.0 + (51.0 - 26.0) * t;
    const double premultipliedWhite = 26.0 * (1.0 - t);
    const int grey = static_cast<int> (std::lround (premultipliedWhite * 255.0 / alpha));
    return overlay (colour, { grey, grey, grey }, static_cast<int> (std::lround (alpha)));
}

Screenshot::Rgb ScreenshotColours::flashingBand (Rgb status, double flash)
{
    // The band is mixed half and half with white at alpha flash / 2, premultiplied, and the
    // result (translucent) goes over the box. Rounding is left to the caller's tolerance.
    const double whiteAlpha = std::round (std::clamp (flash, 0.0, 1.0) * 0.5 * 255.0);
    const double alpha = (255.0 + whiteAlpha) * 0.5;
    const auto channel = [&] (int band, int under)
    {
        const double premultiplied = (band + whiteAlpha) * 0.5;
        return static_cast<int> (std::lround (premultiplied + under * (1.0 - alpha / 255.0)));
    };

    return { channel (beatBand.red, status.red), channel (beatBand.green, status.green),
             channel (beatBand.blue, status.blue) };
}

Screenshot::Rgb ScreenshotColours::hovered (Rgb status)
{
    constexpr int amount = 18;   // 0.07 x 255, rounded
    const auto tween = [] (int c) { return c + (((255 - c) * amount) >> 8); };
    return { tween (status.red), tween (status.green), tween (status.blue) };
}
