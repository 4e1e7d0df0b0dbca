/*
 * Drives the page grid through its public calls and through simulated clicks and keys, then reads
 * the result from the inner grid that holds the cells. Columns are described by a title and a
 * picture, and the picture decides width, alignment and how a number is written. Row 0 holds the
 * titles, so data starts at row 1. The currency mode is shared by the whole program and matters
 * when a grid is created, so the fixture sets it first and restores it at the end. Later tests
 * cover cell colours, selection, events and paging with the two page buttons.
 */
#include "frontoffice/controls/pagegrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"
#include "platform/qx/maskedit.h"

namespace {

// A page grid on a shown form, created in euro mode as the front office runs.
class PageGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedMode_ = CurrencyMode();
        // Must come before the grid is created, since the grid starts in the mode then in force.
        SetCurrencyMode(2);
        form_ = CreateUnique<TForm>(nullptr);
        form_->SetBounds(0, 0, 700, 400);
        grid_ = Create<TPageGrid>(form_.get());
        grid_->SetParent(form_.get());
        grid_->SetBounds(10, 10, 300, 100);
        form_->Show();
    }
    void TearDown() override { SetCurrencyMode(savedMode_); }

    // Three columns: a name, a money amount, a date; `rows` rows under the titles.
    void ThreeColumns(int rows)
    {
        grid_->SetColCount(3);
        // One row more than asked for, because the titles take row 0: ThreeColumns(2) gives a grid
        // of three rows.
        grid_->SetRowCount(rows + 1);
        grid_->AddColumn("Nombre", "X20");
        grid_->AddColumn("Importe", "M10");
        grid_->AddColumn("Llegada", "J");
    }

    int savedMode_ = 0;
    std::unique_ptr<TForm> form_;
    // Created with the form as its owner, so it is a plain pointer that the fixture does not
    // delete.
    TPageGrid* grid_ = nullptr;
};

TEST_F(PageGridTest, StartsSizedToFiveNarrowColumnsOfFourRowsAndTheButtons)
{
    EXPECT_EQ(grid_->Name(), "PageGrid");
    EXPECT_EQ(grid_->InnerGrid().FixedRows(), 1);
    EXPECT_EQ(grid_->InnerGrid().FixedCols(), 0);
    EXPECT_EQ(grid_->Row(), 1);
    EXPECT_EQ(grid_->Col(), 0);
    EXPECT_EQ(grid_->ColWidth(0), 10);
    EXPECT_EQ(grid_->RowHeight(3), 20);
    EXPECT_EQ(grid_->CellCount(), 20);
    EXPECT_EQ(grid_->MoneyMode(), 2);
    grid_->RecalcSize();
    // 50 for the columns, 2 for the frame and 20 for the buttons make 72; hiding the buttons later
    // leaves 52.
    EXPECT_EQ(grid_->Width(), 5 * 10 + 2 + 20);  // the columns, the frame, the buttons
    EXPECT_EQ(grid_->Height(), 4 * 20 + 2);
    grid_->SetPageButtons(false);  // without buttons exactly as wide as the columns in the frame
    EXPECT_EQ(grid_->Width(), 52);
    EXPECT_FALSE(grid_->PageButtons().Visible());
}

TEST_F(PageGridTest, FitColumnFollowsTitleAndPictureAndNeverNarrows)
{
    struct Case {
        const char* title;
        const char* picture;
        int expected;
    };
    // With an empty title the picture alone decides. "X" without digits counts as 25 characters
    // and "J" as 10, "IZZZ9" counts the four characters after its letter, and "X100" is read as
    // "10".
    const Case cases[] = {
        {"", "X", CharWidths(25)},
        {"", "J", CharWidths(10)},
        {"", "IZZZ9", CharWidths(4)},
        {"", "X100", CharWidths(10)},  // only the two characters after the letter are read
        {"", "M11", CharWidths(11)},
        {"", "A5", CharWidths(5)},
        {"Un título bastante largo", "I", TextWidth("Un título bastante largo") + CharWidths(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.title << " / " << c.picture);
        // AddColumn appends to both lists, so they are emptied for each case; otherwise the new
        // title and picture would not belong to column 0.
        grid_->Headers().Clear();
        grid_->Masks().Clear();
        grid_->SetColCount(1);
        // Fitting only widens, so the column starts at one pixel to let the expected width show.
        grid_->SetColWidth(0, 1);
        grid_->AddColumn(c.title, c.picture);
        EXPECT_EQ(grid_->ColWidth(0), std::max(c.expected, 1));
        grid_->SetColWidth(0, 500);
        grid_->FitColumn(0);
        EXPECT_EQ(grid_->ColWidth(0), 500);  // never narrowed
        EXPECT_EQ(grid_->Width(), 500 + 2 + 20);
    }
}

TEST_F(PageGridTest, ColumnsBeyondTheCountStayInTheListsUnshown)
{
    grid_->SetColCount(1);
    grid_->AddColumn("Uno", "X5");
    grid_->AddColumn("Dos", "X30");
    EXPECT_EQ(grid_->InnerGrid().Titles().Count(), 2);
    EXPECT_EQ(grid_->InnerGrid().Pictures()[1], "X30");
    EXPECT_EQ(grid_->ColCount(), 1);
    EXPECT_EQ(grid_->InnerGrid().GetCell(0, 0), "Uno");
    // Only column 0 counts towards the width, although a second title and picture wait in the
    // lists.
    EXPECT_EQ(grid_->Width(), grid_->ColWidth(0) + 2 + 20);
}

TEST_F(PageGridTest, MoneyFollowsTheCurrencyModeAndNumbersAlignRight)
{
    ThreeColumns(2);
    grid_->SetValue(1, 1, int32_t{123456});
    // The "M" of a money picture gives way to "E" in mode 2 and to "P" in mode 1, while the length
    // 10 stays.
    EXPECT_EQ(grid_->InnerGrid().GetCell(1, 1), MaskEdit(int32_t{123456}, "E10"));
    SetCurrencyMode(1);
    auto pesetas = CreateUnique<TPageGrid>(nullptr);
    pesetas->SetColCount(1);
    pesetas->AddColumn("Importe", "M10");
    pesetas->SetValue(0, 1, int32_t{123456});
    EXPECT_EQ(pesetas->InnerGrid().GetCell(0, 1), MaskEdit(int32_t{123456}, "P10"));
    EXPECT_NE(MaskEdit(int32_t{123456}, "P10"), MaskEdit(int32_t{123456}, "E10"));
    TFont font;
    // Neither of the expected values, so the first pass fails if the call leaves it unset.
    int alignment = -1;
    for (int col : {0, 1, 2, 7}) {
        SCOPED_TRACE(col);
        grid_->InnerGrid().ColumnAlignment(col, 1, 0, alignment, font);
        EXPECT_EQ(alignment, col == 1 ? 1 : 0);  // money right; text, date and unknown left
    }
}

TEST_F(PageGridTest, ValueInAColumnWithoutPictureIsAProgrammingError)
{
    grid_->SetColCount(2);
    grid_->AddColumn("Uno", "X5");
    // Column 1 exists in the grid, but only one picture was added, so looking up its picture
    // throws.
    EXPECT_THROW(grid_->SetValue(1, 1, "x"), std::out_of_range);
    grid_->SetValue(1, 0, "Título");  // row 0 takes a title without a picture
    EXPECT_EQ(grid_->InnerGrid().GetCell(1, 0), "Título");
}

TEST_F(PageGridTest, ClearFromEmptiesAndUncoloursDataRowsAndKeepsTitles)
{
    ThreeColumns(3);
    grid_->SetValue(0, 3, "");  // UsedRows grows even for an empty text
    EXPECT_EQ(grid_->UsedRows(), 3);
    grid_->SetValue(0, 1, "Ana");
    grid_->SetValue(0, 2, "Luis");
    grid_->SetRowColor(2, 0x00FF00);
    grid_->SetCellColor(1, 1, 0x0000FF);
    grid_->SetRowColor(9, 0x123456);  // outside: ignored
    grid_->ClearFrom(2);
    // Rows 2 and 3 were emptied, so the last used row is the one before the argument: 2 - 1 = 1.
    EXPECT_EQ(grid_->UsedRows(), 1);
    EXPECT_EQ(grid_->InnerGrid().GetCell(0, 1), "Ana");
    EXPECT_EQ(grid_->InnerGrid().GetCell(0, 2), "");
    EXPECT_EQ(grid_->CellColor(0, 2), 0u);
    EXPECT_EQ(grid_->CellColor(1, 1), 0x0000FFu);
    grid_->ClearFrom(1);
    EXPECT_EQ(grid_->UsedRows(), 0);
    EXPECT_EQ(grid_->InnerGrid().GetCell(0, 1), "");
    EXPECT_EQ(grid_->CellColor(1, 1), 0u);
    EXPECT_EQ(grid_->InnerGrid().GetCell(0, 0), "Nombre");
}

TEST_F(PageGridTest, CellColourReplacesTheBackgroundAndTheHighlight)
{
    ThreeColumns(2);
    grid_->SetCellColor(2, 1, 0x00FFFF);
    TColor bg = 0, fg = 0;
    grid_->InnerGrid().GetCellColors(2, 1, csSelected | csFocused, bg, fg);
    EXPECT_EQ(bg, 0x00FFFFu);
    EXPECT_EQ(fg, 0x8000000Eu);  // the foreground stays the highlight's
    // Cell (1, 1) has no colour of its own, so the highlight background shows through.
    grid_->InnerGrid().GetCellColors(1, 1, csSelected | csFocused, bg, fg);
    EXPECT_EQ(bg, 0x8000000Du);
}

TEST_F(PageGridTest, CountChangesKeepTheColoursOfCellsThatStillExist)
{
    grid_->SetCellColor(1, 2, 0x111111);
    // The last cell of the starting grid of five columns by four rows. Cutting to three columns
    // drops it, while cell (1, 2) survives both changes.
    grid_->SetCellColor(4, 3, 0x222222);
    grid_->SetColCount(3);
    EXPECT_EQ(grid_->CellColor(1, 2), 0x111111u);
    grid_->SetColCount(6);
    EXPECT_EQ(grid_->CellColor(1, 2), 0x111111u);
    EXPECT_EQ(grid_->CellColor(4, 3), 0u);  // was cut away, comes back uncoloured
    grid_->SetRowCount(0);                  // releases the colours; the grid keeps its rows
    EXPECT_EQ(grid_->CellCount(), 0);
    EXPECT_EQ(grid_->RowCount(), 4);
    // With the colours released there is no place to keep this one, so the call has no effect,
    // although the cell itself still exists.
    grid_->SetCellColor(1, 2, 0x333333);
    EXPECT_EQ(grid_->CellColor(1, 2), 0u);
}

TEST_F(PageGridTest, SelectionReportsDataRowsOnlyAndTheCellRectangle)
{
    ThreeColumns(3);
    std::vector<int> rows;
    std::vector<TObject*> senders;
    grid_->OnSelectRow = [&](TObject* sender, int row) {
        rows.push_back(row);
        senders.push_back(sender);
    };
    grid_->SetRow(2);
    ASSERT_EQ(rows, std::vector<int>{2});
    // The selection event passes the inner grid as its sender, unlike the header, double-click and
    // scan events, which pass the page grid.
    EXPECT_EQ(senders[0], &grid_->InnerGrid());
    EXPECT_EQ(grid_->CellLeft(), 2);
    // Bottoms count upwards from the lower edge. Of four rows only row 3 lies below row 2, hence
    // 20 + 2; the title row has three below it, hence 62. The rectangle is inset by 2 on each
    // side, so a row of 20 gives a height of 16.
    EXPECT_EQ(grid_->CellBottom(), 20 + 2);  // one row below row 2
    EXPECT_EQ(grid_->CellHeight(), 16);
    EXPECT_EQ(grid_->CellWidth(), grid_->ColWidth(0) - 4);
    grid_->SetRow(0);  // the title row: rectangle only
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(grid_->CellBottom(), 3 * 20 + 2);
}

// Sized to its rows, the grid left out its frame: a click on the last row scrolled the list by one,
// hiding the first row.
TEST_F(PageGridTest, AClickOnTheLastRowOfAGridSizedToItsRowsScrollsNothing)
{
    ThreeColumns(4);
    grid_->RecalcSize();
    testhelp::ProcessEvents();
    ClickGridRow(*grid_, 4);
    EXPECT_EQ(grid_->Row(), 4);
    // A row scrolled out of view has an empty rectangle, so all four data rows must still have one
    // after the click.
    for (int row = 1; row <= 4; ++row) EXPECT_FALSE(grid_->InnerGrid().CellRect(0, row).Empty()) << row;
}

TEST_F(PageGridTest, DoubleClickOnTitlesIsAHeaderClick)
{
    ThreeColumns(2);
    int header = 0, data = 0;
    // A wrong sender adds 100 instead of 1, so one number checks both how often the event came and
    // who sent it.
    grid_->OnHeaderClick = [&](TObject* s) { header += s == grid_ ? 1 : 100; };
    grid_->OnDblClick = [&](TObject* s) { data += s == grid_ ? 1 : 100; };
    testhelp::DoubleClickAt(grid_->InnerGrid(), 5, 25);  // its press selects a data row
    EXPECT_EQ(data, 1);
    EXPECT_EQ(header, 0);
    // Click heights count up from the bottom as well. With three rows of 20 above a frame edge of
    // 2, row 1 spans 22 to 42 and holds y = 25, while the title row spans 42 to 62 and holds y =
    // 50.
    testhelp::DoubleClickAt(grid_->InnerGrid(), 5, 50);  // the title row
    EXPECT_EQ(data, 1);
    EXPECT_EQ(header, 1);
}

TEST_F(PageGridTest, OnScanSeesKeysFirstAndCanSwallowThem)
{
    ThreeColumns(3);
    std::vector<int> seen;
    grid_->OnScan = [&](TObject* sender, int& key) {
        EXPECT_EQ(sender, grid_);
        seen.push_back(key);
        // A key set to 0 is dropped before the grid acts on it, so the Up press leaves the row at
        // 2.
        if (key == vk::Up) key = 0;
    };
    grid_->InnerGrid().SetFocus();
    testhelp::PressKey(grid_->InnerGrid(), vk::Down);
    EXPECT_EQ(grid_->Row(), 2);
    testhelp::PressKey(grid_->InnerGrid(), vk::Up);
    EXPECT_EQ(grid_->Row(), 2);  // swallowed
    EXPECT_EQ(seen, (std::vector<int>{vk::Down, vk::Up}));
}

TEST_F(PageGridTest, PageButtonsPageThroughAList)
{
    // Eleven names shown three at a time, as a list screen pages through its records.
    const std::vector<std::string> names{"Ana", "Bea", "Carlos", "Dora", "Eva", "Fidel", "Gema", "Hugo", "Inés", "Juan", "Kiko"};
    constexpr int kPage = 3;
    grid_->SetColCount(1);
    grid_->SetRowCount(kPage + 1);
    grid_->AddColumn("Nombre", "X10");
    int first = 0;
    // Fills rows from `first` until the page or the list ends. `row` is then the first unfilled
    // row, and clearing from there removes what a fuller page left behind.
    auto show = [&] {
        int row = 1;
        for (int i = first; i < first + kPage && i < static_cast<int>(names.size()); ++i, ++row)
            grid_->SetValue(0, row, names[static_cast<size_t>(i)]);
        grid_->ClearFrom(row);
    };
    std::vector<int> pressed;
    grid_->OnButtonClick = [&](TObject*, int button) {
        pressed.push_back(button);
        // Button 1 pages forward and button 0 back. Three presses go 0, 3, 6, 9, where two names
        // remain; one press back returns to 6, "Gema". The upper limit 9 is the start of the last
        // page of eleven names.
        first = std::clamp(first + (button == 1 ? kPage : -kPage), 0, 9);
        show();
    };
    show();
    for (int i = 0; i < 3; ++i) grid_->PageButtons().Press(TUDBtnType::Down);
    EXPECT_EQ(grid_->InnerGrid().GetCell(0, 1), "Juan");
    EXPECT_EQ(grid_->InnerGrid().GetCell(0, 2), "Kiko");
    EXPECT_EQ(grid_->InnerGrid().GetCell(0, 3), "");
    EXPECT_EQ(grid_->UsedRows(), 2);
    grid_->PageButtons().Press(TUDBtnType::Up);
    EXPECT_EQ(grid_->InnerGrid().GetCell(0, 1), "Gema");
    EXPECT_EQ(pressed, (std::vector<int>{1, 1, 1, 0}));  // once each, whatever the position was
    // The presses leave the position where it was, so it never reaches a limit that would stop
    // further clicks.
    EXPECT_EQ(grid_->PageButtons().Position(), 5);
}

TEST_F(PageGridTest, KeptImageOfAListWithTitlesSelectionAndMoney)
{
    ThreeColumns(4);
    // The grid still has three columns here, so title and picture only enter the lists. Raising
    // the count shows them, and FitColumn then has to be called because the column did not exist
    // when it was added.
    grid_->AddColumn("Noches", "IZZZ9");
    grid_->SetColCount(4);
    grid_->FitColumn(3);
    const struct {
        const char* name;
        int32_t cents, day, nights;
    } rows[] = {{"García López, Ana", 123450, Day(20, 12, 2026), 3},
                {"Müller, Hans", 9900, Day(21, 12, 2026), 1},
                {"Smith, John", 250000, Day(27, 12, 2026), 14}};
    int row = 1;
    for (const auto& r : rows) {
        grid_->SetValue(0, row, r.name);
        grid_->SetValue(1, row, r.cents);
        grid_->SetValue(2, row, r.day);
        grid_->SetValue(3, row, r.nights);
        ++row;
    }
    grid_->ClearFrom(row);
    // The coloured row and the selected row differ, so the image shows a cell colour and the
    // highlight side by side.
    grid_->SetRowColor(3, 0xC0FFC0);
    grid_->InnerGrid().SetFocus();
    grid_->SetRow(2);
    form_->Repaint();
    EXPECT_EQ(grid_->InnerGrid().GetCell(0, 2), "Müller, Hans");
    EXPECT_EQ(grid_->InnerGrid().GetCell(3, 0), "Noches");  // a title added before its column existed
    KeepImage(*grid_, "pagegrid");
}

}  // namespace
