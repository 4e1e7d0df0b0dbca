#include "frontoffice/foundation/windows/editrules.h"

#include <gtest/gtest.h>

TEST(EditRules, EveryTypeLetterHasItsWidth)
{
    const std::pair<char, int> cases[] = {{'B', 1}, {'W', 2}, {'I', 2}, {'L', 4}, {'E', 4},
                                          {'M', 4}, {'P', 4}, {'D', 8}, {'R', 8}};
    for (auto [letter, width] : cases) {
        SCOPED_TRACE(letter);
        ASSERT_TRUE(ETypeOf(letter));
        EXPECT_EQ(ETypeOf(letter)->Width, width);
    }
    EXPECT_FALSE(ETypeOf('X'));
}

TEST(EditRules, ValuesAreReadWithTheWidthOfTheirType)
{
    const int16_t small = -5;
    const int32_t big = 123456;
    const double real = 2.5;
    EXPECT_EQ(ReadIntegerValue(*ETypeOf('I'), &small), -5);
    EXPECT_EQ(ReadIntegerValue(*ETypeOf('L'), &big), 123456);
    EXPECT_DOUBLE_EQ(ReadRealValue(*ETypeOf('D'), &real), 2.5);
    const uint16_t word = 65000;
    EXPECT_EQ(ReadIntegerValue(*ETypeOf('W'), &word), 65000);
}

TEST(EditRules, MinusInAPictureAdmitsNegativesAndDigitsAloneLimitTheLength)
{
    const TEMask money = ParseEMask("-10");
    EXPECT_TRUE(money.Negatives);
    EXPECT_EQ(money.Picture, "10");
    EXPECT_EQ(money.MaxLength, 10);
    const TEMask plain = ParseEMask("ZZ9%");
    EXPECT_FALSE(plain.Negatives);
    EXPECT_EQ(plain.MaxLength, 0);
}

TEST(EditRules, DateBoundsMoveADateOntoTheNearerBoundButKeepAnEmptyDate)
{
    const TDateBounds b{100, 200, false};
    EXPECT_EQ(b.Clamp(50), 100);
    EXPECT_EQ(b.Clamp(250), 200);
    EXPECT_EQ(b.Clamp(150), 150);
    EXPECT_EQ(b.Clamp(0), 0);
    EXPECT_FALSE(b.Contains(99));
    EXPECT_TRUE(b.Contains(200));
}

TEST(EditRules, ArrowStepsStayInsideTheBounds)
{
    const TDateBounds b{100, 200, false};
    EXPECT_EQ(b.Step(150, -1), 149);
    EXPECT_EQ(b.Step(100, -1), 100);
    EXPECT_EQ(b.Step(200, +1), 200);
    EXPECT_EQ(TDateBounds{}.Step(1, -1), 1);  // never steps onto "no date"
}

TEST(EditRules, BirthDatePicturesOrderDaysBefore1980FirstWhenSigned)
{
    const TDateBounds b{static_cast<uint16_t>(-3000), 20000, true};
    EXPECT_TRUE(b.Contains(static_cast<uint16_t>(-1000)));
    EXPECT_FALSE(b.Contains(static_cast<uint16_t>(-4000)));
}
