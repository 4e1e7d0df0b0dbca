#include "frontoffice/billing/saldoperiodo.h"

#include <gmock/gmock.h>

#include <cstring>
#include <limits>
#include <string>

#include "frontoffice/billing/tests/cajatest.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/recordaccess.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libcier.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/helpers/amounts.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/testkit/filetext.h"

class SaldoPeriodoTest : public CajaTest {
protected:
    static LC_RECORD Stored(int32_t recno) { return ::Stored<LC_RECORD>("LIBCAJA", recno); }
    static std::string DebugText() { return FileText(DebugFile("DEBUG.FIL")); }
};

TEST_F(SaldoPeriodoTest, ThePeriodCarriesTheCashAndCountsOnlyTheTillsMovementsInIt)
{
    const uint16_t d1 = Day(13, 12, 2026), d2 = Day(14, 12, 2026), d3 = Day(15, 12, 2026);
    LR_RECORD anterior{};
    anterior.Fecha = d1;
    anterior.Hora = Hora(12, 0);
    anterior.SaldoFinal[0] = 10000;
    anterior.SaldoFinal[3] = 500;  // card takings are not carried

    const int32_t antes = Mov(d1, Hora(11, 59), 999);           // the closed period before
    const int32_t enCierre = Mov(d1, Hora(12, 0), 1000);        // stamped at the closing: counted
    const int32_t pago = Mov(d2, Hora(9, 0), 0, 300);           // two equal LCFECHA keys,
    const int32_t cobro = Mov(d2, Hora(9, 0), 50);              // both counted in record order
    const int32_t tarjeta = Mov(d2, Hora(10, 0), 700, 0, 3);    // a card balance
    const int32_t banco = Mov(d2, Hora(11, 0), 5000, 0, 0, 7);  // through a bank: not the till
    const int32_t pendiente = Mov(0, 0, 0, 2000);               // received invoice not yet paid
    const int32_t rara = Mov(d2, Hora(12, 0), 100, 0, 30);      // payment form past 25
    const int32_t despues = Mov(d3, Hora(8, 0), 40);            // at the end: the next period

    TSaldoPeriodo saldo;
    ASSERT_EQ(saldo.Calcular(anterior, d3, Hora(8, 0), true), 0);
    EXPECT_EQ(saldo.SaldoInicial(0), 10000);
    EXPECT_EQ(saldo.SaldoInicial(3), 0);
    EXPECT_EQ(saldo.SaldoFinal(0), 10000 + 1000 - 300 + 50);
    EXPECT_EQ(saldo.SaldoFinal(3), 700);
    EXPECT_EQ(saldo.Movimientos(), 4);
    for (int f = 1; f < TSaldoPeriodo::kFormasPago; ++f) {
        if (f != 3) { EXPECT_EQ(saldo.SaldoFinal(f), 0) << "form " << f; }
    }

    EXPECT_EQ(+Stored(enCierre).Caja, 11000);
    EXPECT_EQ(+Stored(pago).Caja, 10700);
    EXPECT_EQ(+Stored(cobro).Caja, 10750);
    for (int32_t untouched : {antes, tarjeta, banco, pendiente, rara, despues})
        EXPECT_EQ(+Stored(untouched).Caja, -1) << untouched;
    EXPECT_NE(DebugText().find("forma de pago 30 fuera de 0..25"), std::string::npos);

    LR_RECORD cierre{};
    cierre.Fecha = d3;
    cierre.Hora = Hora(8, 0);
    saldo.LlenarCierre(cierre);
    EXPECT_EQ(+cierre.FechaAnterior, d1);
    EXPECT_EQ(+cierre.HoraAnterior, Hora(12, 0));
    EXPECT_EQ(+cierre.SaldoInicial[0], 10000);
    EXPECT_EQ(+cierre.SaldoFinal[0], 10750);
    EXPECT_EQ(+cierre.SaldoFinal[3], 700);

    // Recalculating the untouched period gives the same closing back and rewrites nothing.
    const double sello = Stored(cobro).Sello;
    TSaldoPeriodo otra;
    ASSERT_EQ(otra.Calcular(anterior, d3, Hora(8, 0), true), 0);
    LR_RECORD again = cierre;
    otra.LlenarCierre(again);
    EXPECT_EQ(std::memcmp(&again, &cierre, sizeof cierre), 0);
    EXPECT_EQ(+Stored(cobro).Sello, sello);
}

TEST_F(SaldoPeriodoTest, TheFirstPeriodStartsFromNothingAndLeavesPendingInvoicesOut)
{
    const uint16_t d = Day(14, 12, 2026);
    Mov(0, 0, 0, 2000);  // a received invoice not yet paid: no money out of the till
    const int32_t cobro = Mov(d, Hora(9, 0), 1500);
    TSaldoPeriodo saldo;
    ASSERT_EQ(saldo.Calcular(LR_RECORD{}, d + 1, 0, false), 0);
    EXPECT_EQ(saldo.SaldoInicial(0), 0);
    EXPECT_EQ(saldo.SaldoFinal(0), 1500);
    EXPECT_EQ(saldo.Movimientos(), 1);
    EXPECT_EQ(+Stored(cobro).Caja, -1);  // without escribirCaja nothing is written
}

// A balance past 32 bits is refused with a message and no running cash is written.
TEST_F(SaldoPeriodoTest, ABalanceThatDoesNotFitIsRefusedAndNothingWritten)
{
    const uint16_t d = Day(14, 12, 2026);
    LR_RECORD anterior{};
    anterior.Fecha = d - 1;
    anterior.SaldoFinal[0] = std::numeric_limits<int32_t>::max() - 10;
    const int32_t a = Mov(d, Hora(9, 0), 5);
    const int32_t b = Mov(d, Hora(10, 0), 100);
    TSaldoPeriodo saldo;
    ClearMessages();
    EXPECT_EQ(saldo.Calcular(anterior, d + 1, 0, true), kImporteFueraDeRango);
    EXPECT_EQ(+Stored(a).Caja, -1);
    EXPECT_EQ(+Stored(b).Caja, -1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_THAT(Messages()[0], ::testing::HasSubstr("no cabe en un importe"));
}

// A write that fails while the running cash is written leaves every movement as it was.
TEST_F(SaldoPeriodoTest, AFailedRunningCashWriteChangesNothing)
{
    const uint16_t d = Day(14, 12, 2026);
    const int32_t a = Mov(d, Hora(9, 0), 5);
    const int32_t b = Mov(d, Hora(10, 0), 7);
    FailNthWrite(2);
    TSaldoPeriodo saldo;
    EXPECT_NE(saldo.Calcular(LR_RECORD{}, d + 1, 0, true), 0);
    FailNthWrite(0);
    EXPECT_EQ(+Stored(a).Caja, -1);
    EXPECT_EQ(+Stored(b).Caja, -1);
}
