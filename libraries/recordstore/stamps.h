// Change stamps: days since 30 December 1899 with the time of day as fraction (local time).
#pragma once
#include <ctime>

namespace recordstore {

// The stamp of a moment given as seconds since 1970 (UTC), in local time.
double StampFromTime(std::time_t seconds, double fraction = 0.0);
// The stamp of now, with sub-second resolution.
double StampNow();
// The next stamp after `last` no earlier than `now`: strictly increasing whatever the clock does.
double NextStamp(double last, double now);

}  // namespace recordstore
