// The credit status: the age classes around their boundaries and the age filter, the agencies'
// orders, the tax-id groups with agencies of a price mode, the detailed sections and totals, an
// agency whose amounts cancel, and the progress bar with "Cancelar".
#include "frontoffice/listings/engine/estadocreditoslist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/tests/cuentastest.h"
#include "frontoffice/listings/engine/tests/listingtest.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

class TEstadoCreditosTest : public ListingTest {
protected:
    static uint16_t Hoy() { return Day(14, 12, 2026); }
    // A pending credit invoice 26000nn of the agency, `dias` days old (negative: ahead).
    static void EcFactura(int n, int16_t agencia, int dias, int32_t pendiente, std::string_view cif = "")
    {
        FA_RECORD fa = Invoice(2600000 + n, 'T', DateSum(Hoy(), -dias), pendiente);
        fa.Agencia = agencia;
        fa.Pendiente = pendiente;
        fa.ConPendiente = 1;
        (void)fa.Cif.SetText(cif);
        ASSERT_NE(Add(fa), 0);
    }
    static std::unique_ptr<TEstadoCreditosList> Estado(int32_t orden, bool detallado, bool agrupar, int32_t antiguedad = 0)
    {
        auto l = std::make_unique<TEstadoCreditosList>();
        l->FOrden = orden;
        l->FDetallado = detallado ? 1 : 0;
        l->FAgruparCIF = agrupar ? 1 : 0;
        l->FAntiguedad = antiguedad;
        l->SetListing(kListadoEstadoCreditos);
        return l;
    }
};

}  // namespace

// One invoice a case, each alone at its age: the column its amount falls into, or not listed.
TEST_F(TEstadoCreditosTest, EachAgeFallsIntoItsClassAndTheFilterDropsTheYoungerColumns)
{
    AddAgencia(5, "Alfa");
    struct Caso {
        int dias;
        const char* columna;  // empty: not listed
    };
    const Caso casos[] = {
        {-30, ""},       {-29, "0 - 30"}, {-1, "0 - 30"},   {0, "0 - 30"},     {29, "0 - 30"}, {30, "31 - 60"}, {59, "31 - 60"},
        {60, "61 - 90"}, {89, "61 - 90"}, {90, "91 - 120"}, {119, "91 - 120"}, {120, "120 +"}, {400, "120 +"},
    };
    for (size_t i = 0; i < std::size(casos); ++i)
        EcFactura(static_cast<int>(i + 1), 5, casos[i].dias, static_cast<int32_t>(100 * (i + 1)));

    auto todos = Estado(0, true, false);
    std::map<std::string, std::map<std::string, std::string>> porFactura;
    for (const auto& row : ListingCsvRows(RunToFile(*todos)))
        if (!row.at("Factura").empty()) porFactura[row.at("Factura")] = row;
    for (size_t i = 0; i < std::size(casos); ++i) {
        const Caso& c = casos[i];
        SCOPED_TRACE(c.dias);
        const std::string numero = std::to_string(2600001 + i) + "T";
        if (*c.columna == 0) {
            EXPECT_EQ(porFactura.count(numero), 0U);
            continue;
        }
        ASSERT_EQ(porFactura.count(numero), 1U);
        const std::string importe = std::to_string(i + 1) + ",00";
        for (const char* col : {"0 - 30", "31 - 60", "61 - 90", "91 - 120", "120 +"})
            EXPECT_EQ(porFactura[numero].at(col), std::string(col) == c.columna ? importe : "") << col;
        EXPECT_EQ(porFactura[numero].at("Total"), importe);
    }

    // "Más de 60 días": only 60 days or older; the two younger columns are gone.
    outputFile_ = "ANTIGUOS.CSV";
    auto antiguos = Estado(0, true, false, 2);
    const std::string file = RunToFile(*antiguos);
    const auto lines = ListingCsvLines(file);
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines[0], ElementsAre("Factura", "Fecha", "Total", "120 +", "91 - 120", "61 - 90"));
    std::vector<std::string> listadas;
    for (const auto& row : ListingCsvRows(file))
        if (!row.at("Factura").empty()) listadas.push_back(row.at("Factura"));
    // FAPEAG by date: the oldest first.
    EXPECT_THAT(listadas, ElementsAre("2600013T", "2600012T", "2600011T", "2600010T", "2600009T", "2600008T"));
}

// Not detailed: one line per agency. Three agencies of tax id "X1" (two of price mode 0, one of
// price mode 1), three of "Y1" (two of price mode 1), one without tax id.
TEST_F(TEstadoCreditosTest, TheOrdersAndTheTaxIdGroupsListEveryInvoiceOnce)
{
    AddAgencia(10, "Delta", "X1");
    AddAgencia(11, "Alfa", "X1");
    AddAgencia(12, "Beta", "X1", 1);
    AddAgencia(20, "Omega", "Y1");
    AddAgencia(21, "Kappa", "Y1", 1);
    AddAgencia(22, "Lambda", "Y1", 1);
    AddAgencia(30, "Gamma", "A0");
    AddAgencia(31, "Zeta");
    EcFactura(1, 10, 5, 1000, "X1");
    EcFactura(2, 11, 40, 2000, "X1");
    EcFactura(3, 12, 5, 4000, "X1");
    EcFactura(4, 20, 5, 100, "Y1");
    EcFactura(5, 21, 5, 200, "Y1");
    EcFactura(6, 22, 5, 300, "Y1");
    EcFactura(7, 30, 5, 50, "A0");
    EcFactura(8, 31, 5, 70);
    EcFactura(9, 11, 5, 5, "Q9");  // made out to another tax id: still Alfa's, once
    struct Caso {
        const char* name;
        int32_t orden;
        bool agrupar;
        std::vector<std::string> lineas;  // number|name|total
    };
    const Caso casos[] = {
        {"by number",
         0,
         false,
         {"10|Delta|10,00", "11|Alfa|20,05", "12|Beta|40,00", "20|Omega|1,00", "21|Kappa|2,00", "22|Lambda|3,00", "30|Gamma|0,50",
          "31|Zeta|0,70", "||77,25"}},
        {"by name",
         1,
         false,
         {"11|Alfa|20,05", "12|Beta|40,00", "10|Delta|10,00", "30|Gamma|0,50", "21|Kappa|2,00", "22|Lambda|3,00", "20|Omega|1,00",
          "31|Zeta|0,70", "||77,25"}},
        {"by tax id",
         2,
         false,
         {"31|Zeta|0,70", "30|Gamma|0,50", "10|Delta|10,00", "11|Alfa|20,05", "12|Beta|40,00", "20|Omega|1,00", "21|Kappa|2,00",
          "22|Lambda|3,00", "||77,25"}},
        // Alfa heads X1 with Delta; Beta (price mode 1) on its own. Y1 comes as Lambda, Omega,
        // Kappa: its first has a price mode, so each of its agencies by number, Omega included.
        {"by name grouped",
         1,
         true,
         {"11|Alfa|30,05", "12|Beta|40,00", "30|Gamma|0,50", "22|Lambda|3,00", "20|Omega|1,00", "21|Kappa|2,00", "31|Zeta|0,70",
          "||77,25"}},
        {"grouping only by name",
         0,
         true,
         {"10|Delta|10,00", "11|Alfa|20,05", "12|Beta|40,00", "20|Omega|1,00", "21|Kappa|2,00", "22|Lambda|3,00", "30|Gamma|0,50",
          "31|Zeta|0,70", "||77,25"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        auto l = Estado(c.orden, false, c.agrupar);
        std::vector<std::string> lineas;
        for (const auto& row : ListingCsvLines(RunToFile(*l)))
            if (row.size() >= 3) lineas.push_back(row[0] + "|" + row[1] + "|" + row[2]);
        ASSERT_FALSE(lineas.empty());
        lineas.erase(lineas.begin());  // titles
        EXPECT_THAT(lineas, ElementsAreArray(c.lineas));
    }
}

// Detailed and grouped: the group's invoices in date order across its members, each with its
// agency's number.
TEST_F(TEstadoCreditosTest, DetailedGroupsListTheirMembersInvoicesByDate)
{
    AddAgencia(10, "Delta", "X1");
    AddAgencia(11, "Alfa", "X1");
    EcFactura(1, 10, 5, 1000, "X1");
    EcFactura(2, 11, 40, 2000, "X1");
    EcFactura(3, 11, 5, 5, "Q9");
    EcFactura(4, 10, 70, 300, "X1");
    auto l = Estado(1, true, true);
    std::vector<std::string> lineas;
    for (const auto& row : ListingCsvRows(RunToFile(*l)))
        lineas.push_back(row.at("Factura") + "|" + row.at("Ag") + "|" + row.at("Total"));
    EXPECT_THAT(lineas, ElementsAre("2600004T|10|3,00", "2600002T|11|20,00", "2600003T|11|0,05", "2600001T|10|10,00", "||33,05",
                                    "||33,05"));
}

// Detailed: a section per agency with its invoices, a separator and its totals; Beta's invoice
// and credit note cancel out, so it has lines but no totals; a blank line before the grand totals.
TEST_F(TEstadoCreditosTest, DetailedEachAgencyHasItsSectionLinesAndTotals)
{
    AddAgencia(5, "Alfa");
    AddAgencia(6, "Beta");
    AddAgencia(7, "Gamma");
    EcFactura(1, 5, 40, 20000);
    EcFactura(2, 5, 10, 5000);
    EcFactura(3, 6, 3, 1000);
    EcFactura(4, 6, 2, -1000);
    EcFactura(5, 7, 130, 700);
    auto l = Estado(0, true, false);
    const std::vector<std::string> lines = RunPrinted(*l);
    const std::vector<std::string> cuerpo = CuentasCuerpo(lines, "ESTADO DE CREDITOS AL 14-12-26", "Factura Fecha");
    EXPECT_THAT(cuerpo, ElementsAre("AGENCIA 5 Alfa", "2600001T 04-11-2026 200,00 200,00", "2600002T 04-12-2026 50,00 50,00",
                                    "---", "250,00 200,00 50,00", "AGENCIA 6 Beta", "2600003T 11-12-2026 10,00 10,00",
                                    "2600004T 12-12-2026 -10,00 -10,00", "AGENCIA 7 Gamma", "2600005T 06-08-2026 7,00 7,00",
                                    "---", "7,00 7,00", "---", "257,00 7,00 200,00 50,00"));
    EXPECT_THAT(lines, testing::Contains("ESTADO DE CREDITOS AL 14-12-26"));
    // The grand totals: a blank line, the separator and the line, last.
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(lines[lines.size() - 3], "");
    EXPECT_THAT(lines[lines.size() - 2], testing::StartsWith("-----"));
}

// The bar counts the agencies; "Cancelar" after the first leaves the rest and the grand totals out.
TEST_F(TEstadoCreditosTest, TheBarCountsAgenciesAndCancelStopsBeforeTheTotals)
{
    AddAgencia(5, "Alfa");
    AddAgencia(6, "Beta");
    AddAgencia(7, "Gamma");
    EcFactura(1, 5, 1, 100);
    EcFactura(2, 6, 1, 200);
    EcFactura(3, 7, 1, 300);
    for (bool agrupar : {false, true}) {
        SCOPED_TRACE(agrupar);
        ListingBar bar;
        auto l = Estado(1, false, agrupar);
        bar.Listing = l.get();
        bar.CancelAt = 1;
        l->SetProgressBar(&bar);
        const std::vector<std::string> lines = RunPrinted(*l);
        EXPECT_THAT(bar.Steps, testing::Contains("max 3"));
        EXPECT_FALSE(l->Completed());
        std::string todo;
        for (const std::string& line : lines) todo += line + "\n";
        EXPECT_EQ(todo.find("Beta"), std::string::npos) << todo;
        EXPECT_EQ(todo.find("3,00"), std::string::npos) << todo;
    }
}
