/*
 * Checks the date functions on 16-bit day numbers, where 1 is 1 January 1980, and on times in
 * hundredths of a second. Fixed examples cover the limits, leap years, names and pictures, while
 * two loops run through the days up to kLastDate and compare the results with the calendar library
 * or read written dates back. Tests of the current time install a fixed clock first.
 */
#include "frontoffice/foundation/fechas.h"

#include <cmath>

#include <gtest/gtest.h>

#include "libraries/dates/calendar.h"
#include "libraries/dates/clock.h"

namespace {

// The result is dereferenced unchecked, so only dates that have a day number may be passed.
uint16_t Day(int y, int m, int d) { return *dates::DayNumber(y, m, d); }
// 12:34:56.78 gives 4320000 + 204000 + 5600 + 78 = 4529678.
int32_t Time(int h, int m, int s, int cs = 0) { return h * 360000 + m * 6000 + s * 100 + cs; }

}  // namespace

TEST(Fechas, TodayAndTheTimeComeFromTheInstalledClock)
{
    dates::ScopedClock clock(dates::FixedClock(Day(2024, 8, 27), Time(12, 34, 56, 78)));
    EXPECT_EQ(TodaysDate(), Day(2024, 8, 27));
    EXPECT_EQ(TimeOfDay(), Time(12, 34, 56, 78));
    EXPECT_EQ(TimeStampDate(Now()), Day(2024, 8, 27));
    EXPECT_EQ(TimeStampTime(Now()), Time(12, 34, 56, 78));
    EXPECT_EQ(TimeStampText(Now()), "27-08-24 12:34");
}

TEST(Fechas, ArithmeticStaysWithinTheDayRange)
{
    EXPECT_EQ(NextDate(Day(2000, 2, 28)), Day(2000, 2, 29));
    EXPECT_EQ(NextDate(Day(2100, 2, 28)), Day(2100, 3, 1));
    EXPECT_EQ(PrevDate(Day(2024, 3, 1)), Day(2024, 2, 29));
    // 365 days back lands on the 28th, not the 27th, because 29 February 2024 lies between.
    EXPECT_EQ(DateSum(Day(2024, 8, 27), -365), Day(2023, 8, 28));
    EXPECT_EQ(DateSum(Day(2024, 8, 27), 10), Day(2024, 9, 6));
    EXPECT_EQ(PrevDate(0), 0);
    EXPECT_EQ(NextDate(65535), 65535);
    EXPECT_EQ(DateSum(10, -100), 0);
    // 66000 does not fit in 16 bits; the sum stops at 65535 instead of wrapping to 464.
    EXPECT_EQ(DateSum(65000, 1000), 65535);
    EXPECT_EQ(DateDiff(Day(2024, 1, 1), Day(2024, 12, 31)), 365);
    EXPECT_EQ(DateDiff(Day(2024, 12, 31), Day(2024, 1, 1)), -365);
    // A pre-1980 day (signed) still counts correctly towards a later one.
    const auto birth = static_cast<uint16_t>(static_cast<int16_t>(dates::Serial({1965, 7, 4})));
    // The serial of 4 July 1965 is -5293, stored as 60243 in 16 bits. The distance to day 1 must
    // come out as 5294, not -60242.
    EXPECT_EQ(DateDiff(birth, Day(1980, 1, 1)), dates::Serial({1980, 1, 1}) - dates::Serial({1965, 7, 4}));
}

TEST(Fechas, EveryDayAgreesWithItsMonthAndYearBounds)
{
    for (uint32_t d = 1; d <= dates::kLastDate; ++d) {
        const auto day = static_cast<uint16_t>(d);
        const dates::Ymd date = dates::FromSerial(day);
        ASSERT_EQ(YearNum(day), date.Year);
        ASSERT_EQ(MonthNum(day), date.Month);
        ASSERT_EQ(FirstDayOfMonth(day), day - (date.Day - 1));
        // The month holding the highest day numbers ends beyond 16 bits, so the expected value is
        // summed in 64 bits and then clamped.
        ASSERT_EQ(LastDayOfMonth(day), dates::ClampToDay(int64_t{day} + dates::DaysInMonth(date.Year, date.Month) - date.Day));
        ASSERT_EQ(YearNum(FirstDayOfYear(day)), date.Year);
        ASSERT_EQ(MonthNum(PrevDate(FirstDayOfYear(day))), 12);
        // Sunday is 0: day 1 was a Tuesday, and (1 + 1) % 7 = 2.
        ASSERT_EQ(WeekDayNum(day), (d + 1) % 7);
        // Holds only below 65535, where NextDate stays put and PrevDate would then give 65534.
        ASSERT_EQ(PrevDate(NextDate(day)), day);
        ASSERT_EQ(DateDiff(day, DateSum(day, 400)), d + 400 <= 65535 ? 400 : 65535 - static_cast<int>(d));
    }
}

TEST(Fechas, MonthAndYearBoundsKnowLeapYears)
{
    EXPECT_EQ(LastDayOfMonth(Day(2000, 2, 10)), Day(2000, 2, 29));
    EXPECT_EQ(LastDayOfMonth(Day(2100, 2, 10)), Day(2100, 2, 28));
    EXPECT_EQ(LastDayOfMonth(Day(2023, 2, 10)), Day(2023, 2, 28));
    EXPECT_EQ(FirstDayOfMonth(Day(2024, 2, 29)), Day(2024, 2, 1));
    EXPECT_EQ(FirstDayOfYear(Day(2024, 8, 27)), Day(2024, 1, 1));
    EXPECT_EQ(LastDayOfYear(Day(2024, 8, 27)), Day(2024, 12, 31));
    EXPECT_EQ(LastDayOfYear(Day(2100, 1, 1)) - FirstDayOfYear(Day(2100, 1, 1)), 364);
    EXPECT_EQ(LastDayOfYear(Day(2000, 1, 1)) - FirstDayOfYear(Day(2000, 1, 1)), 365);
    EXPECT_EQ(FirstDayOfYear(0), 0);         // 1 January 1979 has no day number
    EXPECT_EQ(LastDayOfYear(65534), 65535);  // nor has 31 December 2159
}

TEST(Fechas, NamesAreSpanish)
{
    // The argument is a day number, not a weekday number: 6 is 6 January 1980, a Sunday, and 0 is
    // 31 December 1979, a Monday.
    EXPECT_EQ(WeekDayName(6), "Domingo");
    EXPECT_EQ(WeekDayName(0), "Lunes");
    EXPECT_EQ(WeekDayName(Day(2024, 8, 31)), "Sábado");
    EXPECT_EQ(WeekDayNum(Day(2024, 8, 27)), 2);
    EXPECT_EQ(MonthName(Day(2024, 1, 15)), "Enero");
    EXPECT_EQ(MonthName(Day(2024, 12, 15)), "Diciembre");
    EXPECT_EQ(YearNum(Day(1999, 5, 5)), 1999);
}

TEST(Fechas, DateTextsAndPictures)
{
    const uint16_t day = Day(2004, 8, 27);
    EXPECT_EQ(ShowDate(day), "27-08-04");
    EXPECT_EQ(ShowDate(0), "");
    EXPECT_EQ(EditDate(day, "DD-MM-AAAA"), "27-08-2004");
    EXPECT_EQ(EditDate(day, "AAAA"), "2004");
    EXPECT_EQ(EditDate(day, "DDMMAAAA"), "27082004");
    for (uint16_t empty : {0, 32767, 65535}) EXPECT_EQ(EditDate(empty, "DD-MM-AAAA"), "") << empty;
    // With NNNN the number is read as signed: 65535 is -1, the day before day 0.
    EXPECT_EQ(EditDate(65535, "DD-MM-NNNN"), "30-12-1979");
    EXPECT_EQ(DateText(day), "040827");
    EXPECT_EQ(DateFromText("040827"), day);
    EXPECT_EQ(DateFromText("20040827"), day);
    EXPECT_EQ(DateFromText("08"
                           "0101"),
              Day(2008, 1, 1));
    EXPECT_EQ(DateFromText("991231"), Day(1999, 12, 31));
    // Wrong lengths, letters, month 13, day 32 and separators all give 0.
    for (const char* bad : {"", "04082", "0408271", "abcdef", "041327", "20040832", "04-08-27"})
        EXPECT_EQ(DateFromText(bad), 0) << bad;
}

TEST(Fechas, UnEditDateGivesZeroForAnyTextThatIsNoDate)
{
    // The leading J of the picture takes up no character of the text.
    EXPECT_EQ(UnEditDate("27-08-04", "JDD-MM-AA"), Day(2004, 8, 27));
    EXPECT_EQ(UnEditDate("08-27-04", "JMM-DD-AA"), Day(2004, 8, 27));
    EXPECT_EQ(UnEditDate("31-02-04", "DD-MM-AA"), 0);
    EXPECT_EQ(UnEditDate("", "DD-MM-AA"), 0);
    EXPECT_EQ(UnEditDate("hola", "DD-MM-AA"), 0);
}

TEST(Fechas, ShownAndWrittenDatesReadBack)
{
    for (uint32_t d = 1; d <= dates::kLastDate; ++d) {
        const auto day = static_cast<uint16_t>(d);
        // Two-digit years cover 1980 to 2079; a date in 2080 would be written with 80 and read
        // back as 1980.
        if (YearNum(day) <= 2079) {
            ASSERT_EQ(UnEditDate(ShowDate(day), "DD-MM-AA"), day);
            ASSERT_EQ(DateFromText(DateText(day)), day);
        }
        // EditDate writes 32767 as an empty text, which reads back as 0.
        ASSERT_EQ(UnEditDate(EditDate(day, "DDMMAAAA"), "DDMMAAAA"), d == 32767 ? 0 : day);
    }
}

TEST(Fechas, TimeStrShowsHoursMinutesAndSeconds)
{
    EXPECT_EQ(TimeStr(0), "00:00:00");
    // 8300 hundredths are 83 seconds, or 1:23; leftover hundredths are dropped, not rounded.
    EXPECT_EQ(TimeStr(8300), "00:01:23");
    EXPECT_EQ(TimeStr(Time(9, 5, 3, 99)), "09:05:03");
    EXPECT_EQ(TimeStr(Time(23, 59, 59, 99)), "23:59:59");
    EXPECT_EQ(TimeStr(Time(123, 0, 0)), "123:00:00");  // a long duration
}

TEST(Fechas, StampsThatAreNoStampGiveZeroAndEmptyTexts)
{
    EXPECT_EQ(TimeStampDate(std::nan("")), 0);
    EXPECT_EQ(TimeStampTime(-1.0), 0);
    EXPECT_EQ(TimeStampText(0.0), "");
    // The whole part counts days, 29221 being 1 January 1980, and the fraction 0.75 of a day is
    // 18:00.
    EXPECT_EQ(TimeStampText(29221.75), "01-01-80 18:00");
}
