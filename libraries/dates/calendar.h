// Day numbers: a signed count of days from 31 December 1979 (day 0), on the Gregorian calendar,
// and the Spanish month and weekday names.
#pragma once
#include <cstdint>
#include <optional>

namespace dates {

inline constexpr uint16_t kNoDate = 0;           // empty date field (31-12-1979)
inline constexpr uint16_t kKeyRangeEnd = 32767;  // upper bound of date key ranges
inline constexpr uint16_t kBadDate = 65535;      // unreadable date; also the highest day number
inline constexpr uint16_t kLastDate = 65534;     // highest day number that is a real date

struct Ymd {
    int Year;
    int Month;  // 1..12
    int Day;    // 1..31
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12
bool IsValidYmd(const Ymd& date);

// Days from 31 December 1979 to the date (negative before it); the date must be valid.
int32_t Serial(const Ymd& date);
Ymd FromSerial(int32_t serial);

// Day number 1..65534 of a date, nullopt for an invalid date or one outside that range.
std::optional<uint16_t> DayNumber(int year, int month, int day);

// Clamps a serial count onto the unsigned day-number range 0..65535.
uint16_t ClampToDay(int64_t serial);

int WeekDay(int32_t serial);  // 0 Sunday .. 6 Saturday

// Two-digit years: 80..99 are 1980..1999, 00..79 are 2000..2079.
int ExpandYear(int twoDigitYear);

const char* MonthName(int month);      // "Enero" .. "Diciembre"; "" outside 1..12
const char* WeekDayName(int weekDay);  // "Domingo" .. "Sabado"; "" outside 0..6

}  // namespace dates
