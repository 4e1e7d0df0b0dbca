// Change stamps in days since 30 December 1899.
#include "libraries/recordstore/stamps.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace recordstore {

namespace {
constexpr double kDaysTo1970 = 25569.0;  // 30 December 1899 .. 1 January 1970
constexpr double kSecondsPerDay = 86400.0;
}  // namespace

double StampFromTime(std::time_t seconds, double fraction)
{
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff moves UTC to local wall-clock time, summer time included.
    const double localSeconds = static_cast<double>(seconds) + static_cast<double>(local.tm_gmtoff) + fraction;
    return kDaysTo1970 + localSeconds / kSecondsPerDay;
}

double StampNow()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    return StampFromTime(static_cast<std::time_t>(micros / 1000000), static_cast<double>(micros % 1000000) / 1e6);
}

double NextStamp(double last, double now)
{
    return now > last ? now : std::nextafter(last, std::numeric_limits<double>::infinity());
}

bool ValidStamp(double stamp) { return std::isfinite(stamp) && stamp >= 0 && stamp < kStampLimit; }

double NextWriteStamp(double& last, double now, double stored)
{
    if (!ValidStamp(now)) now = last;  // a broken clock cannot break the order
    double stamp = NextStamp(last, now);
    if (ValidStamp(stored) && stamp <= stored) {
        stamp = std::nextafter(stored, std::numeric_limits<double>::infinity());
        if (stamp - now > kStampSkew) return stamp;  // this record only
    }
    last = stamp;
    return stamp;
}

}  // namespace recordstore
