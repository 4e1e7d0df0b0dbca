// The batch credit invoicing's rules on the embedded database: which departures a run invoices and
// in which order, the dates the page presets and bounds, and the last credit-invoicing date that
// only moves forward, also over a change made at the second workstation.
#include "frontoffice/accounting/factcredito.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/sqliteengine.h"

using testing::ElementsAreArray;

namespace {

class FactCreditoTest : public FrontOfficeTest {
protected:
    // The hotel's agency 1; agency 5 and 7 on credit, 6 marked without credit. Departures of
    // December 2026.
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = 1;
        gd.UltimaFacturacionCredito = Day(30, 11, 2026);
        Tabla("GENDAT", gd);
        for (int16_t ag : {1, 5, 6, 7}) {
            AT_RECORD at{};
            at.Numero = ag;
            at.PrecioModo = ag == 6 ? 1 : 0;
            Tabla("AGTABLA", at);
        }
        //        booking agency pay  day kind invoice
        Salida(1001, 5, 'R', 10, 3, 0);
        Salida(1002, 5, 'R', 10, 3, 'T');
        Salida(1003, 1, 'R', 10, 3, 0);    // the hotel's own agency
        Salida(1004, 5, 'O', 10, 3, 0);    // paid in cash
        Salida(1005, 6, 'R', 11, 3, 0);    // agency without credit
        Salida(1006, 5, 'R', 11, 3, 'C');  // only a cash invoice
        Salida(1007, 7, 'R', 11, 3, 0);
        Salida(1008, 5, 'R', 11, 4, 0);  // arrives and leaves that day
        Salida(1009, 5, 'R', 20, 3, 0);  // after the period
        Salida(1010, 5, 'R', 9, 2, 0);   // a stay day, not a departure
        Dia(1011, 12, 3);                // its header is gone
        Salida(1012, 7, 'R', 12, 3, 'T');
    }

    template <typename R> static void Tabla(const char* table, R rec)
    {
        rec.Estado = ' ';
        TSyncTable& t = SyncCatalog().Table(table);
        t.Rec<R>() = rec;
        ASSERT_EQ(t.Add(), 0) << table;
    }
    static void Dia(int32_t localizador, int day, uint8_t tipo)
    {
        TDbIndex& ix = DbCatalog().Index("EDFETI");
        ix.Clear();
        ED_RECORD& ed = ix.Rec<ED_RECORD>();
        ed.Estado = ' ';
        ed.Localizador = localizador;
        ed.Fecha = Day(day, 12, 2026);
        ed.TipoDia = tipo;
        ed.Habitacion = static_cast<int16_t>(localizador % 100 + 100);
        ASSERT_TRUE(ix.Add());
    }
    static void Salida(int32_t localizador, int16_t agencia, char pago, int day, uint8_t tipo, char serie)
    {
        EG_RECORD eg = Booking(localizador, Day(day - 3, 12, 2026), Day(day, 12, 2026));
        eg.Agencia = agencia;
        eg.FormaPago = pago;
        ASSERT_NE(Add(eg), 0);
        Dia(localizador, day, tipo);
        if (serie != 0) { ASSERT_NE(Add(Invoice(2600000 + localizador, serie, Day(day, 12, 2026), 1000, localizador)), 0); }
    }

    static std::vector<int32_t> Run(int32_t agencia, bool porAgencia, int desde = 1, int hasta = 14)
    {
        std::vector<int32_t> out;
        ForEachSalidaCredito(Day(desde, 12, 2026), Day(hasta, 12, 2026), agencia, porAgencia, [&](const TSalidaCredito& s) {
            out.push_back(s.Localizador);
            EXPECT_EQ(s.Habitacion, s.Localizador % 100 + 100);
            return true;
        });
        return out;
    }
    static GD_RECORD Gendat()
    {
        TSyncTable& t = SyncCatalog().Table("GENDAT");
        EXPECT_TRUE(t.First());
        return t.Rec<GD_RECORD>();
    }
};

}  // namespace

TEST_F(FactCreditoTest, EachRunInvoicesItsDeparturesInDayOrder)
{
    struct Caso {
        const char* name;
        int32_t agencia;
        bool porAgencia;
        std::vector<int32_t> facturadas;
    };
    const Caso casos[] = {
        {"all agencies: those without a credit invoice", 0, false, {1001, 1006, 1007, 1008}},
        {"all agencies, option 107 changes nothing", 0, true, {1001, 1006, 1007, 1008}},
        {"one agency: only those invoiced already", 5, false, {1002}},
        {"one agency with option 107: every one of it", 5, true, {1001, 1002, 1006, 1008}},
        {"another agency", 7, false, {1012}},
        {"an agency without credit", 6, true, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(Run(c.agencia, c.porAgencia), ElementsAreArray(c.facturadas));
    }
    EXPECT_THAT(Run(0, false, 11, 11), ElementsAreArray({1006, 1007, 1008}));
    EXPECT_THAT(Run(0, false, 21, 31), ElementsAreArray(std::vector<int32_t>{}));
    EXPECT_THAT(Run(0, false, 14, 13), ElementsAreArray(std::vector<int32_t>{}));
    // A walk told to stop stops.
    int seen = 0;
    ForEachSalidaCredito(Day(1, 12, 2026), Day(31, 12, 2026), 0, false, [&](const TSalidaCredito&) { return ++seen < 2; });
    EXPECT_EQ(seen, 2);
}

// While a booking is invoiced (stored on another connection) the walk holds no read open: a
// snapshot held then keeps the database's log from starting again, and over a month's run it grew
// with every invoice. A checkpoint that truncates the log answers busy while any read is open.
TEST_F(FactCreditoTest, NoReadIsHeldWhileABookingIsInvoiced)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((DataDir() / recordstore::kSqliteFileName).string().c_str(), &db), SQLITE_OK);
    int llamadas = 0, ocupado = 0;
    ForEachSalidaCredito(Day(1, 12, 2026), Day(14, 12, 2026), 0, false, [&](const TSalidaCredito&) {
        ++llamadas;
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &s, nullptr), SQLITE_OK);
        if (sqlite3_step(s) == SQLITE_ROW) ocupado += sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        return true;
    });
    sqlite3_close(db);
    EXPECT_EQ(llamadas, 4);
    EXPECT_EQ(ocupado, 0);
}

TEST(FechasCreditoTest, ThePagePresetsAndBoundsItsDates)
{
    const uint16_t g = Day(30, 11, 2026), hoy = Day(14, 12, 2026), antes = Day(1, 11, 2026);
    struct Caso {
        const char* name;
        uint16_t ultima;
        bool conAgencia, porAgencia, debug;
        TFechasCredito antes, despues;
    };
    const TFechasCredito vacio{};
    const TFechasCredito corrido{hoy, hoy, hoy, hoy, hoy, hoy};
    const Caso casos[] = {
        {"all agencies: fixed to the day after the last run",
         g,
         false,
         false,
         false,
         vacio,
         {Day(1, 12, 2026), Day(1, 12, 2026), Day(1, 12, 2026), hoy, Day(1, 12, 2026), hoy}},
        {"the last run on the business date", hoy, false, false, false, vacio, corrido},
        {"the last run after it", Day(20, 12, 2026), false, false, false, vacio, corrido},
        {"debug mode leaves the start free", g, false, false, true, vacio, {0, 0, 0, hoy, 0, hoy}},
        {"never run: nothing of the start", 0, false, false, false, vacio, {0, 0, 0, hoy, 0, hoy}},
        {"one agency: up to the last run", g, true, false, false, corrido, {g, 0, g, g, 0, g}},
        {"one agency never run", 0, true, false, false, vacio, {0, 0, 0, 0, 0, 0}},
        {"option 107: from the last run when empty", g, true, true, false, vacio, {g, 0, 0, hoy, 0, hoy}},
        {"option 107 keeps a start typed", g, false, true, false, {antes, 0, 0, 0, 0, 0}, {antes, 0, 0, hoy, 0, hoy}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        TFechasCredito f = c.antes;
        SetFechasCredito(f, c.ultima, hoy, c.conAgencia, c.porAgencia, c.debug);
        EXPECT_EQ(f, c.despues) << f.Desde << " " << f.DesdeMin << " " << f.DesdeMax << " " << f.Hasta << " " << f.HastaMin << " "
                                << f.HastaMax;
    }
}

TEST_F(FactCreditoTest, TheLastCreditInvoicingDateOnlyMovesForwardOverAnotherWorkstationsChange)
{
    // The second workstation changes another field of the general data meanwhile.
    {
        TSyncTable& other = SecondWorkstation().SyncCatalog().Table("GENDAT");
        ASSERT_TRUE(other.First());
        other.Rec<GD_RECORD>().FormatoFactura = 3;
        ASSERT_EQ(other.Update(), 0);
    }
    ASSERT_EQ(AvanzarFacturacionCredito(Day(14, 12, 2026)), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((Gendat().UltimaFacturacionCredito != Day(14, 12, 2026) || Gendat().FormatoFactura != 3) &&
           std::chrono::steady_clock::now() < deadline) {
        SyncCatalog().WaitForNotices();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(+Gendat().UltimaFacturacionCredito, Day(14, 12, 2026));
    EXPECT_EQ(+Gendat().FormatoFactura, 3);  // kept
    ASSERT_EQ(AvanzarFacturacionCredito(Day(10, 12, 2026)), 0);
    SyncCatalog().WaitForNotices();
    EXPECT_EQ(+Gendat().UltimaFacturacionCredito, Day(14, 12, 2026));  // never backwards
}
