// Peseta and euro: the fixed rate of 166,386 pesetas to the euro; results round to the nearest
// unit, halves away from zero.
#pragma once
#include <cstdint>

inline constexpr int64_t kPesetasPerEuroThousandths = 166386;

// Euro cents of an amount in pesetas given in units of 10^-decimals peseta (decimals 0..4).
int64_t PesetasToEuroCents(int64_t pesetas, int decimals = 0);

// An amount in euro cents in units of 10^-decimals peseta (decimals 0..4).
int64_t EuroCentsToPesetas(int64_t cents, int decimals = 0);

// num / den rounded to the nearest whole number, halves away from zero; den > 0.
int64_t RoundedDivision(int64_t num, int64_t den);
