// The total invoiced per agency: the threshold (strictly greater), negative totals, agencies
// without invoices, the pending amounts with payments up to the date, series N, the title, the
// total line, and the groups of one tax id.
#include "frontoffice/listings/engine/agfactlist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/testkit/testpaths.h"

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

class TAgFactListTest : public ListingTest {
protected:
    // Agencies 5 "Alfa" (exactly 5,00 in December), 6 "Beta" (5,01), 7 "Gamma" (-3,00), 8 "Delta"
    // (no invoice), 9 "Épsilon" (credit invoices, series N and a cash one).
    void SetUp() override
    {
        ListingTest::SetUp();
        AddAgencia(5, "Alfa", "A1", 0, "", "910000005");
        AddAgencia(6, "Beta", "B1");
        AddAgencia(7, "Gamma", "C1");
        AddAgencia(8, "Delta", "D1");
        AddAgencia(9, "Épsilon", "E1");
        AgFactura(1, 'C', 5, 2, 300);
        AgFactura(2, 'C', 5, 3, 200);
        AgFactura(3, 'C', 6, 3, 501);
        AgFactura(4, 'C', 7, 3, -300);
        AgFactura(5, 'T', 9, 4, 10000, 10000);  // paid on the 14th: paid at the date
        AgPago(5, Day(14, 12, 2026), 10000);
        AgFactura(6, 'T', 9, 5, 20000, 20000);  // paid on the 15th: still pending on the 14th
        AgPago(6, Day(15, 12, 2026), 20000);
        AgFactura(7, 'N', 9, 6, 4000, 4000);
        AgFactura(8, 'C', 9, 7, 1000, 1000);
        AgFactura(9, 'C', 5, 20, 99900);  // after the period
    }
    static void AgFactura(int n, char serie, int16_t agencia, int day, int32_t total, int32_t pendiente = 0)
    {
        FA_RECORD fa = Invoice(2600000 + n, serie, Day(day, 12, 2026), total);
        fa.Agencia = agencia;
        fa.Pendiente = pendiente;
        fa.ConPendiente = pendiente != 0;
        ASSERT_NE(Add(fa), 0);
    }
    static void AgPago(int n, uint16_t fecha, int32_t importe)
    {
        TDbIndex& ix = DbCatalog().Index("PAFAFE");
        ix.Clear();
        PA_RECORD& pa = ix.Rec<PA_RECORD>();
        pa.Estado = ' ';
        pa.Factura = 2600000 + n;
        pa.Serie = 'T';
        pa.Fecha = fecha;
        pa.Importe = importe;
        ASSERT_TRUE(ix.Add());
    }
    static std::unique_ptr<TAgFactList> Total(int32_t estado, int32_t limite)
    {
        auto l = std::make_unique<TAgFactList>();
        l->Estado = estado;
        l->Limite = limite;
        l->DesdeFecha = Day(1, 12, 2026);
        l->HastaFecha = Day(14, 12, 2026);
        l->Fecha = Day(14, 12, 2026);
        l->SetListing(kListadoTotalFacturado);
        return l;
    }
    // The file's lines as {number, amount}; the total line has no number.
    std::vector<std::pair<std::string, std::string>> Importes(TAgFactList& l)
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& row : ListingCsvLines(RunToFile(l)))
            if (row.size() == 5) out.emplace_back(row[0], row[4]);
        return out;
    }
};

using AgImportes = std::vector<std::pair<std::string, std::string>>;

}  // namespace

TEST_F(TAgFactListTest, EachSelectionListsTheAgenciesAboveItsThresholdWithATotalLine)
{
    struct Caso {
        const char* name;
        int32_t estado, limite;
        uint8_t acumulado;
        AgImportes lineas;
    };
    const Caso casos[] = {
        {"the period without threshold: a negative total is listed, none without invoices",
         0,
         0,
         0,
         {{"5", "5,00"}, {"6", "5,01"}, {"7", "-3,00"}, {"9", "350,00"}, {"", "357,01"}}},
        {"a threshold of 5,00 is strictly greater", 0, 500, 0, {{"6", "5,01"}, {"9", "350,00"}, {"", "355,01"}}},
        // Every pending invoice, series N among them, with its stored outstanding amount.
        {"pending at the date", 1, 0, 0, {{"9", "350,00"}, {"", "350,00"}}},
        // Only credit invoices: the one paid on the date is not pending, the one paid later is.
        {"pending from the payments up to the date", 1, 0, 1, {{"9", "200,00"}, {"", "200,00"}}},
        {"nothing above the threshold: no total line either", 0, 9999999, 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        auto l = Total(c.estado, c.limite);
        l->Acumulado = c.acumulado;
        EXPECT_EQ(Importes(*l), c.lineas);
    }
}

TEST_F(TAgFactListTest, TheTitleAndTheAgencysCellsAndTheTotalAfterItsSeparator)
{
    auto l = Total(0, 500);
    const std::vector<std::string> lines = RunPrinted(*l);
    EXPECT_THAT(lines, Contains(testing::MatchesRegex(
                           "TOTAL FACTURADO POR AGENCIA  DESDE 01-12-26 HASTA 14-12-26 SUPERIOR A +5,00 EURO")));
    auto pendiente = Total(1, 0);
    EXPECT_THAT(RunPrinted(*pendiente), Contains("TOTAL PENDIENTE POR AGENCIA  AL 14-12-26"));
    auto todo = Total(0, 0);
    todo->DesdeFecha = 0;
    const std::vector<std::string> todas = RunPrinted(*todo);
    EXPECT_THAT(todas, Contains("TOTAL FACTURADO POR AGENCIA  HASTA 14-12-26"));
    EXPECT_THAT(todas, Contains(testing::MatchesRegex(" +5 Alfa +A1 +910000005 +5,00")));
    EXPECT_THAT(todas[todas.size() - 2], testing::StartsWith("-----"));
    EXPECT_THAT(todas.back(), testing::MatchesRegex(" +357,01"));
}

// The file as the column table lays it out: number, name, tax id, telephone and amount, each as
// wide as its picture, the total line last; no title line.
TEST_F(TAgFactListTest, TheFileHoldsTheAgencyLinesAndTheTotalLine)
{
    auto l = Total(0, 500);
    EXPECT_EQ(RunToFile(*l), FileText(std::string(TestPath("listings-golden")) + "/total_facturado.csv"));
}

TEST_F(TAgFactListTest, ByNameTheAgenciesOfOneTaxIdMakeOneLineUnderTheFirst)
{
    AddAgencia(20, "Viajes Uno", "X9", 0, "", "600000001");
    AddAgencia(21, "Viajes Dos", "X9", 0, "", "600000002");
    AddAgencia(22, "Viajes Tres", "X9");
    AddAgencia(23, "Viajes Sin", "");
    AgFactura(20, 'C', 20, 1, 10000);
    AgFactura(21, 'C', 21, 1, 20000);
    AgFactura(22, 'C', 22, 1, 30000);
    AgFactura(23, 'C', 23, 1, 7000);
    auto l = Total(0, 0);
    l->Orden = 1;
    l->AgrupadoCIF = 1;
    const auto rows = ListingCsvLines(RunToFile(*l));
    std::vector<std::vector<std::string>> viajes;
    for (const auto& r : rows)
        if (r.size() == 5 && r[1].starts_with("Viajes")) viajes.push_back(r);
    // AGNOMBRE orders "Viajes Dos" first: the group's line carries it.
    EXPECT_THAT(viajes, ElementsAre(ElementsAre("21", "Viajes Dos", "X9", "600000002", "600,00"),
                                    ElementsAre("23", "Viajes Sin", "", "", "70,00")));
}
