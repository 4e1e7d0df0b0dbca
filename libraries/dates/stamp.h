// Change stamps: days since 30 December 1899 with the time of day as the fraction (8-byte double).
#pragma once
#include <cstdint>

namespace dates {

inline constexpr int32_t kStampDayOfDayZero = 29220;  // stamp day of day number 0 (31-12-1979)

double StampOf(uint16_t day, int32_t time);

// Day number of a stamp; 0 for a stamp that is no number or lies outside days 1..65534.
uint16_t StampDay(double stamp);

// Time of day in hundredths of a stamp; 0 for a stamp that is no number or is negative.
int32_t StampTime(double stamp);

}  // namespace dates
