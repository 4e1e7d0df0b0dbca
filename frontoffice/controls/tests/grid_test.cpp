#include "frontoffice/controls/grid.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

namespace {

// A 5 x 4 grid of 64 x 24 cells with one fixed row and column, as set up, on a shown form.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form_ = CreateUnique<TForm>(nullptr);
        form_->SetBounds(0, 0, 600, 400);
        grid_ = Create<TAStringGrid>(form_.get());
        grid_->SetParent(form_.get());
        grid_->SetBounds(10, 10, 200, 200);
        grid_->OnSelectCell = [this](TObject*, int col, int row) { selected_.push_back({col, row}); };
        form_->Show();
    }
    std::unique_ptr<TForm> form_;
    TAStringGrid* grid_ = nullptr;
    std::vector<TPoint> selected_;
};

TEST_F(GridTest, StartsWithTheDocumentedDefaults)
{
    EXPECT_EQ(grid_->Name(), "StringGrid");
    EXPECT_EQ(grid_->ColCount(), 5);
    EXPECT_EQ(grid_->RowCount(), 4);
    EXPECT_EQ(grid_->FixedCols(), 1);
    EXPECT_EQ(grid_->FixedRows(), 1);
    EXPECT_EQ(grid_->Options(), 0xA1u);
    EXPECT_EQ(grid_->Col(), -1);
    EXPECT_EQ(grid_->Row(), -1);
    EXPECT_EQ(grid_->ColWidth(4), 64);
    EXPECT_EQ(grid_->RowHeight(3), 24);
    EXPECT_EQ(grid_->ColWidth(5), 0);
    EXPECT_EQ(grid_->RowHeight(-1), 0);
}

TEST_F(GridTest, CellRectFollowsFrameFixedPartsAndScrolling)
{
    grid_->SetColWidth(1, 30);
    struct Case {
        int leftCol, topRow, col, row;
        TRect expected;
    };
    // Height 200, frame 1: row 0 spans y 175..199, row 1 151..175; column 0 x 1..65, column 1 65..95.
    const Case cases[] = {
        {0, 0, 0, 0, {1, 176, 64, 199}},
        {0, 0, 1, 1, {65, 152, 94, 175}},
        {0, 0, 2, 2, {95, 128, 158, 151}},
        {1, 0, 1, 1, {}},                   // scrolled out of view
        {1, 0, 2, 1, {65, 152, 128, 175}},  // takes the place of the scrolled-out column
        {1, 1, 0, 2, {1, 152, 64, 175}},    // fixed column stays, row 2 moves up under the titles
        {0, 0, 5, 0, {}},                   // out of range
        {0, 0, 0, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scroll " << c.leftCol << "," << c.topRow << " cell " << c.col << "," << c.row);
        grid_->ScrollTo(c.leftCol, c.topRow);
        EXPECT_EQ(grid_->CellRect(c.col, c.row), c.expected);
    }
}

TEST_F(GridTest, HitTestFindsCellsAndOnlySizableBoundaries)
{
    struct Case {
        uint32_t options;
        int leftCol;
        TPoint p;
        int result, col, row;
    };
    const Case cases[] = {
        {0xA1, 0, {100, 160}, kHitCell, 1, 1},
        {0xA1, 0, {30, 190}, kHitCell, 0, 0},
        {0xA1, 0, {65, 190}, kHitCell, -1, -1},  // a grid line is no cell
        {0xA1 | ogColSizing, 0, {65, 190}, kHitColBoundary, 0, 0},
        {0xA1 | ogColSizing, 0, {65, 160}, kHitCell, -1, -1},  // boundaries only inside the fixed row
        {0xA1 | ogRowSizing, 0, {30, 175}, kHitRowBoundary, 0, 0},
        {0xA1, 2, {100, 160}, kHitCell, 3, 1},   // two columns scrolled out
        {0xA1, 0, {190, 10}, kHitCell, -1, -1},  // right of and below the cells
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.p.X << "," << c.p.Y << " options " << c.options);
        grid_->SetOptions(c.options);
        grid_->ScrollTo(c.leftCol, 0);
        int col = 7, row = 7;
        EXPECT_EQ(grid_->HitTest(c.p, col, row), c.result);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(row, c.row);
    }
}

TEST_F(GridTest, KeysMoveTheSelectionWithinTheScrollablePart)
{
    grid_->SetRowCount(20);  // 8 rows of 24 fit at least partly in 198 pixels
    ASSERT_EQ(grid_->VisibleRowCount(), 9);
    struct Case {
        int col, row, key, expectedCol, expectedRow;
    };
    const Case cases[] = {
        {1, 1, vk::Up, 1, 1},    {1, 2, vk::Up, 1, 1},     {1, 1, vk::Left, 1, 1},   {2, 1, vk::Left, 1, 1},
        {4, 1, vk::Right, 4, 1}, {3, 1, vk::Right, 4, 1},  {1, 19, vk::Down, 1, 19}, {1, 18, vk::Down, 1, 19},
        {1, 5, vk::Prior, 1, 1}, {1, 12, vk::Prior, 1, 3}, {1, 10, vk::Prior, 1, 1}, {1, 10, vk::Next, 1, 19},
        {1, 1, vk::Next, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.col << "," << c.row << " key " << c.key);
        ASSERT_TRUE(grid_->SelectCell(c.col, c.row));
        int key = c.key;
        grid_->ScanEvent(key, 1);
        EXPECT_EQ(key, 0);
        EXPECT_EQ(grid_->Col(), c.expectedCol);
        EXPECT_EQ(grid_->Row(), c.expectedRow);
    }
}

TEST_F(GridTest, KeysPassOnWhileNothingIsSelected)
{
    for (int key : {vk::Down, vk::Right, vk::Next}) {
        SCOPED_TRACE(key);
        int k = key;
        grid_->ScanEvent(k, 1);
        EXPECT_EQ(k, key);
        EXPECT_EQ(grid_->Row(), -1);
    }
    EXPECT_TRUE(selected_.empty());
}

TEST_F(GridTest, SelectingBelowTheViewScrollsItIntoView)
{
    grid_->SetRowCount(20);
    ASSERT_TRUE(grid_->SelectCell(1, 15));
    const TRect r = grid_->CellRect(1, 15);
    ASSERT_FALSE(r.Empty());
    EXPECT_GE(r.Bottom, 1);  // completely shown
    EXPECT_EQ(grid_->VertOffset(), grid_->TopRow() * 24);
    ASSERT_TRUE(grid_->SelectCell(1, 2));
    EXPECT_EQ(grid_->TopRow(), 1);  // scrolled back just as far as needed
}

TEST_F(GridTest, ClickSelectsACellAndReportsIt)
{
    testhelp::ClickAt(*grid_, 100, 160);
    EXPECT_EQ(grid_->Col(), 1);
    EXPECT_EQ(grid_->Row(), 1);
    ASSERT_EQ(selected_.size(), 1u);
    EXPECT_EQ(selected_[0], (TPoint{1, 1}));
    grid_->SetOptions(ogFrame);  // without ogClickSelect a click leaves the selection
    testhelp::ClickAt(*grid_, 150, 130);
    EXPECT_EQ(grid_->Row(), 1);
}

TEST_F(GridTest, CountsAndSizesRefuseValuesOutsideTheirRange)
{
    grid_->SetColCount(0);
    grid_->SetRowCount(0);
    grid_->SetFixedRows(4);
    grid_->SetDefaultColWidth(0);
    grid_->SetColWidth(2, -3);  // below 1: the default width
    EXPECT_EQ(grid_->ColCount(), 5);
    EXPECT_EQ(grid_->RowCount(), 4);
    EXPECT_EQ(grid_->FixedRows(), 1);
    EXPECT_EQ(grid_->ColWidth(2), 64);
    grid_->SetColWidth(1, 40);
    grid_->SetColCount(7);  // widths of existing columns stay, new ones take the default
    EXPECT_EQ(grid_->ColWidth(1), 40);
    EXPECT_EQ(grid_->ColWidth(6), 64);
}

TEST_F(GridTest, StoredSizesRoundTrip)
{
    EXPECT_EQ(grid_->WriteGridSizes(), "");  // all defaults: nothing written
    grid_->SetColWidth(3, 100);
    grid_->SetColWidth(1, 30);
    grid_->SetRowHeight(2, 40);
    const std::string data = grid_->WriteGridSizes();
    ASSERT_EQ(data.size(), 27u);
    EXPECT_EQ(data.substr(0, 9), std::string("\x01\x01\0\0\0\x1E\0\0\0", 9));  // columns first, in order
    EXPECT_EQ(data[18], '\0');                                                 // a row record
    auto other = CreateUnique<TAStringGrid>(nullptr);
    // An index out of range is skipped; a size below 1 becomes the default.
    other->ReadGridSizes(data + std::string("\x01\x09\0\0\0\x10\0\0\0\x00\x03\0\0\0\0\0\0\0", 18));
    EXPECT_EQ(other->ColWidth(1), 30);
    EXPECT_EQ(other->ColWidth(3), 100);
    EXPECT_EQ(other->RowHeight(2), 40);
    EXPECT_EQ(other->RowHeight(3), 24);
    EXPECT_EQ(other->WriteGridSizes(), data);
}

TEST_F(GridTest, CellTextsGoThroughTheEventsAndIgnoreCellsOutside)
{
    grid_->OnSetCell = [](TObject*, int, int row, std::string& text) {
        if (row == 2) text += "!";
    };
    grid_->SetCell(1, 2, "hola");
    grid_->SetCell(9, 2, "fuera");
    EXPECT_EQ(grid_->GetCell(1, 2), "hola!");
    EXPECT_EQ(grid_->GetCell(9, 2), "");
    EXPECT_EQ(grid_->GetCell(3, 3), "");
    grid_->SetCell(0, 0, std::string(300, 'a'));
    EXPECT_EQ(grid_->GetCell(0, 0).size(), 255u);
    int calls = 0;
    grid_->OnGetCell = [&calls](TObject*, int, int, std::string& text) {
        ++calls;
        text = "<" + text + ">";
    };
    EXPECT_EQ(grid_->GetCell(1, 2), "<hola!>");
    EXPECT_EQ(grid_->GetCell(-1, 0), "");  // outside: no event
    EXPECT_EQ(calls, 1);
}

TEST_F(GridTest, SelectionColoursFollowTheOptions)
{
    struct Case {
        uint32_t options;
        int state;
        TColor background;
    };
    const Case cases[] = {
        {ogRowSelect, csSelected | csFocused, 0x8000000D},
        {ogRowSelect | ogAlwaysEdit, csSelected | csFocused, 0xFFFFFF},
        {ogRowSelect, csSelected, 0xFFFFFF},
        {ogRowSelect | ogKeepSelection, csSelected, 0x8000000D},
        {ogFrame, csSelected | csFocused, 0xFFFFFF},
        {ogEditing, csSelected | csFocused, 0x8000000D},
        {ogRowSelect, csFixed | csSelected | csFocused, 0xCCCCCC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "options " << c.options << " state " << c.state);
        grid_->SetOptions(c.options);
        TColor bg = 1, fg = 1;
        grid_->GetCellColors(1, 1, c.state, bg, fg);
        EXPECT_EQ(bg, c.background);
    }
}

}  // namespace

namespace {

TEST_F(GridTest, DraggingABoundarySizesTheColumnOrRowWithAFloorOfFivePixels)
{
    grid_->SetOptions(grid_->Options() | ogColSizing | ogRowSizing);
    struct Case {
        TPoint down, up;
        int col, row, width, height;
    };
    // Column 0's right edge at x 65 inside the title row; row 0's bottom edge at y 175 inside column 0.
    const Case cases[] = {
        {{65, 190}, {100, 190}, 0, -1, 99, 0},  // the new width runs from the left edge, x 1
        {{65, 190}, {2, 190}, 0, -1, 5, 0},     // never below 5 pixels
        {{30, 175}, {30, 150}, -1, 0, 0, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drag from " << c.down.X << "," << c.down.Y);
        grid_->SetColWidth(0, 64);
        grid_->SetRowHeight(0, 24);
        grid_->MouseDown(TMouseButton::Left, 0, c.down.X, c.down.Y);
        EXPECT_NE(grid_->SizingMode(), 0);
        grid_->MouseUp(TMouseButton::Left, 0, c.up.X, c.up.Y);
        EXPECT_EQ(grid_->SizingMode(), 0);
        if (c.col >= 0) EXPECT_EQ(grid_->ColWidth(c.col), c.width);
        if (c.row >= 0) EXPECT_EQ(grid_->RowHeight(c.row), c.height);
    }
    EXPECT_TRUE(selected_.empty());  // a drag selects nothing
}

}  // namespace
