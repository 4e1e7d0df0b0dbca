// Column-group titles: padding to the span, titles longer than their span, later groups over
// earlier ones, groups the layout cannot place, and groups of a partial column choice.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/listings/engine/linedef.h"

namespace {

struct LineGroupSpec {
    const char* title;
    int32_t first, last;
};

// Columns 1 "X3" at 1, 2 "X7" at 5 and 3 "X7" at 13: a line of 19, columns 2 and 3 spanning 15.
void LineGroupColumns(TLineDef& def)
{
    def.AddColumn("", "X3");
    def.AddColumn("", "X7");
    def.AddColumn("", "X7");
}

}  // namespace

TEST(LineGroupHeader, PlacesEachTitleOverItsColumnsAsAdded)
{
    struct Case {
        const char* what;
        std::vector<LineGroupSpec> groups;
        std::vector<int32_t> shown;  // empty: all three
        std::string line;
    };
    const std::string blank19(19, ' ');
    const Case cases[] = {
        {"no group", {}, {}, blank19},
        {"span of 15", {{"HABITACIONES", 2, 3}}, {}, "      HABITACIONES "},
        {"empty title", {{"", 2, 3}}, {}, blank19},
        {"title as long as the span", {{"ABCDEFGHIJKLMNO", 2, 3}}, {}, "    ABCDEFGHIJKLMNO"},
        {"odd blank before", {{"AB", 3, 3}}, {}, "               AB  "},
        {"later replaces earlier", {{"A", 2, 2}, {"B", 2, 2}}, {}, "       B           "},
        {"longer title pushes the right part", {{"X", 3, 3}, {"LONGTITLE12", 2, 2}}, {}, "    LONGTITLE12    X   "},
        {"later group at its own place", {{"LONGTITLE12", 2, 2}, {"X", 3, 3}}, {}, "    LONGTITL   X       "},
        {"longer title at the end grows the line", {{"ABCDEFGHIJ", 3, 3}}, {}, "            ABCDEFGHIJ"},
        {"outside and reversed groups", {{"A", 0, 1}, {"B", 3, 4}, {"C", 3, 2}}, {}, blank19},
        // Column 3 left out: the group spans column 2 alone; a group of hidden columns is left out.
        {"partial choice", {{"AB", 2, 3}, {"Z", 3, 3}}, {1, 2}, "       AB  "},
        {"columns shown in another order", {{"HAB", 2, 3}}, {3, 1, 2}, "        HAB        "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLineDef def;
        LineGroupColumns(def);
        if (!c.shown.empty()) {
            TLongIntList list;
            list.SetSorted(false);
            for (const int32_t n : c.shown) list.Add(n);
            def.SetSelectedColumns(list);
        }
        for (const LineGroupSpec& g : c.groups) def.AddGroup(g.title, g.first, g.last);
        EXPECT_EQ(def.BuildGroupHeader(), c.line);
        EXPECT_EQ(def.GroupHeader(), c.line);
    }
}

TEST(LineGroupHeader, KeepsTheGroupsAndCutsTheLineAt255Characters)
{
    TLineDef def;
    for (int i = 0; i < 9; ++i) def.AddColumn("", "X25");  // 9 × 26 − 1 = 233 characters
    def.EnsureGroupCount(2);
    ASSERT_EQ(def.GroupCount(), 2);
    EXPECT_EQ(def.Group(2).Align, 'C');
    EXPECT_TRUE(def.Group(2).Title.empty());
    def.AddGroup(std::string(60, 'A'), 1, 1);  // 35 more than its span
    def.AddGroup("ÑANDÚ", 9, 9);
    ASSERT_EQ(def.GroupCount(), 4);
    EXPECT_EQ(def.Group(4).First, 9);
    EXPECT_EQ(def.Group(4).Title, "ÑANDÚ");
    const std::string line = def.BuildGroupHeader();
    // Characters, not bytes: 268 cut to 255, the last group's title at its own start (209).
    std::u32string chars;
    for (size_t i = 0; i < line.size(); ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) chars += U'.';
    EXPECT_EQ(chars.size(), 255u);
    EXPECT_EQ(line.substr(0, 61), std::string(60, 'A') + " ");
    EXPECT_NE(line.find("ÑANDÚ"), std::string::npos);
}
