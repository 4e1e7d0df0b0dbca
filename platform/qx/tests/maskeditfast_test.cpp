// MaskEdit's direct road for money, digit, text and date pictures against the general one, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/qx/maskedit.h"
#include "platform/qx/maskedit_p.h"

namespace {

class MaskEditFastTest : public ::testing::Test {
protected:
    ~MaskEditFastTest() override
    {
        SetCurrencyMode(savedMode_);
        SetMaskMoneyDecimals(savedDecimals_);
    }

private:
    int savedMode_ = CurrencyMode();
    int savedDecimals_ = MaskMoneyDecimals();
};

// Integers around every limit a picture kind or the money conversion meets, small ones, and
// halves and large reals.
std::vector<MaskValue> FastRoadValues()
{
    std::vector<MaskValue> values;
    for (int64_t v : {int64_t{0},          int64_t{1},
                      int64_t{5},          int64_t{9},
                      int64_t{10},         int64_t{49},
                      int64_t{50},         int64_t{99},
                      int64_t{100},        int64_t{101},
                      int64_t{999},        int64_t{1000},
                      int64_t{1234},       int64_t{9999},
                      int64_t{10000},      int64_t{99999},
                      int64_t{100000},     int64_t{123456},
                      int64_t{999999},     int64_t{1000000},
                      int64_t{12345678},   int64_t{100000000},
                      int64_t{INT16_MAX},  int64_t{INT16_MAX} + 1,
                      int64_t{UINT16_MAX}, int64_t{UINT16_MAX} + 1,
                      int64_t{INT32_MAX}}) {
        values.emplace_back(static_cast<int32_t>(v));
        values.emplace_back(static_cast<int32_t>(-v));
    }
    values.emplace_back(std::numeric_limits<int32_t>::min());
    values.emplace_back(std::numeric_limits<int16_t>::min());
    values.emplace_back(std::numeric_limits<int16_t>::max());
    values.emplace_back(std::numeric_limits<uint16_t>::max());
    values.emplace_back(uint16_t{40000});
    for (int32_t v = -2500; v <= 2500; v += 7) values.emplace_back(v);
    for (double d : {0.0, -0.0, 0.5, -0.5, 1.5, -2.5, 1234.49, -1234.5, 1e10, -1e10, 3e9, 1e300}) values.emplace_back(d);
    return values;
}

std::string Shown(const MaskValue& v) { return v.IsText() ? std::string(v.Text()) : std::to_string(v.Real()); }

}  // namespace

// Every money and digit picture of the listings' columns and their headers, in each currency mode
// and number of money decimals, gives the same text on both roads; the direct road takes them all.
TEST_F(MaskEditFastTest, MoneyAndDigitPicturesGiveTheGeneralTextForEveryValue)
{
    const char* pictures[] = {"M12",
                              "M12-",
                              "M10",
                              "M",
                              "M-",
                              "M3",
                              "E12",
                              "E9-",
                              "P12",
                              "P5",
                              "LZ9%",
                              "IZZ9%",
                              "LZZ9",
                              "LZZZ9",
                              "IZZZ9",
                              "IZZ9",
                              "LZZZZZ9",
                              "LZZZZZZZZ9",
                              "I",
                              "IZ",
                              "L9",
                              "L99",
                              "LZ99",
                              "L9ZZ",
                              "W9999",
                              "WZZZZ9",
                              "YZZZ9",
                              "Y9",
                              "IZZZZZZZZZZZZZ9",
                              "L%9"};
    const std::vector<MaskValue> values = FastRoadValues();
    int compared = 0;
    for (int mode : {0, 1, 2}) {
        SetCurrencyMode(mode);
        for (int decimals : {0, 1, 2, 4}) {
            SetMaskMoneyDecimals(decimals);
            for (const char* picture : pictures) {
                const bool plain = std::string_view(picture) != "L%9";  // a literal before the digits
                for (const MaskValue& v : values) {
                    std::string fast;
                    const bool taken = MaskEditFast(v, picture, fast);
                    EXPECT_EQ(taken, plain) << picture;
                    if (!taken) continue;
                    ASSERT_EQ(fast, MaskEditGeneral(v, picture))
                        << picture << " " << Shown(v) << " mode " << mode << " decimals " << decimals;
                    ASSERT_EQ(MaskEdit(v, picture), fast);
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 100000);
}

// Texts through X and S pictures: cut to the width in characters (a letter of two bytes counts as
// one), trailing blanks and NUL characters cut, leading blanks kept.
TEST_F(MaskEditFastTest, TextPicturesGiveTheGeneralText)
{
    const std::string largo = "Viajes Peñíscola Martínez y Compañía, S.L. — oficina de Castellón";
    const std::string texts[] = {"",         " ",        "abc",      "abc   ",      std::string("abc\0\0", 5),
                                 "  x  ",    "ñ",        "ññññññññ", "12345678",    "123456789",
                                 "1234567ñ", "123456ñ8", largo,      largo + "   ", std::string(40, ' ')};
    const char* pictures[] = {"X8", "X45", "X15", "X30", "X", "S10", "X0", "X1", "X9999", "S"};
    for (const char* picture : pictures)
        for (const std::string& text : texts) {
            std::string fast;
            ASSERT_TRUE(MaskEditFast(MaskValue(text), picture, fast)) << picture;
            EXPECT_EQ(fast, MaskEditGeneral(MaskValue(text), picture)) << picture << " [" << text << "]";
        }
}

// Pictures the direct road does not know, and numbers through text pictures, go the general way
// unchanged.
TEST_F(MaskEditFastTest, OtherPicturesAndNumbersAsTextsTakeTheGeneralRoad)
{
    SetCurrencyMode(2);
    SetMaskMoneyDecimals(2);
    struct Case {
        const char* picture;
        MaskValue value;
    };
    const Case cases[] = {
        {"LZ.ZZ9", int32_t{-12345}},  // thousands point
        {"LZZ9,99", int32_t{7}},      // decimal comma
        {"L-ZZ9", int32_t{-5}},       // sign position
        {"DZZ9,9", 2.25},             // reals
        {"M12345", int32_t{1}},       // a width of five digits
        {"M12", "texto"},             // a text through a money picture
        {"L", int32_t{5}},            // no digit position
        {"J", "01-02-2026"},          // a text through a date picture
        {"JXX", uint16_t{1}},         // no date field
        {"JJDD", uint16_t{1}},        // a second leading J
        {"X5", int32_t{5}},           // a number through a text picture
        {"X12345", "abc"},            // a width of five digits
        {"A12", "abc"},               // right-aligned texts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        std::string fast = "sin tocar";
        EXPECT_FALSE(MaskEditFast(c.value, c.picture, fast));
        EXPECT_EQ(fast, "sin tocar");
        EXPECT_EQ(MaskEdit(c.value, c.picture), MaskEditGeneral(c.value, c.picture));
    }
}

// Every date picture of the listings and forms, and odd ones (a field of one or three letters,
// blanks at the end, an "N" year), on both roads over days before and after 1980 up to the last
// one; the empty and unreadable dates too.
TEST_F(MaskEditFastTest, DatePicturesGiveTheGeneralTextForEveryDay)
{
    const char* pictures[] = {"J",         "JDD-MM-AAAA", "JDD-MM-AA", "JAAAA",     "JDD-MM-NNNN", "JDDMM",        "JDD/MM/AAAA",
                              "JDD",       "JMM-DD-AA",   "JDD/MM",    "JAAAAMMDD", "JDDMMAA",     "JDD/MM/AA",    "JAAMMDD",
                              "JAA-MM-DD", "JNNNNMMDD",   "JDDMMAAAA", "JM",        "JD-M-A",      "JDDD.MMM.AAA", "JDD-MM-AA  ",
                              "JNN",       "JN",          "J MM DD ",  "JAAAAAA",   "JDD de MM"};
    int compared = 0;
    for (const char* picture : pictures) {
        SCOPED_TRACE(picture);
        // Every day from 1969 to 2040 (before 1980 as a negative number), every 61st of the
        // whole range, and the real a caller may pass for a day number.
        std::vector<MaskValue> values;
        for (int32_t day = -4000; day <= 22300; ++day) values.emplace_back(day);
        for (int32_t day = 0; day <= 65535; day += 61) values.emplace_back(static_cast<uint16_t>(day));
        for (double day : {0.4, 1.0, 16800.6, 65534.2, 65535.0, -1.0}) values.emplace_back(day);
        values.emplace_back(uint16_t{65535});
        for (const MaskValue& v : values) {
            std::string fast;
            ASSERT_TRUE(MaskEditFast(v, picture, fast));
            ASSERT_EQ(fast, MaskEditGeneral(v, picture)) << v.Integer();
            ++compared;
        }
    }
    EXPECT_GT(compared, 700000);
}
