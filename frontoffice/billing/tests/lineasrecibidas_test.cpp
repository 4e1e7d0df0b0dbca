/*
 * Tests TLineasRecibidas, which stores, prices, numbers and sums the lines of one received
 * invoice, without any window. An object is built from an invoice that is already stored, because
 * the lines are tied to it by its creation date and time. Adding or changing a line does not touch
 * the invoice: its sums are written by a separate GuardarSumas call once the lines are in place.
 */
#include "frontoffice/billing/lineasrecibidas.h"

#include <gmock/gmock.h>

#include <array>
#include <limits>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/recordaccess.h"
#include "frontoffice/helpers/amounts.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/resultcodes.h"

class LineasRecibidasTest : public FrontOfficeTest {
protected:
    // A received invoice not yet paid, stored through the cash book's writer at (day, hundredths).
    LC_RECORD Factura(uint16_t dia, int32_t hora, int32_t& recno)
    {
        // The clock is set first because the writer takes the creation date and time from it and
        // puts them into f, and the lines are later found by them.
        SetNow(dia, hora);
        LC_RECORD f{};
        f.Proveedor = 12;
        f.FechaFactura = Day(1, 12, 2026);
        f.Pago = 1000;
        EXPECT_EQ(GrabarLibCaja(f, recno), 0);
        return f;
    }
    static LD_RECORD Linea(int32_t cantidad, int32_t precio, int32_t clase = 3)
    {
        // Importe is left at 0, as Anadir works it out from quantity and price.
        LD_RECORD l{};
        l.Cuenta = 600;
        l.Cantidad = cantidad;
        l.Precio = precio;
        l.ClaseIva = clase;
        return l;
    }
    static std::vector<int16_t> Numeros(const TLineasRecibidas& lineas)
    {
        std::vector<LD_RECORD> read;
        EXPECT_EQ(lineas.Leer(read), 0);
        std::vector<int16_t> out;
        for (const LD_RECORD& l : read) out.push_back(int16_t{l.Linea});
        return out;
    }
};

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(LineasRecibidasTest, LinesAreNumberedPerInvoiceAndReadOnlyForTheirOwn)
{
    const uint16_t d = Day(14, 12, 2026);
    int32_t ra = 0, rb = 0, rc = 0;
    const LC_RECORD a = Factura(d, 3600000, ra);
    const LC_RECORD b = Factura(d, 3600001, rb);      // a hundredth later
    const LC_RECORD c = Factura(d + 1, 3600000, rc);  // the same time a day later
    const TLineasRecibidas la(a), lb(b), lc(c);

    EXPECT_THAT(Numeros(la), IsEmpty());
    int16_t next = 0;
    ASSERT_EQ(la.SiguienteLinea(next), 0);
    EXPECT_EQ(next, 1);

    // The additions are interleaved, so a numbering shared between invoices would leave gaps in
    // la, and a read that ran past its own invoice would pick up lines of lb or lc, whose creation
    // times lie next to it.
    for (const TLineasRecibidas* lines : {&lb, &la, &lc, &la, &la}) {
        LD_RECORD l = Linea(2, 150);
        ASSERT_EQ(lines->Anadir(l), 0);
    }
    EXPECT_THAT(Numeros(la), ElementsAre(1, 2, 3));
    EXPECT_THAT(Numeros(lb), ElementsAre(1));
    EXPECT_THAT(Numeros(lc), ElementsAre(1));

    std::vector<LD_RECORD> read;
    ASSERT_EQ(la.Leer(read), 0);
    for (const LD_RECORD& l : read) {
        // The line carries the invoice's creation date and time, not a movement date, and 2 × 150
        // = 300 as its amount.
        EXPECT_EQ(+l.Fecha, +a.FechaCreacion);
        EXPECT_EQ(+l.Hora, static_cast<uint32_t>(a.HoraCreacion));
        EXPECT_EQ(+l.Importe, 300);
        EXPECT_EQ(+l.FechaFactura, Day(1, 12, 2026));
    }

    // After the highest line is gone the next takes its place; a gap below stays.
    ASSERT_EQ(lb.BorrarTodas(), 0);
    EXPECT_THAT(Numeros(lb), IsEmpty());
    EXPECT_THAT(Numeros(la), ElementsAre(1, 2, 3));
    ASSERT_EQ(lb.SiguienteLinea(next), 0);
    EXPECT_EQ(next, 1);
}

TEST_F(LineasRecibidasTest, SumsPerVatClassAreKeptInTheInvoice)
{
    int32_t recno = 0;
    LC_RECORD f = Factura(Day(14, 12, 2026), 100, recno);
    const TLineasRecibidas lines(f);
    // Class 0 gets 2 × 50 = 100, class 1 gets 1000, and class 3 gets 3 × 250 - 100 = 650, as a
    // negative quantity subtracts. Each l is a copy because Anadir writes into the line it is
    // given.
    for (LD_RECORD l : {Linea(1, 1000, 1), Linea(3, 250, 3), Linea(-1, 100, 3), Linea(2, 50, 0)}) ASSERT_EQ(lines.Anadir(l), 0);
    LD_RECORD rara = Linea(1, 999, 7);  // a class outside 0..4 is left out of the sums
    ASSERT_EQ(lines.Anadir(rara), 0);

    // The lock is passed in and lasts until the call has returned. The result is then read from
    // the store by record number and not taken from f.
    ASSERT_EQ(lines.GuardarSumas(CajaLock(), f, recno), 0);
    LC_RECORD stored{};
    ASSERT_EQ(DbEngine().GetRec("LIBCAJA", recno, RecordBytes(stored)), 0);
    const std::array<int32_t, 5> expected = {100, 1000, 0, 650, 0};
    for (std::size_t c = 0; c < expected.size(); ++c) EXPECT_EQ(+stored.TotalesIva[c], expected[c]) << "class " << c;
    EXPECT_EQ(+stored.FechaCreacion, +f.FechaCreacion);
}

// A line amount or a sum past 32 bits is refused, never wrapped; the refused line is not stored.
TEST_F(LineasRecibidasTest, AmountsThatDoNotFitAreRefused)
{
    int32_t recno = 0;
    const LC_RECORD f = Factura(Day(14, 12, 2026), 100, recno);
    const TLineasRecibidas lines(f);
    // 100,000 × 100,000 = 10^10 cents, far above the 32-bit limit of 2,147,483,647.
    LD_RECORD big = Linea(100000, 100000);
    ClearMessages();
    EXPECT_EQ(lines.Anadir(big), kImporteFueraDeRango);
    EXPECT_THAT(Numeros(lines), IsEmpty());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_THAT(Messages()[0], ::testing::StartsWith("El importe de la línea: 100.000.000,00 no cabe"));

    for (int i = 0; i < 2; ++i) {
        // Each line is exactly the largest amount that fits, so both are stored; only their sum,
        // 4,294,967,294, is too large, and Sumas refuses it.
        LD_RECORD l = Linea(1, std::numeric_limits<int32_t>::max());
        ASSERT_EQ(lines.Anadir(l), 0);
    }
    std::array<int32_t, 5> totales{};
    EXPECT_EQ(lines.Sumas(totales), kImporteFueraDeRango);
}

TEST_F(LineasRecibidasTest, AChangedLineIsPricedAgainAndADeletedOneLeavesItsGap)
{
    int32_t recno = 0;
    const LC_RECORD f = Factura(Day(14, 12, 2026), 100, recno);
    const TLineasRecibidas lines(f);
    std::vector<LD_RECORD> added;
    for (int i = 0; i < 3; ++i) {
        LD_RECORD l = Linea(1, 100);
        ASSERT_EQ(lines.Anadir(l), 0);
        // Kept after Anadir, so the copy has the number and stamp that Cambiar needs to find the
        // line and to see that it is unchanged.
        added.push_back(l);
    }
    LD_RECORD second = added[1];
    const LD_RECORD stale = second;
    second.Cantidad = 4;
    second.Importe = 1;  // whatever it carries: quantity × price
    ASSERT_EQ(lines.Cambiar(second), 0);
    EXPECT_EQ(+second.Importe, 400);
    EXPECT_EQ(+second.Linea, 2);

    LD_RECORD old = stale;  // a copy read before the change
    old.Cantidad = 9;
    // The stamp in old dates from before the change, so nothing is written and the caller's record
    // is overwritten with the stored line.
    EXPECT_EQ(lines.Cambiar(old), recordstore::kChanged);
    EXPECT_EQ(+old.Cantidad, 4);  // the stored line comes back

    ASSERT_EQ(lines.Borrar(2), 0);
    EXPECT_THAT(Numeros(lines), ElementsAre(1, 3));
    int16_t next = 0;
    ASSERT_EQ(lines.SiguienteLinea(next), 0);
    // One more than the highest number left, 3; the gap at 2 is not filled.
    EXPECT_EQ(next, 4);
    EXPECT_NE(lines.Borrar(2), 0);  // gone already
}
