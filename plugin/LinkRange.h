#pragma once

#include <cmath>
#include <cstdint>

// The values Link's integer arithmetic holds. Link keeps beats as signed 64-bit micro-beats and
// its phase arithmetic adds a beat to itself, so beats overflow from about 4.6e12 on. Host values
// beyond these bounds must never reach Link. Host times need no bound here: every one the
// plug-in hands to Link is within half a second of Link's own clock (HostTimeFit).
struct LinkRange
{
    // A factor of 4.6 below the overflow, so peers can go on counting from the largest beat we
    // commit for thousands of years even at Link's top tempo; no host project comes near it
    // (1e12 beats at 999 BPM last 1900 years).
    static constexpr double maxBeats = 1.0e12;

    // Beyond 2^53 a double, which the seconds and the host-time filter work in, no longer tells
    // neighbouring samples apart (at 192 kHz that is 1485 years into a project).
    static constexpr std::int64_t maxSamplePosition = std::int64_t (1) << 53;

    // False for values that are not a number.
    static bool holdsBeat (double beats) noexcept
    {
        return std::abs (beats) <= maxBeats;
    }

    static constexpr bool holdsSamplePosition (std::int64_t samples) noexcept
    {
        return samples >= -maxSamplePosition && samples <= maxSamplePosition;
    }
};
