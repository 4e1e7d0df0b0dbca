// The operation log viewer: one booking's records oldest first (mode 'R'), the newest page of the
// whole log (mode 'M'), the operation filter and the connection as a dotted address.
#include "frontoffice/stay/logpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "detailtest.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/records/log.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/logform.h"
#include "frontoffice/stay/logvocab.h"
#include "frontoffice/stay/operacionbox.h"
#include "frontoffice/testkit/builders.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::Each;
using ::testing::ElementsAre;

// Each test seeds the log through Log, places a panel, sets its booking or mode and then waits,
// because the panel reads in the background. Checks on the grid before WaitRead would see rows of
// an unfinished read.
class TLogPanelTest : public DetailTest {
protected:
    // Writes one finished record through the LGFECHA index, without the log writer, so a test
    // chooses date, time and operation freely. Operator 7 is the same for all records.
    static void Log(int32_t localizador, uint16_t fecha, int32_t hora, int32_t operacion)
    {
        LG_RECORD lg{};
        lg.Estado = ' ';
        lg.Localizador = localizador;
        lg.Fecha = fecha;
        lg.Hora = hora;
        lg.Operador = 7;
        lg.Operacion = operacion;
        lg.Conexion = static_cast<int32_t>(ConnectionId());  // 127.0.0.1 on the embedded database
        AddThrough("LGFECHA", lg);
    }
    TLogPanel& Open()
    {
        TLogPanel& panel = Place<TLogPanel>();
        return panel;
    }
    // Pumps the event loop until the read ends. A failed assertion leaves only this helper, so the
    // calling test goes on after it.
    static void WaitRead(TLogPanel& panel)
    {
        (void)testhelp::ProcessEventsUntil([&] { return !panel.Reading(); });
        ASSERT_FALSE(panel.Reading());
    }
    // The texts of one column of the rows shown.
    static std::vector<std::string> Column(TLogPanel& panel, int col)
    {
        // Row 0 holds the headings, so reading starts at row 1. It stops at the first row whose
        // column 0 is empty or at the end of the grid, so the empty rows of a fixed-size grid are
        // not counted.
        std::vector<std::string> v;
        TQPageGrid* g = panel.Grid();
        for (int row = 1; row < g->RowCount() && !g->InnerGrid().GetCell(0, row).empty(); ++row)
            v.push_back(g->InnerGrid().GetCell(col, row));
        return v;
    }
    // The seconds can be fixed at ":00" because At gives whole minutes: Hora(9, 0) is "09:00:00".
    static std::string Hora(int h, int m)
    {
        return (h < 10 ? "0" : "") + std::to_string(h) + ":" + (m < 10 ? "0" : "") + std::to_string(m) + ":00";
    }
    // Time of day in hundredths of a second, 6000 to the minute: At(9, 0) is 540 * 6000 = 3240000.
    static int32_t At(int h, int m) { return (h * 60 + m) * 6000; }
};

TEST_F(TLogPanelTest, ModeRShowsOnlyItsBookingOldestFirst)
{
    // The later record of booking 7 is stored first, so the order expected below cannot come from
    // the order of insertion.
    Log(7, Day(3, 12, 2026), At(9, 0), kLogCheckIn);
    Log(6, Day(2, 12, 2026), At(10, 0), kLogCreacion);  // neighbours on the same days
    Log(7, Day(2, 12, 2026), At(11, 0), kLogCreacion);
    Log(8, Day(2, 12, 2026), At(12, 0), kLogCreacion);
    Log(8, Day(3, 12, 2026), At(12, 0), kLogCheckIn);
    TLogPanel& panel = Open();
    panel.SetLocalizador(7);
    WaitRead(panel);
    EXPECT_THAT(Column(panel, 1), ElementsAre(Hora(11, 0), Hora(9, 0)));
    EXPECT_THAT(Column(panel, 3), ElementsAre("Creación", "Check-in"));
    EXPECT_EQ(panel.Grid()->InnerGrid().GetCell(4, 1), "127.0.0.1");
    // The operation filter is absent for a single booking; mode 'M' has one.
    EXPECT_EQ(panel.FiltroBox(), nullptr);
}

TEST_F(TLogPanelTest, TheHistoryWindowShowsItsBookingsLogIn25FixedRows)
{
    // The booking itself must be stored, because LoadByLocalizador below reads it before the
    // window gets it.
    ASSERT_NE(Add(Booking(7, Day(2, 12, 2026), Day(5, 12, 2026))), 0);
    Log(7, Day(3, 12, 2026), At(9, 0), kLogCheckIn);
    Log(8, Day(2, 12, 2026), At(10, 0), kLogCreacion);
    Log(7, Day(2, 12, 2026), At(11, 0), kLogCreacion);
    TRedodid redodid;
    ASSERT_EQ(redodid.LoadByLocalizador(7), 0);
    auto form = CreateUnique<TLogForm>(nullptr);
    EXPECT_EQ(form->Caption(), "Historico");
    form->SetRedodid(redodid);
    WaitRead(*form->Panel);
    EXPECT_EQ(form->Panel->Localizador(), 7);
    EXPECT_EQ(form->Panel->Grid()->RowCount(), TLogPanel::kFilasFijas);
    EXPECT_THAT(Column(*form->Panel, 1), ElementsAre(Hora(11, 0), Hora(9, 0)));
    EXPECT_THAT(Column(*form->Panel, 3), ElementsAre("Creación", "Check-in"));
    // Row 0 is the heading row: no column may repeat the locator, which would be the same in all
    // rows of one booking.
    for (int col = 0; col < form->Panel->Grid()->ColCount(); ++col)
        EXPECT_NE(form->Panel->Grid()->InnerGrid().GetCell(col, 0), "Localizador");
    // The window is as wide as its widest part and holds the panel above the exit bar.
    EXPECT_GE(form->ClientWidth(), form->Panel->Grid()->Width());
    EXPECT_GT(form->Panel->Top(), form->ExitBar->Top());
}

// Locators run from 100 to 139 in date order, so the locator column tells which records a page
// holds. Check-ins are i = 0, 5, ... 35, eight in all.
TEST_F(TLogPanelTest, ModeMOpensOnTheNewestPageAndFiltersByOperation)
{
    // 40 records on 40 days, more than a page; every fifth a check-in.
    for (int i = 0; i < 40; ++i)
        Log(100 + i, static_cast<uint16_t>(Day(1, 11, 2026) + i), At(8, i % 60), i % 5 == 0 ? kLogCheckIn : kLogCreacion);
    TLogPanel& panel = Open();
    panel.SetModo('M');
    WaitRead(panel);
    // One row goes to the headings and five stay empty. A grid of 31 rows, for example, would show
    // 25 records, locators 115 to 139.
    const int rows = panel.Grid()->RowCount() - 1 - 5;  // a page from the end leaves five rows empty
    ASSERT_LT(rows, 40);
    const std::vector<std::string> locs = Column(panel, 5);
    ASSERT_EQ(static_cast<int>(locs.size()), rows);
    EXPECT_EQ(locs.back(), "139");  // the newest record ends the page
    EXPECT_EQ(locs.front(), std::to_string(139 - (rows - 1)));

    ASSERT_NE(panel.FiltroBox(), nullptr);
    EXPECT_EQ(panel.FiltroBox()->Items()[kLogCheckIn], "Check-in");
    // The item index is the operation's code, and item 0 means no filter.
    panel.FiltroBox()->SetItemIndex(kLogCheckIn);
    WaitRead(panel);
    EXPECT_EQ(panel.Filtro(), kLogCheckIn);
    EXPECT_THAT(Column(panel, 3), Each(std::string("Check-in")));
    // Each also passes on an empty column, so the count is needed to prove that the check-ins were
    // found.
    EXPECT_EQ(Column(panel, 3).size(), 8u);

    panel.FiltroBox()->SetItemIndex(0);
    WaitRead(panel);
    EXPECT_EQ(panel.Filtro(), 0);
    EXPECT_EQ(static_cast<int>(Column(panel, 3).size()), rows);
}

TEST_F(TLogPanelTest, TheWritersRecordShowsItsConnectionOperatorAndInvoice)
{
    SetOption(101, true);  // "Logging"
    // Conexion is left at zero here, so the address expected below must be filled in by
    // WriteLogEntry.
    LG_RECORD fields{};
    fields.Localizador = 5;
    fields.Factura = 2600005;
    fields.Serie = 'C';
    ASSERT_TRUE(WriteLogEntry(7, kLogConexion, 0, fields));
    TLogPanel& panel = Open();
    panel.SetModo('M');
    WaitRead(panel);
    // Stops the test before the [0] accesses below if the log does not hold exactly one record.
    ASSERT_EQ(Column(panel, 4).size(), 1u);
    EXPECT_EQ(Column(panel, 4)[0], "127.0.0.1");
    EXPECT_EQ(Column(panel, 3)[0], "Conexión");
    EXPECT_EQ(Column(panel, 6)[0], "Factura " + FormatNumeroFactura(2600005, 'C'));
}

TEST(TLogVocabulary, OperationNamesAreThoseOfTheLog)
{
    EXPECT_EQ(NombreOperacionLog(5), "Anular redodid");
    EXPECT_EQ(NombreOperacionLog(6), "Eliminar redodid");
    EXPECT_EQ(NombreOperacionLog(7), "Factur redodid");
    // A code without a name gives an empty text.
    EXPECT_EQ(NombreOperacionLog(16), "");
}

}  // namespace
