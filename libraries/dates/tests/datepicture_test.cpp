/*
 * Checks how day numbers are written through a picture, how typed text is read back, and how times
 * of day are laid out. Tables of cases cover layouts, loose input and refused dates; a round trip
 * over the day range then confirms that writing and reading agree. Pictures with N take the 16-bit
 * day as signed, which reaches dates before 1980, so they are walked over their own range.
 */
#include "libraries/dates/datepicture.h"

#include <gtest/gtest.h>

#include "libraries/dates/calendar.h"
#include "libraries/dates/clock.h"

namespace {

// Dereferences the result unchecked, so it may be given only dates that have a day number,
// 01-01-1980 to 04-06-2159.
uint16_t Day(int y, int m, int d) { return *dates::DayNumber(y, m, d); }

}  // namespace

TEST(DatePicture, WritesEachLetterOfThePicture)
{
    // Day and month differ and both have one digit, so a swapped field or a lost leading zero
    // shows in the text.
    const uint16_t day = Day(2024, 8, 7);
    struct Case {
        const char* Picture;
        const char* Text;
    };
    // A leading J adds nothing to the text, and NNNN writes the year in four digits just as AAAA
    // does.
    const Case cases[] = {
        {"DD-MM-AAAA", "07-08-2024"}, {"DD-MM-AA", "07-08-24"}, {"DDMMAAAA", "07082024"},
        {"AAAAMMDD", "20240807"},     {"AAAA", "2024"},         {"DD", "07"},
        {"DD/MM", "07/08"},           {"AA-MM-DD", "24-08-07"}, {"JDD/MM/AAAA", "07/08/2024"},
        {"DD-MM-NNNN", "07-08-2024"}, {"MM-DD-AA", "08-07-24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Picture);
        EXPECT_EQ(dates::EditDate(day, c.Picture), c.Text);
    }
}

TEST(DatePicture, EmptyAndUnreadableDaysGiveAnEmptyText)
{
    EXPECT_EQ(dates::EditDate(0, "DD-MM-AAAA"), "");
    EXPECT_EQ(dates::EditDate(65535, "DD-MM-AAAA"), "");
    EXPECT_EQ(dates::ShowDate(0), "");
    EXPECT_EQ(dates::ShowDate(1), "01-01-80");
    // An N picture reads the day as signed: 65535 is the day before day 0.
    EXPECT_EQ(dates::EditDate(65535, "DD-MM-NNNN"), "30-12-1979");
    // Day 0 stays empty even in the signed reading, although it has a calendar date, 31-12-1979.
    EXPECT_EQ(dates::EditDate(0, "DD-MM-NNNN"), "");
}

TEST(DatePicture, ReadsTypedDatesThroughThePicture)
{
    // The picture DDMM carries no year and takes it from the clock, so the clock is fixed in 2024
    // to keep that case stable.
    dates::ScopedClock clock(dates::FixedClock(Day(2024, 5, 1), 0));
    struct Case {
        const char* Text;
        const char* Picture;
        uint16_t Expected;
    };
    // Signed days come back as their 16-bit pattern: -5293 is 65536 - 5293 = 60243. 13-04-1890 is
    // -32768, the lowest signed value, returned as 32768; the day before it no longer fits and
    // gives 65535.
    const Case cases[] = {
        {"070824", "DDMMAA", Day(2024, 8, 7)},
        {"07/08/2024", "DD/MM/AAAA", Day(2024, 8, 7)},
        {"08-07-2024", "MM-DD-AAAA", Day(2024, 8, 7)},
        {"07082024", "DDMMAAAA", Day(2024, 8, 7)},
        {"20240807", "AAAAMMDD", Day(2024, 8, 7)},
        {"07-08-95", "JDD-MM-AA", Day(1995, 8, 7)},
        {"08-07-05", "JMM-DD-AA", Day(2005, 8, 7)},
        {"7-8-24", "DD-MM-AAAA", Day(2024, 8, 7)},    // short fields and a two-digit year
        {"07.08.2024", "DD-MM-AA", Day(2024, 8, 7)},  // any separator, a four-digit year
        {"070824", "DDMMAAAA", Day(2024, 8, 7)},      // digits only, two-digit year
        {" 07-08-24 ", "DD-MM-AA", Day(2024, 8, 7)},
        {"0708", "DDMM", Day(2024, 8, 7)},  // the year of today
        {"29-02-2000", "DD-MM-AAAA", Day(2000, 2, 29)},
        {"", "DD-MM-AA", 0},  // no digit: no date
        {"  -  -  ", "DD-MM-AA", 0},
        {"29-02-2100", "DD-MM-AAAA", 65535},  // 2100 is no leap year
        {"32-01-2024", "DD-MM-AAAA", 65535},
        {"01-13-2024", "DD-MM-AAAA", 65535},
        {"31-12-1979", "DD-MM-AAAA", 65535},  // before day 1
        {"05-06-2159", "DD-MM-AAAA", 65535},  // beyond day 65534
        {"1-2", "DD-MM-AA", 65535},
        {"123456789012345", "DD-MM-AA", 65535},
        {"07-08-024", "DD-MM-AA", 65535},
        {"07082024", "XYZ", 65535},                                  // a picture without date letters
        {"04-07-1965", "DD-MM-NNNN", static_cast<uint16_t>(-5293)},  // before 1980
        {"30-12-1979", "DD-MM-NNNN", 65535},                         // would read back as the unreadable date
        {"13-04-1890", "DD-MM-NNNN", 32768},
        {"12-04-1890", "DD-MM-NNNN", 65535},
    };
    for (const Case& c : cases) {
        // The quotes make leading and trailing blanks of the text visible in a failure.
        SCOPED_TRACE(testing::Message() << '"' << c.Text << "\" " << c.Picture);
        EXPECT_EQ(dates::UnEditDate(c.Text, c.Picture), c.Expected);
    }
}

TEST(DatePicture, EveryDayRoundTripsThroughItsPicture)
{
    for (uint32_t day = 1; day <= dates::kLastDate; ++day) {
        const auto d = static_cast<uint16_t>(day);
        ASSERT_EQ(dates::UnEditDate(dates::EditDate(d, "DD-MM-AAAA"), "DD-MM-AAAA"), d);
        ASSERT_EQ(dates::UnEditDate(dates::EditDate(d, "AAAAMMDD"), "AAAAMMDD"), d);
        // Two-digit years reach from 1980 to 2079.
        if (dates::FromSerial(d).Year <= 2079) { ASSERT_EQ(dates::UnEditDate(dates::ShowDate(d), "DD-MM-AA"), d); }
    }
    for (int32_t serial = -32768; serial <= 32767; ++serial) {
        // Day 0 writes an empty text, and -1 has the same bits as 65535, the answer for an
        // unreadable date, so a match on either would prove nothing about reading.
        if (serial == 0 || serial == -1) continue;
        const auto d = static_cast<uint16_t>(static_cast<int16_t>(serial));
        ASSERT_EQ(dates::UnEditDate(dates::EditDate(d, "DD-MM-NNNN"), "DD-MM-NNNN"), d);
    }
}

TEST(DatePicture, TimeWithHundredthsHasElevenCharacters)
{
    EXPECT_EQ(dates::TimeStrHundredths(0), " 0:00:00:00");
    // An hour is 360000 hundredths, a minute 6000 and a second 100. The hour is padded with a
    // blank and the other fields with a zero, which keeps the width at eleven.
    EXPECT_EQ(dates::TimeStrHundredths(9 * 360000 + 5 * 6000 + 3 * 100 + 7), " 9:05:03:07");
    // This is 8639999, the last hundredth of a day.
    EXPECT_EQ(dates::TimeStrHundredths(23 * 360000 + 59 * 6000 + 59 * 100 + 99), "23:59:59:99");
    // A negative time is shown as midnight.
    EXPECT_EQ(dates::TimeStrHundredths(-5), " 0:00:00:00");
}
