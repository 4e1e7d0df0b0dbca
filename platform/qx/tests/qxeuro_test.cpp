/*
 * Checks conversion between pesetas and euro cents at 166,386 pesetas per euro, and the rounding
 * division.
 */
#include "platform/qx/qxeuro.h"

#include <gtest/gtest.h>

TEST(QxEuro, ConvertsAtTheFixedRate)
{
    EXPECT_EQ(PesetasToEuroCents(166386), 100000);  // 166.386 pesetas are 1.000 euro
    EXPECT_EQ(EuroCentsToPesetas(100000), 166386);
    EXPECT_EQ(EuroCentsToPesetas(100), 166);      // 1 euro is 166,386 pesetas
    EXPECT_EQ(EuroCentsToPesetas(100, 1), 1664);  // in tenths of a peseta
    EXPECT_EQ(PesetasToEuroCents(1000), 601);
    EXPECT_EQ(PesetasToEuroCents(1), 1);  // 0,6 cents
    // 1664 tenths are 166,4 pesetas, or 100,008 cents.
    EXPECT_EQ(PesetasToEuroCents(1664, 1), 100);
    EXPECT_EQ(PesetasToEuroCents(-1000), -601);
}

TEST(QxEuro, HalvesRoundAwayFromZero)
{
    // 2,5 goes to 3 and -2,5 to -3, while -7/3 is nearer -2.
    EXPECT_EQ(RoundedDivision(5, 2), 3);
    EXPECT_EQ(RoundedDivision(-5, 2), -3);
    EXPECT_EQ(RoundedDivision(4, 2), 2);
    EXPECT_EQ(RoundedDivision(-7, 3), -2);
    EXPECT_EQ(RoundedDivision(0, 3), 0);
}
