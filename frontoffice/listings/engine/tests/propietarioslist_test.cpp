// The owner listings: each apartment's owners per period (all or one, the range's start at the
// next room, a missing client, every client cell), the settlements of a period or pending by date
// or owner with the kinds' filters, and the collections and payments with their totals.
#include "frontoffice/listings/engine/propietarioslist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/client/records/proceden.h"
#include "frontoffice/client/records/tipocl.h"
#include "frontoffice/listings/engine/tests/cuentastest.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// Fills the client, apartment, settlement and payment tables with a small set of owners and checks
// the three owner listings against rows written out by hand. The derived fixtures call this SetUp
// first and then add their own records, since their settlements and payments refer to the clients
// stored here. Listings are configured through their fields, given their kind with SetListing and
// then run to a file, read back through PrCsv, or to printed lines. The file shows the cells
// alone, while titles, sections and totals are checked on the printed lines. Amounts are stored in
// cents.
class TPropietariosTest : public ListingTest {
protected:
    // Owners 500 "García, Ana" (origin 3, type 2) and 501 "Pérez, Luis" (origin 9, no such one);
    // client 600 owns nothing.
    void SetUp() override
    {
        ListingTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before anything is written. The derived fixtures repeat the check for the same reason.
        if (IsSkipped()) return;
        PrOwner(500, "García", "Ana", 3, 2);
        PrOwner(501, "Pérez", "Luis", 9, 0);
        CL_RECORD otro = Client(600, "Ruiz", "Eva");
        ASSERT_NE(Add(otro), 0);
    }
    // The tax number is made from the client number, "X500" for 500, so a row in the expectations
    // shows which client it was read from. A failed ASSERT leaves only this helper, and the caller
    // goes on with its next line.
    static void PrOwner(int32_t numero, const char* apellido, const char* nombre, int32_t procedencia, int32_t tipo)
    {
        CL_RECORD cl = Client(numero, apellido, nombre, "X" + std::to_string(numero));
        cl.Propietario = 1;
        cl.Procedencia = procedencia;
        cl.TipoCliente = tipo;
        cl.Descuento = 5;
        (void)cl.Direccion.SetText("Calle Mayor 1");
        (void)cl.Poblacion.SetText("Madrid");
        (void)cl.EMail.SetText("ana@example.com");
        ASSERT_NE(Add(cl), 0);
    }
    // Takes day and month only, the year being fixed at 2026. The total is given apart from
    // charges and income and isn't checked against them, which lets a test store -400,00 with both
    // at 0.
    static void PrLiquidacion(int day, int month, int32_t propietario, int32_t cargos, int32_t ingresos, int32_t total,
                              int32_t cobrado, uint8_t pendiente)
    {
        TDbIndex& ix = DbCatalog().Index("LQFECHA");
        // The index comes from the shared catalog and its record buffer is reused, so it is
        // cleared first to keep fields of an earlier record out of this one.
        ix.Clear();
        LQ_RECORD& lq = ix.Rec<LQ_RECORD>();
        lq.Estado = ' ';
        lq.Fecha = Day(day, month, 2026);
        lq.Propietario = propietario;
        lq.Cargos = cargos;
        lq.Ingresos = ingresos;
        lq.Total = total;
        lq.Cobrado = cobrado;
        lq.Pendiente = pendiente;
        ASSERT_TRUE(ix.Add());
    }
    // The day is always one of December 2026. `fechaLiq` has 32 bits so that a test can pass a
    // number that is no valid day, as 70000 below.
    static void PrPago(int day, int32_t propietario, uint32_t fechaLiq, int32_t periodo, int32_t importe)
    {
        TDbIndex& ix = DbCatalog().Index("LPFECL");
        ix.Clear();
        LP_RECORD& lp = ix.Rec<LP_RECORD>();
        lp.Estado = ' ';
        lp.Fecha = Day(day, 12, 2026);
        lp.Propietario = propietario;
        lp.FechaLiquidacion = fechaLiq;
        lp.Periodo = periodo;
        lp.Importe = importe;
        ASSERT_TRUE(ix.Add());
    }
    // Apartments 101, 102 and 105; 500 owns 101 and 102 in period 5, 501 owns 101 in period 6.
    void PrApartamentos()
    {
        // Numbers 3 and 2 are the origin and type of owner 500. Owner 501 has 9 and 0, which get
        // no record, so its two name cells must come out empty.
        PC_RECORD pc{};
        pc.Numero = 3;
        (void)pc.Descripcion.SetText("Internet");
        StoreTableRecord("PROCEDEN", pc);
        TP_RECORD tp{};
        tp.Numero = 2;
        (void)tp.Descripcion.SetText("Particular");
        StoreTableRecord("TIPOCL", tp);
        for (int32_t apartamento : {101, 102, 105}) AddHabitacion(apartamento, 1);
        // The arguments are client, apartment and period. Apartment 101 has a different owner in
        // periods 5 and 6, which shows whether the listing looks the owner up by period and not by
        // apartment alone.
        ASSERT_NE(Add(OwnerLink(500, 101, 5)), 0);
        ASSERT_NE(Add(OwnerLink(500, 102, 5)), 0);
        ASSERT_NE(Add(OwnerLink(501, 101, 6)), 0);
        ASSERT_NE(Add(OwnerLink(777, 105, 5)), 0);  // no such client
    }
    // The file is written in code page 1252, and it is converted so that "Nº" or "García" can be
    // compared with the UTF-8 literals of this source. The cells of a line are joined with "|", so
    // neighbouring bars mean an empty cell.
    std::vector<std::string> PrCsv(TListThread& l) { return ListingCsvJoined(Cp1252ToUtf8(RunToFile(l))); }
};

}  // namespace

TEST_F(TPropietariosTest, AllPeriodsGiveEachApartmentItsSectionAndTwentyFourLines)
{
    PrApartamentos();
    TApartamentosList l;
    l.FDesdeApartamento = 101;
    l.FHastaApartamento = 101;
    l.SetListing(kListadoApartamentos);
    std::vector<std::string> esperadas = {"Periodo|Nº|Nombre|Dirección|Cod.|Ciudad|Prov / Pais|N.I.F."};
    // Without a period chosen the listing gives the 24 periods of the year, and those without an
    // owner keep their line with just the number. For apartment 101 only 5 and 6 are filled.
    for (int p = 1; p <= 24; ++p) {
        if (p == 5) esperadas.push_back("5|500|García, Ana|Calle Mayor 1||Madrid||X500");
        else if (p == 6) esperadas.push_back("6|501|Pérez, Luis|Calle Mayor 1||Madrid||X501");
        else esperadas.push_back(std::to_string(p) + "|||||||");
    }
    EXPECT_THAT(PrCsv(l), ElementsAreArray(esperadas));

    TApartamentosList impreso;
    impreso.SetListing(kListadoApartamentos);
    const std::vector<std::string> lines = RunPrinted(impreso, 200);
    // With no range set the three apartments are printed, 105 among them although its owner has no
    // client record.
    int secciones = 0;
    for (const std::string& line : lines) secciones += line.starts_with("Apartamento ");
    EXPECT_EQ(secciones, 3);
    EXPECT_THAT(lines, testing::Contains("Propietarios por apartamento"));
    EXPECT_THAT(lines, testing::Contains("Apartamento 105"));
}

TEST_F(TPropietariosTest, OnePeriodGivesALinePerApartmentFromTheFirstRoomOfTheRange)
{
    PrApartamentos();
    struct Caso {
        const char* name;
        int32_t desde, hasta;
        std::vector<std::string> lineas;
    };
    // A limit of 0 means no limit at that end. Client 777 doesn't exist, so apartment 105 keeps
    // its line with the owner's number and empty client cells. The range 102 to 104 ends at 102,
    // as the next room is 105.
    const Caso casos[] = {
        {"every apartment",
         0,
         0,
         {"Apto|Nº|Nombre|Dirección|Cod.|Ciudad|Prov / Pais|N.I.F.", "101|500|García, Ana|Calle Mayor 1||Madrid||X500",
          "102|500|García, Ana|Calle Mayor 1||Madrid||X500", "105|777||||||"}},
        {"a start that is no room begins at the next",
         103,
         0,
         {"Apto|Nº|Nombre|Dirección|Cod.|Ciudad|Prov / Pais|N.I.F.", "105|777||||||"}},
        {"a range inside",
         102,
         104,
         {"Apto|Nº|Nombre|Dirección|Cod.|Ciudad|Prov / Pais|N.I.F.", "102|500|García, Ana|Calle Mayor 1||Madrid||X500"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        TApartamentosList l;
        l.FPeriodo = 5;
        l.FDesdeApartamento = c.desde;
        l.FHastaApartamento = c.hasta;
        l.SetListing(kListadoApartamentos);
        EXPECT_EQ(PrCsv(l), c.lineas);
    }
    TApartamentosList impreso;
    impreso.FPeriodo = 5;
    impreso.SetListing(kListadoApartamentos);
    // Periods are half months, so 1 to 4 cover January and February and 5 is the first half of
    // March, as the title spells out.
    EXPECT_THAT(RunPrinted(impreso), testing::Contains("Propietarios por apartamento periodo 5 Del 1 al 14 de Marzo"));
}

// Every column of the listing chosen: the owner's client cells, the origin's and type's names (empty
// for an origin that does not exist) and the account state.
TEST_F(TPropietariosTest, EveryClientCellOfTheOwner)
{
    PrApartamentos();
    struct Caso {
        int32_t periodo;
        const char* linea;
    };
    const Caso casos[] = {
        {5, "101|500|García||Ana|García, Ana|Calle Mayor 1||Madrid||X500||5%||Normal|Internet|Particular|ana@example.com"},
        {6, "101|501|Pérez||Luis|Pérez, Luis|Calle Mayor 1||Madrid||X501||5%||Normal|||ana@example.com"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.periodo);
        TApartamentosList l;
        l.FPeriodo = c.periodo;
        // The upper limit alone narrows the listing to 101, the lowest apartment, so one data line
        // is expected under the heading.
        l.FHastaApartamento = 101;
        l.SetListing(kListadoApartamentos);
        auto choice = std::make_unique<TDefineLine>();
        choice->SetListing(kListadoApartamentos);
        TLongIntList ids;
        // The columns must come out in the order in which they are added: 123 and 124 give the
        // first cells of the line, and a sorted list would move them to the end.
        ids.SetSorted(false);
        for (int32_t id : {123, 124, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19}) ids.Add(id);
        choice->SetSelected(ids);
        // The listing takes over the column choice, so `choice` is empty from here on.
        l.SetDefineLine(std::move(choice));
        // The wildcard skips the heading. ElementsAre also fixes the count, so a second data line
        // would fail the test.
        EXPECT_THAT(PrCsv(l), ElementsAre(testing::_, c.linea));
    }
}

class TLiquidacionesTest : public TPropietariosTest {
protected:
    void SetUp() override
    {
        TPropietariosTest::SetUp();
        if (IsSkipped()) return;
        // The Pendiente column is the total less the amount collected, 200,00 - 50,00 = 150,00.
        // The last argument is a separate flag, and the pending listings choose by it. The order
        // of these calls matters too: the by-owner case of pending settlements expects 05-12
        // before 20-11, as they are stored here.
        PrLiquidacion(5, 12, 500, 10000, 30000, 20000, 5000, 1);
        PrLiquidacion(20, 11, 500, 0, 0, -40000, 0, 1);  // before the period, pending
        PrLiquidacion(10, 12, 501, 0, 0, 0, 0, 0);       // amount 0
        PrLiquidacion(12, 12, 500, 50000, 10000, -40000, -40000, 0);
        PrLiquidacion(25, 12, 501, 0, 70000, 70000, 0, 1);  // after the period, pending
    }
};

TEST_F(TLiquidacionesTest, TheSettlementsOfThePeriodOrPendingByDateOrOwnerWithTheKindsFilter)
{
    struct Caso {
        const char* name;
        int32_t orden, tipo;
        uint8_t pendientes;
        std::vector<std::string> lineas;
    };
    const std::string porFecha = "Fecha|Nº|Propietario|Gastos|Ingresos|Importe|Pendiente";
    const std::string porDueno = "Fecha|Gastos|Ingresos|Importe|Pendiente";
    // Kind 1 drops the negative settlement and kind 2 the positive one, while the amount 0 passes
    // both. In owner order the rows of 500 come before those of 501, so 12-12 stands above 10-12,
    // and the owner's cells leave the line. The pending cases ignore the period and bring in 20-11
    // and 25-12.
    const Caso casos[] = {
        {"by date",
         0,
         0,
         0,
         {porFecha, "05-12-2026|500|García, Ana|100,00|300,00|200,00|150,00", "10-12-2026|501|Pérez, Luis|0,00|0,00|0,00|0,00",
          "12-12-2026|500|García, Ana|500,00|100,00|-400,00|0,00"}},
        {"collections keep amount 0",
         0,
         1,
         0,
         {porFecha, "05-12-2026|500|García, Ana|100,00|300,00|200,00|150,00", "10-12-2026|501|Pérez, Luis|0,00|0,00|0,00|0,00"}},
        {"payments keep amount 0",
         0,
         2,
         0,
         {porFecha, "10-12-2026|501|Pérez, Luis|0,00|0,00|0,00|0,00", "12-12-2026|500|García, Ana|500,00|100,00|-400,00|0,00"}},
        {"by owner only the period's dates",
         1,
         0,
         0,
         {porDueno, "05-12-2026|100,00|300,00|200,00|150,00", "12-12-2026|500,00|100,00|-400,00|0,00",
          "10-12-2026|0,00|0,00|0,00|0,00"}},
        {"pending by date, whatever the date",
         0,
         0,
         1,
         {porFecha, "20-11-2026|500|García, Ana|0,00|0,00|-400,00|-400,00",
          "05-12-2026|500|García, Ana|100,00|300,00|200,00|150,00", "25-12-2026|501|Pérez, Luis|0,00|700,00|700,00|700,00"}},
        {"pending by owner",
         1,
         0,
         1,
         {porDueno, "05-12-2026|100,00|300,00|200,00|150,00", "20-11-2026|0,00|0,00|-400,00|-400,00",
          "25-12-2026|0,00|700,00|700,00|700,00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        // A fresh listing per case keeps the state of one run out of the next.
        TLiquidacionList l;
        l.FOrden = c.orden;
        l.FTipo = c.tipo;
        l.FPendientes = c.pendientes;
        l.FDesde = Day(1, 12, 2026);
        l.FHasta = Day(14, 12, 2026);
        l.SetListing(kListadoLiquidaciones);
        EXPECT_EQ(PrCsv(l), c.lineas);
    }
}

TEST_F(TLiquidacionesTest, TheTitlesAndSections)
{
    // No dates are set on this listing, so the 14-12-26 in its title doesn't come from the test's
    // own fields. The match covers the whole line, including the two blanks before "pendientes".
    TLiquidacionList pendientes;
    pendientes.FPendientes = 1;
    pendientes.SetListing(kListadoLiquidaciones);
    const auto lines = RunPrinted(pendientes);
    EXPECT_THAT(lines, testing::Contains("Liquidaciones  pendientes por fecha al 14-12-26"));
    EXPECT_THAT(lines, testing::Contains("Liquidaciones de 20-11-26"));

    // In owner order the owner moves from the row to a section heading, which is why the matching
    // file rows have no name or number.
    TLiquidacionList porDueno;
    porDueno.FOrden = 1;
    porDueno.FDesde = Day(1, 12, 2026);
    porDueno.FHasta = Day(14, 12, 2026);
    porDueno.SetListing(kListadoLiquidaciones);
    const auto dueno = RunPrinted(porDueno);
    EXPECT_THAT(dueno, testing::Contains("Liquidaciones por propietario desde 01-12-26 hasta 14-12-26"));
    EXPECT_THAT(dueno, testing::Contains("Propietario 500 García, Ana"));
    EXPECT_THAT(dueno, testing::Contains("Propietario 501 Pérez, Luis"));
}

class TCobrosPagosTest : public TPropietariosTest {
protected:
    void SetUp() override
    {
        TPropietariosTest::SetUp();
        if (IsSkipped()) return;
        PrPago(3, 500, Day(30, 11, 2026), 23, 10000);
        // A settlement day of 0 prints as an empty cell: the row of 04-12 goes straight from the
        // name to period 24.
        PrPago(4, 501, 0, 24, -2500);
        PrPago(4, 600, Day(1, 12, 2026), 1, 2500);  // a client who owns nothing: by date only
        // 70000 is over 65535, the highest 16-bit day. Cut to 16 bits it would become 4464, a real
        // date, so the empty cell expected for this payment also shows that it isn't cut.
        PrPago(6, 500, 70000, 1, -4000);            // no such settlement day
        PrPago(20, 500, 0, 1, 99900);               // after the period
    }
    // The caller owns the listing, already set up and ready to run. The default range, 1 to 14
    // December, leaves out the payment of the 20th.
    static std::unique_ptr<TLiqCobroList> Cobros(int32_t orden, int32_t propietario, int desde = 1, int hasta = 14)
    {
        auto l = std::make_unique<TLiqCobroList>();
        l->FOrden = orden;
        l->FPropietario = propietario;
        l->FDesde = Day(desde, 12, 2026);
        l->FHasta = Day(hasta, 12, 2026);
        l->SetListing(kListadoCobrosPagos);
        return l;
    }
};

TEST_F(TCobrosPagosTest, ByDateByOwnerAndOneOwnerWithTheirTotals)
{
    auto porFecha = Cobros(0, 0);
    // 100,00 - 25,00 + 25,00 - 40,00 = 60,00, with the payment of client 600 included.
    EXPECT_THAT(CuentasCuerpo(RunPrinted(*porFecha), "Cobros - pagos de liquidaciones desde 01-12-26 hasta 14-12-26", "Fecha"),
                ElementsAre("03-12-2026 500 García, Ana 30-11-2026 23 100,00", "04-12-2026 501 Pérez, Luis 24 -25,00",
                            "04-12-2026 600 Ruiz, Eva 01-12-2026 1 25,00", "06-12-2026 500 García, Ana 1 -40,00", "---",
                            "60,00"));

    auto porDueno = Cobros(1, 0);
    // Each owner closes with a subtotal, 60,00 and -25,00, and the grand total is 35,00. It is
    // 25,00 below the one by date because client 600 isn't an owner and its payment is left out.
    EXPECT_THAT(CuentasCuerpo(RunPrinted(*porDueno),
                              "Cobros - pagos de liquidaciones por propietario desde 01-12-26 hasta 14-12-26", "Fecha"),
                ElementsAre("Propietario 500 García, Ana", "03-12-2026 30-11-2026 23 100,00", "06-12-2026 1 -40,00", "---",
                            "60,00", "Propietario 501 Pérez, Luis", "04-12-2026 24 -25,00", "---", "-25,00", "---", "35,00"));

    // An owner chosen: owner order whatever "Orden" says, no grand total.
    auto uno = Cobros(0, 501);
    // Order 0 is asked for, yet the title and the section are those of the owner order. The list
    // ends with the owner's subtotal.
    EXPECT_THAT(
        CuentasCuerpo(RunPrinted(*uno), "Cobros - pagos de liquidaciones por propietario desde 01-12-26 hasta 14-12-26", "Fecha"),
        ElementsAre("Propietario 501 Pérez, Luis", "04-12-2026 24 -25,00", "---", "-25,00"));

    // Without an owner the grand total closes the listing, 0 included.
    auto cero = Cobros(0, 0, 4, 4);
    const auto lines = RunPrinted(*cero);
    // On 4 December the payments -25,00 and 25,00 cancel out, which tells a total of zero that is
    // printed from one that is skipped.
    EXPECT_THAT(
        CuentasCuerpo(lines, "Cobros - pagos de liquidaciones desde 04-12-26 hasta 04-12-26", "Fecha"),
        ElementsAre("04-12-2026 501 Pérez, Luis 24 -25,00", "04-12-2026 600 Ruiz, Eva 01-12-2026 1 25,00", "---", "0,00"));
}
