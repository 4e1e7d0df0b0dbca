#include "frontoffice/controls/grid.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "libraries/testkit/tempdatafolder.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tcanvas.h"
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
        if (c.col >= 0) { EXPECT_EQ(grid_->ColWidth(c.col), c.width); }
        if (c.row >= 0) { EXPECT_EQ(grid_->RowHeight(c.row), c.height); }
    }
    EXPECT_TRUE(selected_.empty());  // a drag selects nothing
}

TEST_F(GridTest, ScrollBarsFollowTheSettingAndWhatDoesNotFit)
{
    struct Case {
        int setting, rows;
        bool horz, horzShown, vert, vertShown;
    };
    // 5 columns of 64 never fit in 198 pixels; 4 rows of 24 do, 20 do not.
    const Case cases[] = {
        {ssNone, 4, false, false, false, false},
        {ssHorizontal, 4, true, true, false, false},
        {ssVertical, 4, false, false, true, false},
        {ssVertical, 20, false, false, true, true},
        {ssBoth, 4, true, true, true, false},
        {ssBoth, 20, true, true, true, true},
        {7, 20, true, true, true, true},  // an unknown setting leaves the bars as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.setting << " rows " << c.rows);
        grid_->SetRowCount(c.rows);
        grid_->SetScrollBars(c.setting);
        ASSERT_EQ(grid_->HorzScrollBar() != nullptr, c.horz);
        ASSERT_EQ(grid_->VertScrollBar() != nullptr, c.vert);
        if (c.horz) { EXPECT_EQ(grid_->HorzScrollBar()->Visible(), c.horzShown); }
        if (c.vert) { EXPECT_EQ(grid_->VertScrollBar()->Visible(), c.vertShown); }
    }
    // Both shown: each runs inside the frame and leaves the corner square to the other.
    const TScrollBar& horz = *grid_->HorzScrollBar();
    const TScrollBar& vert = *grid_->VertScrollBar();
    EXPECT_EQ(horz.BoundsRect(), (TRect{1, 1, 1 + 198 - vert.Width(), 1 + horz.Height()}));
    EXPECT_EQ(vert.BoundsRect(), (TRect{199 - vert.Width(), 1 + horz.Height(), 199, 199}));
    EXPECT_EQ(horz.Max(), 5 * 64);
    EXPECT_EQ(vert.Max(), 20 * 24);
    EXPECT_EQ(vert.PageSize(), 198 - horz.Height());
    grid_->SetScrollBars(ssNone);
    EXPECT_EQ(grid_->HorzScrollBar(), nullptr);
    EXPECT_EQ(grid_->VertScrollBar(), nullptr);
}

TEST_F(GridTest, EachScrollCodeLandsOnWholeRowsAndColumns)
{
    grid_->SetColCount(10);
    grid_->SetRowCount(20);
    grid_->SetRowHeight(2, 40);
    grid_->SetScrollBars(ssBoth);
    ASSERT_EQ(grid_->VertScrollBar()->Width(), 16);
    ASSERT_EQ(grid_->HorzScrollBar()->Height(), 16);
    struct Case {
        int code, position, leftCol, topRow, offset;
    };
    // Rows: 24 each but row 2 of 40, 496 in all, 182 visible; columns 64 each, 640 in all, 182 visible.
    const Case cases[] = {
        {sb::LineForward, 0, 0, 1, 24},
        {sb::LineForward, 0, 0, 2, 64},
        {sb::LineBack, 0, 0, 1, 24},  // back over the taller row: one row, not none
        {sb::PageForward, 0, 0, 9, 232},
        {sb::PageBack, 0, 0, 2, 64},
        {sb::RowPosition, 1000, 0, 13, 328},  // stops once the last row shows
        {sb::RowPositionDone, 0, 0, 0, 0},
        {sb::ColForward, 0, 1, 0, 64},
        {sb::ColForward, 0, 2, 0, 128},
        {sb::ColBack, 0, 1, 0, 64},
        {sb::ColPageForward, 0, 5, 0, 320},
        {sb::ColPageBack, 0, 2, 0, 128},
        {sb::ColPosition, 10000, 8, 0, 512},
        {sb::ColPositionDone, 70, 2, 0, 128},  // the next whole column at or after the request
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " position " << c.position);
        const bool across = c.code >= sb::ColBack && c.code != sb::RowPosition && c.code != sb::RowPositionDone;
        TScrollBar* bar = across ? grid_->HorzScrollBar() : grid_->VertScrollBar();
        int position = c.position;
        grid_->Scroll(bar, c.code, position);
        EXPECT_EQ(grid_->LeftCol(), c.leftCol);
        EXPECT_EQ(grid_->TopRow(), c.topRow);
        EXPECT_EQ(position, c.offset);
        EXPECT_EQ(across ? grid_->HorzOffset() : grid_->VertOffset(), c.offset);
        EXPECT_EQ(bar->Position(), c.offset);
    }
}

TEST_F(GridTest, AClickOnABarArrowScrollsTheGrid)
{
    grid_->SetRowCount(20);
    grid_->SetScrollBars(ssVertical);
    TScrollBar& bar = *grid_->VertScrollBar();
    ASSERT_TRUE(bar.Visible());
    testhelp::ClickAt(bar, bar.Width() / 2, 2);  // the arrow at the bottom end
    EXPECT_EQ(grid_->TopRow(), 1);
    EXPECT_EQ(grid_->VertOffset(), 24);
    EXPECT_EQ(bar.Position(), 24);
}

TEST_F(GridTest, BarsStayInStepWithSelectionSizesAndFixedRows)
{
    grid_->SetRowCount(20);
    grid_->SetColCount(10);
    grid_->SetScrollBars(ssBoth);
    const int barHeight = grid_->HorzScrollBar()->Height();
    ASSERT_TRUE(grid_->SelectCell(9, 15));
    EXPECT_EQ(grid_->VertScrollBar()->Position(), grid_->VertOffset());
    EXPECT_EQ(grid_->HorzScrollBar()->Position(), grid_->HorzOffset());
    EXPECT_GE(grid_->CellRect(9, 15).Bottom, 1 + barHeight);  // above the bottom bar
    EXPECT_LE(grid_->CellRect(9, 15).Right, 199 - grid_->VertScrollBar()->Width());
    // A scrolled-out row that changes height moves the offset with it.
    const int before = grid_->VertOffset();
    grid_->SetRowHeight(2, 50);
    EXPECT_EQ(grid_->VertOffset(), before + 26);
    EXPECT_EQ(grid_->VertScrollBar()->Position(), grid_->VertOffset());
    EXPECT_EQ(grid_->VertScrollBar()->Max(), 19 * 24 + 50);
    // Two fixed rows: the offset counts only the rows after them.
    grid_->SetRowHeight(2, 24);
    grid_->SetFixedRows(2);
    EXPECT_EQ(grid_->VertOffset(), grid_->TopRow() * 24);
    int position = 0;
    grid_->Scroll(grid_->VertScrollBar(), sb::RowPosition, position);
    grid_->Scroll(grid_->VertScrollBar(), sb::LineForward, position);
    EXPECT_EQ(position, 24);
    EXPECT_EQ(grid_->TopRow(), 1);
    EXPECT_EQ(grid_->CellRect(0, 2), TRect{});  // the first scrollable row is out of view
    EXPECT_FALSE(grid_->CellRect(0, 1).Empty());
    // Losing the right-hand bar returns the rows to the start; a resize returns everything.
    grid_->SetScrollBars(ssHorizontal);
    EXPECT_EQ(grid_->TopRow(), 0);
    EXPECT_EQ(grid_->VertOffset(), 0);
    EXPECT_GT(grid_->LeftCol(), 0);
    grid_->SetWidth(190);
    EXPECT_EQ(grid_->LeftCol(), 0);
    EXPECT_EQ(grid_->HorzScrollBar()->Position(), 0);
}

TEST_F(GridTest, TheDragLineFollowsThePointerAndGoesOnRelease)
{
    grid_->SetOptions(grid_->Options() | ogColSizing);
    TempDataFolder dir;
    int shot = 0;
    auto pixel = [&](int x, int y) {  // as the control shows now
        const std::string file = dir.File("grid" + std::to_string(++shot) + ".png").string();
        EXPECT_TRUE(grid_->SaveImage(file));
        TBitmap image;
        EXPECT_TRUE(image.LoadFromFile(file));
        return image.Pixel(x, y);
    };
    // Row 3 spans y 103..126; x 65 and 100 lie in the white cell of column 1.
    ASSERT_EQ(pixel(65, 110), clWhite);
    grid_->MouseDown(TMouseButton::Left, 0, 65, 190);
    EXPECT_EQ(grid_->Cursor(), TCursor::SizeHorizontal);
    EXPECT_EQ(pixel(65, 110), clBlack);  // inverted white
    grid_->MouseMove(0, 100, 150);
    EXPECT_EQ(grid_->SizingX(), 100);
    EXPECT_EQ(grid_->Cursor(), TCursor::SizeHorizontal);
    EXPECT_EQ(pixel(65, 110), clWhite);  // the old line is gone
    EXPECT_EQ(pixel(100, 110), clBlack);
    grid_->MouseMove(0, 3, 150);  // held 5 pixels right of the column's left edge
    EXPECT_EQ(grid_->SizingX(), 6);
    grid_->MouseMove(0, 100, 150);
    grid_->MouseUp(TMouseButton::Left, 0, 100, 150);
    EXPECT_EQ(grid_->ColWidth(0), 99);
    EXPECT_EQ(pixel(100, 110), clWhite);  // column 1 now starts here, without a line
    EXPECT_EQ(pixel(6, 110), grid_->FixedColor());
    grid_->MouseMove(0, 150, 110);
    EXPECT_EQ(grid_->Cursor(), TCursor::Default);
}

}  // namespace
