// The received invoices: by date with the supplier on each line, per supplier with its totals, one
// supplier without the grand total, the pending filter, entries without date or supplier, and the
// VAT as the total less the bases.
#include "frontoffice/listings/engine/factrecibidaslist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/listings/engine/tests/cuentastest.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"

using testing::ElementsAre;

namespace {

// Stores two suppliers and seven entries through the catalogue's indexes, then lets each test run
// the listing over a period ending on 14 December. The entries differ in what should keep them in
// or out: paid or pending, supplier 9 without a PROVE record, supplier 0, a date after the period
// and no date. An amount changed here changes the totals expected in the tests below.
class TFactRecibidasTest : public ListingTest {
protected:
    // Suppliers 7 "Aceites" and 8 "Bodegas"; invoices of December 2026 (a cash-book date when paid).
    void SetUp() override
    {
        ListingTest::SetUp();
        // A skip raised in the base set-up only returns from that function, so this one has to
        // stop by itself before it touches the catalogue.
        if (IsSkipped()) return;
        FrProveedor(7, "Aceites");
        FrProveedor(8, "Bodegas");
        // Amounts are in cents and the VAT is never stored: 1070 less the base of 1000 gives the
        // 0,70 expected for Vino.
        FrEntrada(8, 2, "Vino", {1000, 0, 0, 0, 0}, 1070, Day(10, 12, 2026));
        // Two bases on one entry, so the listing has to add them first: 500 + 200 = 700, and 761 -
        // 700 = 61 of VAT.
        FrEntrada(7, 3, "Aceite", {500, 200, 0, 0, 0}, 761, 0);
        FrEntrada(8, 4, "Cava", {0, 0, 0, 2000, 0}, 2420, 0);
        FrEntrada(9, 5, "Sin proveedor en PROVE", {100, 0, 0, 0, 0}, 100, 0);
        FrEntrada(0, 6, "Sin proveedor", {900, 0, 0, 0, 0}, 900, 0);
        FrEntrada(7, 20, "Fuera", {5000, 0, 0, 0, 0}, 5000, 0);
        FrEntrada(7, 0, "Sin fecha", {4000, 0, 0, 0, 0}, 4000, 0);
    }
    static void FrProveedor(int32_t numero, const char* nombre)
    {
        TDbIndex& ix = DbCatalog().Index("PVNUMERO");
        ix.Clear();
        PV_RECORD& pv = ix.Rec<PV_RECORD>();
        pv.Estado = ' ';
        pv.Numero = numero;
        ASSERT_TRUE(pv.Nombre.SetText(nombre));
        ASSERT_TRUE(ix.Add());
    }
    static void FrEntrada(int32_t proveedor, int day, const char* concepto, std::vector<int32_t> bases, int32_t total,
                          uint16_t pagada)
    {
        TDbIndex& ix = DbCatalog().Index("LCFAFE");
        ix.Clear();
        LC_RECORD& lc = ix.Rec<LC_RECORD>();
        lc.Estado = ' ';
        // A payment date marks the entry as paid and 0 leaves it pending, which is what the
        // FPendientes cases filter on.
        lc.Fecha = pagada;
        lc.Proveedor = proveedor;
        // Day 0 stores an entry without date. It must stay out even though FrPeriodo starts the
        // period at 0.
        lc.FechaFactura = day == 0 ? 0 : Day(day, 12, 2026);
        ASSERT_TRUE(lc.Concepto.SetText(concepto));
        for (size_t c = 0; c < bases.size(); ++c) lc.Bases[c] = bases[c];
        lc.Pago = total;
        ASSERT_TRUE(ix.Add());
    }
    static void FrPeriodo(TListFactRecibidas& l)
    {
        l.FDesde = 0;
        l.FHasta = Day(14, 12, 2026);
        l.SetListing(kListadoFacturasRecibidas);
    }
};

}  // namespace

TEST_F(TFactRecibidasTest, ByDateEachLineNamesItsSupplierAndTheGrandTotalCloses)
{
    struct Caso {
        const char* name;
        uint8_t pendientes;
        std::vector<std::string> lineas;
    };
    // The four lines of the first case add up to 38,00 of bases and 5,51 of VAT. Without Vino the
    // second closes 10,00 and 0,70 lower, at 28,00 and 4,81. Supplier 9 keeps its line with number
    // and name blank, while the entry of supplier 0 is not listed.
    const Caso casos[] = {
        {"all",
         0,
         {"Fecha|Nº|Proveedor|Concepto|Base|I.V.A.|Total", "02-12-2026|8|Bodegas|Vino|10,00|0,70|10,70",
          "03-12-2026|7|Aceites|Aceite|7,00|0,61|7,61", "04-12-2026|8|Bodegas|Cava|20,00|4,20|24,20",
          "05-12-2026|||Sin proveedor en PROVE|1,00|0,00|1,00", "||||||", "|||Total general|38,00|5,51|43,51"}},
        {"pending only: the paid Vino left out",
         1,
         {"Fecha|Nº|Proveedor|Concepto|Base|I.V.A.|Total", "03-12-2026|7|Aceites|Aceite|7,00|0,61|7,61",
          "04-12-2026|8|Bodegas|Cava|20,00|4,20|24,20", "05-12-2026|||Sin proveedor en PROVE|1,00|0,00|1,00", "||||||",
          "|||Total general|28,00|4,81|32,81"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        TListFactRecibidas l;
        l.FPendientes = c.pendientes;
        FrPeriodo(l);
        // The file is written in code page 1252, so it is converted before being compared with the
        // UTF-8 literals here, such as "Nº".
        EXPECT_EQ(ListingCsvJoined(Cp1252ToUtf8(RunToFile(l))), c.lineas);
    }
}

TEST_F(TFactRecibidasTest, PerSupplierEachHasItsSectionAndTotalsAndOneChosenHasNoGrandTotal)
{
    TListFactRecibidas todos;
    todos.FPorProveedor = 1;
    FrPeriodo(todos);
    const std::string titulo = "Facturas recibidas por proveedor desde hasta 14-12-26";
    const std::vector<std::string> lineas = RunPrinted(todos);
    EXPECT_THAT(lineas, testing::Contains("Facturas recibidas por proveedor desde  hasta 14-12-26"));
    // Sections follow the supplier number and their lines the date. Supplier 9 gets no section, so
    // the bases close at 7,00 + 30,00 = 37,00 and not at the 38,00 of the listing by date.
    EXPECT_THAT(CuentasCuerpo(lineas, titulo, "Fecha"),
                ElementsAre("Proveedor 7 Aceites", "03-12-2026 Aceite 7,00 0,61 7,61", "---", "Total proveedor 7,00 0,61 7,61",
                            "Proveedor 8 Bodegas", "02-12-2026 Vino 10,00 0,70 10,70", "04-12-2026 Cava 20,00 4,20 24,20", "---",
                            "Total proveedor 30,00 4,90 34,90", "---", "Total general 37,00 5,51 42,51"));

    TListFactRecibidas uno;
    // Choosing a supplier is enough to get the section layout, as FPorProveedor is not set here.
    // The pending filter still applies and drops Vino.
    uno.FProveedor = 8;
    uno.FPendientes = 1;
    FrPeriodo(uno);
    EXPECT_THAT(
        CuentasCuerpo(RunPrinted(uno), titulo, "Fecha"),
        ElementsAre("Proveedor 8 Bodegas", "04-12-2026 Cava 20,00 4,20 24,20", "---", "Total proveedor 20,00 4,20 24,20"));
}

// The bar counts the period's days by date and the suppliers per supplier; "Cancelar" at the
// first step leaves the rest and the grand total out.
TEST_F(TFactRecibidasTest, TheBarCountsDaysOrSuppliersAndCancelStopsTheWalk)
{
    struct Caso {
        const char* name;
        int32_t porProveedor;
        const char* max;
    };
    const Caso casos[] = {{"by date", 0, "max 14"}, {"per supplier", 1, "max 2"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        ListingBar bar;
        TListFactRecibidas l;
        l.FPorProveedor = c.porProveedor;
        FrPeriodo(l);
        // The start date is needed for a countable period: 1 to 14 December gives the 14 steps,
        // against 2 for the suppliers in PROVE.
        l.FDesde = Day(1, 12, 2026);
        bar.Listing = &l;
        bar.CancelAt = 1;
        l.SetProgressBar(&bar);
        std::string todo;
        for (const std::string& line : RunPrinted(l)) todo += line + "\n";
        EXPECT_THAT(bar.Steps, testing::Contains(c.max));
        EXPECT_FALSE(l.Completed());
        EXPECT_EQ(todo.find("Total general"), std::string::npos) << todo;
        // Cava is dated the 4th and belongs to the second supplier, so it lies beyond the first
        // step in both orders.
        EXPECT_EQ(todo.find("Cava"), std::string::npos) << todo;
    }
}
