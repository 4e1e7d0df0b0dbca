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

// The end of 31 December 9999: no valid stamp reaches it.
constexpr double kStampLimit = 2958466.0;
// How far ahead of the clock a record's stamp may lift the stamps handed out: one minute, for the
// clocks of workstations that differ a little.
constexpr double kStampSkew = 1.0 / 1440.0;

// A stamp a record may carry: finite, not negative, before the year 10000.
bool ValidStamp(double stamp);

// The stamp of one write: after `last` (the engine's last stamp of the file or table), no earlier
// than `now` and after `stored`, the record's current stamp (0 for a new record), so that a
// record's stamp never goes back. `last` becomes the result, except when `stored` pushed it more
// than kStampSkew past the clock: a stamp read from a record never raises later stamps, and an
// invalid one is ignored.
double NextWriteStamp(double& last, double now, double stored);

}  // namespace recordstore
