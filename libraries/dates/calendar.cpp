// Gregorian day counting (the days-from-civil method, exact for every year).
#include "libraries/dates/calendar.h"

#include <algorithm>

namespace dates {
namespace {

// Days from 1 March of year 0 to the date, shifted so that 1970-01-01 is 0.
constexpr int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // January and February count as the end of the year before, which puts the leap day last in
    // its year.
    y -= m <= 2;
    // Rounds down for negative years too: year -1 gives era -1 and year 399 of that era.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Months run from March as 0; (153 * month + 2) / 5 is the days before it, 31 for April.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same shift and eras of 146097 days (400 years).
Ymd CivilFromDays(int64_t z)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take out the leap days. The last one matters on an era's final day: 146096
    // gives 145999 / 365 = 399, where without it the year would come out as 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

constexpr int64_t kEpoch = DaysFromCivil(1979, 12, 31);

constexpr const char* kMonths[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                   "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
constexpr const char* kWeekDays[] = {"Domingo", "Lunes", "Martes", "Miercoles", "Jueves", "Viernes", "Sabado"};

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

bool IsValidYmd(const Ymd& date)
{
    // A month outside 1..12 has 0 days, so no day passes and the month needs no test of its own.
    return date.Year >= 1 && date.Year <= 9999 && date.Day >= 1 && date.Day <= DaysInMonth(date.Year, date.Month);
}

int32_t Serial(const Ymd& date) { return static_cast<int32_t>(DaysFromCivil(date.Year, date.Month, date.Day) - kEpoch); }

Ymd FromSerial(int32_t serial) { return CivilFromDays(kEpoch + serial); }

std::optional<uint16_t> DayNumber(int year, int month, int day)
{
    const Ymd date{year, month, day};
    if (!IsValidYmd(date)) return std::nullopt;
    const int32_t serial = Serial(date);
    // 31-12-1979 is a valid date but has serial 0, which means no date, so it is refused here.
    if (serial < 1 || serial > kLastDate) return std::nullopt;
    return static_cast<uint16_t>(serial);
}

uint16_t ClampToDay(int64_t serial) { return static_cast<uint16_t>(std::clamp<int64_t>(serial, 0, 65535)); }

// The second + 7 keeps days before the epoch in range: -2 gives -1, then 6, Saturday. Widening
// first keeps the + 1 from overflowing.
int WeekDay(int32_t serial)
{
    // Day 0 is a Monday.
    return static_cast<int>(((static_cast<int64_t>(serial) + 1) % 7 + 7) % 7);
}

int ExpandYear(int twoDigitYear) { return twoDigitYear >= 80 ? 1900 + twoDigitYear : 2000 + twoDigitYear; }

const char* MonthName(int month) { return month >= 1 && month <= 12 ? kMonths[month - 1] : ""; }

const char* WeekDayName(int weekDay) { return weekDay >= 0 && weekDay <= 6 ? kWeekDays[weekDay] : ""; }

}  // namespace dates
