// The special-days calendar: where a month's days sit, the bits a click switches, the weekday
// headers, the year keys, moving between months and years, the notebook's editing state and the
// table's 50 years.
#include "frontoffice/config/fipanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "configtest.h"
#include "frontoffice/client/records/colores.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/keepimage.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tform.h"

namespace {

using ::testing::ElementsAre;

// A green (192 in the middle byte) that the fixture stores as colour 15, so that a marked day's
// cell can be told from the ordinary GetColorRol(0).
constexpr uint32_t kSpecial = 0x00C000;

// Each test opens the page on a working date and clicks days or arrows, then reads the page's
// record image or the FIESTA table. changes_ counts the page's OnChange calls, and fijos_ is
// filled only when the page is tested inside the notebook.
class FiPanelTest : public ConfigTest {
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        KL_RECORD kl{};
        kl.Numero = 15;
        kl.Color = static_cast<int32_t>(kSpecial);
        // The colour is stored before any page is made, so that pages find it when they colour
        // their cells.
        Store("COLORES", kl);
        Settle();
    }
    void TearDown() override
    {
        fijos_.reset();
        ConfigTest::TearDown();
    }
    // The page on the month of the working date.
    TFiPanel* Open(uint16_t businessDate)
    {
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = businessDate;
        // The working date must be in place before the page is made, as the page takes its first
        // month from it.
        Store("DETDIA", dt);
        Settle();
        auto* page = Put<TFiPanel>();
        // The counter is attached after the page is made, so whatever opening does is not counted.
        page->OnChange = [this](TObject*) { ++changes_; };
        return page;
    }
    // The index of the visible cell showing the day, -1 when none does.
    static int CellOf(TFiPanel& page, int day)
    {
        for (int k = 0; k < kFiDayCells; ++k)
            if (page.Cells[k]->Visible() && page.Cells[k]->Caption() == std::to_string(day)) return k;
        return -1;
    }
    static void ClickDay(TFiPanel& page, int day)
    {
        const int k = CellOf(page, day);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_GE(k, 0) << day;
        testhelp::Click(*page.Cells[k]);
    }
    static const uint8_t* Bytes(const FI_RECORD& rec) { return reinterpret_cast<const uint8_t*>(&rec); }
    // The set bits of the special-days map as days of the year (0 = 1 January).
    static std::vector<int> SpecialDays(const FI_RECORD& rec)
    {
        std::vector<int> days;
        // The map has 46 bytes, 368 bits, which is enough for the 366 days of a leap year. The
        // highest bit of a byte is its first day: 25 December 2025 is day 358, so byte 44 (358 /
        // 8) and bit 0x80 >> 6, which is 2.
        for (int d = 0; d < 46 * 8; ++d)
            if (rec.Festivos[d / 8] & (0x80 >> (d % 8))) days.push_back(d);
        return days;
    }
    // Writes a year straight into the table, past the page and its checks. The key is the year
    // modulo 100, and days count from 0 at 1 January.
    void StoreYear(uint32_t key, std::vector<int> days)
    {
        TSyncTable& t = SyncCatalog().Table("FIESTA");
        FI_RECORD fi{};
        fi.Estado = ' ';
        fi.Anyo = key;
        for (int d : days) fi.Festivos[d / 8] |= static_cast<uint8_t>(0x80 >> (d % 8));
        t.Rec<FI_RECORD>() = fi;
        ASSERT_EQ(t.Add(), 0);
    }

    int changes_ = 0;
    std::unique_ptr<TFijosForm> fijos_;
};

TEST_F(FiPanelTest, AMonthsDaysSitInTheirWeekdayRowsFromItsFirstWeekday)
{
    struct Case {
        const char* name;
        uint16_t date;
        int firstCell, lastCell;
    };
    // Cells run down the weekdays and then on to the next column, so day d sits in cell weekday +
    // d - 1 with Monday as 0. March 2026 starts on a Sunday: day 1 is in cell 6 and day 31 in cell
    // 36, the furthest a month can reach.
    const Case cases[] = {
        {"June 2026 starts on a Monday", Day(17, 6, 2026), 0, 29},
        {"March 2026, 31 days from a Sunday", Day(1, 3, 2026), 6, 36},
        {"February 2024, leap, from a Thursday", Day(29, 2, 2024), 3, 31},
        {"August 2027, 31 days from a Sunday", Day(31, 8, 2027), 6, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* page = Open(c.date);
        EXPECT_EQ(page->Month(), FirstDayOfMonth(c.date));
        for (int k = 0; k < kFiDayCells; ++k) {
            const bool inMonth = k >= c.firstCell && k <= c.lastCell;
            EXPECT_EQ(page->Cells[k]->Visible(), inMonth) << k;
            if (inMonth) { EXPECT_EQ(page->Cells[k]->Caption(), std::to_string(k - c.firstCell + 1)) << k; }
        }
    }
    auto* march = Open(Day(1, 3, 2026));
    // Day 2 is the top cell of the second column: on Monday's line, right of day 1's column.
    EXPECT_EQ(CellOf(*march, 2), 7);
    EXPECT_EQ(march->Cells[7]->Top(), march->Headers[0]->Top());
    EXPECT_GT(march->Cells[7]->Left(), march->Cells[6]->Left());
    EXPECT_EQ(march->Cells[6]->Top(), march->Headers[6]->Top());
    EXPECT_EQ(march->Headers[0]->Caption(), "Lunes");
    EXPECT_EQ(march->Headers[6]->Caption(), "Domingo");
    EXPECT_EQ(march->MonthText->Text(), "Marzo");
    EXPECT_EQ(march->YearText->Text(), "2026");
}

TEST_F(FiPanelTest, AClickSwitchesTheDaysBitAndItsColourAndTwoClicksLeaveTheRecordAsItWas)
{
    struct Case {
        const char* name;
        uint16_t date;
        int offset;
        uint8_t bit;
    };
    // The map starts at byte 13 of the record. 31 December is day 365 in a leap year: 365 / 8 is
    // 45, so byte 58, and 365 % 8 is 5, so bit 4. In a common year it is day 364: the same byte,
    // bit 8.
    const Case cases[] = {
        {"1 January", Day(1, 1, 2026), 13, 128},
        {"8 January", Day(8, 1, 2026), 13, 1},
        {"9 January", Day(9, 1, 2026), 14, 128},
        {"31 December of a leap year", Day(31, 12, 2024), 58, 4},
        {"31 December of a common year", Day(31, 12, 2026), 58, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changes_ = 0;
        auto* page = Open(c.date);
        const int day = DateDiff(FirstDayOfMonth(c.date), c.date) + 1;
        const int k = CellOf(*page, day);
        ASSERT_GE(k, 0);
        EXPECT_EQ(page->Cells[k]->Color(), GetColorRol(0));
        ClickDay(*page, day);
        EXPECT_EQ(Bytes(page->Image())[c.offset], c.bit);
        EXPECT_EQ(std::popcount(static_cast<unsigned>(Bytes(page->Image())[c.offset])), 1);
        EXPECT_EQ(SpecialDays(page->Image()).size(), 1u);
        EXPECT_EQ(page->Cells[k]->Color(), kSpecial);
        EXPECT_TRUE(page->Pending());
        ClickDay(*page, day);
        EXPECT_EQ(Bytes(page->Image())[c.offset], 0);
        EXPECT_EQ(page->Cells[k]->Color(), GetColorRol(0));
        // Pending() depends on whether the record differs from the stored one, not on whether
        // anything was clicked. After two clicks it is false, although OnChange was raised twice.
        EXPECT_FALSE(page->Pending());
        EXPECT_EQ(changes_, 2);
    }
}

TEST_F(FiPanelTest, TheMondaysHeaderSwitchesTheMonthsFiveMondaysOnly)
{
    auto* page = Open(Day(10, 6, 2026));  // Mondays 1, 8, 15, 22 and 29 June
    testhelp::Click(*page->Headers[0]);
    // Counted from 0, so 1 June is day 151 in a common year.
    const int june1 = DateDiff(Day(1, 1, 2026), Day(1, 6, 2026));
    EXPECT_THAT(SpecialDays(page->Image()), ElementsAre(june1, june1 + 7, june1 + 14, june1 + 21, june1 + 28));
    for (int day : {1, 8, 15, 22, 29}) EXPECT_EQ(page->Cells[CellOf(*page, day)]->Color(), kSpecial) << day;
    EXPECT_EQ(page->Cells[CellOf(*page, 2)]->Color(), GetColorRol(0));

    testhelp::Click(*page->Headers[6]);  // Sundays 7, 14, 21 and 28; the cell before 1 June is hidden
    // Five Mondays and four Sundays make nine. The fifth cell on Sunday's line, cell 34, would be
    // day 35; it is hidden and must not mark a day in July.
    EXPECT_EQ(SpecialDays(page->Image()).size(), 9u);
}

TEST_F(FiPanelTest, AReadOnlyCalendarTakesNoClicks)
{
    auto* page = Open(Day(10, 6, 2026));
    page->SetReadOnly(true);
    ClickDay(*page, 3);
    testhelp::Click(*page->Headers[0]);
    EXPECT_TRUE(SpecialDays(page->Image()).empty());
    EXPECT_EQ(page->Cells[CellOf(*page, 3)]->Color(), GetColorRol(0));
    // A refused click must not raise OnChange either, or the notebook would enter the editing
    // state for nothing.
    EXPECT_EQ(changes_, 0);
}

TEST_F(FiPanelTest, ASavedYearIsKeyedByItsYearModulo100AndShowsItsSpecialDays)
{
    auto* page = Open(Day(15, 12, 1999));
    ClickDay(*page, 31);
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    // The save above has to come first, since a pending click keeps the page in its year. Going up
    // from December 1999 then moves to another record, from key 99 to key 0.
    page->MonthUpDown->Press(TUDBtnType::Up);  // January 2000
    EXPECT_EQ(page->YearText->Text(), "2000");
    EXPECT_EQ(uint32_t{page->Image().Anyo}, 0u);
    ClickDay(*page, 1);
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    TSyncTable& t = SyncCatalog().Table("FIESTA");
    ASSERT_TRUE(t.Find(99));
    EXPECT_THAT(SpecialDays(t.Rec<FI_RECORD>()), ElementsAre(364));
    ASSERT_TRUE(t.Find(0));
    EXPECT_THAT(SpecialDays(t.Rec<FI_RECORD>()), ElementsAre(0));
    EXPECT_TRUE(IsDiaEspecial(Day(31, 12, 1999)));
    EXPECT_TRUE(IsDiaEspecial(Day(1, 1, 2000)));
    EXPECT_FALSE(IsDiaEspecial(Day(2, 1, 2000)));

    // A second change of the same year goes over the record stored by the first.
    ClickDay(*page, 2);
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    EXPECT_TRUE(IsDiaEspecial(Day(2, 1, 2000)));
    // Two years give two records: the second save of 2000 replaced its record and did not add
    // another.
    EXPECT_EQ(t.Count(), 2);
}

TEST_F(FiPanelTest, TheMonthsDownArrowFromJanuaryReadsThePreviousYear)
{
    StoreYear(25, {DateDiff(Day(1, 1, 2025), Day(25, 12, 2025))});
    Settle();
    auto* page = Open(Day(20, 1, 2026));
    EXPECT_EQ(uint32_t{page->Image().Anyo}, 26u);
    page->MonthUpDown->Press(TUDBtnType::Down);
    EXPECT_EQ(page->MonthText->Text(), "Diciembre");
    EXPECT_EQ(page->YearText->Text(), "2025");
    EXPECT_EQ(uint32_t{page->Image().Anyo}, 25u);
    EXPECT_EQ(page->Cells[CellOf(*page, 25)]->Color(), kSpecial);
    EXPECT_EQ(page->Cells[CellOf(*page, 24)]->Color(), GetColorRol(0));
    // The arrow control rests at 1 again after a press. It gives the direction of the step, and
    // the month itself is kept by the page.
    EXPECT_EQ(page->MonthUpDown->Position(), 1);

    page->YearUpDown->Press(TUDBtnType::Up);  // December 2026
    EXPECT_EQ(page->Month(), Day(1, 12, 2026));
    EXPECT_EQ(uint32_t{page->Image().Anyo}, 26u);
    EXPECT_EQ(page->YearUpDown->Position(), 1);
    page->YearUpDown->Press(TUDBtnType::Down);
    EXPECT_EQ(page->Month(), Day(1, 12, 2025));
    // Moving about, even to a year with another record, is no edit and must not raise OnChange.
    EXPECT_EQ(changes_, 0);
}

// Pins dropping clicks not yet stored when the month or year moved.
TEST_F(FiPanelTest, ClicksNotYetStoredStayWithinTheYearAndKeepItFromChanging)
{
    auto* page = Open(Day(10, 3, 2026));
    ClickDay(*page, 19);
    // Both months lie in the same year's record, so changing month needs no save and a single
    // SaveRecord() below stores the clicks of both.
    page->MonthUpDown->Press(TUDBtnType::Up);  // April keeps March's click
    ClickDay(*page, 6);
    page->MonthUpDown->Press(TUDBtnType::Down);
    EXPECT_EQ(page->Cells[CellOf(*page, 19)]->Color(), kSpecial);
    EXPECT_EQ(SpecialDays(page->Image()).size(), 2u);

    page->YearUpDown->Press(TUDBtnType::Down);
    EXPECT_EQ(page->YearText->Text(), "2026");
    EXPECT_THAT(boxes_, ElementsAre("Acepte o cancele los cambios del calendario de 2026 antes de pasar a otro año"));
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    EXPECT_TRUE(IsDiaEspecial(Day(19, 3, 2026)));
    EXPECT_TRUE(IsDiaEspecial(Day(6, 4, 2026)));
    page->YearUpDown->Press(TUDBtnType::Down);
    EXPECT_EQ(page->YearText->Text(), "2025");

    // "Cancelar" shows the stored calendar again.
    ClickDay(*page, 1);
    page->RefreshRecord();
    EXPECT_FALSE(page->Pending());
    EXPECT_EQ(page->Cells[CellOf(*page, 1)]->Color(), GetColorRol(0));
}

TEST_F(FiPanelTest, AFiftyFirstYearIsRefusedAndNothingIsSent)
{
    // Each year is given a different day, its own key, so that a record overwritten by the refused
    // save would show up in the checks below.
    for (uint32_t key = 0; key < 50; ++key) StoreYear(key, {static_cast<int>(key)});
    Settle();
    auto* page = Open(Day(4, 7, 2060));
    ClickDay(*page, 4);
    page->SaveRecord();
    EXPECT_EQ(page->LastSaveResult(), recordstore::kTableFull);
    EXPECT_THAT(boxes_,
                ElementsAre("El calendario ya guarda 50 años, los que caben: no se pueden marcar días especiales de 2060"));
    Settle();
    TSyncTable& t = SyncCatalog().Table("FIESTA");
    EXPECT_EQ(t.Count(), 50);
    EXPECT_FALSE(t.Find(60));
    for (uint32_t key : {0u, 49u}) {
        ASSERT_TRUE(t.Find(static_cast<int32_t>(key)));
        EXPECT_THAT(SpecialDays(t.Rec<FI_RECORD>()), ElementsAre(static_cast<int>(key)));
    }

    // A year already stored still takes its changes.
    page->YearUpDown->Press(TUDBtnType::Down);  // refused: the click is pending
    page->RefreshRecord();
    // Eleven steps down from 2060 lead to 2049, whose key 49 is already stored. Its save changes a
    // record and needs no free place, so it succeeds with the table full.
    for (int i = 0; i < 11; ++i) page->YearUpDown->Press(TUDBtnType::Down);
    EXPECT_EQ(page->YearText->Text(), "2049");
    ClickDay(*page, 5);
    page->SaveRecord();
    EXPECT_EQ(page->LastSaveResult(), 0);
}

TEST_F(FiPanelTest, InTheNotebookTwoClicksOnADayLeaveItEditingAndNothingChanged)
{
    // Rights -17 contain bit 4, so this mask grants the calendar tab.
    Operator(-17, 4);
    DT_RECORD dt{};
    dt.Numero = 1;
    dt.Fecha = Day(14, 12, 2026);
    Store("DETDIA", dt);
    // The stored days are 8 and 25 December, so the double click on the 3rd touches neither.
    StoreYear(26, {DateDiff(Day(1, 1, 2026), Day(8, 12, 2026)), DateDiff(Day(1, 1, 2026), Day(25, 12, 2026))});
    Settle();
    fijos_ = CreateUnique<TFijosForm>(nullptr);
    fijos_->SetBounds(0, 0, 900, 600);
    fijos_->Show();
    testhelp::ProcessEvents();
    const int tab = fijos_->TabOfKind(fkCalendario);
    ASSERT_GE(tab, 0);
    EXPECT_TRUE(testhelp::ClickTab(*fijos_->Notebook, tab));
    testhelp::ProcessEvents();
    auto* page = dynamic_cast<TFiPanel*>(fijos_->PageAt(tab));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->Showing());
    EXPECT_EQ(page->EditPanel->Label(1)->Caption(), "Días especiales");  // the legend, in the special colour
    EXPECT_EQ(page->EditPanel->Label(1)->PenColor(), kSpecial);
    ClickDay(*page, 3);
    ClickDay(*page, 3);
    // The notebook stays in the editing state after the second click, although the page has
    // nothing different to store. Accepting must still end that state and leave the record with
    // its two days.
    EXPECT_TRUE(fijos_->Editing());
    testhelp::Click(*fijos_->ExitBar->AcceptButton());
    EXPECT_FALSE(fijos_->Editing());
    Settle();
    TSyncTable& t = SyncCatalog().Table("FIESTA");
    ASSERT_TRUE(t.Find(26));
    EXPECT_EQ(SpecialDays(t.Rec<FI_RECORD>()).size(), 2u);
    EXPECT_EQ(t.Count(), 1);
    KeepImage(*page, "fipanel");
}

}  // namespace
