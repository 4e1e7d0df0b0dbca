// A quotient to the nearest whole number with an exact half to the even neighbour (5 / 2 gives 2,
// 7 / 2 gives 4), in 64 bits; a divisor of 0 gives 0.
#pragma once
#include <cstdint>

inline int64_t NearestEven(int64_t dividend, int64_t divisor)
{
    if (divisor == 0) return 0;
    int64_t q = dividend / divisor;
    const int64_t r = dividend % divisor;
    const uint64_t twice = 2 * static_cast<uint64_t>(r < 0 ? -r : r);
    const auto whole = static_cast<uint64_t>(divisor < 0 ? -divisor : divisor);
    const int64_t away = (dividend < 0) != (divisor < 0) ? -1 : 1;
    if (twice > whole || (twice == whole && q % 2 != 0)) q += away;
    return q;
}
