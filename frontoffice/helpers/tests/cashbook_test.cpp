#include "frontoffice/helpers/cashbook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/recordaccess.h"
#include "frontoffice/testkit/builders.h"
#include "helperstest.h"

class CashBookTest : public HelpersTest {
protected:
    static constexpr int32_t Hora(int h, int m, int s = 0) { return h * 360000 + m * 6000 + s * 100; }
    static LC_RECORD Movimiento(uint16_t fecha, int32_t hora, int32_t cobro)
    {
        LC_RECORD r{};
        r.Fecha = fecha;
        r.Hora = hora;
        r.Cobro = cobro;
        return r;
    }
    // Adds a record as it is, bypassing the creation rule (records of an older program).
    static int32_t AddRaw(const LC_RECORD& r)
    {
        TDbIndex& ix = DbCatalog().Index("LCFECHA");
        ix.Clear();
        ix.Rec<LC_RECORD>() = r;
        EXPECT_TRUE(ix.Add());
        return ix.RecNo;
    }
    static LC_RECORD Stored(int32_t recno) { return ::Stored<LC_RECORD>("LIBCAJA", recno); }
    static void AddCierre(uint16_t fecha, int32_t hora)
    {
        TDbIndex& ix = DbCatalog().Index("LRFECHA");
        ix.Clear();
        ix.Rec<LR_RECORD>().Fecha = fecha;
        ix.Rec<LR_RECORD>().Hora = hora;
        ASSERT_TRUE(ix.Add());
    }
};

TEST_F(CashBookTest, CreationIsSetAtTheFirstStoreAndNeverAgain)
{
    const uint16_t today = Day(14, 12, 2026);
    SetNow(today, Hora(9, 30, 15));
    struct Case {
        const char* name;
        uint16_t fecha;
        int32_t hora;
        uint16_t creaFecha;
        int32_t creaHora;
    };
    const Case kCases[] = {
        {"a movement: its own date and time", Day(13, 12, 2026), Hora(18, 5), Day(13, 12, 2026), Hora(18, 5)},
        {"a received invoice not yet paid: today and now", 0, 0, today, Hora(9, 30, 15)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LC_RECORD r = Movimiento(c.fecha, c.hora, 100);
        r.FechaCreacion = 1;  // whatever a new record carries is replaced
        int32_t recno = 0;
        ASSERT_EQ(GrabarLibCaja(r, recno), 0);
        EXPECT_EQ(+r.FechaCreacion, c.creaFecha);
        EXPECT_EQ(+r.HoraCreacion, c.creaHora);
        const LC_RECORD first = Stored(recno);
        EXPECT_EQ(std::memcmp(&first, &r, sizeof r), 0);

        // Paid or changed later, even with other creation fields in hand: the creation stays.
        r.Fecha = Day(15, 12, 2026);
        r.Hora = Hora(11, 0);
        r.FechaCreacion = 0;
        r.HoraCreacion = 0;
        ASSERT_EQ(GrabarLibCaja(r, recno), 0);
        const LC_RECORD after = Stored(recno);
        EXPECT_EQ(+after.Fecha, Day(15, 12, 2026));
        EXPECT_EQ(+after.FechaCreacion, c.creaFecha);
        EXPECT_EQ(+after.HoraCreacion, c.creaHora);
    }
}

TEST_F(CashBookTest, TheStartUpFillInGivesMissingCreationsTheMovementDateAndTime)
{
    const uint16_t d = Day(10, 12, 2026);
    LC_RECORD conFecha = Movimiento(d, Hora(8, 0), 100);
    conFecha.FechaCreacion = d;
    conFecha.HoraCreacion = Hora(7, 0);
    const int32_t ya = AddRaw(conFecha);                               // has its creation: untouched
    const int32_t sin = AddRaw(Movimiento(d + 1, Hora(12, 34), 200));  // an older record without one
    LC_RECORD pendiente = Movimiento(0, 0, 0);
    pendiente.Pago = 5000;
    const int32_t pend = AddRaw(pendiente);  // an unpaid received invoice
    const double selloYa = Stored(ya).Sello;

    int32_t rellenados = -1;
    ASSERT_EQ(RellenarFechasCreacionCaja(&rellenados), 0);
    EXPECT_EQ(rellenados, 1);
    EXPECT_EQ(+Stored(sin).FechaCreacion, d + 1);
    EXPECT_EQ(+Stored(sin).HoraCreacion, Hora(12, 34));
    EXPECT_EQ(+Stored(ya).Sello, selloYa);
    EXPECT_EQ(+Stored(ya).HoraCreacion, Hora(7, 0));
    EXPECT_EQ(+Stored(pend).FechaCreacion, 0);  // keeps 0: the visit repeats at the next start

    ASSERT_EQ(RellenarFechasCreacionCaja(&rellenados), 0);
    EXPECT_EQ(rellenados, 0);
}

// A failed write of the fill-in leaves every record as it was: one group for the whole visit.
TEST_F(CashBookTest, AFailedFillInChangesNothing)
{
    const int32_t a = AddRaw(Movimiento(Day(1, 12, 2026), Hora(8, 0), 1));
    const int32_t b = AddRaw(Movimiento(Day(2, 12, 2026), Hora(8, 0), 2));
    FailNthWrite(2);
    EXPECT_NE(RellenarFechasCreacionCaja(), 0);
    FailNthWrite(0);
    EXPECT_EQ(+Stored(a).FechaCreacion, 0);
    EXPECT_EQ(+Stored(b).FechaCreacion, 0);
}

// Under the cash book's lock: what lies before the last closing is closed, and a line entering
// the book now falls after it even when this desk's clock is behind the closing's.
TEST_F(CashBookTest, MovementsBeforeTheLastClosingAreClosedAndANewLineFallsAfterIt)
{
    const uint16_t d = Day(14, 12, 2026);
    SetBusinessDate(d);
    LR_RECORD cierre;
    EXPECT_FALSE(GetUltimoCierreCaja(cierre));
    SetNow(d, Hora(9, 0));
    {
        const CajaLock caja;
        ASSERT_EQ(caja.Status(), 0);
        EXPECT_FALSE(caja.Cerrado(d - 30, 0));  // no closing: nothing is closed
        LC_RECORD linea{};
        caja.Ahora(linea);
        EXPECT_EQ(+linea.Fecha, d);
        EXPECT_EQ(+linea.Hora, Hora(9, 0));
    }

    AddCierre(d - 5, Hora(23, 0));
    AddCierre(d - 1, Hora(10, 0));  // the last one
    ASSERT_TRUE(GetUltimoCierreCaja(cierre));
    EXPECT_EQ(+cierre.Fecha, d - 1);
    const CajaLock caja;
    ASSERT_EQ(caja.Status(), 0);
    EXPECT_EQ(+caja.UltimoCierre().Fecha, d - 1);
    struct Case {
        const char* name;
        uint16_t fecha;
        int32_t hora;
        bool cerrado;
    };
    const Case kCases[] = {
        {"a hundredth before the closing", static_cast<uint16_t>(d - 1), Hora(10, 0) - 1, true},
        {"stamped at the closing: the new period", static_cast<uint16_t>(d - 1), Hora(10, 0), false},
        {"an earlier day", static_cast<uint16_t>(d - 3), Hora(23, 59), true},
        {"a received invoice not yet paid", 0, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(caja.Cerrado(c.fecha, c.hora), c.cerrado);
    }
    for (const int32_t reloj : {Hora(9, 0), Hora(11, 0)}) {  // behind the closing, then after it
        SCOPED_TRACE(reloj);
        SetNow(d - 1, reloj);
        LC_RECORD linea{};
        caja.Ahora(linea);
        EXPECT_EQ(+linea.Fecha, d - 1);
        EXPECT_EQ(+linea.Hora, std::max(reloj, Hora(10, 0)));
        EXPECT_FALSE(caja.Cerrado(linea.Fecha, linea.Hora));
    }
}

// A stored line of a closed period keeps what its closing counted (date, time, amounts, payment
// form, bank); its concept may still change. A line of the open period moved before the closing
// is stamped in the open period instead.
TEST_F(CashBookTest, ALineOfAClosedPeriodKeepsWhatItsClosingCounted)
{
    const uint16_t d = Day(14, 12, 2026);
    SetNow(d, Hora(9, 0));
    LC_RECORD cerrada = Movimiento(d, Hora(9, 0), 500);
    int32_t rc = 0;
    ASSERT_EQ(GrabarLibCaja(cerrada, rc), 0);
    LC_RECORD abierta = Movimiento(d, Hora(11, 0), 300);
    int32_t ra = 0;
    ASSERT_EQ(GrabarLibCaja(abierta, ra), 0);
    AddCierre(d, Hora(10, 0));
    struct Case {
        const char* name;
        void (*cambio)(LC_RECORD&);
        bool refused;
    };
    const Case kCases[] = {
        {"the concept", [](LC_RECORD& r) { r.Concepto.SetTextCut("Corregido"); }, false},
        {"the amount", [](LC_RECORD& r) { r.Cobro = 900; }, true},
        {"the payment form", [](LC_RECORD& r) { r.FormaPago = 3; }, true},
        {"the bank", [](LC_RECORD& r) { r.Banco = 2; }, true},
        {"the moment, into the open period", [](LC_RECORD& r) { r.Hora = Hora(12, 0); }, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ClearMessages();
        LC_RECORD r = Stored(rc);
        const LC_RECORD antes = r;
        c.cambio(r);
        if (c.refused) {
            EXPECT_EQ(GrabarLibCaja(r, rc), kMovimientoEnPeriodoCerrado);
            const LC_RECORD despues = Stored(rc);
            EXPECT_EQ(std::memcmp(&despues, &antes, sizeof antes), 0);
            EXPECT_EQ(Messages(),
                      std::vector<std::string>{"El movimiento está en un periodo de caja cerrado; no se ha cambiado"});
        } else {
            EXPECT_EQ(GrabarLibCaja(r, rc), 0);
            EXPECT_TRUE(Messages().empty());
        }
    }
    EXPECT_EQ(Stored(rc).Concepto.Text(), "Corregido");

    SetNow(d, Hora(9, 30));  // a desk whose clock is behind the closing
    LC_RECORD movida = Stored(ra);
    movida.Hora = Hora(9, 30);
    ASSERT_EQ(GrabarLibCaja(movida, ra), 0);
    EXPECT_EQ(+Stored(ra).Hora, Hora(10, 0));
}

// The creation pair links a received invoice's lines, so two records never share it, not even two
// movements stamped in one hundredth or two older records filled in at start-up.
TEST_F(CashBookTest, NoTwoRecordsShareACreationPair)
{
    const uint16_t d = Day(14, 12, 2026);
    const int32_t last = 8640000 - 1;  // the day's last hundredth: the next pair is the next day's first
    int32_t r1 = 0, r2 = 0, r3 = 0;
    LC_RECORD a = Movimiento(d, last, 1), b = Movimiento(d, last, 2), c = Movimiento(d, last, 3);
    ASSERT_EQ(GrabarLibCaja(a, r1), 0);
    ASSERT_EQ(GrabarLibCaja(b, r2), 0);
    ASSERT_EQ(GrabarLibCaja(c, r3), 0);
    EXPECT_EQ(+Stored(r1).HoraCreacion, last);
    EXPECT_EQ(+Stored(r2).FechaCreacion, d + 1);
    EXPECT_EQ(+Stored(r2).HoraCreacion, 0);
    EXPECT_EQ(+Stored(r3).HoraCreacion, 1);
    EXPECT_EQ(+Stored(r3).Fecha, d);  // the movement itself keeps its date and time

    const int32_t old1 = AddRaw(Movimiento(d - 1, Hora(9, 0), 4));
    const int32_t old2 = AddRaw(Movimiento(d - 1, Hora(9, 0), 5));
    ASSERT_EQ(RellenarFechasCreacionCaja(), 0);  // the first in LCCREA order has none
    EXPECT_EQ(+Stored(old1).HoraCreacion, Hora(9, 0));
    EXPECT_EQ(+Stored(old2).HoraCreacion, Hora(9, 0) + 1);
}
