// The collection statistics: collections and the invoices they settled late, the average delay's
// rounding, the contract days and their fall-back, the agencies' orders and the file; the
// forecast of the open credit: overdue and due amounts by contract and by the real average, the
// agencies listed, and its group titles.
#include "frontoffice/listings/engine/statcobros.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"

namespace {

// Collections of December 2026 (Talon's month) and the invoices they paid:
// 10 "Alfa" (contract 45 days): one collection on the 20th for invoices of the 10th and 9th.
// 20 "Beta" (no period): collections on the 20th (invoices of the 10th, 10th, 9th) and the 22nd.
// 30 "Gamma" (the next agency's period): on the 15th for invoices of the 15th and 16th.
// 40 "Delta" (a period of 0 days, one ended before): on the 21st for an invoice of the 1st.
// 50 "Epsilon": no collections.
class CobrosTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        AddAgencia(10, "Alfa");
        AddAgencia(20, "Beta");
        AddAgencia(30, "Gamma");
        AddAgencia(40, "Delta");
        AddAgencia(50, "Epsilon");
        AddAgencia(60, "Zeta");
        CobrosPeriodo('A', 10, Day(31, 12, 2027), 45);
        CobrosPeriodo('A', 31, Day(31, 12, 2027), 15);
        CobrosPeriodo('A', 40, Day(30, 11, 2026), 60);
        CobrosPeriodo('A', 40, Day(31, 12, 2027), 0);
        CobrosPeriodo('T', 20, Day(31, 12, 2027), 20);
        CobrosCobro(10, 20, 1, 10000, {{2600101, 10}, {2600102, 9}});
        CobrosCobro(20, 20, 2, 20000, {{2600201, 10}, {2600202, 10}, {2600203, 9}});
        CobrosCobro(20, 22, 3, 10000, {});
        CobrosCobro(30, 15, 4, 5000, {{2600301, 15}, {2600302, 16}, {2609999, 0}});  // one invoice missing
        CobrosCobro(40, 21, 5, 1000, {{2600401, 1}});
    }
    static void CobrosPeriodo(char tipo, int16_t numero, uint16_t hasta, int16_t dias)
    {
        TDbIndex& ix = DbCatalog().Index("PRAGFE");
        ix.Clear();
        PrRecord& pr = ix.Rec<PrRecord>();
        pr.Estado = ' ';
        pr.Tipo = tipo;
        pr.Numero = numero;
        pr.Hasta = hasta;
        pr.DiasCobro = dias;
        ASSERT_TRUE(ix.Add());
    }
    // A collection of December and its payments, each for a paid invoice of a day of December (0: no invoice).
    void CobrosCobro(int16_t agencia, int dia, int16_t numero, int32_t importe,
                     const std::vector<std::pair<int32_t, int>>& facturas)
    {
        AddTalon(Talon(agencia, dia, numero, importe));
        for (const auto& [factura, fecha] : facturas) {
            if (fecha != 0) CobrosFactura(factura, agencia, Day(fecha, 12, 2026), 0);
            AddPago(agencia, dia, numero, factura, 'T', 100);
        }
    }
    static void CobrosFactura(int32_t numero, int16_t agencia, uint16_t fecha, int32_t pendiente)
    {
        FA_RECORD fa = Invoice(numero, 'T', fecha, 10000);
        fa.Agencia = agencia;
        fa.Pendiente = pendiente;
        fa.ConPendiente = pendiente != 0;
        ASSERT_NE(Add(fa), 0);
    }
};

}  // namespace

TEST_F(CobrosTest, CollectionsByAgencyInEitherOrderAsLinesWithoutTitles)
{
    const std::string alfa = "10|Alfa|1|100,00|2||45|11";   // 10 and 11 days: 11
    const std::string beta = "20|Beta|2|300,00|3||30|10";   // 10, 10 and 11 days: 10; a tariff's period
    const std::string gamma = "30|Gamma|1|50,00|||30|0";    // nothing paid late; the next agency's period
    const std::string delta = "40|Delta|1|10,00|1||30|20";  // a period of 0 days
    for (const int32_t orden : {0, 1}) {
        SCOPED_TRACE(orden);
        TStatCobrosList l;
        l.SetListing(kListadoStatCobros);
        l.DesdeFecha = Day(1, 12, 2026);
        l.HastaFecha = Day(31, 12, 2026);
        l.Orden = orden;
        const std::vector<std::string> expected =
            orden == 0 ? std::vector<std::string>{alfa, beta, gamma, delta} : std::vector<std::string>{alfa, beta, delta, gamma};
        EXPECT_EQ(ListingCsvJoined(Cp1252ToUtf8(RunToFile(l))), expected);
    }
    TStatCobrosList impreso;
    impreso.SetListing(kListadoStatCobros);
    impreso.DesdeFecha = Day(1, 12, 2026);
    impreso.HastaFecha = Day(21, 12, 2026);  // Beta's second collection left out
    std::string todo;
    for (const std::string& line : RunPrinted(impreso)) todo += line + "\n";
    EXPECT_NE(todo.find("Estadística de cobros por agencia, desde 01-12-26 hasta 21-12-26"), std::string::npos);
    EXPECT_NE(todo.find("Días segun contrato"), std::string::npos);
    EXPECT_NE(todo.find("200,00"), std::string::npos);
}

// Forecast of February 2027 over the history of December: Alfa (45 days, average 11) with open
// invoices on the edges of the rules; Beta (history, nothing open) left out; Zeta (nothing in the
// history) at its contract days, its name from AGENCIA.
TEST_F(CobrosTest, TheForecastProjectsTheOpenCreditByContractAndByAverage)
{
    const uint16_t a = Day(1, 2, 2027), b = Day(28, 2, 2027);
    CobrosFactura(2700001, 10, static_cast<uint16_t>(a - 45), 1000);  // exactly 45 days old: not overdue
    CobrosFactura(2700002, 10, static_cast<uint16_t>(a - 46), 2000);  // overdue
    CobrosFactura(2700003, 10, static_cast<uint16_t>(b - 45), 4000);  // due by contract on B
    CobrosFactura(2700004, 10, static_cast<uint16_t>(b - 44), 8000);  // due by average only
    CobrosFactura(2700005, 60, static_cast<uint16_t>(b - 30), 500);
    TStatCobrosList l;
    l.Prevision = 1;
    l.DesdeFecha = Day(1, 12, 2026);
    l.HastaFecha = Day(31, 1, 2027);
    l.PrevisionDesde = a;
    l.PrevisionHasta = b;
    const std::vector<std::string> lines = RunPrinted(l);
    ASSERT_TRUE(l.Completed());
    struct Esperado {
        int32_t agencia, contrato, media;
        int64_t pendiente, vencido, venceContrato, venceMedia;
    };
    std::vector<std::vector<int64_t>> got, want;
    for (const auto& e : l.Entradas())
        if (e.Pendiente != 0)
            got.push_back({e.Agencia, e.DiasContrato, e.DiasMedia, e.Pendiente, e.Vencido, e.VenceContrato, e.VenceMedia});
    want.push_back({10, 45, 11, 15000, 2000, 7000, 15000});
    want.push_back({60, 30, 30, 500, 0, 500, 500});
    EXPECT_EQ(got, want);
    std::string todo;
    for (const std::string& line : lines) todo += line + "\n";
    EXPECT_NE(todo.find("Previsión de cobros desde 01-02-27 hasta 28-02-27"), std::string::npos);
    EXPECT_NE(todo.find("Zeta"), std::string::npos);
    EXPECT_EQ(todo.find("Beta"), std::string::npos);
    size_t titulos = 0;
    while (titulos < lines.size() && lines[titulos].find("Pendiente") == std::string::npos) ++titulos;
    ASSERT_GT(titulos, 0u);
    ASSERT_LT(titulos, lines.size());
    const std::string& grupos = lines[titulos - 1];
    const std::string& columnas = lines[titulos];
    // Each title centred over its "Días" and "Importe" columns (17 characters), in characters.
    const auto at = [](const std::string& line, size_t bytes) { return CharCount(std::string_view(line).substr(0, bytes)); };
    EXPECT_EQ(at(grupos, grupos.find("C O N T R A T O")), at(columnas, columnas.find("Días")) + 1);
    EXPECT_EQ(at(grupos, grupos.find("C A L C U L A D O")), at(columnas, columnas.rfind("Días")));
}
