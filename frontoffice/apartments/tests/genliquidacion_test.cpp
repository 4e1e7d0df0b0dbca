// The settlements of a period on the embedded database: apartment lines valued from the bookings
// that occupied the apartments, charge lines, settlements as the sums of their lines, collections
// assigned and split, repeated and one-owner runs, owners changed, failures and a second workstation.
#include "frontoffice/apartments/genliquidacion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/liqcargo.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/records/mpcargos.h"
#include "frontoffice/client/records/mpliq.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/countingengine.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/testkit/filetext.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Period 7 of 2026 runs from 1 to 14 April; period 8 from 15 to 30 April.
constexpr int32_t kLiqPeriodo = 7;

// Room type 1 (capacity 2) in rooms 101 to 105, type 2 in room 201; owners 7 to 10; the business
// date 1 February 2026, the clock's day; bookings of two persons at a price per night.
class GenLiquidacionTest : public FrontOfficeTest {
protected:
    explicit GenLiquidacionTest(Store store = Store::Embedded) : FrontOfficeTest(Opener::Kit, store) {}

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        if (IsSkipped()) return;  // no PostgreSQL cluster here
        StartHelpers();
        SetToday(Day(1, 2, 2026));
        SetTime(9, 30);
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = 1;
        LiqTabla("GENDAT", gd);
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = Day(1, 2, 2026);
        LiqTabla("DETDIA", dt);
        TV_RECORD tv{};
        tv.Numero = 1;
        tv.UltimoDia = 65535;
        LiqTabla("TIVA", tv);
        for (int32_t tipo : {1, 2}) {
            HT_RECORD ht{};
            ht.Numero = tipo;
            ht.Capacidad = static_cast<int16_t>(2 * tipo);
            LiqTabla("HATIPO", ht);
        }
        for (int32_t hab : {101, 102, 103, 104, 105, 201}) {
            HD_RECORD hd{};
            hd.Numero = hab;
            hd.Tipo = hab / 100;
            LiqTabla("HABDEF", hd);
            HR_RECORD hr{};
            hr.HR_NUMERO = hab;
            hr.HR_TIPO = hab / 100;
            LiqTabla("HABRACK", hr);
        }
        for (int32_t n : {7, 8, 9, 10}) ASSERT_NE(Add(Client(n)), 0);
        LiqComision(10);
    }

    template <typename R> static void LiqTabla(const char* table, R rec)
    {
        rec.Estado = ' ';
        TSyncTable& t = SyncCatalog().Table(table);
        t.Rec<R>() = rec;
        ASSERT_EQ(t.Add(), 0) << table;
    }
    static void LiqComision(int32_t porcentaje)
    {
        TSyncTable& t = SyncCatalog().Table("MPLIQ");
        if (t.Find(1)) {
            t.Rec<MQ_RECORD>().Comision = porcentaje;
            ASSERT_EQ(t.Update(), 0);
            return;
        }
        LiqTabla("MPLIQ", MQ_RECORD{' ', 0, 1, porcentaje});
    }
    // An owner charge kind; an existing kind's amount is changed.
    static void LiqTipoCargo(int32_t numero, int32_t importe, int32_t tipoHabitacion = 0, const char* texto = "Limpieza")
    {
        TSyncTable& t = SyncCatalog().Table("MPCARGOS");
        if (t.Find(numero)) {
            t.Rec<QT_RECORD>().Importe = importe;
            ASSERT_EQ(t.Update(), 0);
            return;
        }
        QT_RECORD qt{};
        qt.Numero = numero;
        (void)qt.Descripcion.SetText(texto);
        qt.Importe = importe;
        qt.TipoHabitacion = tipoHabitacion;
        LiqTabla("MPCARGOS", qt);
    }
    static void LiqEnlace(int32_t propietario, int32_t apartamento, int32_t periodo = kLiqPeriodo)
    {
        ASSERT_NE(Add(OwnerLink(propietario, apartamento, periodo)), 0);
    }
    static void LiqCambiarEnlace(int32_t apartamento, int32_t propietario)
    {
        TDbIndex& ix = DbCatalog().Index("MPHDPE");
        ix.Clear();
        ix.Rec<MP_RECORD>().Apartamento = apartamento;
        ix.Rec<MP_RECORD>().Periodo = kLiqPeriodo;
        ASSERT_TRUE(ix.Find());
        ix.Rec<MP_RECORD>().Propietario = propietario;
        ASSERT_TRUE(ix.Update());
    }
    // A booking of two persons in the apartment from llegada to salida at `precio` a night.
    static int32_t LiqReserva(int32_t apartamento, uint16_t llegada, uint16_t salida, int32_t precio, int32_t cliente = 0,
                              uint32_t marcas = 0)
    {
        EG_RECORD h = Booking(0, llegada, salida);
        h.Cliente = cliente;
        h.Marcas = marcas;
        TRedodid r;
        r.LoadEgRecord(h);
        for (uint32_t d = llegada; d <= salida; ++d) {
            ED_RECORD e{};
            e.Fecha = static_cast<uint16_t>(d);
            e.Personas = 2;
            e.Conceptos[0] = ConceptSlot{1, 1, precio, 0, 0};
            EXPECT_TRUE(r.PutEdRecord(e.Fecha, e));
        }
        EXPECT_TRUE(r.SaveAndAssign({apartamento}, kHabAsignar));
        return r.GetLocalizador();
    }
    // A charge line entered by hand.
    static void LiqCargoManual(int32_t apartamento, int32_t tipo, int32_t importe, uint16_t fecha = Day(14, 4, 2026))
    {
        TDbIndex& ix = DbCatalog().Index("QCHDFE");
        ix.Clear();
        QC_RECORD& qc = ix.Rec<QC_RECORD>();
        qc.Estado = ' ';
        qc.Apartamento = apartamento;
        qc.Fecha = fecha;
        qc.TipoCargo = tipo;
        qc.Importe = importe;
        ASSERT_TRUE(ix.Add());
    }
    // A collection (positive) or payment on account.
    static void LiqCobro(int32_t propietario, uint16_t fecha, int32_t importe)
    {
        TDbIndex& ix = DbCatalog().Index("LPCLPR");
        ix.Clear();
        LP_RECORD& lp = ix.Rec<LP_RECORD>();
        lp.Estado = ' ';
        lp.Fecha = fecha;
        lp.Propietario = propietario;
        lp.Importe = importe;
        ASSERT_TRUE(ix.Add());
    }
    static int LiqGenerar(int32_t propietario = 0, int32_t periodo = kLiqPeriodo)
    {
        TGenLiquidacion g(periodo, 0, propietario);
        return g.Generar();
    }
    static QH_RECORD LiqLinea(int32_t apartamento, uint16_t fecha = Day(14, 4, 2026))
    {
        for (const QH_RECORD& qh : StoredInKeyOrder<QH_RECORD>("QHHDFE"))
            if (qh.Apartamento == apartamento && qh.Fecha == fecha) return qh;
        ADD_FAILURE() << "no line of apartment " << apartamento;
        return {};
    }
    static LQ_RECORD LiqDe(int32_t propietario, uint16_t fecha = Day(14, 4, 2026))
    {
        for (const LQ_RECORD& lq : StoredInKeyOrder<LQ_RECORD>("LQCLFE"))
            if (lq.Propietario == propietario && lq.Fecha == fecha) return lq;
        ADD_FAILURE() << "no settlement of owner " << propietario;
        return {};
    }
    // Every record of the settlement files, bytes and all, in key order.
    struct LiqFicheros {
        std::vector<LQ_RECORD> lq;
        std::vector<QH_RECORD> qh;
        std::vector<QC_RECORD> qc;
        std::vector<LP_RECORD> lp;
    };
    static LiqFicheros LiqLeer()
    {
        return {StoredInKeyOrder<LQ_RECORD>("LQCLFE"), StoredInKeyOrder<QH_RECORD>("QHHDFE"),
                StoredInKeyOrder<QC_RECORD>("QCHDFE"), StoredInKeyOrder<LP_RECORD>("LPCLPR")};
    }
    template <typename R> static bool LiqIguales(const std::vector<R>& a, const std::vector<R>& b)
    {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(R)) == 0);
    }
    static void LiqExpectIguales(const LiqFicheros& a, const LiqFicheros& b)
    {
        EXPECT_TRUE(LiqIguales(a.lq, b.lq)) << "LIQUIDA";
        EXPECT_TRUE(LiqIguales(a.qh, b.qh)) << "LIQHAB";
        EXPECT_TRUE(LiqIguales(a.qc, b.qc)) << "LIQCARGO";
        EXPECT_TRUE(LiqIguales(a.lp, b.lp)) << "LIQPAGO";
    }
    // A settlement's figures are the sums of its lines.
    static void LiqExpectSumas()
    {
        const auto lineas = StoredInKeyOrder<QH_RECORD>("QHCLFE");
        for (const LQ_RECORD& lq : StoredInKeyOrder<LQ_RECORD>("LQCLFE")) {
            int64_t c = 0, i = 0, t = 0;
            for (const QH_RECORD& qh : lineas)
                if (qh.Propietario == lq.Propietario && qh.Fecha == lq.Fecha) c += qh.Cargos, i += qh.Ingresos, t += qh.Total;
            EXPECT_EQ(c, +lq.Cargos) << "owner " << +lq.Propietario;
            EXPECT_EQ(i, +lq.Ingresos) << "owner " << +lq.Propietario;
            EXPECT_EQ(t, +lq.Total) << "owner " << +lq.Propietario;
        }
    }
};

TEST_F(GenLiquidacionTest, ALettingBookingAndAChargeKindGiveTheLineAndAPendingSettlement)
{
    LiqEnlace(7, 101);
    LiqTipoCargo(1, 300);
    const int32_t loc = LiqReserva(101, Day(3, 4, 2026), Day(8, 4, 2026), 200);
    ASSERT_NE(loc, 0);
    ASSERT_EQ(LiqGenerar(), 0);

    const QH_RECORD qh = LiqLinea(101);
    EXPECT_EQ(+qh.Propietario, 7);
    EXPECT_EQ(+qh.Cargos, 300);
    EXPECT_EQ(+qh.Ingresos, 1000);
    EXPECT_EQ(+qh.PorcentajeComision, 10);
    EXPECT_EQ(+qh.Comision, 100);
    EXPECT_EQ(+qh.Total, -600);
    const LQ_RECORD lq = LiqDe(7);
    EXPECT_EQ(+lq.Periodo, kLiqPeriodo);
    EXPECT_EQ(+lq.Cargos, 300);
    EXPECT_EQ(+lq.Ingresos, 1000);
    EXPECT_EQ(+lq.Total, -600);
    EXPECT_EQ(+lq.Cobrado, 0);
    EXPECT_EQ(+lq.Pendiente, 1);
    const auto qc = StoredInKeyOrder<QC_RECORD>("QCHDFE");
    ASSERT_EQ(qc.size(), 1u);
    EXPECT_EQ(+qc[0].TipoCargo, 1);
    EXPECT_EQ(+qc[0].Importe, 300);
    EXPECT_EQ(qc[0].Descripcion.Text(), "Limpieza");
    EXPECT_THAT(Messages(), testing::IsEmpty());

    const std::string log = FileText(DebugFile("DEBUG.FIL"));
    for (const std::string& linea :
         {std::string("CreateQh 101"), "Produccion " + std::to_string(loc) + " hab 101",
          std::string("Desde 03-04-26 hasta 08-04-26"), std::string("End Produccion 1000"),
          std::string("Cargos 300 abonos 1000 comision 100"), std::string("BAddRec 0"), std::string("End CreateQh")})
        EXPECT_THAT(log, HasSubstr(linea + "\r\n"));
}

// Income per apartment: bookings add up, a stay counts only on the period's days and in the
// apartment where it spent them, the owner's own stay and an owner's booking give nothing.
TEST_F(GenLiquidacionTest, TheIncomeCountsTheLettingBookingsOnThePeriodsDaysInTheApartment)
{
    LiqComision(0);
    for (int32_t hab : {101, 102, 103, 104, 105}) LiqEnlace(7, hab);
    LiqEnlace(7, 102, 8);
    LiqReserva(101, Day(2, 4, 2026), Day(4, 4, 2026), 200);
    LiqReserva(101, Day(6, 4, 2026), Day(9, 4, 2026), 300);
    LiqReserva(102, Day(30, 3, 2026), Day(3, 4, 2026), 100);       // nights of 1 and 2 April
    LiqReserva(102, Day(12, 4, 2026), Day(20, 4, 2026), 100);      // nights of 12 to 14 April, then 15 to 19
    LiqReserva(103, Day(2, 4, 2026), Day(5, 4, 2026), 500, 7);     // the owner's own stay
    LiqReserva(104, Day(2, 4, 2026), Day(5, 4, 2026), 500, 0, 4);  // an owner's booking
    // A booking moved from 105 to 104 for its last two nights.
    const int32_t movida = LiqReserva(105, Day(6, 4, 2026), Day(11, 4, 2026), 1000);
    {
        TRedodid r;
        ASSERT_EQ(r.LoadByLocalizador(movida), 0);
        r.WaitEdThread();
        for (uint32_t d = Day(9, 4, 2026); d <= Day(10, 4, 2026); ++d) {
            ASSERT_TRUE(r.HabAssign(105, kHabQuitar, static_cast<uint16_t>(d)));
            ASSERT_TRUE(r.HabAssign(104, kHabAsignar, static_cast<uint16_t>(d)));
        }
    }
    ASSERT_EQ(LiqGenerar(), 0);
    struct Caso {
        int32_t hab, ingresos;
    };
    for (const Caso& c :
         {Caso{101, 2 * 200 + 3 * 300}, Caso{102, 2 * 100 + 3 * 100}, Caso{103, 0}, Caso{104, 2 * 1000}, Caso{105, 3 * 1000}}) {
        SCOPED_TRACE(c.hab);
        const auto lineas = StoredInKeyOrder<QH_RECORD>("QHHDFE");
        const bool hay = std::any_of(lineas.begin(), lineas.end(), [&](const QH_RECORD& q) { return q.Apartamento == c.hab; });
        if (c.ingresos == 0) {
            EXPECT_FALSE(hay);  // neither charges nor income: no line
            continue;
        }
        EXPECT_EQ(+LiqLinea(c.hab).Ingresos, c.ingresos);
    }
    EXPECT_EQ(+LiqDe(7).Ingresos, 1300 + 500 + 2000 + 3000);
    LiqExpectSumas();

    ASSERT_EQ(LiqGenerar(0, 8), 0);
    EXPECT_EQ(+LiqLinea(102, Day(30, 4, 2026)).Ingresos, 5 * 100);
    EXPECT_EQ(+LiqDe(7, Day(30, 4, 2026)).Ingresos, 5 * 100);
}

// Commission to the nearest unit, halves away from zero, the product beyond 32 bits.
TEST_F(GenLiquidacionTest, TheCommissionRoundsHalvesAwayFromZeroAndTakesLargeIncomes)
{
    struct Caso {
        int32_t hab, precio, ingresos, comision;
    };
    const Caso casos[] = {{101, 5, 25, 3}, {102, -5, -25, -3}, {103, 60000000, 300000000, 30000000}};
    for (const Caso& c : casos) {
        LiqEnlace(7, c.hab);
        LiqReserva(c.hab, Day(2, 4, 2026), Day(7, 4, 2026), c.precio);
    }
    ASSERT_EQ(LiqGenerar(), 0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.hab);
        const QH_RECORD qh = LiqLinea(c.hab);
        EXPECT_EQ(+qh.Ingresos, c.ingresos);
        EXPECT_EQ(+qh.Comision, c.comision);
        EXPECT_EQ(+qh.Total, c.comision - c.ingresos);
    }
}

// Kinds for another room type or without an amount write no line; a hand-entered line counts; a
// kind's new amount rewrites its line and the totals.
TEST_F(GenLiquidacionTest, ChargeKindsWriteTheirLinesAndHandEnteredLinesCount)
{
    LiqComision(0);
    LiqEnlace(7, 101);
    LiqEnlace(8, 201);
    LiqTipoCargo(1, 300);
    LiqTipoCargo(2, 50, 2, "Jardín");
    LiqTipoCargo(3, 0, 0, "Reparaciones");
    LiqCargoManual(101, 3, 75);
    ASSERT_EQ(LiqGenerar(), 0);
    std::vector<std::tuple<int32_t, int32_t, int32_t>> lineas;
    for (const QC_RECORD& qc : StoredInKeyOrder<QC_RECORD>("QCHDFE"))
        lineas.emplace_back(+qc.Apartamento, +qc.TipoCargo, +qc.Importe);
    EXPECT_THAT(lineas, ElementsAre(std::make_tuple(101, 1, 300), std::make_tuple(101, 3, 75), std::make_tuple(201, 1, 300),
                                    std::make_tuple(201, 2, 50)));
    EXPECT_EQ(+LiqLinea(101).Cargos, 375);
    EXPECT_EQ(+LiqLinea(201).Cargos, 350);
    EXPECT_EQ(+LiqDe(8).Total, 350);

    LiqTipoCargo(1, 120);
    ASSERT_EQ(LiqGenerar(), 0);
    EXPECT_EQ(+LiqLinea(101).Cargos, 195);
    EXPECT_EQ(+LiqDe(7).Total, 195);
    EXPECT_EQ(+LiqDe(8).Total, 170);
    EXPECT_EQ(StoredInKeyOrder<QC_RECORD>("QCHDFE").size(), 4u);
}

// Unassigned collections and payments, oldest first, while the settlement is pending; one worth
// more than the rest is split into the assigned part and an unassigned remainder.
TEST_F(GenLiquidacionTest, CollectionsAreAssignedOldestFirstAndSplitAtTheRest)
{
    LiqComision(0);
    struct Caso {
        const char* nombre;
        int32_t propietario, total;
        std::vector<std::pair<int, int32_t>> cobros;  // day of March, amount
        std::vector<int32_t> asignados, libres;       // amounts after the run, in date order
        int32_t cobrado;
        uint8_t pendiente;
    };
    const Caso casos[] = {
        {"more than the total", 7, 300, {{5, 500}}, {300}, {200}, 300, 0},
        {"less than the total", 8, 300, {{5, 100}, {6, 150}}, {100, 150}, {}, 250, 1},
        {"a payment", 9, -400, {{5, -600}}, {-400}, {-200}, -400, 0},
        {"oldest first", 10, 300, {{9, 200}, {4, 250}}, {250, 50}, {150}, 300, 0},
    };
    for (const Caso& c : casos) {
        const int32_t hab = 100 + c.propietario - 6;
        LiqEnlace(c.propietario, hab);
        LiqCargoManual(hab, 9, c.total);
        for (const auto& [dia, importe] : c.cobros) LiqCobro(c.propietario, Day(dia, 3, 2026), importe);
    }
    ASSERT_EQ(LiqGenerar(), 0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const LQ_RECORD lq = LiqDe(c.propietario);
        EXPECT_EQ(+lq.Total, c.total);
        EXPECT_EQ(+lq.Cobrado, c.cobrado);
        EXPECT_EQ(+lq.Pendiente, c.pendiente);
        std::vector<int32_t> asignados, libres;
        for (const LP_RECORD& lp : StoredInKeyOrder<LP_RECORD>("LPCLFE")) {
            if (lp.Propietario != c.propietario) continue;
            if (lp.FechaLiquidacion == 0) {
                EXPECT_EQ(+lp.Periodo, 0);
                libres.push_back(+lp.Importe);
            } else {
                EXPECT_EQ(+lp.FechaLiquidacion, Day(14, 4, 2026));
                EXPECT_EQ(+lp.Periodo, kLiqPeriodo);
                asignados.push_back(+lp.Importe);
            }
        }
        EXPECT_EQ(asignados, c.asignados);
        EXPECT_EQ(libres, c.libres);
    }
}

// A second run finds everything as the first left it: nothing is rewritten.
TEST_F(GenLiquidacionTest, RunningAPeriodAgainRewritesNothing)
{
    LiqEnlace(7, 101);
    LiqEnlace(8, 102);
    LiqTipoCargo(1, 300);
    LiqReserva(101, Day(3, 4, 2026), Day(8, 4, 2026), 200);
    LiqReserva(102, Day(1, 4, 2026), Day(3, 4, 2026), 900);
    LiqCobro(7, Day(5, 3, 2026), 100);
    LiqCobro(8, Day(5, 3, 2026), -5000);
    ASSERT_EQ(LiqGenerar(), 0);
    const LiqFicheros antes = LiqLeer();
    SetTime(11, 0);  // a rewrite would carry a later stamp
    EngineCounts().Reset();
    ASSERT_EQ(LiqGenerar(), 0);
    LiqExpectIguales(antes, LiqLeer());
    EXPECT_THAT(EngineCounts().Writes("LIQUIDA"), testing::IsEmpty());
    EXPECT_THAT(EngineCounts().Writes(), testing::IsEmpty());
}

// A one-owner run leaves the other owners' settlements alone; after an apartment's owner changed,
// every kind of run credits it to the new owner only.
TEST_F(GenLiquidacionTest, OneOwnerRunsAndAChangedOwnerKeepEachSettlementToItsOwnLines)
{
    LiqComision(0);
    LiqEnlace(7, 101);
    LiqEnlace(7, 102);
    LiqEnlace(8, 103);
    LiqReserva(101, Day(3, 4, 2026), Day(5, 4, 2026), 100);
    LiqReserva(102, Day(3, 4, 2026), Day(5, 4, 2026), 1000);
    LiqReserva(103, Day(3, 4, 2026), Day(5, 4, 2026), 10);
    ASSERT_EQ(LiqGenerar(), 0);
    const LQ_RECORD de8 = LiqDe(8);
    LiqTipoCargo(1, 7);
    ASSERT_EQ(LiqGenerar(7), 0);
    EXPECT_EQ(+LiqDe(7).Cargos, 14);
    const LQ_RECORD ahora8 = LiqDe(8);
    EXPECT_EQ(std::memcmp(&de8, &ahora8, sizeof de8), 0);
    LiqTipoCargo(1, 0);

    struct Caso {
        const char* nombre;
        int32_t propietario;  // of the run
    };
    for (const Caso& c : {Caso{"all owners", 0}, Caso{"the new owner", 8}, Caso{"the former owner", 7}}) {
        SCOPED_TRACE(c.nombre);
        LiqCambiarEnlace(102, 7);
        ASSERT_EQ(LiqGenerar(), 0);
        ASSERT_EQ(+LiqDe(7).Ingresos, 2200);
        LiqCambiarEnlace(102, 8);
        ASSERT_EQ(LiqGenerar(c.propietario), 0);
        EXPECT_EQ(+LiqLinea(102).Propietario, 8);
        EXPECT_EQ(+LiqDe(7).Ingresos, 200);
        EXPECT_EQ(+LiqDe(8).Ingresos, 2020);
        LiqExpectSumas();
    }
    // An apartment whose link is gone keeps its line in its owner's settlement, recomputed.
    TDbIndex& ix = DbCatalog().Index("MPHDPE");
    ix.Clear();
    ix.Rec<MP_RECORD>().Apartamento = 101;
    ix.Rec<MP_RECORD>().Periodo = kLiqPeriodo;
    ASSERT_TRUE(ix.Find());
    ASSERT_TRUE(ix.Delete());
    LiqTipoCargo(2, 40);
    ASSERT_EQ(LiqGenerar(7), 0);
    EXPECT_EQ(+LiqLinea(101).Cargos, 47);  // the kind of amount 0 keeps its earlier line
    EXPECT_EQ(+LiqDe(7).Cargos, 47);
    EXPECT_EQ(+LiqDe(7).Ingresos, 200);
    LiqExpectSumas();
}

// Every write of a run made to fail in turn: the files stay as before the run, one message.
TEST_F(GenLiquidacionTest, AFailingWriteLeavesEverythingAsBeforeTheRun)
{
    LiqEnlace(7, 101);
    LiqEnlace(8, 102);
    LiqTipoCargo(1, 300);
    LiqReserva(101, Day(3, 4, 2026), Day(8, 4, 2026), 200);
    LiqCobro(7, Day(5, 3, 2026), -1000);  // split: -600 assigned, -400 left
    LiqCobro(8, Day(5, 3, 2026), 50);
    const LiqFicheros antes = LiqLeer();
    int fallos = 0;
    for (int n = 1; n < 40; ++n) {
        SCOPED_TRACE(n);
        ClearMessages();
        FailNthWrite(n);
        const int rc = LiqGenerar();
        FailNthWrite(0);
        if (rc == 0) break;
        ++fallos;
        LiqExpectIguales(antes, LiqLeer());
        EXPECT_THAT(Messages(), ElementsAre("No se han podido generar las liquidaciones del periodo 7/2026 (error " +
                                            std::to_string(rc) + "); no se ha grabado nada"));
    }
    EXPECT_EQ(fallos, 10);  // 2 charge lines, 2 apartment lines, 2 settlements, the split's 2 writes, 1 assignment, the commit
    const auto lp = StoredInKeyOrder<LP_RECORD>("LPCLFE");
    int64_t suma7 = 0;
    for (const LP_RECORD& r : lp)
        if (r.Propietario == 7) suma7 += r.Importe;
    EXPECT_EQ(suma7, -1000);
    EXPECT_EQ(+LiqDe(7).Cobrado, -600);
}

// A read of the income that fails (the apartment's occupancy, a booking's header or its production)
// is not income 0: the run fails, nothing written, one message.
TEST_F(GenLiquidacionTest, AFailedReadOfTheIncomeFailsTheRun)
{
    LiqEnlace(7, 101);
    LiqTipoCargo(1, 300);
    LiqReserva(101, Day(3, 4, 2026), Day(8, 4, 2026), 200);
    const LiqFicheros antes = LiqLeer();
    struct Caso {
        const char* file;
        int nth;
    };
    for (const Caso c : {Caso{"HABOCU", 1}, Caso{"ENGRUPO", 1}, Caso{"ENGRUPO", 2}, Caso{"EXTRAS", 1}}) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.nth));
        ClearMessages();
        FailNthRead(c.nth, c.file);
        const int rc = LiqGenerar();
        FailNthRead(0);
        EXPECT_EQ(rc, recordstore::kWriteFailed);
        LiqExpectIguales(antes, LiqLeer());
        EXPECT_THAT(Messages(), ElementsAre("No se han podido generar las liquidaciones del periodo 7/2026 (error 9020); "
                                            "no se ha grabado nada"));
    }
    ASSERT_EQ(LiqGenerar(), 0);
    EXPECT_GT(+LiqLinea(101).Ingresos, 0);
}

// The sweep: every read and every write of a run failing in turn ends failed with the files as
// before or done as undisturbed.
TEST_F(GenLiquidacionTest, EveryReadAndWriteFailingInTurnFailsTheRunOrLeavesItsWholeResult)
{
    LiqEnlace(7, 101);
    LiqEnlace(8, 102);
    LiqTipoCargo(1, 300);
    LiqReserva(101, Day(3, 4, 2026), Day(8, 4, 2026), 200);
    LiqCobro(7, Day(5, 3, 2026), -1000);
    LiqCobro(8, Day(5, 3, 2026), 50);
    FaultSweepCounts counts;
    SweepFaults({.run = [] { return LiqGenerar() == 0; }}, &counts);
    EXPECT_GT(counts.reads, 10);
    EXPECT_GT(counts.writes, 5);
}

// Two runs of one period at once, one at the second workstation: the lock keeps them apart.
class GenLiquidacionDosPuestosTest : public GenLiquidacionTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    GenLiquidacionDosPuestosTest() : GenLiquidacionTest(GetParam()) {}
};

TEST_P(GenLiquidacionDosPuestosTest, TwoWorkstationsGeneratingAtOnceLeaveOneRecordPerKey)
{
    for (int32_t hab : {101, 102, 103}) LiqEnlace(7 + (hab % 2), hab);
    LiqTipoCargo(1, 300);
    LiqReserva(101, Day(3, 4, 2026), Day(8, 4, 2026), 200);
    LiqReserva(102, Day(3, 4, 2026), Day(8, 4, 2026), 200);
    // The second workstation's run, inside its group at its first apartment, lets this run come
    // as far as it can (up to its own first apartment, or waiting for the lock) before going on.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        std::atomic<bool> dentro{false}, aqui{false};
        int rcOtro = -1;
        std::thread otro([&] {
            TWorkerConnection conexion(SecondWorkstationPtr());
            TGenLiquidacion g(kLiqPeriodo, 0, 0);
            g.OnProgreso = [&](int posicion, int) {
                if (posicion != 1) return;
                dentro = true;
                for (int i = 0; i < 100 && !aqui; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            };
            rcOtro = g.Generar();
        });
        while (!dentro) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        TGenLiquidacion g(kLiqPeriodo, 0, 0);
        g.OnProgreso = [&](int posicion, int) {
            if (posicion != 1) return;
            aqui = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the other run's rows come first
        };
        const int rc = g.Generar();
        otro.join();
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(rcOtro, 0);
    }
    EXPECT_EQ(StoredInKeyOrder<LQ_RECORD>("LQCLFE").size(), 2u);
    EXPECT_EQ(StoredInKeyOrder<QH_RECORD>("QHHDFE").size(), 3u);
    EXPECT_EQ(StoredInKeyOrder<QC_RECORD>("QCHDFE").size(), 3u);
    LiqExpectSumas();
}

INSTANTIATE_TEST_SUITE_P(Stores, GenLiquidacionDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace
