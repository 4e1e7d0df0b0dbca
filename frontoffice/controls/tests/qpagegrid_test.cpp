/*
 * Tests the page grid whose columns come from a numbered list kind. SetListKind appends the kind's
 * column codes to a list, a screen may remove some of them, and SetupColumns then turns the rest
 * into titles and pictures. Values and colours are addressed by field number, which keeps its
 * meaning when columns are hidden, so a call for a hidden field does nothing. The remaining tests
 * open a popup menu from the keyboard and let a paged list paint into the grid through a view.
 */
#include "frontoffice/controls/qpagegrid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/controls/gridcolumns.h"
#include "frontoffice/controls/pagegridview.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"
#include "platform/qx/maskedit.h"

using ::testing::ElementsAre;

namespace {

// Sets euro mode before the grid is created and restores the earlier mode at the end, because the
// mode is shared by the whole program. Five rows leave one for titles and four for data.
class QPageGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedMode_ = CurrencyMode();
        SetCurrencyMode(2);
        form_ = CreateUnique<TForm>(nullptr);
        form_->SetBounds(0, 0, 760, 400);
        grid_ = Create<TQPageGrid>(form_.get());
        grid_->SetParent(form_.get());
        grid_->SetRowCount(5);
    }
    void TearDown() override { SetCurrencyMode(savedMode_); }

    std::vector<std::string> Titles() const
    {
        std::vector<std::string> v;
        for (int c = 0; c < grid_->ColCount(); ++c) v.push_back(grid_->InnerGrid().GetCell(c, 0));
        return v;
    }
    std::vector<int32_t> Shown() const
    {
        std::vector<int32_t> v;
        // This list counts from 1, while grid columns and the picture list count from 0.
        for (int32_t i = 1; i <= grid_->ShownColumns().Count(); ++i) v.push_back(grid_->ShownColumns().Get(i));
        return v;
    }
    std::string Cell(int col, int row) const { return grid_->InnerGrid().GetCell(col, row); }

    int savedMode_ = 0;
    std::unique_ptr<TForm> form_;
    TQPageGrid* grid_ = nullptr;
};

TEST_F(QPageGridTest, AListKindChoosesTheColumnsTheirTitlesAndPictures)
{
    grid_->SetListKind(20);
    grid_->SetupColumns();
    EXPECT_EQ(grid_->ListKind(), 20);
    EXPECT_THAT(Shown(), ElementsAre(45, 1, 39, 73, 74, 28, 29));
    EXPECT_THAT(Titles(), ElementsAre("Factura", "Fecha", "Hab", "Base", "I.V.A.", "Total", "Pendiente"));
    EXPECT_EQ(grid_->Masks()[3], "M12");

    TQPageGrid* widest = Create<TQPageGrid>(form_.get());
    widest->SetListKind(23);  // the one kind with all eleven fields
    widest->SetupColumns();
    EXPECT_EQ(widest->ColCount(), 11);
    EXPECT_EQ(widest->InnerGrid().GetCell(10, 0), "Factura");
}

TEST_F(QPageGridTest, TheTablesKeepTheirOddTitlesAndEveryKindNamesItsLists)
{
    EXPECT_EQ(std::string(GridColumn(13)->Title), "Hasta fecha ");  // ends with a blank
    for (int32_t code : {25, 87, 88}) EXPECT_EQ(std::string(GridColumn(code)->Title), "") << code;
    EXPECT_EQ(std::string(GridColumn(107)->Picture), "J");
    // Valid codes run from 1 to 107; the neighbours 0 and 108 give null rather than a neighbouring
    // entry.
    EXPECT_EQ(GridColumn(0), nullptr);
    EXPECT_EQ(GridColumn(108), nullptr);
    EXPECT_THAT(ListKindClasses(9), ElementsAre("TTaBevel", "TTalPanel"));
    EXPECT_EQ(ListKindOfClass("TFactPanel"), 20);
    EXPECT_EQ(ListKindOfClass("TNada"), 0);
    for (int32_t kind = 1; kind <= kGridListKindCount; ++kind) EXPECT_FALSE(ListKindClasses(kind).empty()) << kind;
}

TEST_F(QPageGridTest, HideColumnDropsTheFirstEntryOfAShownCodeOnly)
{
    grid_->SetListKind(9);
    grid_->HideColumn(25);
    grid_->HideColumn(26);
    grid_->HideColumn(26);  // no longer shown: nothing
    grid_->HideColumn(99);  // never shown: nothing
    grid_->SetupColumns();
    EXPECT_THAT(Shown(), ElementsAre(32, 90, 33, 34, 35, 36, 37, 38));
    EXPECT_EQ(grid_->ColCount(), 8);
    // Field 2 of this kind is code 26, removed above, so the text must not slip into the column
    // that moved up into its place.
    grid_->SetFieldValue(2, 1, "Agencia");  // the hidden field reaches no column
    for (int c = 0; c < grid_->ColCount(); ++c) EXPECT_EQ(Cell(c, 1), "") << c;

    TQPageGrid* twice = Create<TQPageGrid>(form_.get());
    twice->SetListKind(9);
    twice->SetListKind(9);  // the list is appended to: code 25 is there twice
    twice->HideColumn(25);
    // Kind 9 has ten codes, so two calls make twenty entries and one removal leaves nineteen. The
    // first copy now fills places 1 to 9, and the second starts at 10 with code 32, which puts its
    // 25 at place 11.
    ASSERT_EQ(twice->ShownColumns().Count(), 19);
    EXPECT_EQ(twice->ShownColumns().Get(2), 26);   // the first entry went
    EXPECT_EQ(twice->ShownColumns().Get(11), 25);  // the second stays
}

TEST_F(QPageGridTest, FieldsReachTheirColumnAndNothingElse)
{
    grid_->SetListKind(20);
    // The place counts from 1, so 3 removes the third code, which is field 2 counted from 0.
    // Fields after it move one column left: field 5 lands in column 4.
    grid_->ShownColumns().Delete(3);  // the screen hides field 2 (code 39, "Hab")
    grid_->SetupColumns();
    grid_->SetFieldValue(0, 1, "C-00007");
    grid_->SetFieldValue(5, 1, int32_t{123456});
    grid_->SetFieldValue(2, 1, int32_t{101});  // not shown: nothing
    grid_->SetFieldValue(11, 1, "fuera");      // no field 11: nothing
    EXPECT_EQ(Cell(0, 1), "C-00007");
    EXPECT_EQ(Cell(4, 1), MaskEdit(int32_t{123456}, "M12"));
    for (int c = 0; c < grid_->ColCount(); ++c) {
        if (c != 0 && c != 4) { EXPECT_EQ(Cell(c, 1), "") << c; }
    }

    // The ListField type selects the overload that looks up the field's column; a plain number, as
    // further down, is taken as the column itself.
    grid_->SetCellColor(ListField{5}, 1, 0x00FF00);
    grid_->SetCellColor(ListField{2}, 1, 0x0000FF);  // not shown: nothing
    EXPECT_EQ(grid_->CellColor(4, 1), 0x00FF00u);
    EXPECT_EQ(grid_->CellColor(2, 1), 0u);
    grid_->SetCellColor(2, 2, 0x123456);  // the page grid's own column form still works
    EXPECT_EQ(grid_->CellColor(2, 2), 0x123456u);
    grid_->SetRowColor(3, 0x654321);  // and so does the row form, which goes through it
    EXPECT_EQ(grid_->CellColor(5, 3), 0x654321u);

    // Clearing a field removes both its text and its colour, and leaves the other cells of the row
    // alone.
    grid_->ClearField(5, 1);
    EXPECT_EQ(Cell(4, 1), "");
    EXPECT_EQ(grid_->CellColor(4, 1), 0u);
    EXPECT_EQ(Cell(0, 1), "C-00007");
}

TEST_F(QPageGridTest, AltAloneOpensThePopupMenuAtTheSelectedRow)
{
    grid_->SetListKind(20);
    grid_->SetupColumns();
    grid_->RecalcSize();
    form_->Show();
    auto* menu = Create<TQPopupMenu>(form_.get());
    menu->AddCommand(1);
    grid_->SetRow(3);
    EXPECT_EQ(grid_->PopupPoint().X, grid_->Width() / 2);
    // Heights count up from the bottom. Row 3 of five has only row 4 below it, so two row heights
    // reach the upper edge of row 3.
    EXPECT_EQ(grid_->PopupPoint().Y, (5 - 3) * grid_->RowHeight(0));
    testhelp::PressKey(grid_->InnerGrid(), vk::Menu);  // no menu yet: nothing
    EXPECT_FALSE(menu->IsOpen());
    grid_->SetGridPopupMenu(menu);
    testhelp::PressKey(grid_->InnerGrid(), vk::Down);  // other keys go to the grid
    EXPECT_EQ(grid_->Row(), 4);
    EXPECT_FALSE(menu->IsOpen());
    testhelp::PressKey(grid_->InnerGrid(), vk::Menu | vk::CtrlFlag);  // not alone
    EXPECT_FALSE(menu->IsOpen());
    testhelp::PressKey(grid_->InnerGrid(), vk::Menu);  // arrives with the Alt flag, as a real press
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(menu->PopupComponent(), grid_);
    menu->CloseMenu();
}

}  // namespace

namespace {

TEST_F(QPageGridTest, APagedListPaintsItsPageIntoThePageGridAndClearsTheRest)
{
    grid_->SetListKind(29);  // (empty), "Concepto", "Importe"
    grid_->SetupColumns();
    // Declared before the list, which keeps a pointer to it, so the view is destroyed after the
    // list.
    TPageGridView view(*grid_);
    TUpt list;
    list.SetItemSize(sizeof(int32_t));
    // The title row holds no item: five rows give a page of four.
    list.PageSize = grid_->RowCount() - 1;
    list.Grid = &view;
    list.OnPaintRow = [this](const uint8_t* item, int32_t row) {
        int32_t v;
        // The item arrives as plain bytes, so it is copied into a number instead of being read
        // through a cast pointer.
        std::memcpy(&v, item, sizeof v);
        grid_->SetFieldValue(1, row, "concepto " + std::to_string(v));
    };
    // Position 0 adds at the end: the items stay in the order 1 to 6, as "concepto 4" in row 4
    // confirms.
    for (int32_t v = 1; v <= 6; ++v) list.Insert(0, &v);
    list.Paint();
    EXPECT_EQ(Cell(1, 4), "concepto 4");
    // Moving the page repaints by itself, with no further call to Paint. Items 5 and 6 fill two
    // rows and the other two are cleared.
    list.PageMove(1);
    EXPECT_EQ(Cell(1, 1), "concepto 5");
    EXPECT_EQ(Cell(1, 2), "concepto 6");
    EXPECT_EQ(Cell(1, 3), "");  // cleared below the last item
    EXPECT_EQ(grid_->UsedRows(), 2);
}

}  // namespace
