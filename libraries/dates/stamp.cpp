// Change stamps to and from day numbers and times of day.
#include "libraries/dates/stamp.h"

#include <cmath>
#include <optional>

#include "libraries/dates/calendar.h"
#include "libraries/dates/clock.h"

namespace dates {
namespace {

// The stamp in whole hundredths since 30-12-1899, rounded so that day and time stay consistent.
std::optional<int64_t> Hundredths(double stamp)
{
    if (!std::isfinite(stamp) || stamp < 0 || stamp > 1e7) return std::nullopt;
    return std::llround(stamp * kHundredthsPerDay);
}

}  // namespace

double StampOf(uint16_t day, int32_t time)
{
    return static_cast<double>(day + kStampDayOfDayZero) + static_cast<double>(time) / kHundredthsPerDay;
}

uint16_t StampDay(double stamp)
{
    const auto total = Hundredths(stamp);
    if (!total) return kNoDate;
    const int64_t serial = *total / kHundredthsPerDay - kStampDayOfDayZero;
    return serial >= 1 && serial <= kLastDate ? static_cast<uint16_t>(serial) : kNoDate;
}

int32_t StampTime(double stamp)
{
    const auto total = Hundredths(stamp);
    return total ? static_cast<int32_t>(*total % kHundredthsPerDay) : 0;
}

}  // namespace dates
