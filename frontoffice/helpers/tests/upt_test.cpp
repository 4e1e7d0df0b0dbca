/*
 * Exercises TUpt as a paged list of fixed-size items that paints itself through a grid and a row
 * callback. The fixture fills a list with the numbers 1..n, and both the grid and the callback
 * write into one log, so the tests can check the exact order of painting calls. Items are reached
 * by position, counted from 1 over the whole list, or by row, counted from 1 within the page
 * shown. The remaining tests cover page moves, places that do not exist, and the release of
 * memory.
 */
#include "frontoffice/helpers/upt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontoffice/foundation/countedmem.h"

using ::testing::ElementsAre;

namespace {

// A grid that writes down what the list asks of it.
class RecordingView : public TPageView {
public:
    void BeginUpdate() override { calls.push_back("begin"); }
    void EndUpdate() override { calls.push_back("end"); }
    void ClearFrom(int32_t row) override { calls.push_back("clear " + std::to_string(row)); }
    std::vector<std::string> calls;
};

// A list of int32 items 1..n with a page of `page` rows, painting "row:item".
class UptTest : public ::testing::Test {
protected:
    // The item size has to be set while the list is still empty, since a list that holds items
    // ignores a new size. Filling records no calls, so a test sees only what it triggers itself.
    void Fill(int32_t n, int32_t page)
    {
        list_.SetItemSize(sizeof(int32_t));
        list_.PageSize = page;
        list_.Grid = &view_;
        list_.OnPaintRow = [this](const uint8_t* item, int32_t row) {
            int32_t v;
            // The item arrives as plain bytes, so it is copied out instead of being read through
            // an int32 pointer.
            std::memcpy(&v, item, sizeof v);
            view_.calls.push_back(std::to_string(row) + ":" + std::to_string(v));
        };
        // Position 0 appends, so item v ends up at position v.
        for (int32_t v = 1; v <= n; ++v) list_.Insert(0, &v);
    }
    std::vector<int32_t> All() const
    {
        std::vector<int32_t> v;
        for (int32_t p = 1; p <= list_.Count(); ++p) {
            int32_t x = 0;
            EXPECT_EQ(list_.Get(p, &x), 0);
            v.push_back(x);
        }
        return v;
    }

    // Declared before the list that points to it, so the list is destroyed first and its Grid
    // pointer stays valid throughout.
    RecordingView view_;
    TUpt list_;
};

TEST_F(UptTest, PaintsThePageAndClearsTheRowsBelowTheLastItem)
{
    Fill(3, 5);
    list_.Paint();
    EXPECT_THAT(view_.calls, ElementsAre("begin", "1:1", "2:2", "3:3", "clear 4", "end"));
}

TEST_F(UptTest, PagesDownUntilNoItemLiesBelowAndUpToTheTop)
{
    Fill(45, 20);
    list_.PageMove(0);  // already at the top
    EXPECT_TRUE(view_.calls.empty());
    list_.PageMove(1);
    // FirstShown counts the items above the page: at 20, row 1 shows item 21. The next move gives
    // 40, showing 41..45, and a further one would start at 60, beyond the 45 items.
    EXPECT_EQ(list_.FirstShown(), 20);
    list_.PageMove(1);
    EXPECT_EQ(list_.FirstShown(), 40);
    view_.calls.clear();
    list_.PageMove(1);  // nothing below the page
    EXPECT_EQ(list_.FirstShown(), 40);
    EXPECT_TRUE(view_.calls.empty());
    list_.PageMove(0);
    EXPECT_EQ(list_.FirstShown(), 20);

    TUpt small;  // up from 5 with a page of 20 goes to the top
    small.PageSize = 20;
    small.SetItemSize(4);
    for (int32_t v = 1; v <= 30; ++v) small.Insert(0, &v);
    small.PageMove(1);
    small.PageMove(0);
    EXPECT_EQ(small.FirstShown(), 0);
}

TEST_F(UptTest, PositionsAndRowsReachTheSameItemsAndOddPlacesAreSafe)
{
    Fill(30, 10);
    list_.PageMove(1);  // rows now show positions 11..20
    int32_t x = -1;
    EXPECT_EQ(list_.GetRow(1, &x), 0);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(list_.Get(3, &x), 0);  // by position also above the page
    EXPECT_EQ(x, 3);
    const int32_t v = 99;
    list_.InsertRow(2, &v);  // before row 2 = position 12
    EXPECT_EQ(list_.Get(12, &x), 0);
    EXPECT_EQ(x, 99);
    // The assignment yields x itself, so its address can be passed on. Position 12 becomes 98, and
    // deleting row 1 (position 11) moves it up to 11 and brings the count from 31 back to 30.
    list_.PutRow(2, &(x = 98));
    list_.DeleteRow(1);
    EXPECT_EQ(list_.Get(11, &x), 0);
    EXPECT_EQ(x, 98);
    EXPECT_EQ(list_.Count(), 30);
    list_.Insert(500, &v);  // past the end appends
    EXPECT_EQ(list_.Get(31, &x), 0);
    EXPECT_EQ(x, 99);

    struct Missing {
        const char* name;
        int32_t place;
        bool row;
    };
    // The list now holds 31 items with 10 above the page, so position 32 and row 22 (10 + 22 = 32)
    // are the first places past the end.
    for (const Missing m : {Missing{"position 0", 0, false}, Missing{"past the end", 32, false}, Missing{"row 0", 0, true},
                            Missing{"row -3", -3, true}, Missing{"row past the end", 22, true}}) {
        SCOPED_TRACE(m.name);
        // A non-zero start value shows that the failed read itself writes the zero.
        x = 7;
        EXPECT_EQ(m.row ? list_.GetRow(m.place, &x) : list_.Get(m.place, &x), -1);
        EXPECT_EQ(x, 0);  // zero-filled
        m.row ? list_.DeleteRow(m.place) : list_.Delete(m.place);
        m.row ? list_.PutRow(m.place, &v) : list_.Put(m.place, &v);
        EXPECT_EQ(list_.Count(), 31);
    }
    list_.SetItemSize(8);  // ignored: the list holds items
    EXPECT_EQ(list_.ItemSize(), 4);
}

TEST_F(UptTest, DeletingTheOnlyItemLeavesAnEmptyListAndReleasesItsMemory)
{
    // Taken before filling, so the test measures only the difference: a list with one item holds
    // one counted block.
    const int64_t before = CountedMemBlocks();
    Fill(1, 5);
    EXPECT_EQ(CountedMemBlocks(), before + 1);
    list_.Delete(1);
    EXPECT_EQ(list_.Count(), 0);
    EXPECT_EQ(CountedMemBlocks(), before);
    int32_t v = 4;
    list_.Insert(0, &v);
    list_.Insert(1, &(v = 3));  // before the head
    EXPECT_THAT(All(), ElementsAre(3, 4));
}

}  // namespace
