// The statistics listings' quotient: the nearest whole number, an exact half away from zero, in 64
// bits; a divisor of 0 gives 0.
#pragma once
#include <cstdint>

inline int64_t StatRoundDiv(int64_t dividend, int64_t divisor)
{
    if (divisor == 0) return 0;
    int64_t q = dividend / divisor;
    const int64_t r = dividend % divisor;
    const int64_t twice = r < 0 ? -2 * r : 2 * r;
    if (twice >= (divisor < 0 ? -divisor : divisor)) q += (dividend < 0) != (divisor < 0) ? -1 : 1;
    return q;
}
