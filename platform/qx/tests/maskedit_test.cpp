/*
 * Tests the picture formatter in both directions: MaskEdit and MaskEditRight turn a value into
 * text, and MaskUnEdit reads typed text back into a value. A picture starts with a letter for the
 * kind of value, followed by its positions or width. Most tests walk a table of cases and put the
 * picture in the failure trace. The fixture sets currency mode 2 and two money decimals for each
 * test and restores the earlier settings afterwards, so a test may change them freely.
 */
#include "platform/qx/maskedit.h"

#include <gtest/gtest.h>

#include "libraries/dates/calendar.h"

namespace {

class MaskEditTest : public ::testing::Test {
protected:
    MaskEditTest()
    {
        SetCurrencyMode(2);
        SetMaskMoneyDecimals(2);
    }
    ~MaskEditTest() override
    {
        SetCurrencyMode(savedMode_);
        SetMaskMoneyDecimals(savedDecimals_);
    }

private:
    // Member initialisers run before the constructor body, so these two capture the settings
    // before the body replaces them.
    int savedMode_ = CurrencyMode();
    int savedDecimals_ = MaskMoneyDecimals();
};

// Day 16311, the number the reading test expects for the same date; 1 January 1980 is day 1.
const uint16_t kDay = *dates::DayNumber(2024, 8, 27);
// A date before 1980 has a negative serial. The casts keep its 16 bits, so it lands high in the
// unsigned range, as -1 would become 65535; an N year in the picture reads it back as 1965.
const uint16_t kBirth = static_cast<uint16_t>(static_cast<int16_t>(dates::Serial({1965, 7, 4})));

struct PictureCase {
    const char* Picture;
    MaskValue Value;
    const char* Text;
    bool Right = false;  // through MaskEditRight, for callers that rely on the fixed width
};

}  // namespace

// MaskEdit drops the leading blanks of an L picture, so 7 through LZZZ9 gives "7", while
// MaskEditRight keeps the width and gives "   7". I, W, D and money pictures stay padded in
// MaskEdit too. X texts are padded on the left by MaskEditRight only.
TEST_F(MaskEditTest, EveryDescribedPictureGivesItsText)
{
    // A Z position blanks a leading zero and a 9 shows it, so 0 through IZZZZ, which has no 9,
    // gives an empty text. Money values are euro cents: 601 through P10 is 6,01 x 166,386 = 999,98
    // pesetas, shown as 1.000,0. Day 0 is the empty date.
    const PictureCase cases[] = {
        {"LZZ.ZZ9", 2527, "2.527"},  // the program version
        {"LZZZ.ZZ9", 123456, "123.456"},
        {"LZZZ.ZZ9", 5, "      5", true},
        {"LZ9.999", 12345, "12.345"},
        {"LZZZ9", 7, "7"},
        {"LZZZ9", 7, "   7", true},
        {"LZZZZ9", 101, "101"},  // room digits without leading blanks
        {"LZZZZ9", 7, "7"},
        {"LZZZZZZZZZ9", 1234567890, "1234567890"},
        {"L999", 1, "001"},
        {"L999", 999, "999"},
        {"L99", 5, "05"},
        {"L99999", 42, "00042"},
        {"L9999999", 1234, "0001234"},
        {"L9999999999999", 123456, "0000000123456"},
        {"LZZZZZZZ999", 12345, "     12345", true},
        {"LZZZZZZZ999", 5, "       005", true},
        {"LZZZZZZZZZZ999", 123456, "       123456", true},
        {"L99999999999+", 123, "00000000123+"},
        {"L99999999999+", -123, "00000000123-"},
        {"LZ9,99", 16, "16,00"},  // VAT percentage
        {"LZ9,99", 7, " 7,00", true},
        {"LZ9%", 5, "5%"},
        {"LZZ9%", 100, "100%"},
        {"LZZZ9%", 1234, "1234%"},
        {"L-ZZ9%", -25, "-25%"},
        {"L-ZZ9%", 25, "25%"},
        {"LZ9", 7, "7"},
        {"LZZ9", 12, "12"},
        {"IZZZ9", int16_t{12}, "  12"},
        {"IZZ9%", int16_t{50}, " 50%"},
        {"IZ9", int16_t{7}, " 7"},
        {"I99", int16_t{5}, "05"},
        {"I999", int16_t{5}, "005"},
        {"I9999", int16_t{5}, "0005"},
        {"I99999", int16_t{5}, "00005"},
        {"I999999", int16_t{5}, "000005"},
        {"I9999999", int16_t{12345}, "0012345"},
        {"IZZZZZ9", int16_t{1234}, "  1234"},
        {"IZZZZ9", int16_t{7}, "    7"},
        {"IZZ9", int16_t{7}, "  7"},
        {"IZZ9-", int16_t{-12}, " 12-"},
        {"IZZ9-", int16_t{12}, " 12"},  // the blank sign position is a trailing blank
        {"I-ZZ9", int16_t{-5}, "  -5"},
        {"IZZZZ", int16_t{101}, " 101"},
        {"IZZZZ", int16_t{0}, ""},
        {"I", int16_t{42}, "   42"},  // default "ZZZZ9"
        {"WZZZ9", uint16_t{4321}, "4321"},
        {"WZ9", uint16_t{3}, " 3"},
        {"WZ.ZZ9", uint16_t{65535}, "65.535"},
        {"DZ9%", 15.6, "16%"},
        {"DZ9,99%", 16.5, "16,50%"},
        {"DZ9", 7.5, " 8"},
        {"DZ9,ZZ%", 7.25, " 7,25%"},
        {"J", kDay, "27-08-2024"},
        {"JDD-MM-AA", kDay, "27-08-24"},
        {"JDD-MM-NNNN", kBirth, "04-07-1965"},  // a birth date before 1980
        {"JAAAA", kDay, "2024"},
        {"JAAAAMMDD", kDay, "20240827"},
        {"JNNNNMMDD", kBirth, "19650704"},
        {"JDDMMAAAA", kDay, "27082024"},
        {"JDD", static_cast<uint16_t>(kDay - 20), "07"},
        {"JDDMM", kDay, "2708"},
        {"JDDMMAA", kDay, "270824"},
        {"JAAMMDD", kDay, "240827"},
        {"JDD/MM", kDay, "27/08"},
        {"JDD/MM/AA", kDay, "27/08/24"},
        {"JDD/MM/AAAA", kDay, "27/08/2024"},
        {"JAA-MM-DD", kDay, "24-08-27"},
        {"J", uint16_t{0}, ""},
        {"X", "Hotel Peñíscola Playa y Mar del Sur", "Hotel Peñíscola Playa y M"},  // 25 characters
        {"X8", "12:34:56", "12:34:56"},
        {"X5", "12:34:56", "12:34"},
        {"X2", "XX", "XX"},
        {"X3", "XXX", "XXX"},
        {"X10", "abc", "abc"},
        {"X10", "abc", "       abc", true},
        {"A12", "1.234,56", "    1.234,56"},
        {"M12", 123456, "    1.234,56"},
        {"M13", -123456789, "-1.234.567,89"},
        {"M10", 0, "      0,00"},
        {"M10-", -500, "     -5,00"},
        {"M8", 5, "    0,05"},
        {"E10", 123456, "  1.234,56"},
        {"P10", 100, "     166,4"},  // one euro in pesetas, one decimal
        {"P10", 601, "   1.000,0"},
        {"E10", 123456, "  1.234,56", true},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Picture << (c.Right ? " right" : ""));
        EXPECT_EQ(c.Right ? MaskEditRight(c.Value, c.Picture) : MaskEdit(c.Value, c.Picture), c.Text);
    }
}

TEST_F(MaskEditTest, FixedWidthPicturesGiveTheTextsTheirCallersBuild)
{
    // 14-character amount: "." before the 12th digit, the sign in the first character.
    std::string amount = MaskEdit(123456, "L9999999999999");
    // The picture gives 13 digits, 0000000123456, and the point makes it 00000001234.56. The sign
    // then replaces a leading zero, which works only while the amount leaves that first digit
    // unused.
    amount.insert(11, ".");
    amount[0] = '-';
    EXPECT_EQ(amount, "-0000001234.56");
    // "," before the 9th character, leading blanks removed.
    std::string small = MaskEditRight(5, "LZZZZZZZ999");
    // Position 8 counts from the start of the padded text, seven blanks and then 005. With the
    // blanks trimmed the text would be too short for this index.
    small.insert(8, ",");
    EXPECT_EQ(small.substr(small.find_first_not_of(' ')), "0,05");
    // "," before the last two characters, "-" in the first one.
    std::string wide = MaskEditRight(123456, "LZZZZZZZZZZ999");
    wide.insert(wide.size() - 2, ",");
    wide[0] = '-';
    EXPECT_EQ(wide, "-      1234,56");
}

TEST_F(MaskEditTest, MoneyFollowsTheCurrencyMode)
{
    EXPECT_EQ(MaskEdit(100, "M10"), "      1,00");
    // In mode 1 an M picture shows pesetas: 100 cents are 166,386, shown as 166,4. The single
    // decimal appears although the money decimals are set to 2, and E pictures stay in euro.
    SetCurrencyMode(1);
    EXPECT_EQ(CurrencyMode(), 1);
    EXPECT_EQ(MaskEdit(100, "M10"), "     166,4");
    EXPECT_EQ(MaskEdit(100, "E10"), "      1,00");
    SetCurrencyMode(0);  // any mode but 1 shows euro
    EXPECT_EQ(MaskEdit(100, "M10"), "      1,00");
    // The decimals setting changes M but not E: 150 cents are 1,50 euro, which rounds to 2 without
    // decimals.
    SetMaskMoneyDecimals(0);
    EXPECT_EQ(MaskEdit(150, "M10"), "         2");
    EXPECT_EQ(MaskEdit(150, "E10"), "      1,50");
}

TEST_F(MaskEditTest, ABadPictureGivesAnEmptyText)
{
    // The rows cover an unknown first letter, a number picture with no positions or with two
    // commas, a width that has a letter or six digits, a value whose type does not suit the
    // picture, and a real too large to convert.
    const PictureCase cases[] = {
        {"", 5, ""},        {"Q12", 5, ""},     {"LABC", 5, ""},    {"L", 5, ""},
        {"LZ9,9,9", 5, ""}, {"M1x", 5, ""},     {"X1a", "abc", ""}, {"J", "27-08-2024", ""},
        {"JXX", kDay, ""},  {"LZZ9", "12", ""}, {"DZ9", 1e300, ""}, {"M123456", 5, ""},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.Picture);
        EXPECT_EQ(MaskEdit(c.Value, c.Picture), c.Text);
        // MaskEditRight may pad the empty text, so blanks are accepted; the search gives npos for
        // an empty text and for one of blanks alone.
        EXPECT_EQ(MaskEditRight(c.Value, c.Picture).find_first_not_of(' '), std::string::npos);
    }
}

// With 18 decimals 0.5 scales to 5 x 10^17, well inside a signed 64-bit integer, whose limit is
// about 9,22 x 10^18. The factor 10^19 is itself beyond that limit, so 19 decimals are refused
// even for 0.0.
TEST_F(MaskEditTest, ARealPictureWithMoreDecimalsThanSixtyFourBitsHoldGivesAnEmptyText)
{
    // Pins the out-of-range double-to-integer conversion 19 decimal places once made.
    const std::string eighteen = "DZ9," + std::string(18, '9');
    const std::string nineteen = eighteen + "9";
    const std::string thirty = nineteen + std::string(11, '9');
    // The rows hold bare pointers into the three strings above, so those must be named variables
    // that outlive the table.
    const PictureCase cases[] = {
        {eighteen.c_str(), 0.5, " 0,500000000000000000"},
        {nineteen.c_str(), 0.0, ""},
        {nineteen.c_str(), 0.5, ""},
        {thirty.c_str(), -2.0, ""},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.Picture);
        EXPECT_EQ(MaskEdit(c.Value, c.Picture), c.Text);
    }
}

TEST_F(MaskEditTest, NumbersTooLongForTheirPictureKeepAllTheirDigits)
{
    // Positions set a minimum width for numbers: LZZ9 has three, yet all six digits appear, so a
    // column may widen but a figure is never cut. Reading is stricter and refuses "1000" through
    // L999.
    EXPECT_EQ(MaskEdit(123456, "LZZ9"), "123456");
    EXPECT_EQ(MaskEdit(-123456, "LZZ9"), "-123456");
    EXPECT_EQ(MaskEdit(-5, "LZZ9"), "-5");  // no sign position: the minus still shows
}

TEST_F(MaskEditTest, SignsFloatInFrontOfTheDigitsOrStayInTheirTrailingPosition)
{
    // A leading + position shows either sign, while a - position shows only the minus. The sign is
    // decided after rounding: -0.001 with two decimals becomes 0, so no minus is left.
    const PictureCase cases[] = {
        {"L+ZZ9", 5, "+5"},
        {"L+ZZ9", -5, "-5"},
        {"IZZ9+", int16_t{5}, "  5+"},
        {"I-Z.ZZ9", int16_t{-1234}, "-1.234"},
        {"DZ9,99", -0.5, "-0,50"},
        {"DZ9,99", -0.001, " 0,00"},  // rounds to zero: no sign
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.Picture);
        EXPECT_EQ(MaskEdit(c.Value, c.Picture), c.Text);
    }
}

TEST_F(MaskEditTest, DefaultPicturesCompleteOneLetterPictures)
{
    EXPECT_EQ(DefaultPicture('I'), "ZZZZ9");
    EXPECT_EQ(DefaultPicture('J'), "DD-MM-AAAA");
    EXPECT_EQ(DefaultPicture('X'), "25");
    // L has no default, in line with the bare "L" picture being refused when formatting and
    // reading.
    EXPECT_EQ(DefaultPicture('L'), "");
    EXPECT_EQ(MaskEditRight("abc", "X").size(), 25u);
    // The empty date still takes the ten characters of DD-MM-AAAA when padded.
    EXPECT_EQ(MaskEditRight(uint16_t{0}, "J"), std::string(10, ' '));
}

struct ReadCase {
    const char* Text;
    const char* Picture;
    bool Valid;
    int32_t Value;
};

TEST_F(MaskEditTest, TypedNumbersReadBackThroughTheirPicture)
{
    // Money reads back in euro cents whatever the picture shows: "12,5" is 1250, and 166,4 pesetas
    // divided by 166,386 is 1,00008 euro, so 100. An integer picture with decimals accepts "16,00"
    // but not "16,50", which would lose the half.
    const ReadCase cases[] = {
        {"001", "L999", true, 1},
        {"999", "L999", true, 999},
        {"1000", "L999", false, 0},  // more digits than the picture holds
        {"-25", "L-ZZ9", true, -25},
        {"25-", "L-ZZ9", true, -25},
        {"-25", "LZZ9", false, 0},  // no sign position: negatives refused
        {"12.345", "LZ9.999", true, 12345},
        {"16,00", "LZ9,99", true, 16},
        {"16,50", "LZ9,99", false, 0},  // an integer has no decimals
        {"5%", "LZ9%", true, 5},
        {"  7 ", "LZZ9", true, 7},
        {"", "LZZ9", true, 0},
        {"abc", "LZZ9", false, 0},
        {"-", "L-ZZ9", false, 0},
        {"40000", "IZZZZ9", false, 0},  // beyond 16 bits
        {"65535", "WZZZZ9", true, 65535},
        {"1.234,56", "M10", true, 123456},
        {"12,5", "M10", true, 1250},
        {"-5", "M10", false, 0},
        {"-5", "M10-", true, -500},
        {"0,05", "E10", true, 5},
        {"1,234", "M10", false, 0},  // three decimals
        {"166,4", "P10", true, 100},
        {"99999999999", "M12", false, 0},  // beyond 32 bits
        {"27-08-2024", "J", true, 16311},
        {"27/08/24", "JDD/MM/AA", true, 16311},
        {"", "JDD-MM-AA", true, 0},
        {"32-01-24", "JDD-MM-AA", false, 0},
        {"1", "", false, 0},
        {"1", "Q99", false, 0},
        {"1", "L", false, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.Text << "\" " << c.Picture);
        // No row expects -777, so a refused text that still wrote to its output would be noticed.
        // Value is ignored in rows that are not Valid.
        int32_t value = -777;
        EXPECT_EQ(MaskUnEdit(c.Text, value, c.Picture), c.Valid);
        EXPECT_EQ(value, c.Valid ? c.Value : -777);
    }
}

TEST_F(MaskEditTest, ReadingChecksTheRangeOfTheValuesType)
{
    int16_t small = 0;
    // The picture has room for 40000; it is the int16_t output, with its maximum of 32767, that
    // makes the call fail.
    EXPECT_FALSE(MaskUnEdit("40000", small, "LZZZZ9"));
    EXPECT_TRUE(MaskUnEdit("-300", small, "L-ZZZ9"));
    EXPECT_EQ(small, -300);
    uint16_t day = 0;
    EXPECT_TRUE(MaskUnEdit("04-07-1965", day, "JDD-MM-NNNN"));
    EXPECT_EQ(MaskEdit(day, "JDD-MM-NNNN"), "04-07-1965");
    double rate = 0;
    EXPECT_TRUE(MaskUnEdit("16,5%", rate, "DZ9,99%"));
    EXPECT_DOUBLE_EQ(rate, 16.5);
    std::string text;
    // The width counts characters, not bytes: the nine letters kept take eleven bytes in UTF-8,
    // and a cut at nine bytes would lose the end of the name.
    EXPECT_TRUE(MaskUnEdit("Peñíscola y más", text, "X9"));
    EXPECT_EQ(text, "Peñíscola");
}

TEST_F(MaskEditTest, EveryDateRoundTripsThroughTheDefaultDatePicture)
{
    // Starts at 1 because day 0 is the empty date, and takes one day in seven. The counter is
    // wider than a day number because a 16-bit one could wrap on the last step if the limit lies
    // near 65535.
    for (uint32_t day = 1; day <= dates::kLastDate; day += 7) {
        uint16_t back = 0;
        ASSERT_TRUE(MaskUnEdit(MaskEdit(static_cast<uint16_t>(day), "J"), back, "J"));
        ASSERT_EQ(back, day);
    }
}
