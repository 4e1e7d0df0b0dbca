// Collections, payments and charges entered by hand on the embedded database: each carries through
// to its settlement (and a charge to its apartment line) in one operation, or writes nothing.
#include "frontoffice/apartments/liqentrada.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/liqcargo.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/countingengine.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/resultcodes.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr int32_t kEntPropietario = 7;
constexpr int32_t kEntApartamento = 101;
constexpr int32_t kEntPeriodo = 7;

// Byte for byte the same record.
template <typename R> bool EntMismo(const R& a, const R& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Owner 7's settlement of period 7 of 2026 (14 April): one apartment line of 101 with the charges
// "Limpieza" (kind 1, 100) and "Luz" (kind 2, 1400); income 1000, commission 100, total 600.
class LiqEntradaTest : public FrontOfficeTest {
protected:
    explicit LiqEntradaTest(Store store = Store::Embedded) : FrontOfficeTest(Opener::Kit, store) {}

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        if (IsSkipped()) return;  // no PostgreSQL cluster here
        SetToday(Day(1, 5, 2026));
        SetTime(9, 30);
        fecha_ = Day(14, 4, 2026);
        EntCargo(1, 100, "Limpieza");
        EntCargo(2, 1400, "Luz");
        QH_RECORD qh{};
        qh.Estado = ' ';
        qh.Fecha = fecha_;
        qh.Apartamento = kEntApartamento;
        qh.Propietario = kEntPropietario;
        qh.Cargos = 1500;
        qh.Ingresos = 1000;
        qh.PorcentajeComision = 10;
        qh.Comision = 100;
        qh.Total = 600;
        EntAdd("QHHDFE", qh);
        EntLiquidacion(600);
    }

    template <typename R> static int32_t EntAdd(const char* index, const R& rec)
    {
        TDbIndex& ix = DbCatalog().Index(index);
        ix.Clear();
        ix.Rec<R>() = rec;
        EXPECT_TRUE(ix.Add()) << index;
        return ix.RecNo;
    }
    void EntCargo(int32_t tipo, int32_t importe, const char* texto) const
    {
        QC_RECORD qc{};
        qc.Estado = ' ';
        qc.Fecha = fecha_;
        qc.Apartamento = kEntApartamento;
        qc.TipoCargo = tipo;
        qc.Importe = importe;
        (void)qc.Descripcion.SetText(texto);
        EntAdd("QCHDFE", qc);
    }
    // The settlement with its total (charges and income as the line's), nothing collected yet.
    void EntLiquidacion(int32_t total) const
    {
        TDbIndex& ix = DbCatalog().Index("LQCLFE");
        ix.Clear();
        ix.Rec<LQ_RECORD>().Propietario = kEntPropietario;
        ix.Rec<LQ_RECORD>().Fecha = fecha_;
        const bool hay = ix.Find();
        LQ_RECORD& lq = ix.Rec<LQ_RECORD>();
        lq.Estado = ' ';
        lq.Periodo = kEntPeriodo;
        lq.Cargos = 1500;
        lq.Ingresos = 1000;
        lq.Total = total;
        lq.Pendiente = lq.Cobrado != total ? 1 : 0;
        EXPECT_TRUE(hay ? ix.Update() : ix.Add());
    }
    template <typename R> static bool EntLeer(const char* index, R& rec)
    {
        OwnCursor ix(index);
        ix->Clear();
        ix->Rec<R>() = rec;
        if (!ix->Find()) return false;
        rec = ix->Rec<R>();
        return true;
    }
    LQ_RECORD EntLq() const
    {
        LQ_RECORD lq{};
        lq.Propietario = kEntPropietario;
        lq.Fecha = fecha_;
        EXPECT_TRUE(EntLeer("LQCLFE", lq));
        return lq;
    }
    QH_RECORD EntQh() const
    {
        QH_RECORD qh{};
        qh.Apartamento = kEntApartamento;
        qh.Fecha = fecha_;
        EXPECT_TRUE(EntLeer("QHHDFE", qh));
        return qh;
    }
    // The charge of the kind, or a zero record when there is none.
    QC_RECORD EntQc(int32_t tipo) const
    {
        QC_RECORD qc{};
        qc.Apartamento = kEntApartamento;
        qc.Fecha = fecha_;
        qc.TipoCargo = tipo;
        return EntLeer("QCHDFE", qc) ? qc : QC_RECORD{};
    }
    // A collection or payment prepared as the settlement's list prepares a new one.
    LP_RECORD EntNuevoPago(int32_t importe, uint16_t fecha) const
    {
        LP_RECORD lp{};
        lp.Estado = ' ';
        lp.Fecha = fecha;
        lp.Propietario = kEntPropietario;
        lp.FechaLiquidacion = fecha_;
        lp.Periodo = kEntPeriodo;
        lp.Importe = importe;
        return lp;
    }
    // Saves `nuevo` over `viejo` (stamp 0: new) from the settlement as shown.
    static int EntPagar(const LP_RECORD& viejo, LP_RECORD& nuevo, LQ_RECORD& lq, int32_t& recno)
    {
        TUpdateLp u;
        u.Old = viejo;
        u.New = nuevo;
        u.RecNo = recno;
        u.Liquidacion = lq;
        const int rc = u.Save();
        nuevo = u.New;
        lq = u.Liquidacion;
        recno = u.RecNo;
        return rc;
    }
    static std::vector<LP_RECORD> EntPagos() { return StoredInKeyOrder<LP_RECORD>("LPCLPR"); }

    uint16_t fecha_ = 0;
};

TEST_F(LiqEntradaTest, CollectionsOfASettlementAddUpAndAZeroAmountDeletesOne)
{
    LQ_RECORD lq = EntLq();
    // The pending amount proposed by the list, saved unchanged.
    const LP_RECORD nuevo = EntNuevoPago(600, Day(20, 4, 2026));
    LP_RECORD primero = nuevo;
    int32_t recno1 = 0;
    ASSERT_EQ(EntPagar(nuevo, primero, lq, recno1), 0);
    EXPECT_NE(+primero.Sello, 0.0);
    EXPECT_EQ(+primero.FechaLiquidacion, uint32_t{fecha_});
    EXPECT_EQ(+primero.Periodo, kEntPeriodo);
    EXPECT_EQ(+lq.Cobrado, 600);
    EXPECT_EQ(+lq.Pendiente, 0);
    EXPECT_TRUE(EntMismo(lq, EntLq())) << "the updater hands back the stored settlement";

    // A second record of the same settlement on another date: both count.
    const LP_RECORD otro = EntNuevoPago(150, Day(2, 5, 2026));
    LP_RECORD segundo = otro;
    int32_t recno2 = 0;
    ASSERT_EQ(EntPagar(otro, segundo, lq, recno2), 0);
    EXPECT_EQ(+EntLq().Cobrado, 750);
    EXPECT_EQ(+EntLq().Pendiente, 1);

    // The first one's amount set to 0: deleted, its amount leaves the collected total.
    LP_RECORD borrado = primero;
    borrado.Importe = 0;
    ASSERT_EQ(EntPagar(primero, borrado, lq, recno1), 0);
    ASSERT_EQ(EntPagos().size(), 1u);
    EXPECT_EQ(+EntPagos()[0].Importe, 150);
    EXPECT_EQ(+EntLq().Cobrado, 150);
    EXPECT_EQ(+lq.Cobrado, 150);

    // A new record of amount 0 writes nothing.
    EngineCounts().Reset();
    LP_RECORD cero = EntNuevoPago(0, Day(3, 5, 2026));
    int32_t recno0 = 0;
    EXPECT_EQ(EntPagar(EntNuevoPago(0, Day(3, 5, 2026)), cero, lq, recno0), 0);
    EXPECT_THAT(EngineCounts().Writes(), IsEmpty());
}

TEST_F(LiqEntradaTest, ARecordOnAccountTouchesNoSettlementAndANegativePaymentSettlesANegativeTotal)
{
    const LQ_RECORD antes = EntLq();
    LQ_RECORD lq{};  // kind 'P': no settlement given
    LP_RECORD cuenta = EntNuevoPago(300, Day(20, 4, 2026));
    cuenta.FechaLiquidacion = 0;
    cuenta.Periodo = 0;
    const LP_RECORD mostrado = cuenta;
    int32_t recno = 0;
    EngineCounts().Reset();
    ASSERT_EQ(EntPagar(mostrado, cuenta, lq, recno), 0);
    EXPECT_THAT(EngineCounts().Writes("LIQUIDA"), IsEmpty());
    EXPECT_EQ(EngineCounts().Writes().size(), 1u);
    EXPECT_TRUE(EntMismo(antes, EntLq()));
    EXPECT_EQ(+cuenta.FechaLiquidacion, 0u);
    EXPECT_EQ(+cuenta.Periodo, 0);

    // Owed to the owner: a payment of the whole amount clears the flag.
    EntLiquidacion(-600);
    lq = EntLq();
    ASSERT_EQ(+lq.Pendiente, 1);
    LP_RECORD pago = EntNuevoPago(-600, Day(21, 4, 2026));
    ASSERT_EQ(EntPagar(EntNuevoPago(-600, Day(21, 4, 2026)), pago, lq, recno = 0), 0);
    EXPECT_EQ(+EntLq().Cobrado, -600);
    EXPECT_EQ(+EntLq().Pendiente, 0);
}

TEST_F(LiqEntradaTest, ASettlementWhoseRecomputedValuesAreStoredIsNotRewritten)
{
    const LQ_RECORD lq = EntLq();
    EngineCounts().Reset();
    TUpdateLq u;
    u.Old = u.New = lq;
    ASSERT_EQ(u.Save(), 0);
    EXPECT_THAT(EngineCounts().Writes("LIQUIDA"), IsEmpty());
    EXPECT_EQ(+u.New.Sello, +lq.Sello);
    EXPECT_TRUE(EntMismo(lq, EntLq()));
}

// One charge saved from the charge form: what is stored and what reaches the line and settlement.
struct EntCargoCaso {
    const char* what;
    int32_t tipoMostrado;  // 0: a new charge
    int32_t tipo;          // the kind chosen
    int32_t importe;
    bool escrito;        // the charge was written
    int32_t diferencia;  // added to the line's and the settlement's charges and totals
    const char* descripcion;
};

class LiqEntradaCargoTest : public LiqEntradaTest, public ::testing::WithParamInterface<EntCargoCaso> {};

TEST_P(LiqEntradaCargoTest, AChargeCarriesItsChangeToTheLineAndTheSettlement)
{
    const EntCargoCaso& c = GetParam();
    const QH_RECORD qh = EntQh();
    const LQ_RECORD lq = EntLq();
    TUpdateQc u;
    if (c.tipoMostrado != 0) {
        u.Old = EntQc(c.tipoMostrado);
    } else {
        u.Old.Fecha = fecha_;
        u.Old.Apartamento = kEntApartamento;
    }
    u.New = u.Old;
    u.New.Estado = ' ';
    u.New.TipoCargo = c.tipo;
    u.New.Importe = c.importe;
    if (u.New.Descripcion.Chars[0] == '\0') (void)u.New.Descripcion.SetText("Agua");
    u.LiqHab = qh;
    u.Liquidacion = lq;
    EngineCounts().Reset();
    ASSERT_EQ(u.Save(), 0);
    const QC_RECORD qc = EntQc(c.tipo);
    EXPECT_EQ(qc.Sello != 0, c.escrito);
    if (c.escrito) {
        EXPECT_EQ(+qc.Importe, c.importe);
        EXPECT_STREQ(qc.Descripcion.Chars, c.descripcion);
        EXPECT_TRUE(EntMismo(qc, u.New));
    }
    if (c.tipoMostrado != 0 && c.tipoMostrado != c.tipo) { EXPECT_EQ(+EntQc(c.tipoMostrado).Sello, 0.0); }
    const QH_RECORD qh2 = EntQh();
    const LQ_RECORD lq2 = EntLq();
    EXPECT_EQ(qh2.Cargos - qh.Cargos, c.diferencia);
    EXPECT_EQ(qh2.Total - qh.Total, c.diferencia);
    EXPECT_EQ(+qh2.Ingresos, +qh.Ingresos);
    EXPECT_EQ(lq2.Cargos - lq.Cargos, c.diferencia);
    EXPECT_EQ(lq2.Total - lq.Total, c.diferencia);
    EXPECT_EQ(+lq2.Ingresos, +lq.Ingresos);
    EXPECT_EQ(+lq2.Pendiente, lq2.Total != lq2.Cobrado ? 1 : 0);
    if (c.diferencia == 0) {
        EXPECT_THAT(EngineCounts().Writes("LIQHAB"), IsEmpty());
        EXPECT_THAT(EngineCounts().Writes("LIQUIDA"), IsEmpty());
    } else {
        EXPECT_TRUE(EntMismo(qh2, u.LiqHab));
        EXPECT_TRUE(EntMismo(lq2, u.Liquidacion));
    }
    EXPECT_EQ(EngineCounts().Writes().size(), (c.escrito ? 1u : 0u) + (c.diferencia != 0 ? 2u : 0u));
}

INSTANTIATE_TEST_SUITE_P(Casos, LiqEntradaCargoTest,
                         ::testing::Values(EntCargoCaso{"changed100to150", 1, 1, 150, true, 50, "Limpieza"},
                                           EntCargoCaso{"new80", 0, 3, 80, true, 80, "Agua"},
                                           EntCargoCaso{"otherKindSameAmount", 1, 3, 100, true, 0, "Limpieza"},
                                           EntCargoCaso{"existingTo0", 1, 1, 0, true, -100, "Limpieza"},
                                           EntCargoCaso{"new0", 0, 3, 0, false, 0, ""},
                                           EntCargoCaso{"noKind", 0, 0, 80, false, 0, ""}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(LiqEntradaTest, DeletingAChargeTakesItsAmountOffTheLineAndTheSettlement)
{
    EntCargo(3, 80, "Agua");
    QH_RECORD qh = EntQh();
    qh.Cargos = 1580;
    qh.Total = 680;
    {
        TDbIndex& ix = DbCatalog().Index("QHHDFE");
        ix.Clear();
        ix.Rec<QH_RECORD>() = qh;
        ASSERT_TRUE(ix.Find());
        ix.Rec<QH_RECORD>() = qh;
        ASSERT_TRUE(ix.Update());
    }
    TUpdateQc u;
    u.Old = u.New = EntQc(3);
    ASSERT_EQ(u.Delete(), 0);  // line and settlement read by the updater
    EXPECT_EQ(+EntQc(3).Sello, 0.0);
    EXPECT_EQ(+EntQh().Cargos, 1500);
    EXPECT_EQ(+EntQh().Total, 600);
    EXPECT_EQ(+EntLq().Cargos, 1420);
    EXPECT_EQ(+EntLq().Total, 520);
    EXPECT_EQ(+EntLq().Ingresos, 1000);
}

// A failure anywhere in a chain: nothing written, the message shown, the stored records handed back.
// The failures and the second workstation on the embedded database and on PostgreSQL, where the
// two workstations' groups run at once.
class LiqEntradaDosPuestosTest : public LiqEntradaTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    LiqEntradaDosPuestosTest() : LiqEntradaTest(GetParam()) {}
};

TEST_P(LiqEntradaDosPuestosTest, AFailingWriteOrASettlementChangedAtTheSecondWorkstationWritesNothing)
{
    // A collection already stored, so that its change rewrites record and settlement.
    LQ_RECORD lq = EntLq();
    LP_RECORD pago = EntNuevoPago(200, Day(20, 4, 2026));
    int32_t recno = 0;
    ASSERT_EQ(EntPagar(EntNuevoPago(200, Day(20, 4, 2026)), pago, lq, recno), 0);
    const QC_RECORD qc = EntQc(1);
    const QH_RECORD qh = EntQh();
    auto iguales = [&](const LQ_RECORD& liq) {
        EXPECT_TRUE(EntMismo(qc, EntQc(1)));
        EXPECT_TRUE(EntMismo(qh, EntQh()));
        EXPECT_TRUE(EntMismo(liq, EntLq()));
        ASSERT_EQ(EntPagos().size(), 1u);
        EXPECT_TRUE(EntMismo(pago, EntPagos()[0]));
    };
    auto cargo = [&](const LQ_RECORD& liq, int& rc) {
        TUpdateQc u;
        u.Old = qc;
        u.New = qc;
        u.New.Importe = 150;
        u.LiqHab = qh;
        u.Liquidacion = liq;
        rc = u.Save();
        return u;
    };
    auto cobro = [&](const LQ_RECORD& liq, int& rc) {
        TUpdateLp u;
        u.Old = pago;
        u.New = pago;
        u.New.Importe = 400;
        u.RecNo = recno;
        u.Liquidacion = liq;
        rc = u.Save();
        return u;
    };
    // Each write of a chain failed in turn; the chain's writes and its commit.
    auto cadaEscritura = [&](int escrituras, const auto& guardar, const auto& guardado) {
        for (int n = 1; n <= escrituras; ++n) {
            SCOPED_TRACE(n);
            ClearMessages();
            FailNthWrite(n);
            int rc = 0;
            const auto u = guardar(lq, rc);
            FailNthWrite(0);
            EXPECT_NE(rc, 0);
            iguales(lq);
            EXPECT_EQ(Messages().size(), 1u);
            EXPECT_TRUE(EntMismo(u.Liquidacion, lq));
            EXPECT_TRUE(EntMismo(u.New, guardado));
        }
    };
    cadaEscritura(4, cargo, qc);    // the charge, its line, the settlement, the commit
    cadaEscritura(3, cobro, pago);  // the collection, the settlement, the commit

    // The settlement changed at the second workstation after this one read it.
    std::thread otro([&, second = SecondWorkstationPtr()] {
        TWorkerConnection conexion(second);
        OwnCursor ix("LQCLFE");
        ix->Clear();
        ix->Rec<LQ_RECORD>() = lq;
        ASSERT_TRUE(ix->Find());
        ix->Rec<LQ_RECORD>().Reservado15[0] = 1;
        EXPECT_TRUE(ix->Update());
    });
    otro.join();
    const LQ_RECORD alla = EntLq();
    ASSERT_NE(+alla.Sello, +lq.Sello);
    ClearMessages();
    int rc = 0;
    const TUpdateQc uc = cargo(lq, rc);
    EXPECT_EQ(rc, recordstore::kChanged);
    iguales(alla);
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("Los datos han sido modificado en otro puesto")));
    EXPECT_TRUE(EntMismo(uc.Liquidacion, alla)) << "the stored settlement is handed back";
    EXPECT_TRUE(EntMismo(uc.LiqHab, qh));
    ClearMessages();
    const TUpdateLp up = cobro(lq, rc);
    EXPECT_EQ(rc, recordstore::kChanged);
    iguales(alla);
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("Los datos han sido modificado en otro puesto")));
    EXPECT_TRUE(EntMismo(up.Liquidacion, alla));
    EXPECT_TRUE(EntMismo(up.New, pago));
}

// The second workstation holds the settlement lock and changes the settlement meanwhile: a
// collection saved here waits for the lock, reads the settlement after it and counts on it.
TEST_P(LiqEntradaDosPuestosTest, ACollectionWaitsForTheSettlementLockHeldAtTheSecondWorkstation)
{
    using Reloj = std::chrono::steady_clock;
    std::atomic<bool> tomado{false};
    Reloj::time_point soltado{};
    std::thread otro([&] {
        TWorkerConnection conexion(SecondWorkstationPtr());
        FileLock lock("LIQUIDA");
        ASSERT_TRUE(lock.Locked());
        tomado = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        OwnCursor ix("LQCLFE");
        ix->Clear();
        ix->Rec<LQ_RECORD>() = EntLq();
        ASSERT_TRUE(ix->Find());
        ix->Rec<LQ_RECORD>().Reservado15[0] = 1;
        EXPECT_TRUE(ix->Update());
        soltado = Reloj::now();
    });
    while (!tomado) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    TUpdateLp u;
    u.New = EntNuevoPago(250, Day(20, 4, 2026));
    u.Old = u.New;
    const int rc = u.Save();  // the settlement read inside the operation (stamp 0)
    const Reloj::time_point guardado = Reloj::now();
    otro.join();
    EXPECT_EQ(rc, 0);
    EXPECT_GE(guardado, soltado) << "the save did not wait for the lock";
    const LQ_RECORD lq = EntLq();
    EXPECT_EQ(+lq.Cobrado, 250);
    EXPECT_EQ(+lq.Reservado15[0], 1);  // the other workstation's change kept
    EXPECT_EQ(EntPagos().size(), 1u);
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(LiqEntradaTest, ASumThatDoesNotFitItsFieldIsRefusedAndNothingIsWritten)
{
    // The line's and the settlement's charges just below the largest amount.
    QH_RECORD qh = EntQh();
    {
        TDbIndex& ix = DbCatalog().Index("QHHDFE");
        ix.Clear();
        ix.Rec<QH_RECORD>() = qh;
        ASSERT_TRUE(ix.Find());
        ix.Rec<QH_RECORD>().Cargos = INT32_MAX - 10;
        ASSERT_TRUE(ix.Update());
        qh = ix.Rec<QH_RECORD>();
    }
    const LQ_RECORD lq = EntLq();
    const QC_RECORD qc = EntQc(1);
    TUpdateQc u;
    u.Old = u.New = qc;
    u.New.Importe = 150;
    u.LiqHab = qh;
    u.Liquidacion = lq;
    ClearMessages();
    EXPECT_NE(u.Save(), 0);
    EXPECT_TRUE(EntMismo(qc, EntQc(1)));
    EXPECT_TRUE(EntMismo(qh, EntQh()));
    EXPECT_TRUE(EntMismo(lq, EntLq()));
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("Apartamento 101, cargos")));

    // Two collections whose sum passes the largest amount.
    LQ_RECORD liq = EntLq();
    LP_RECORD grande = EntNuevoPago(INT32_MAX - 5, Day(20, 4, 2026));
    int32_t recno = 0;
    ASSERT_EQ(EntPagar(EntNuevoPago(INT32_MAX - 5, Day(20, 4, 2026)), grande, liq, recno), 0);
    ClearMessages();
    LP_RECORD otro = EntNuevoPago(10, Day(21, 4, 2026));
    EXPECT_NE(EntPagar(EntNuevoPago(10, Day(21, 4, 2026)), otro, liq, recno = 0), 0);
    EXPECT_EQ(EntPagos().size(), 1u);
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("cobrado")));
}

INSTANTIATE_TEST_SUITE_P(Stores, LiqEntradaDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace
