// The cash book's recovery task on a small book closed by the cash desk: a book nobody touched is
// not written; damaged closings, running cash and line sums come back to what the cash desk's own
// recalculation gives.
#include "frontoffice/audit/windows/cajarecalc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "frontoffice/audit/recovertask.h"
#include "frontoffice/billing/cierrecaja.h"
#include "frontoffice/billing/lineasrecibidas.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libcier.h"
#include "frontoffice/client/records/libdet.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/countingengine.h"
#include "frontoffice/testkit/frontofficetest.h"

namespace {

using ::testing::IsEmpty;

class CajaRecalcSteps : public TRecoverProgress {
public:
    void SetTotal(int32_t) override {}
    void Step() override {}
};

class CajaRecalcTest : public FrontOfficeTest {
protected:
    static constexpr int32_t At(int h, int m) { return h * 360000 + m * 6000; }
    static inline const uint16_t kDia = Day(10, 12, 2026);

    // A movement stored as the cash book stores one; its record number.
    static int32_t Movimiento(uint16_t fecha, int32_t hora, int32_t cobro, int32_t pago = 0, int32_t forma = 0, int32_t banco = 0)
    {
        LC_RECORD m{};
        m.Estado = ' ';
        m.Fecha = fecha;
        m.Hora = hora;
        m.Cobro = cobro;
        m.Pago = pago;
        m.FormaPago = forma;
        m.Banco = banco;
        int32_t recno = 0;
        EXPECT_EQ(GrabarLibCaja(m, recno), 0);
        return recno;
    }
    void Cerrar(int h, int m)
    {
        SetNow(kDia, At(h, m));
        ASSERT_EQ(CerrarCaja(1), 0);
    }
    static LR_RECORD Cierre(int32_t hora)
    {
        OwnCursor lr("LRFECHA");
        lr->Clear();
        lr->Rec<LR_RECORD>().Fecha = kDia;
        lr->Rec<LR_RECORD>().Hora = hora;
        EXPECT_TRUE(lr->Find());
        return lr->Rec<LR_RECORD>();
    }
    static void CambiarCierre(int32_t hora, void (*cambio)(LR_RECORD&))
    {
        OwnCursor lr("LRFECHA");
        lr->Clear();
        lr->Rec<LR_RECORD>().Fecha = kDia;
        lr->Rec<LR_RECORD>().Hora = hora;
        ASSERT_TRUE(lr->Find());
        cambio(lr->Rec<LR_RECORD>());
        ASSERT_TRUE(lr->Update());
    }
    static LC_RECORD Mov(int32_t recno) { return Stored<LC_RECORD>("LIBCAJA", recno); }
    static int Run()
    {
        CajaRecalcSteps steps;
        return RecalcularCaja(steps);
    }

    // K1 at 10:00 and K2 at 12:00, closed by the cash desk; in K2's period a movement exactly at
    // K1, cash, form 3, a bank movement and a received invoice not yet paid with three lines.
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        SetNow(kDia, At(9, 0));
        Movimiento(kDia, At(9, 0), 1000);
        Movimiento(kDia, At(9, 30), 0, 200);
        Cerrar(10, 0);
        Movimiento(kDia, At(10, 0), 50);
        efectivo_ = Movimiento(kDia, At(11, 0), 500);
        Movimiento(kDia, At(11, 30), 5000, 0, 3);
        Movimiento(kDia, At(11, 40), 700, 0, 0, 1);
        LC_RECORD f{};
        f.Estado = ' ';
        f.FechaFactura = kDia;
        f.Pago = 1700;
        ASSERT_EQ(GrabarLibCaja(f, factura_), 0);
        const TLineasRecibidas lineas(f);
        for (auto [importe, clase] : {std::pair{1000, 1}, std::pair{500, 1}, std::pair{200, 4}}) {
            LD_RECORD l{};
            l.Cantidad = 1;
            l.Precio = importe;
            l.ClaseIva = clase;
            ASSERT_EQ(lineas.Anadir(l), 0);
        }
        ASSERT_EQ(lineas.GuardarSumas(CajaLock(), f, factura_), 0);
        Cerrar(12, 0);
    }

    int32_t efectivo_ = 0, factura_ = 0;
};

// A book as the cash desk closed it is not written at all.
TEST_F(CajaRecalcTest, ABookTheCashDeskClosedIsNotWritten)
{
    EngineCounts().Reset();
    ASSERT_EQ(Run(), 0);
    EXPECT_THAT(EngineCounts().Writes(), IsEmpty());
    EXPECT_EQ(+Cierre(At(12, 0)).SaldoFinal[0], 1350);
}

// Damaged closings, running cash and line sums: K1's recomputed cash carried into K2, K2's cash
// closing that plus its period's cash (the movement at K1's stamp included, bank and unpaid invoice
// not), form 3 raised by 5000, a closing without movements at its opening balances, the line sums
// 0, 1500, 0, 0, 200; each closing what the cash desk's recalculation gives.
TEST_F(CajaRecalcTest, DamagedClosingsComeBackToTheCashDesksRecalculation)
{
    CambiarCierre(At(10, 0), [](LR_RECORD& k) { k.SaldoFinal[0] = 9999; });
    CambiarCierre(At(12, 0), [](LR_RECORD& k) {
        k.SaldoInicial[0] = 1;
        k.SaldoFinal[0] = 2;
        k.SaldoFinal[3] = 0;
    });
    {
        LR_RECORD k3{};
        k3.Estado = ' ';
        k3.Fecha = kDia;
        k3.Hora = At(13, 0);
        k3.FechaAnterior = kDia;
        k3.HoraAnterior = At(12, 0);
        k3.SaldoFinal[0] = 77;
        k3.SaldoFinal[3] = 77;
        OwnCursor lr("LRFECHA");
        lr->Clear();
        lr->Rec<LR_RECORD>() = k3;
        ASSERT_TRUE(lr->Add());
    }
    {
        LC_RECORD m = Mov(efectivo_);
        m.Caja = -5;
        ASSERT_EQ(GrabarLibCaja(m, efectivo_), 0);
        LC_RECORD f = Mov(factura_);
        for (int c = 0; c < 5; ++c) f.TotalesIva[c] = 0;
        ASSERT_EQ(GrabarLibCaja(f, factura_), 0);
    }

    ASSERT_EQ(Run(), 0);

    const LR_RECORD k1 = Cierre(At(10, 0)), k2 = Cierre(At(12, 0)), k3 = Cierre(At(13, 0));
    EXPECT_EQ(+k1.SaldoFinal[0], 800);
    EXPECT_EQ(+k2.SaldoInicial[0], 800);
    EXPECT_EQ(+k2.SaldoFinal[0], 1350);
    EXPECT_EQ(+k2.SaldoInicial[3], 0);
    EXPECT_EQ(+k2.SaldoFinal[3], 5000);
    EXPECT_EQ(+k3.SaldoInicial[0], 1350);
    for (int forma = 0; forma < 26; ++forma) EXPECT_EQ(+k3.SaldoFinal[forma], +k3.SaldoInicial[forma]) << forma;
    EXPECT_EQ(+Mov(efectivo_).Caja, 1350);
    const LC_RECORD f = Mov(factura_);
    const int32_t esperadas[5] = {0, 1500, 0, 0, 200};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(+f.TotalesIva[c], esperadas[c]) << c;

    EngineCounts().Reset();
    for (const LR_RECORD& k : {k1, k2, k3}) {
        LR_RECORD desk = k;
        ASSERT_EQ(RecalcularCierre(desk), 0);
        EXPECT_EQ(std::memcmp(&desk, &k, sizeof k), 0) << k.Hora;
    }
    EXPECT_THAT(EngineCounts().Writes(), IsEmpty());
}

}  // namespace
