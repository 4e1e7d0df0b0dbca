// The listing menu's fixed tables against the catalogue's columns: the groups that show each
// listing, the output buttons and the thread classes.
#include "frontoffice/listings/engine/listmenutables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "frontoffice/listings/engine/columncatalogue.h"

using testing::ElementsAre;

// The groups column of the listing catalogue; listings not named are in no group.
TEST(TListMenuTablesTest, EachListingIsShownByTheGroupsOfTheCatalogue)
{
    // The three tables must not overlap and together cover each number once: 8 listings in several
    // groups, 9 in none and 76 in a single one make 93. Group lists are compared in order, so they
    // are written ascending.
    const std::map<int32_t, std::vector<int32_t>> several = {
        {27, {2, 3}},     {32, {3, 4}},     {33, {2, 3, 4}},  {41, {1, 11}},
        {71, {4, 7, 13}}, {73, {4, 7, 13}}, {74, {4, 7, 13}}, {89, {7, 13}},
    };
    const std::vector<int32_t> none = {7, 52, 63, 66, 67, 76, 80, 81, 84};
    const std::map<int32_t, int32_t> single = {
        {1, 1},  {2, 1},  {3, 1},  {4, 1},  {5, 1},   {6, 1},   {8, 2},   {9, 2},   {10, 1}, {11, 1},  {12, 3}, {13, 3}, {14, 1},
        {15, 3}, {16, 4}, {17, 2}, {18, 3}, {19, 5},  {20, 5},  {21, 5},  {22, 3},  {23, 1}, {24, 3},  {25, 1}, {26, 3}, {28, 3},
        {29, 3}, {30, 3}, {31, 2}, {34, 5}, {35, 6},  {36, 2},  {37, 3},  {38, 1},  {39, 1}, {40, 5},  {42, 2}, {43, 3}, {44, 4},
        {45, 6}, {46, 2}, {47, 2}, {48, 2}, {49, 2},  {50, 2},  {51, 2},  {53, 3},  {54, 1}, {55, 1},  {56, 6}, {57, 2}, {58, 3},
        {59, 3}, {60, 2}, {61, 6}, {62, 6}, {64, 1},  {65, 1},  {68, 2},  {69, 3},  {70, 2}, {72, 5},  {75, 2}, {77, 8}, {78, 6},
        {79, 5}, {82, 9}, {83, 9}, {85, 8}, {86, 10}, {87, 10}, {88, 10}, {90, 12}, {91, 5}, {92, 10}, {93, 1},
    };
    // A number found in neither map must be named in none, and its expected list stays empty. A
    // new listing therefore fails here until it is entered in one of the tables.
    for (int32_t n = 1; n <= kListingNumbers; ++n) {
        SCOPED_TRACE(n);
        std::vector<int32_t> expected;
        if (auto it = several.find(n); it != several.end()) expected = it->second;
        else if (auto one = single.find(n); one != single.end()) expected = {one->second};
        else EXPECT_NE(std::find(none.begin(), none.end(), n), none.end());
        EXPECT_EQ(ListingGroups(n), expected);
    }
    // A row keeps its own order, 73 before 71, and is filled up with zeros to a fixed length, so 0
    // is not a listing number.
    EXPECT_THAT(ListGroupRow(7), testing::ElementsAreArray({73, 71, 74, 89, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Groups run from 1 to 13; the numbers just outside give an empty row.
    EXPECT_TRUE(ListGroupRow(0).empty());
    EXPECT_TRUE(ListGroupRow(14).empty());
}

// Samples each distinct kind of mask and class, and numbers outside the catalogue. Having no group
// and having no class are separate matters: listing 7 is in no group yet has a class, while 48 is
// in group 2 and has neither mask nor class.
TEST(TListMenuTablesTest, OutputButtonsAndThreadClasses)
{
    struct Case {
        int32_t listing, mask;
    };
    for (const Case& c : {Case{1, 103}, Case{35, 4}, Case{78, 4}, Case{39, 3}, Case{68, 8}, Case{77, 16}, Case{85, 16},
                          Case{48, 0}, Case{57, 0}, Case{70, 0}, Case{80, 0}, Case{81, 0}, Case{93, 103}, Case{94, 0}})
        EXPECT_EQ(ListingOutputMask(c.listing), c.mask) << c.listing;
    EXPECT_EQ(ListingThreadClass(12), "TFactList");
    EXPECT_EQ(ListingThreadClass(13), "TAgFactList");
    EXPECT_EQ(ListingAltThreadClass(13), "TFactCIFList");
    EXPECT_EQ(ListingAltThreadClass(59), "TPrevisionContadoList");
    EXPECT_EQ(ListingThreadClass(7), "TProdHab");
    EXPECT_EQ(ListingThreadClass(93), "TClientesAlojadosList");
    for (int32_t n : {48, 52, 57, 63, 66, 67, 70, 76, 80, 81, 84, 0, 94}) EXPECT_TRUE(ListingThreadClass(n).empty()) << n;
    // Counts the whole catalogue, since the loop above only proves that the named listings lack a
    // class: 93 less those 11 leaves 82. Giving a listing a class or taking it away changes this
    // number.
    int32_t withClass = 0;
    for (int32_t n = 1; n <= kListingNumbers; ++n) withClass += ListingThreadClass(n).empty() ? 0 : 1;
    EXPECT_EQ(withClass, 82);
}
