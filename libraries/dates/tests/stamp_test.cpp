/*
 * Checks that a day and a time combined into a stamp come back unchanged, and that values which
 * are no stamp give zero.
 */
#include "libraries/dates/stamp.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "libraries/dates/calendar.h"

TEST(Stamp, CountsDaysFromThe30thOfDecember1899)
{
    EXPECT_DOUBLE_EQ(dates::StampOf(1, 0), 29221.0);  // 1 January 1980
    // 4320000 is half of the 8640000 hundredths in a day, hence the .5.
    EXPECT_DOUBLE_EQ(dates::StampOf(1, 4320000), 29221.5);
}

TEST(Stamp, DayAndTimeComeBackFromEveryStamp)
{
    struct Case {
        uint16_t Day;
        int32_t Time;
    };
    // Time 8639999 is the last hundredth of a day, where careless rounding would move the stamp
    // into the next one.
    const Case cases[] = {{1, 0}, {16311, 1}, {16311, 4523317}, {16311, 8639999}, {65534, 8639999}, {7366, 6000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Day << " " << c.Time);
        const double stamp = dates::StampOf(c.Day, c.Time);
        EXPECT_EQ(dates::StampDay(stamp), c.Day);
        EXPECT_EQ(dates::StampTime(stamp), c.Time);
    }
}

TEST(Stamp, SomethingThatIsNoStampGivesZero)
{
    const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(), -3.5, 1e300};
    for (double stamp : bad) {
        EXPECT_EQ(dates::StampDay(stamp), 0);
        EXPECT_EQ(dates::StampTime(stamp), 0);
    }
    EXPECT_EQ(dates::StampDay(100.25), 0);  // before 1980: no day number
    // The time needs no valid day: a quarter of 8640000 is 2160000, six in the morning.
    EXPECT_EQ(dates::StampTime(100.25), 2160000);
}
