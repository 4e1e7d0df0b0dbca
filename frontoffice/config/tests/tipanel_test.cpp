// The VAT periods page: start dates derived from the period before, the open end date, new periods
// after the last one, and the VAT look-up agreeing with the page on the open end.
#include "frontoffice/config/tipanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "configtest.h"
#include "frontoffice/controls/aligngrid.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/testhelp.h"

namespace {

// Checks how the VAT page turns TIVA records, which hold a last day and rates but no first day,
// into periods with both. The start shown is the day after the end of the record numbered before,
// and the first period has none. A stored end of kIvaSinFin appears as an empty date, and an end
// left empty is saved as that value. The tests store periods, act on the grid, the popup or the
// keys, and compare the cells, the edits and the table.
class TiPanelTest : public ConfigTest {
protected:
    void AddPeriod(int32_t n, uint16_t end, double normal)
    {
        TV_RECORD tv{};
        tv.Numero = n;
        tv.UltimoDia = end;
        // The other three rates are fixed; tests vary index 2, which the look-up GetIvaPorcentaje
        // addresses as rate 3.
        tv.Porcentaje[0] = 4;
        tv.Porcentaje[1] = 10;
        tv.Porcentaje[2] = normal;
        tv.Porcentaje[3] = 33;
        Store("TIVA", tv);
    }
    // Column 0 is the first day and column 1 the last; periods begin at row 1.
    static std::string Cell(TTiPanel& page, int col, int row) { return page.PageGrid->InnerGrid().GetCell(col, row); }
};

TEST_F(TiPanelTest, APeriodStartsTheDayAfterThePreviousOneEndsAndAnOpenEndShowsEmpty)
{
    AddPeriod(1, Day(30, 6, 2010), 16);
    AddPeriod(2, kIvaSinFin, 18);
    auto* page = Put<TTiPanel>();
    EXPECT_EQ(Cell(*page, 0, 1), "");
    EXPECT_EQ(Cell(*page, 1, 1), "30-06-2010");
    EXPECT_EQ(Cell(*page, 0, 2), "01-07-2010");
    EXPECT_EQ(Cell(*page, 1, 2), "");
    EXPECT_EQ(page->CurrentRecNo, 1);  // row 1 shown
    EXPECT_EQ(page->Hasta->Date(), Day(30, 6, 2010));

    // The look-up reads the open end as the page does: no end yet.
    EXPECT_EQ(GetIvaPorcentaje(Day(30, 6, 2010), 3), 16);
    // The change of rate falls exactly between the two days: 30 June still has 16, 1 July has 18.
    // A date years later also gets 18, because the second period has no end.
    EXPECT_EQ(GetIvaPorcentaje(Day(1, 7, 2010), 3), 18);
    EXPECT_EQ(GetIvaPorcentaje(Day(14, 12, 2026), 3), 18);

    ClickGridRow(*page->PageGrid, 2);
    // Date 0 is the empty date, so kIvaSinFin must not reach the edit as a real day.
    EXPECT_EQ(page->Hasta->Date(), 0);
    EXPECT_EQ(page->Rates[2]->GetEDouble(), 18);
    // The start is derived, never stored: shown read-only, not an edit whose date would be dropped.
    EXPECT_TRUE(page->Desde->ReadOnly());
    EXPECT_EQ(page->Desde->Date(), Day(1, 7, 2010));
    ClickGridRow(*page->PageGrid, 1);
    // No period comes before the first, so its start is empty again and not left over from row 2.
    EXPECT_EQ(page->Desde->Date(), 0);
}

// The standard ways to a new period besides the popup: the Insert key, and a click on an empty row.
// An empty row reached by the arrow keys or by code is only a selection and starts nothing.
TEST_F(TiPanelTest, InsertOrAClickOnAnEmptyRowStartsANewPeriod)
{
    AddPeriod(1, Day(30, 6, 2010), 16);
    AddPeriod(2, Day(31, 12, 2011), 18);
    const auto clickRow = [](TTiPanel& page, int row) {
        TAlignGrid& grid = page.PageGrid->InnerGrid();
        const TRect cell = grid.CellRect(1, row);
        // A row that is not on view has no rectangle to click, and the test would then prove
        // nothing.
        ASSERT_FALSE(cell.Empty());
        // Clicks the middle of the cell; the sums give it whichever of top and bottom is the
        // larger.
        testhelp::ClickAt(grid, (cell.Left + cell.Right) / 2, (cell.Bottom + cell.Top) / 2);
    };
    struct Way {
        const char* name;
        std::function<void(TTiPanel&)> act;
        // Whether the act must open a new period or leave a stored one shown.
        bool starts;
    };
    const Way ways[] = {
        {"Insert", [](TTiPanel& page) { testhelp::PressKey(*page.Rates[0], vk::Insert); }, true},
        {"click on an empty row", [&](TTiPanel& page) { clickRow(page, 5); }, true},
        {"click on a record", [&](TTiPanel& page) { clickRow(page, 2); }, false},
        {"arrow down past the last record",
         [](TTiPanel& page) {
             // Two records are stored, so one step down from row 2 lands on row 3, the first empty
             // one.
             page.PageGrid->SetRow(2);
             testhelp::PressKey(page.PageGrid->InnerGrid(), vk::Down);
         },
         false},
        {"an empty row selected by code", [](TTiPanel& page) { page.PageGrid->SetRow(5); }, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // A fresh page for each way, so that no selection or pending period carries over. Nothing
        // is saved in the loop, so the table stays at two records.
        auto* page = Put<TTiPanel>();
        ASSERT_EQ(page->CurrentRecNo, 1);
        way.act(*page);
        testhelp::ProcessEvents();
        if (way.starts) {
            // A period not yet stored has CurrentRecNo 0, though its record already carries the
            // next number, 3. It starts on 1 January 2012 because period 2 ends on 31 December
            // 2011.
            EXPECT_EQ(page->CurrentRecNo, 0);
            EXPECT_EQ(int32_t{page->Record.Numero}, 3);
            EXPECT_EQ(page->Desde->Date(), Day(1, 1, 2012));
            EXPECT_EQ(page->Hasta->Date(), 0);
        } else {
            EXPECT_NE(page->CurrentRecNo, 0);
            // Both stored periods have an end, so an empty one here would betray a new period.
            EXPECT_NE(page->Hasta->Date(), 0);
        }
        delete page;
    }
}

TEST_F(TiPanelTest, IntroducirStartsThePeriodAfterTheLastWithItsRatesAndNoEnd)
{
    // Period n ends on 31 December of 2004 + n and has rate 10 + n: period 5 ends in 2009 with
    // rate 15.
    for (int32_t n = 1; n <= 5; ++n) AddPeriod(n, static_cast<uint16_t>(Day(31, 12, 2004 + n)), 10 + n);
    auto* page = Put<TTiPanel>();
    // Selects a middle period first: the new one must still follow period 5, and its rate be 15
    // and not the 13 of period 3.
    ClickGridRow(*page->PageGrid, 3);
    EXPECT_EQ(page->CurrentRecNo, 3);
    int changes = 0;
    page->OnChange = [&](TObject*) { ++changes; };
    ChooseCommand(*page->PopupMenu, kTableCommandNew);
    EXPECT_GE(changes, 1);  // the notebook starts editing at once
    EXPECT_EQ(int32_t{page->Record.Numero}, 6);
    EXPECT_EQ(page->Hasta->Date(), 0);
    EXPECT_EQ(page->Rates[2]->GetEDouble(), 15);
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    TSyncTable& t = SyncCatalog().Table("TIVA");
    ASSERT_TRUE(t.Find(6));
    // The empty end goes into the table as kIvaSinFin, not as date 0.
    EXPECT_EQ(uint16_t{t.Rec<TV_RECORD>().UltimoDia}, kIvaSinFin);
    EXPECT_EQ(double{t.Rec<TV_RECORD>().Porcentaje[2]}, 15);
    ASSERT_TRUE(t.Find(5));  // the period it came from is untouched
    EXPECT_EQ(uint16_t{t.Rec<TV_RECORD>().UltimoDia}, Day(31, 12, 2009));
    // The grid has taken in the saved period: row 6 starts the day after 31 December 2009.
    EXPECT_EQ(Cell(*page, 0, 6), "01-01-2010");
}

TEST_F(TiPanelTest, AnEmptyTableStartsWithPeriodOneAndAFullOneTakesNoMore)
{
    auto* page = Put<TTiPanel>();
    ChooseCommand(*page->PopupMenu, kTableCommandNew);
    EXPECT_EQ(int32_t{page->Record.Numero}, 1);
    // There is no earlier period to take rates from, so they begin at 0.
    EXPECT_EQ(page->Rates[0]->GetEDouble(), 0);
    page->Hasta->SetDate(Day(31, 12, 2030));
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    ASSERT_TRUE(SyncCatalog().Table("TIVA").Find(1));
    EXPECT_EQ(uint16_t{SyncCatalog().Table("TIVA").Rec<TV_RECORD>().UltimoDia}, Day(31, 12, 2030));

    // Adds 19 periods to the one saved above, which brings the table to its limit of 20.
    for (int32_t n = 2; n <= 20; ++n) AddPeriod(n, kIvaSinFin, 21);
    ChooseCommand(*page->PopupMenu, kTableCommandNew);
    page->SaveRecord();
    // The refusal comes from the save, and its result code tells a full table from other failures.
    EXPECT_EQ(page->LastSaveResult(), kIvaTablaCompleta);
    EXPECT_EQ(SyncCatalog().Table("TIVA").Count(), 20);
}

TEST_F(TiPanelTest, ThePageAfterTheFirstStartsFromTheEndOfThePeriodBeforeIt)
{
    // Period n ends on 30 June of 2000 + n, so the twelve run to 2012.
    for (int32_t n = 1; n <= 12; ++n) AddPeriod(n, static_cast<uint16_t>(Day(30, 6, 2000 + n)), 7);
    auto* page = Put<TTiPanel>();
    page->Offset = 0;
    // Eleven rows are one heading row and ten periods, so the next page begins at offset 10.
    // FillPage has to run again for the new height.
    page->PageGrid->SetRowCount(11);
    page->FillPage(0);
    ClickPageButton(*page->PageGrid, true);
    EXPECT_EQ(page->Offset, 10);
    // Row 1 now holds period 11, whose start comes from period 10 on the page before: 30 June 2010
    // gives 1 July 2010.
    EXPECT_EQ(Cell(*page, 0, 1), "01-07-2010");
    EXPECT_EQ(Cell(*page, 1, 1), "30-06-2011");
    EXPECT_EQ(Cell(*page, 0, 2), "01-07-2011");
    // Periods 11 and 12 fill two rows; the third must not keep text from the first page.
    EXPECT_EQ(Cell(*page, 1, 3), "");
}

}  // namespace
