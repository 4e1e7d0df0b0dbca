/*
 * Checks the calendar's conversions between day numbers and civil dates in both directions, then
 * its weekdays, leap years, range limits, two-digit years and names. A walk over the whole range
 * compares each converted day with a date stepped forward by hand, and the other tests pin fixed
 * dates at the edges. The stepping still asks the calendar for month lengths, so February is
 * pinned separately through known dates.
 */
#include "libraries/dates/calendar.h"

#include <gtest/gtest.h>

namespace {

// Carries from day to month to year: 31-12-1999 becomes day 32, which turns into day 1 of month 13
// and then 01-01-2000.
dates::Ymd NextCivilDay(dates::Ymd d)
{
    if (++d.Day > dates::DaysInMonth(d.Year, d.Month)) {
        d.Day = 1;
        if (++d.Month > 12) {
            d.Month = 1;
            ++d.Year;
        }
    }
    return d;
}

}  // namespace

TEST(Calendar, DayZeroIsTheLastDayOf1979AndDayOneIsNewYear1980)
{
    const dates::Ymd zero = dates::FromSerial(0);
    EXPECT_EQ(zero.Year, 1979);
    EXPECT_EQ(zero.Month, 12);
    EXPECT_EQ(zero.Day, 31);
    EXPECT_EQ(dates::DayNumber(1980, 1, 1), 1);
    EXPECT_EQ(dates::WeekDay(0), 1);  // Monday
    EXPECT_EQ(dates::WeekDay(1), 2);  // Tuesday
    EXPECT_EQ(dates::WeekDay(6), 0);  // Sunday
}

TEST(Calendar, EveryDayNumberFollowsTheCivilCalendarOverTheWholeRange)
{
    // Walks day by day from 1890 (the earliest signed day) to the last unsigned day.
    dates::Ymd expected = dates::FromSerial(-32768);
    EXPECT_EQ(expected.Year, 1890);
    // The range joins both readings of a 16-bit day, signed from -32768 and unsigned up to 65535.
    for (int32_t serial = -32768; serial <= 65535; ++serial) {
        const dates::Ymd got = dates::FromSerial(serial);
        ASSERT_TRUE(got.Year == expected.Year && got.Month == expected.Month && got.Day == expected.Day) << "serial " << serial;
        ASSERT_EQ(dates::Serial(got), serial);
        // In C++ the remainder takes the sign of the dividend, so 7 is added before the second
        // one: serial -3 gives (-2 + 7) % 7 = 5, a Friday.
        ASSERT_EQ(dates::WeekDay(serial), ((serial + 1) % 7 + 7) % 7);
        expected = NextCivilDay(expected);
    }
}

TEST(Calendar, LeapYearsFollowTheGregorianRules)
{
    EXPECT_TRUE(dates::IsLeapYear(1980));
    EXPECT_TRUE(dates::IsLeapYear(2000));   // divisible by 400
    EXPECT_FALSE(dates::IsLeapYear(2100));  // divisible by 100 only
    EXPECT_FALSE(dates::IsLeapYear(1900));
    EXPECT_TRUE(dates::DayNumber(2000, 2, 29).has_value());
    EXPECT_FALSE(dates::DayNumber(2100, 2, 29).has_value());
    // 28 February and 1 March are neighbours in 2100, while the 29th lies between them in 2000.
    EXPECT_EQ(*dates::DayNumber(2100, 3, 1) - *dates::DayNumber(2100, 2, 28), 1);
    EXPECT_EQ(*dates::DayNumber(2000, 3, 1) - *dates::DayNumber(2000, 2, 28), 2);
}

TEST(Calendar, DayNumbersCoverFrom1980To2159)
{
    // This date is serial 0, the value that stands for no date, so it gets no day number.
    EXPECT_FALSE(dates::DayNumber(1979, 12, 31).has_value());
    EXPECT_EQ(dates::DayNumber(2159, 6, 4), 65534);
    EXPECT_FALSE(dates::DayNumber(2159, 6, 5).has_value());  // would be 65535, the unreadable date
    EXPECT_FALSE(dates::DayNumber(2024, 13, 1).has_value());
    EXPECT_FALSE(dates::DayNumber(2023, 2, 29).has_value());
    EXPECT_EQ(dates::ClampToDay(-5), 0);
    EXPECT_EQ(dates::ClampToDay(70000), 65535);
}

TEST(Calendar, TwoDigitYearsBelow80AreThisCentury)
{
    EXPECT_EQ(dates::ExpandYear(80), 1980);
    EXPECT_EQ(dates::ExpandYear(99), 1999);
    EXPECT_EQ(dates::ExpandYear(0), 2000);
    EXPECT_EQ(dates::ExpandYear(79), 2079);
}

TEST(Calendar, NamesAreSpanish)
{
    EXPECT_STREQ(dates::MonthName(1), "Enero");
    EXPECT_STREQ(dates::MonthName(9), "Septiembre");
    EXPECT_STREQ(dates::MonthName(12), "Diciembre");
    // Months count from 1 and weekdays from 0, so 13 and 7 are the first values past the end; both
    // give an empty text, not a null pointer.
    EXPECT_STREQ(dates::MonthName(13), "");
    EXPECT_STREQ(dates::WeekDayName(0), "Domingo");
    EXPECT_STREQ(dates::WeekDayName(1), "Lunes");
    EXPECT_STREQ(dates::WeekDayName(6), "Sabado");
    EXPECT_STREQ(dates::WeekDayName(7), "");
}
