// Peseta and euro conversion.
#include "platform/qx/qxeuro.h"

#include <algorithm>

namespace {

// Clamps decimals to 0..4, so -1 counts as 0 and 7 as 4.
int64_t PowerOfTenQxeuro(int decimals)
{
    int64_t power = 1;
    for (int i = 0; i < std::clamp(decimals, 0, 4); ++i) power *= 10;
    return power;
}

}  // namespace

// Integer division truncates toward zero, so half of den is added first and negatives are
// mirrored: -5 / 2 gives -((5 + 1) / 2) = -3.
int64_t RoundedDivision(int64_t num, int64_t den) { return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den); }

// 1000 pesetas give 100000000 / 166386, rounded to 601 cents.
int64_t PesetasToEuroCents(int64_t pesetas, int decimals)
{
    // cents = pesetas * 100 / 166.386
    return RoundedDivision(pesetas * 100000, kPesetasPerEuroThousandths * PowerOfTenQxeuro(decimals));
}

int64_t EuroCentsToPesetas(int64_t cents, int decimals)
{
    // pesetas = cents / 100 * 166.386
    return RoundedDivision(cents * kPesetasPerEuroThousandths * PowerOfTenQxeuro(decimals), 100000);
}
