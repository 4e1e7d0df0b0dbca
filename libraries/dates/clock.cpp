// Clock injection and the computer's local clock.
#include "libraries/dates/clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

#include "libraries/dates/calendar.h"

namespace dates {
namespace {

// Guards installed, which any thread may replace or read.
std::mutex clockMutex;
Clock installed;  // empty: the computer's clock

DateTime SystemNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
    const auto hundredths = std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10;
    const Ymd today{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    // Hundredths since midnight: 14:30:05.25 is 5040000 + 180000 + 500 + 25 = 5220525.
    return {ClampToDay(Serial(today)),
            local.tm_hour * 360000 + local.tm_min * 6000 + local.tm_sec * 100 + static_cast<int32_t>(hundredths)};
}

}  // namespace

Clock SetClock(Clock clock)
{
    std::lock_guard lock(clockMutex);
    // After the swap the parameter holds the replaced clock, which goes back to the caller so that
    // it can be restored later.
    std::swap(installed, clock);
    return clock;
}

DateTime ClockNow()
{
    Clock clock;
    {
        // Copied under the lock but called after its release, so a clock that itself calls
        // SetClock or ClockNow doesn't deadlock.
        std::lock_guard lock(clockMutex);
        clock = installed;
    }
    return clock ? clock() : SystemNow();
}

Clock FixedClock(uint16_t day, int32_t time)
{
    return [day, time] { return DateTime{day, time}; };
}

}  // namespace dates
