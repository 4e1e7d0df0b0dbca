/*
 * Checks the forecast panel, a grid with one row per date showing free rooms per type, other
 * concepts and persons. Tests first store room types, rooms and day records, then open the panel
 * on a form, wait for its background read and compare cell texts and colours. Records have to be
 * stored before the read that is to show them, and the cells are looked at after WaitRead. The
 * later tests cover paging, date selection, calls made during a read and creation through the
 * class registry.
 */
#include "frontoffice/booking/prevpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/booking/bookingclasses.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/helpers/colours.h"
#include "salontest.h"

namespace {

using ::testing::ElementsAre;

// panel_ is a plain pointer to a panel owned elsewhere: by form_ after Open, or by a local pointer
// in the registry test. It has to be cleared whenever that owner lets the panel go.
class TPrevPanelTest : public SalonTest {
protected:
    void SetUp() override
    {
        SalonTest::SetUp();
        form_ = CreateUnique<TQForm>(nullptr);
        // Six days after the business date of the 14th, so the tests look at a future date.
        d_ = Day(20, 12, 2026);
        // Room types with codes that are neither 1..N nor added in code order.
        Tipo(7, "Suite", "", 1);
        Tipo(2, "Doble", "DBL", 5);
        Tipo(5, "Individual", "IND", 3);
    }
    void TearDown() override
    {
        // Dropped before the form goes, so that no pointer to a destroyed panel remains for the
        // base TearDown.
        panel_ = nullptr;
        form_.reset();
        SalonTest::TearDown();
    }
    // Stores a type and as many room records as its units. With the three types of SetUp the house
    // has 1 + 5 + 3 = 9 rooms, the total on which the expected figures rest.
    static void Tipo(int32_t numero, const char* nombre, const char* corto, int16_t unidades)
    {
        HT_RECORD ht{};
        ht.Numero = numero;
        EXPECT_TRUE(ht.Descripcion.SetText(nombre));
        EXPECT_TRUE(ht.DescCorta.SetText(corto));
        ht.Unidades = unidades;
        Store("HATIPO", ht);
        for (int i = 1; i <= unidades; ++i) {  // the rooms defined, which the forecast counts
            HD_RECORD hd{};
            // Room numbers come from the type, 201 to 205 for type 2, so types do not collide
            // while a type has fewer than 100 units.
            hd.Numero = numero * 100 + i;
            hd.Tipo = numero;
            Store("HABDEF", hd);
        }
    }
    // Stores the day record of one date. The slots are filled from the first on and the rest stay
    // zero; codes may be room types or other concepts.
    static void Fecha(uint16_t fecha, int16_t personas, std::vector<std::pair<uint8_t, int16_t>> slots)
    {
        FE_RECORD fe{};
        fe.Estado = ' ';
        fe.Fecha = fecha;
        fe.Personas = personas;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            fe.Conceptos[i].Codigo = slots[i].first;
            fe.Conceptos[i].Cantidad = slots[i].second;
        }
        TDbFile& f = DbCatalog().File("FECHA");
        // The whole record replaces the file's buffer, so no field of an earlier record is carried
        // into this one.
        std::memcpy(f.Buffer(), &fe, sizeof fe);
        ASSERT_TRUE(f.AddRec());
    }
    TPrevPanel& Open(uint16_t fecha)
    {
        panel_ = Create<TPrevPanel>(form_.get());
        panel_->SetParent(form_.get());
        // Set before SetFecha, so the build of the first read is counted too.
        panel_->OnBuilt = [this](TObject*) { ++builds_; };
        panel_->SetFecha(fecha);
        WaitRead();
        return *panel_;
    }
    void WaitRead()
    {
        // Waits for the reading flag to fall; without it a test would compare cells the read has
        // not filled yet.
        WaitFor([this] { return !panel_->Reading(); });
    }
    std::string Cell(int col, int row) const { return SalonTest::Cell(*panel_->Grid(), col, row); }
    // The cells from "Libres" to the end of a row.
    std::vector<std::string> Figures(int row) const { return Row(*panel_->Grid(), row, panel_->FreeColumn()); }

    std::unique_ptr<TQForm> form_;
    TPrevPanel* panel_ = nullptr;
    uint16_t d_ = 0;
    int builds_ = 0;
};

TEST_F(TPrevPanelTest, EachTypesColumnShowsItsOwnFiguresAndADayWithoutRecordIsFullyFree)
{
    // Day 1: two doubles, one single and a type without HATIPO record (code 9, ignored).
    Fecha(d_, 6, {{2, 2}, {5, 1}, {9, 4}, {51, 6}, {52, 3}, {62, 2}, {70, 5}});
    // Day 3: more doubles booked than exist.
    Fecha(static_cast<uint16_t>(d_ + 2), 14, {{2, 7}});
    Open(d_);
    std::vector<std::string> titles;
    for (int c = 0; c < panel_->Grid()->ColCount(); ++c) titles.push_back(Cell(c, 0));
    // Table order (by code): Doble (2), Individual (5), Suite (7).
    EXPECT_THAT(titles, ElementsAre("Fecha", "", "Libres", "DBL", "IND", "Suite", "Des", "Alm", "Cen", "Alm. paso", "Pers."));
    // Free rooms are 5 - 2 = 3 doubles, 3 - 1 = 2 singles and 1 suite, 6 in all. Codes 51, 52 and
    // 62 fill "Des", "Alm" and "Alm. paso"; code 70 reaches no column and code 9 does not lower
    // the total.
    EXPECT_THAT(Figures(1), ElementsAre("6", "3", "2", "1", "6", "3", "0", "2", "6"));
    EXPECT_THAT(Figures(2), ElementsAre("9", "5", "3", "1", "0", "0", "0", "0", "0"));
    // Seven doubles out of five leave -2, and the negative figure counts in the total: -2 + 3 + 1
    // = 2.
    EXPECT_THAT(Figures(3), ElementsAre("2", "-2", "3", "1", "0", "0", "0", "0", "14"));
    const TColor overbooking = static_cast<TColor>(GetColorRol(TPrevPanel::kRolOverbooking));
    // 0 is the colour of an unmarked cell, so the comparisons below would prove nothing if the
    // role gave 0.
    ASSERT_NE(overbooking, 0u);
    const int libres = panel_->FreeColumn();
    // The overbooked type's cell is marked, but not the total beside it, which is still positive.
    EXPECT_EQ(panel_->Grid()->CellColor(libres + 1, 3), overbooking);
    EXPECT_EQ(panel_->Grid()->CellColor(libres, 3), 0u);
    EXPECT_EQ(panel_->Grid()->CellColor(libres + 1, 1), 0u);
    EXPECT_EQ(builds_, 1);
}

TEST_F(TPrevPanelTest, FreeAllotmentRoomsLowerTheTotalUnlessNotToBeDeducted)
{
    CQ_RECORD cq = AllotmentNight(7, d_, Day(19, 12, 2026));
    cq.Niveles[0].Liberacion = Day(19, 12, 2026);  // not released yet on the 14th
    cq.Niveles[0].Cupo[1] = 4;                     // room type 2
    // Four rooms of allotment less one booked leave 3 free, the figure expected under "Cupo".
    cq.Niveles[0].Reservadas[1] = 1;
    ASSERT_NE(Add(cq), 0);
    Fecha(d_, 2, {{2, 1}});
    struct Caso {
        std::vector<int> opciones;
        std::vector<std::string> figuras;  // "Libres" .. "Cupo", "Ocup.", "Pers."
    };
    // One double is booked, so 9 - 1 = 8 rooms are free. The open allotment takes 3 from the total
    // in the first case, while the column of doubles stays at 4 in each case.
    const Caso casos[] = {
        {{54}, {"5", "4", "3", "1", "0", "0", "0", "0", "3", "2"}},             // "Usar cupos": total 8 - 3
        {{54, 1}, {"8", "4", "3", "1", "0", "0", "0", "0", "3", "2"}},          // and "No descontar cupos"
        {{54, 1, 3}, {"8", "4", "3", "1", "0", "0", "0", "0", "3", "1", "2"}},  // and "Visualizar ocupadas"
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::PrintToString(c.opciones));
        Opciones(c.opciones);
        Open(d_);
        // The total, three types and four concepts come first, so "Cupo" is the eighth column
        // after "Libres".
        EXPECT_EQ(Cell(panel_->FreeColumn() + 8, 0), "Cupo");
        EXPECT_EQ(Figures(1), c.figuras);
        // Taken off the form and deleted before the next case opens a new panel under other
        // options.
        panel_->SetParent(nullptr);
        delete panel_;
        panel_ = nullptr;
    }
}

TEST_F(TPrevPanelTest, PagingMovesByTheShownDaysAndADoubleClickSelectsTheRowsDate)
{
    Open(d_);
    const int32_t days = panel_->Days();
    ASSERT_GT(days, 1);
    std::vector<uint16_t> elegidas;
    panel_->OnSelectDate = [&elegidas](TObject*, uint16_t fecha) { elegidas.push_back(fecha); };
    TDayViewNotices n;
    // Both notices write to the same list, so one double click must leave two entries.
    n.DaySelected = [&elegidas](uint16_t fecha) { elegidas.push_back(fecha); };
    panel_->SetNotices(n);
    // Stored after the first read and just past the last shown date, so it appears only if paging
    // moves by exactly the number of shown days.
    Fecha(static_cast<uint16_t>(d_ + days), 9, {});
    panel_->PageButton(true);
    WaitRead();
    EXPECT_EQ(panel_->FirstDate(), d_ + days);
    EXPECT_EQ(Figures(1).back(), "9");  // row 1 is the first date's
    panel_->PageButton(false);
    WaitRead();
    EXPECT_EQ(panel_->FirstDate(), d_);
    // Row r shows the first date plus r - 1, so row 3 selects d_ + 2.
    panel_->DblClickRow(3);
    EXPECT_EQ(panel_->SelectedDate(), d_ + 2);
    EXPECT_THAT(elegidas, ElementsAre(d_ + 2, d_ + 2));
    panel_->DblClickRow(0);  // the title row selects nothing
    EXPECT_EQ(elegidas.size(), 2u);
}

TEST_F(TPrevPanelTest, ADateDuringAReadIsIgnoredAndAResizeTakesEffectAtTheNextRead)
{
    Open(d_);
    // Growing the panel must not leave a read running, or the SetFecha that follows would be
    // ignored.
    panel_->SetBounds(panel_->Left(), panel_->Bottom(), panel_->Width(), 600);
    const int32_t days = panel_->Days();
    panel_->SetFecha(static_cast<uint16_t>(d_ + 1));
    ASSERT_TRUE(panel_->Reading());
    panel_->SetFecha(static_cast<uint16_t>(d_ + 9));  // ignored
    panel_->PageButton(true);                         // ignored
    // Pins: the reader wrote into the panel's buffer while a resize shrank it.
    panel_->SetBounds(panel_->Left(), panel_->Bottom(), panel_->Width(), 300);
    // The day count has already dropped although the read was started for the taller panel; the
    // finished grid has to agree with the new count.
    ASSERT_LT(panel_->Days(), days);
    WaitRead();
    EXPECT_EQ(panel_->FirstDate(), d_ + 1);
    EXPECT_EQ(panel_->Grid()->RowCount(), panel_->Days() + 1);
    EXPECT_NE(Cell(0, panel_->Days()), "");  // every row of the smaller grid filled
    // A second read, begun at the smaller size, must fill the last row as well.
    panel_->SetFecha(d_);
    WaitRead();
    EXPECT_NE(Cell(0, panel_->Days()), "");
}

TEST_F(TPrevPanelTest, TheDateMenuMakesItByClassName)
{
    standins::RegisterBookingOnce();
    // made owns this panel and destroys it at the end of the test; panel_ just lets the fixture's
    // helpers work on it.
    std::unique_ptr<TObject> made = ClassRegistry().Create("TPrevPanel");
    panel_ = dynamic_cast<TPrevPanel*>(made.get());
    ASSERT_NE(panel_, nullptr);
    int leidas = 0;
    TDayViewNotices n;
    n.ReadDone = [&leidas] { ++leidas; };
    // Goes through the base class, the way a caller does that knows the panel by its class name
    // alone.
    static_cast<TDayView*>(panel_)->SetNotices(n);
    static_cast<TDayView*>(panel_)->SetFecha(d_);
    WaitRead();
    EXPECT_EQ(leidas, 1);
    EXPECT_EQ(panel_->FirstDate(), d_);
    panel_ = nullptr;
}

}  // namespace
