/*
 * Checks the flat exports from the caller's side: the texts and return codes they give, null and
 * short buffers, and the two special results of reading a date. A fixed clock makes today's date
 * and time predictable.
 */
#include "libraries/dates/qxjulian.h"

#include <gtest/gtest.h>

#include "libraries/dates/calendar.h"
#include "libraries/dates/clock.h"

TEST(QxJulian, ExportsWriteIntoTheCallersBuffer)
{
    char out[16];
    EXPECT_EQ(QxEditDate(16311, "DDMMAAAA", out, sizeof out), 0);
    EXPECT_STREQ(out, "27082024");
    // An empty text for a day without a date still counts as success.
    EXPECT_EQ(QxEditDate(65535, "DDMMAAAA", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(QxShowDate(16311, out, sizeof out), 0);
    EXPECT_STREQ(out, "27-08-24");
    EXPECT_EQ(QxTimeStr(360000 + 2 * 6000 + 3 * 100 + 4, out, sizeof out), 0);
    EXPECT_STREQ(out, " 1:02:03:04");
}

TEST(QxJulian, ATextThatDoesNotFitLeavesTheBufferEmpty)
{
    // Filled beforehand, so an empty text afterwards proves that the call cleared it.
    char out[8] = "xxxxxxx";
    // Ten characters and the terminator need 11 bytes, and the buffer has 8.
    EXPECT_EQ(QxEditDate(16311, "DD-MM-AAAA", out, sizeof out), 1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(QxTimeStr(0, nullptr, 0), 1);
    EXPECT_EQ(QxEditDate(16311, nullptr, out, sizeof out), 0);
    EXPECT_STREQ(out, "");
}

TEST(QxJulian, UnEditDateTellsNoDigitFromNoDate)
{
    EXPECT_EQ(QxUnEditDate("", "DD-MM-AA"), 0);
    EXPECT_EQ(QxUnEditDate(nullptr, nullptr), 0);
    EXPECT_EQ(QxUnEditDate("99-99-99", "DD-MM-AA"), 65535);
    EXPECT_EQ(QxUnEditDate("27-08-24", "DD-MM-AA"), 16311);
}

TEST(QxJulian, TodayAndTimeComeFromTheClock)
{
    dates::ScopedClock clock(dates::FixedClock(16311, 4523317));
    EXPECT_EQ(QxTodaysDate(), 16311);
    EXPECT_EQ(QxTimeOfDay(), 4523317);
}
