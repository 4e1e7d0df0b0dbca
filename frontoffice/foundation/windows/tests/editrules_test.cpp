/*
 * Exercises the rules behind typed edits on plain values, with no form involved. A type letter is
 * looked up first, and the result decides how many bytes a value is read with; pictures and date
 * bounds are checked by themselves, the last test going from a typed date to the text that refuses
 * it. Each test builds its own values, so their order does not matter.
 */
#include "frontoffice/foundation/windows/editrules.h"

#include <gtest/gtest.h>

#include "libraries/dates/datepicture.h"

TEST(EditRules, EveryTypeLetterHasItsWidth)
{
    const std::pair<char, int> cases[] = {{'B', 1}, {'W', 2}, {'I', 2}, {'L', 4}, {'E', 4},
                                          {'M', 4}, {'P', 4}, {'D', 8}, {'R', 8}};
    for (auto [letter, width] : cases) {
        SCOPED_TRACE(letter);
        // Must stop here on failure: the next line dereferences the result, which is empty for an
        // unknown letter such as 'X'.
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
    // 65000 needs the top bit of its 16 bits. Read as signed it would be -536, so this tells W
    // apart from I, which has the same width.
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
    // Cast to 16 bits, -3000 is 62536, which unsigned would lie above the upper bound. The third
    // member makes the comparison signed, so -1000 falls inside and -4000 below the range.
    const TDateBounds b{static_cast<uint16_t>(-3000), 20000, true};
    EXPECT_TRUE(b.Contains(static_cast<uint16_t>(-1000)));
    EXPECT_FALSE(b.Contains(static_cast<uint16_t>(-4000)));
}

// A date typed outside the bounds names them; one that makes no date, or is empty, is not valid.
TEST(EditRules, ARefusedDateNamesTheBoundsItMustKeep)
{
    const char* picture = "DD-MM-AAAA";
    const uint16_t desde = dates::UnEditDate("14-12-2026", picture), hasta = dates::UnEditDate("31-12-2027", picture);
    struct Case {
        const char* typed;
        TDateBounds bounds;
        const char* told;
    };
    // A lower bound of 0 or an upper one of 65535 counts as open, so only the other bound is
    // named. February has no day 31, so that date gets the text for an invalid one although its
    // year lies within the bounds.
    const Case cases[] = {
        {"13-12-2026", {desde, hasta, false}, "La fecha tiene que estar entre el 14-12-2026 y el 31-12-2027"},
        {"01-01-2028", {desde, hasta, false}, "La fecha tiene que estar entre el 14-12-2026 y el 31-12-2027"},
        {"13-12-2026", {desde, 65535, false}, "La fecha no puede ser anterior al 14-12-2026"},
        {"01-01-2028", {0, hasta, false}, "La fecha no puede ser posterior al 31-12-2027"},
        {"31-02-2027", {desde, hasta, false}, "No se ha tecleado una fecha válida"},
        {"", {desde, hasta, false}, "No se ha tecleado una fecha válida"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(RefusedDateText(c.typed, picture, c.bounds), c.told);
    }
}
