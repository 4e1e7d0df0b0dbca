// The clock behind today's date and the time of day: the computer's local clock unless a test or a
// caller sets another one.
#pragma once
#include <cstdint>
#include <functional>

namespace dates {

inline constexpr int32_t kHundredthsPerDay = 8640000;

struct DateTime {
    uint16_t Day;  // day number
    int32_t Time;  // hundredths of a second since midnight
};

using Clock = std::function<DateTime()>;

// Installs a clock for the whole process and returns the one it replaces;
// an empty clock restores the computer's clock.
Clock SetClock(Clock clock);

// The current day and time from the installed clock (both from one reading).
DateTime ClockNow();

// A clock that always answers the same moment.
Clock FixedClock(uint16_t day, int32_t time);

// Installs a clock for its lifetime and puts the previous one back.
class ScopedClock {
public:
    explicit ScopedClock(Clock clock) : previous_(SetClock(std::move(clock))) {}
    ~ScopedClock() { SetClock(std::move(previous_)); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock previous_;
};

}  // namespace dates
