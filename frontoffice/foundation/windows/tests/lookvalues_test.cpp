/*
 * Checks the sums behind gaps and character cells and the reading of look settings from text, with
 * no window or font needed. ParseFrom hands the parser a lookup over a map in place of the
 * settings file, so each test states just the keys it needs.
 */
#include "frontoffice/foundation/windows/lookvalues.h"

#include <gtest/gtest.h>

#include <map>

namespace {
// A key that is not in the map gives empty text, which the parser must take as not configured.
TLookSettings ParseFrom(const std::map<std::string, std::string>& keys)
{
    return ParseLookSettings([&](const std::string& k) {
        auto it = keys.find(k);
        return it == keys.end() ? std::string() : it->second;
    });
}
}  // namespace

TEST(LookValues, ScreenClassNamesTheFiveKnownWidthsAndZeroForOthers)
{
    // Widths match exactly: 1152 lies between two known ones and still gives 0. As 640 gives 0
    // too, that class does not tell a small screen from an unknown one.
    const std::pair<int, int> cases[] = {{640, 0}, {800, 1}, {1024, 2}, {1280, 3}, {1600, 4}, {1152, 0}, {1920, 0}};
    for (auto [width, cls] : cases) {
        SCOPED_TRACE(width);
        EXPECT_EQ(ScreenClassOf(width), cls);
    }
}

TEST(LookValues, GapIsTheSettingOrThreeOnSmallScreensAndFiveOnLarger)
{
    // A setting of 0 leaves the choice to the screen width, which changes between 800 and 1024;
    // the 7 below wins over the 3 that a width of 800 would give.
    EXPECT_EQ(GapWidthFor(0, 640), 3);
    EXPECT_EQ(GapWidthFor(0, 800), 3);
    EXPECT_EQ(GapWidthFor(0, 1024), 5);
    EXPECT_EQ(GapWidthFor(0, 1152), 5);
    EXPECT_EQ(GapWidthFor(7, 800), 7);
}

TEST(LookValues, CellsAddTwoPixelsToEachCharacter)
{
    // 10 * (6 + 2) = 80 and 2 * (13 + 2) = 30.
    EXPECT_EQ(CharCellsWide(10, 6), 80);
    EXPECT_EQ(CharCellsHigh(2, 13), 30);
}

TEST(LookValues, MissingOrEmptyKeysGiveTheDefaults)
{
    // A key present with an empty value reads back as its own name.
    const TLookSettings look = ParseFrom({{"fontname", "fontname"}, {"fontsize", "fontsize"}, {"textcolor", "textcolor"}});
    EXPECT_EQ(look.FontName, "MS Sans Serif");
    EXPECT_EQ(look.FontSize, 8);
    EXPECT_EQ(look.TextColor, 0x80000008u);
    EXPECT_EQ(look.BackgroundColor, 0x8000001Bu);
    EXPECT_EQ(look.GapWidthSetting, 0);
    EXPECT_FALSE(look.Minimize);
}

TEST(LookValues, ConfiguredKeysAreRead)
{
    // Colours are read as hexadecimal, sizes as decimal. For minimize, a value equal to the key's
    // own name means on, while for the font and colour keys it means empty.
    const TLookSettings look = ParseFrom({{"fontname", "DejaVu Sans"},
                                          {"fontsize", "10"},
                                          {"textcolor", "FF0000"},
                                          {"backgroundcolor", "80000005"},
                                          {"gapwidth", "4"},
                                          {"minimize", "minimize"}});
    EXPECT_EQ(look.FontName, "DejaVu Sans");
    EXPECT_EQ(look.FontSize, 10);
    EXPECT_EQ(look.TextColor, 0xFF0000u);
    EXPECT_EQ(look.BackgroundColor, 0x80000005u);
    EXPECT_EQ(look.GapWidthSetting, 4);
    EXPECT_TRUE(look.Minimize);
}

TEST(LookValues, FontSizeAndGapAreBoundedSoWindowsStayOnTheScreen)
{
    // Pins a font size (and gap) without upper bound that made windows larger than the screen.
    struct Case {
        const char* fontSize;
        const char* gap;
        int expectedFont;
        int expectedGap;
    };
    // The first row sits on both limits and the second one past them. The largest 32-bit number
    // must be cut to 16 as well; a gap of -3 becomes 0, and a font size of 0 falls back to the
    // default 8.
    const Case cases[] = {
        {"16", "20", 16, 20}, {"17", "21", 16, 20}, {"400", "9999", 16, 20}, {"2147483647", "-3", 16, 0}, {"0", "0", 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fontSize) + " / " + c.gap);
        const TLookSettings look = ParseFrom({{"fontsize", c.fontSize}, {"gapwidth", c.gap}});
        EXPECT_EQ(look.FontSize, c.expectedFont);
        EXPECT_EQ(look.GapWidthSetting, c.expectedGap);
    }
}
