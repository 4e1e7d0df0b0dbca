/*
 * Tests the calendar of minimum stays against stored records: where the days stand, which year's
 * record is read, and what a save writes. Each test sets today's date, opens the panel inside a
 * form with an exit bar, types into day cells and compares the panel with what the index APAGFE
 * holds. Calendar arrays are indexed by the days since 1 January, starting at 0. Records must be
 * stored before Open, which gives the panel its agency.
 */
#include "frontoffice/booking/agminestanciapanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/testkit/userinput.h"
#include "irtest.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

class TAgMinEstanciaPanelTest : public IrTest {
protected:
    void TearDown() override
    {
        // The form owns the bar and the panel, so it goes first, while the base fixture is still
        // up; bar_ and panel_ are not valid after this.
        form_.reset();
        IrTest::TearDown();
    }
    // The date is set before the panel is made, because the month it opens on follows from today.
    // A second call in the same test replaces the form and with it the earlier panel.
    TAgMinEstanciaPanel& Open(uint16_t hoy)
    {
        SetToday(hoy);
        form_ = CreateUnique<TQForm>(nullptr);
        bar_ = Create<TExitBar>(form_.get());
        bar_->SetParent(form_.get());
        panel_ = Create<TAgMinEstanciaPanel>(form_.get());
        panel_->SetParent(form_.get());
        panel_->SetExitBar(bar_);
        panel_->SetAgRecord(Agency(kAgencia));
        form_->Show();
        testhelp::ProcessEvents();
        return *panel_;
    }
    // dia is the 0-based day of the year, and Anyo holds the date of 1 January rather than the
    // year number. The season bytes repeat 0, 1, 2, so a save that cleared or shifted them would
    // show.
    static AP_RECORD Calendario(int year, int dia, int32_t minimo)
    {
        AP_RECORD ap{};
        ap.Estado = ' ';
        ap.Agencia = kAgencia;
        ap.Anyo = Day(1, 1, year);
        ap.EstanciaMinima[dia] = minimo;
        for (int i = 0; i < 366; ++i) ap.Temporada[i] = static_cast<uint8_t>(i % 3);
        return ap;
    }
    static void Guardar(const AP_RECORD& ap)
    {
        OwnCursor ix("APAGFE");
        ix->Rec<AP_RECORD>() = ap;
        ASSERT_TRUE(ix->Add());
    }
    // Reads the record from the index with a cursor of its own, so a test sees what was really
    // written and not the panel's copy.
    static AP_RECORD Stored(int year)
    {
        OwnCursor ix("APAGFE");
        ix->Clear();
        ix->Rec<AP_RECORD>().Agencia = kAgencia;
        ix->Rec<AP_RECORD>().Anyo = Day(1, 1, year);
        EXPECT_TRUE(ix->Find());
        return ix->Rec<AP_RECORD>();
    }
    // Returns the 0-based cell, or -1 when no cell is visible.
    int FirstShownCell() const
    {
        for (int k = 0; k < TAgMinEstanciaPanel::kCeldas; ++k)
            if (panel_->Celdas[k]->Visible()) return k;
        return -1;
    }
    int LastShownCell() const
    {
        for (int k = TAgMinEstanciaPanel::kCeldas - 1; k >= 0; --k)
            if (panel_->Celdas[k]->Visible()) return k;
        return -1;
    }

    std::unique_ptr<TQForm> form_;
    TExitBar* bar_ = nullptr;
    TAgMinEstanciaPanel* panel_ = nullptr;
};

TEST_F(TAgMinEstanciaPanelTest, TheFirstDayStandsUnderItsWeekday)
{
    struct Case {
        uint16_t mes;
        int primera;  // 0-based cell of the 1st
        int ultima;
    };
    // The last cell is the first cell plus the days of the month less one: May 2027 starts at 6
    // and has 31 days, so it ends at 6 + 30 = 36, in the sixth row of seven.
    const Case cases[] = {
        {Day(1, 11, 2026), 0, 29},  // a Sunday: the first cell
        {Day(1, 5, 2027), 6, 36},   // a Saturday: the seventh cell, 31 days reach the sixth row
        {Day(1, 2, 2026), 0, 27},   // a Sunday, 28 days: four rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ShowDate(c.mes));
        // Today is the 4th of the month, so the panel has to work back to the 1st by itself.
        Open(static_cast<uint16_t>(c.mes + 3));
        EXPECT_EQ(panel_->Mes(), c.mes);
        EXPECT_EQ(panel_->Titulo->Caption(), MonthName(c.mes) + " " + std::to_string(YearNum(c.mes)));
        EXPECT_EQ(FirstShownCell(), c.primera);
        EXPECT_EQ(LastShownCell(), c.ultima);
        EXPECT_EQ(panel_->Celdas[c.primera]->Fecha, c.mes);
        EXPECT_EQ(panel_->Celdas[c.primera]->Dia->Caption(), "1");
        EXPECT_FALSE(panel_->Editing());
    }
}

// Both records differ at the year's edge: index 364 is the last day of 2026, index 0 the first of
// 2027. Going forward and back shows that the calendar is read for the year on display in both
// directions.
TEST_F(TAgMinEstanciaPanelTest, MovingIntoAnotherYearReadsThatYearsRecord)
{
    Guardar(Calendario(2026, 364, 4));  // 31-12-2026
    Guardar(Calendario(2027, 0, 6));    // 01-01-2027
    Open(Day(20, 12, 2026));
    ASSERT_NE(panel_->Celda(Day(31, 12, 2026)), nullptr);
    EXPECT_EQ(panel_->Celda(Day(31, 12, 2026))->GetValor(), 4);
    testhelp::Click(*panel_->Siguiente);
    EXPECT_EQ(uint16_t{panel_->Calendario().Anyo}, Day(1, 1, 2027));
    EXPECT_EQ(panel_->Celda(Day(1, 1, 2027))->GetValor(), 6);
    testhelp::Click(*panel_->Anterior);
    EXPECT_EQ(uint16_t{panel_->Calendario().Anyo}, Day(1, 1, 2026));
    EXPECT_EQ(panel_->Celda(Day(31, 12, 2026))->GetValor(), 4);
}

// 2028 has 366 days, so 31 December is index 365, the last element of the array; in 2026 the same
// date is 364. Typing reaches the panel's calendar at once, before any save.
TEST_F(TAgMinEstanciaPanelTest, InALeapYearTheThirtyFirstOfDecemberIsIndex365)
{
    Guardar(Calendario(2028, 365, 9));
    Open(Day(5, 12, 2028));
    TDayItem* ultimo = panel_->Celda(Day(31, 12, 2028));
    ASSERT_NE(ultimo, nullptr);
    EXPECT_EQ(ultimo->GetValor(), 9);
    TypeField(*ultimo->Edit, "3");
    EXPECT_EQ(int32_t{panel_->Calendario().EstanciaMinima[365]}, 3);
}

// An open edit locks the month buttons, so the month cannot be left with unsaved values; saving
// releases them. 10 December 2026 is index 343.
TEST_F(TAgMinEstanciaPanelTest, SavingWritesTheMinimumAndKeepsTheSeasonBytes)
{
    Guardar(Calendario(2026, 0, 0));
    Open(Day(3, 12, 2026));
    TypeField(*panel_->Celda(Day(10, 12, 2026))->Edit, "5");
    EXPECT_TRUE(panel_->Editing());
    EXPECT_TRUE(bar_->Editing());
    EXPECT_FALSE(panel_->Anterior->Enabled());
    EXPECT_FALSE(panel_->Siguiente->Enabled());
    ASSERT_EQ(panel_->Save(), 0);  // the owning window's "Aceptar" (TScrollIrForm) calls it
    EXPECT_FALSE(panel_->Editing());
    EXPECT_TRUE(panel_->Siguiente->Enabled());
    const AP_RECORD stored = Stored(2026);
    const int dia = DateDiff(Day(1, 1, 2026), Day(10, 12, 2026));
    EXPECT_EQ(int32_t{stored.EstanciaMinima[dia]}, 5);
    const AP_RECORD original = Calendario(2026, 0, 0);
    EXPECT_EQ(std::memcmp(stored.Temporada, original.Temporada, sizeof stored.Temporada), 0);
}

// No record is stored beforehand, so Save has to add one with the agency and the year filled in.
// Index 337 stands for 4 December 2026.
TEST_F(TAgMinEstanciaPanelTest, AnAgencyWithoutACalendarGetsANewRecordAtItsFirstSave)
{
    Open(Day(3, 12, 2026));
    TypeField(*panel_->Celda(Day(4, 12, 2026))->Edit, "2");
    ASSERT_EQ(panel_->Save(), 0);
    const AP_RECORD stored = Stored(2026);
    EXPECT_EQ(int32_t{stored.Agencia}, kAgencia);
    EXPECT_EQ(int32_t{stored.EstanciaMinima[DateDiff(Day(1, 1, 2026), Day(4, 12, 2026))]}, 2);
    EXPECT_NE(double{panel_->Calendario().Sello}, 0.0);  // the stored record became the calendar
}

TEST_F(TAgMinEstanciaPanelTest, TheDayCellsAreReadOnlyForAnOperatorWhoMayOnlyLook)
{
    struct Case {
        bool soloLectura;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.soloLectura);
        // Set before Open, so that the cells are made under this operator's rights.
        SetOperadorIdentificado(5, c.soloLectura);
        Open(Day(3, 12, 2026));
        TDayItem* celda = panel_->Celda(Day(10, 12, 2026));
        ASSERT_NE(celda, nullptr);
        EXPECT_EQ(celda->Edit->ReadOnly(), c.soloLectura);
        ClearOperador();
    }
}

TEST_F(TAgMinEstanciaPanelTest, ASaveOverAChangeAtAnotherWorkstationIsRefusedAndTheEditStays)
{
    // Pins: the panel left editing as if it had saved.
    Guardar(Calendario(2026, 0, 0));
    // The panel has to read its copy before the other workstation writes; with the order reversed
    // there would be no conflict to refuse.
    Open(Day(3, 12, 2026));
    {  // the second workstation changes the record meanwhile
        TDbIndex ix;
        SecondWorkstation().DbCatalog().Index("APAGFE").Clone(ix);
        ix.Clear();
        ix.Rec<AP_RECORD>().Agencia = kAgencia;
        ix.Rec<AP_RECORD>().Anyo = Day(1, 1, 2026);
        ASSERT_TRUE(ix.Find());
        // Another day than the one typed below: had the save gone through, index 1 would be back
        // at 0, and the check for 8 would fail.
        ix.Rec<AP_RECORD>().EstanciaMinima[1] = 8;
        ASSERT_TRUE(ix.Update());
        ix.Done();
    }
    TypeField(*panel_->Celda(Day(10, 12, 2026))->Edit, "5");
    // 9017 is the result for the refused save. The typed 5 stays in its cell, so the operator
    // loses no input.
    EXPECT_EQ(panel_->Save(), 9017);
    EXPECT_TRUE(panel_->Editing());
    EXPECT_TRUE(bar_->Editing());
    EXPECT_EQ(panel_->Celda(Day(10, 12, 2026))->GetValor(), 5);
    EXPECT_EQ(int32_t{Stored(2026).EstanciaMinima[1]}, 8);
    EXPECT_THAT(Messages(), Contains(HasSubstr("modificado en otro puesto")));
}

}  // namespace
