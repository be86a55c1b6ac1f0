#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Integer arithmetic on host sample positions that cannot overflow. Hosts may report any 64-bit
// position, and a sample rate or tempo that is 0, huge or not a number; results clamp to the
// 64-bit range instead of wrapping.
struct SampleArithmetic
{
    using Int = std::int64_t;

    static constexpr Int maxValue = std::numeric_limits<Int>::max();
    static constexpr Int minValue = std::numeric_limits<Int>::min();

    static constexpr Int add (Int a, Int b) noexcept
    {
        if (b > 0 && a > maxValue - b)  return maxValue;
        if (b < 0 && a < minValue - b)  return minValue;
        return a + b;
    }

    static constexpr Int subtract (Int a, Int b) noexcept
    {
        if (b < 0 && a > maxValue + b)  return maxValue;
        if (b > 0 && a < minValue + b)  return minValue;
        return a - b;
    }

    static constexpr Int magnitude (Int a) noexcept
    {
        return a >= 0 ? a : (a == minValue ? maxValue : -a);
    }

    // Truncation toward zero. Converting a double outside the 64-bit range is undefined, so
    // such values clamp; not-a-number gives 0.
    static Int truncate (double x) noexcept
    {
        if (std::isnan (x))      return 0;
        if (x >= twoToThe63)     return maxValue;
        if (x <= -twoToThe63)    return minValue;
        return static_cast<Int> (x);
    }

    // Nearest integer with halves away from zero, clamped like truncate().
    static Int roundHalfAway (double x) noexcept
    {
        if (std::isnan (x))      return 0;
        if (x >= twoToThe63)     return maxValue;
        if (x <= -twoToThe63)    return minValue;
        return std::llround (x);
    }

private:
    static constexpr double twoToThe63 = 9223372036854775808.0;
};
