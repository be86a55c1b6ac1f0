#include "plugin/HostTimeFit.h"

#include <algorithm>
#include <cmath>

std::int64_t HostTimeFit::toleranceMicros (double blockSeconds) noexcept
{
    // Drivers that hand over two blocks back to back put answers half a block either side of
    // the line; hosts that split a buffer into shorter blocks do so by more. Two block lengths
    // cover both.
    const auto twoBlocks = std::isfinite (blockSeconds) && blockSeconds > 0.0
                             ? SampleArithmetic::roundHalfAway (2.0e6 * blockSeconds)
                             : std::int64_t (0);

    return std::max (twoBlocks, minToleranceMicros);
}

bool HostTimeFit::showsAStall (std::int64_t offMicros, Micros now, double blockSeconds) noexcept
{
    if (SampleArithmetic::magnitude (offMicros) > immediateMicros)
        return true;

    const auto tolerance = toleranceMicros (blockSeconds);
    const int side = offMicros > tolerance ? 1 : (offMicros < -tolerance ? -1 : 0);

    if (side == 0)
    {
        run = {};
        return false;
    }

    if (side != run.side)
    {
        run = { side, now.count(), 1 };
        return false;
    }

    ++run.blocks;
    return run.blocks >= confirmBlocks
        && SampleArithmetic::subtract (now.count(), run.since) >= confirmMicros;
}
