#include "plugin/HostTimeFit.h"

#include <algorithm>
#include <cmath>

namespace
{
    bool isUsableRate (double sampleRate) noexcept
    {
        return std::isfinite (sampleRate) && sampleRate > 0.0;
    }
}

std::int64_t HostTimeFit::toleranceMicros (double sampleRate, std::int32_t numSamples) noexcept
{
    // Drivers that hand over two blocks back to back put blocks half a block either side of
    // the line; hosts that split a buffer into shorter blocks do so by more. Two block lengths
    // cover both.
    const auto twoBlocks = isUsableRate (sampleRate) && numSamples > 0
                             ? SampleArithmetic::roundHalfAway (2.0e6 * numSamples / sampleRate)
                             : std::int64_t (0);

    return std::max (twoBlocks, minToleranceMicros);
}

std::optional<double> HostTimeFit::Line::offTheClock (std::int64_t at, double sampleRate, Micros now) const noexcept
{
    if (! valid || ! isUsableRate (sampleRate))
        return std::nullopt;

    const auto samplesSince = static_cast<double> (SampleArithmetic::subtract (at, position));
    return static_cast<double> (micros) + samplesSince * 1.0e6 / sampleRate - static_cast<double> (now.count());
}

std::optional<double> HostTimeFit::further (std::optional<double> a, std::optional<double> b) noexcept
{
    if (! a.has_value())
        return b;

    return b.has_value() && std::abs (*b) > std::abs (*a) ? b : a;
}

HostTimeFit::Verdict HostTimeFit::judge (std::int64_t answerOff, std::optional<double> lineOff, Micros now,
                                         std::int64_t tolerance) noexcept
{
    const auto beyond = [] (double off, double limit) { return ! (std::abs (off) <= limit); };

    // The answer goes to Link: never far from its clock, whatever the line said before.
    if (beyond (static_cast<double> (answerOff), immediateMicros)
        || (lineOff.has_value() && beyond (*lineOff, immediateMicros)))
        return Verdict::stale;

    const auto off = lineOff.value_or (static_cast<double> (answerOff));
    const int side = off > static_cast<double> (tolerance) ? 1 : (off < -static_cast<double> (tolerance) ? -1 : 0);

    if (side == 0)
    {
        run = {};
        return Verdict::onTheLine;
    }

    if (side != run.side)
    {
        run = { side, now.count(), 1 };
        return Verdict::off;
    }

    ++run.blocks;
    return run.blocks >= confirmBlocks && SampleArithmetic::subtract (now.count(), run.since) >= confirmMicros
             ? Verdict::stale
             : Verdict::off;
}
