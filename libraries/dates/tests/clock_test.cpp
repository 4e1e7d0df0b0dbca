/*
 * Checks that a fixed clock replaces the computer's clock for the life of its scope and that
 * nested clocks unwind in order.
 */
#include "libraries/dates/clock.h"

#include <gtest/gtest.h>

#include "libraries/dates/calendar.h"

TEST(Clock, AnInstalledClockAnswersUntilItIsRemoved)
{
    {
        dates::ScopedClock fixed(dates::FixedClock(16311, 1234567));
        EXPECT_EQ(dates::ClockNow().Day, 16311);
        EXPECT_EQ(dates::ClockNow().Time, 1234567);
        {
            dates::ScopedClock inner(dates::FixedClock(1, 0));
            EXPECT_EQ(dates::ClockNow().Day, 1);
        }
        // The end of the inner scope brings back the outer clock, not the computer's.
        EXPECT_EQ(dates::ClockNow().Day, 16311);
    }
    // The computer's clock again: some day after 2020, a time within the day.
    const dates::DateTime now = dates::ClockNow();
    EXPECT_GT(now.Day, *dates::DayNumber(2020, 1, 1));
    EXPECT_GE(now.Time, 0);
    EXPECT_LT(now.Time, dates::kHundredthsPerDay);
}
