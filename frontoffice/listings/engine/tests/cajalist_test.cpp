// The invoicing summary: each series and way of settling in its line, vouchers per agency, payment
// forms, prepayments with and without "Facturas de prepagos", the underline and an empty day.
#include "frontoffice/listings/engine/cajalist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/listings/engine/tests/cajafactura.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/testkit/filetext.h"

using testing::Contains;
using testing::ElementsAreArray;
using testing::HasSubstr;

namespace {

constexpr int kCjPrepagos = 37;  // the option "Facturas de prepagos"

// Each test starts with only these agencies and cards on top of what ListingTest sets up; the
// invoices are added by the tests themselves, since the summary is taken per date.
class TCajaListTest : public ListingTest {
protected:
    // Agencies 5 "Alfa" and 6 "Beta"; card 2 "Visa", card 3 "Master".
    void SetUp() override
    {
        ListingTest::SetUp();
        AddAgencia(5, "Alfa");
        AddAgencia(6, "Beta");
        CjTarjeta(2, "Visa");
        CjTarjeta(3, "Master");
    }
    // The number is what an invoice's FormaPago refers to, and the name becomes the label of that
    // form's line: card 2 gives "Visa 50,00". A failed ASSERT leaves only this helper, not the
    // test that called it.
    void CjTarjeta(int32_t numero, const char* nombre)
    {
        TC_RECORD tc{};
        tc.Numero = numero;
        ASSERT_TRUE(tc.Nombre.SetText(nombre));
        StoreTableRecord("TARJETA", tc);
    }
    // The printed lines of the day's summary below the title, blanks collapsed, blank lines kept.
    std::vector<std::string> CjLines(uint16_t fecha)
    {
        TCajaList l;
        l.Fecha = fecha;
        std::vector<std::string> out;
        bool body = false;
        for (const std::string& line : RunPrinted(l)) {
            // Splitting on whitespace and joining with one blank makes the comparison independent
            // of column positions. A blank line becomes an empty string, so the spacing between
            // blocks can still be checked.
            std::istringstream words(line);
            std::string joined, w;
            while (words >> w) joined += (joined.empty() ? "" : " ") + w;
            // Storing comes before the title check, so the title itself and everything above it
            // stay out. Without a title the result is empty. Leading and trailing blank lines are
            // trimmed afterwards, the inner ones kept.
            if (body) out.push_back(joined);
            if (joined.starts_with("R E S U M E N")) body = true;
        }
        while (!out.empty() && out.front().empty()) out.erase(out.begin());
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    }
};

// One invoice of the case's day.
struct CjFactura {
    char serie;
    // In cents: 10000 is printed as 100,00.
    int32_t total;
    // Braced in the cases as agency, commission, vouchers, cash, prepayment, payment form.
    CajaLiquidacion liquidacion;
};

}  // namespace

TEST_F(TCajaListTest, EachSeriesAndSettlementInItsLine)
{
    struct Case {
        const char* name;
        std::vector<CjFactura> facturas;
        std::vector<std::string> lines;
        bool prepagosAparte = false;
    };
    // A T invoice of 300,00 with 200,00 in vouchers leaves 100,00 in cash, its commission of 10,00
    // not deducted, while a C invoice of 100,00 with the same commission leaves 90,00. With a
    // payment form, the cash part goes to Efectivo and the rest to the card: 100,00 less 20,00
    // prepaid and 10,00 cash puts 70,00 under Visa.
    const Case cases[] = {
        {"a series R invoice is a cash invoice",
         {{'R', 10000, {5, 0, 0, 0, 0, 0}}},
         {"Facturas al contado 100,00", "-------------", "Total facturado 100,00", "", "", "Efectivo 100,00"}},
        {"a series T invoice with vouchers is a voucher-book invoice",
         {{'T', 30000, {5, 1000, 20000, 0, 0, 0}}},
         {"Facturas de talonarios 300,00", "-------------", "Total facturado 300,00", "", "", "Efectivo 100,00", "Alfa 200,00",
          "Talones 200,00"}},
        {"a credit invoice: its total less prepayment, the commission kept",
         {{'T', 10000, {6, 500, 0, 0, 2000, 0}}},
         {"Facturas al crédito 80,00", "-------------", "Total facturado 80,00", "", "", "Prepagos 20,00"}},
        {"cash 100 with a commission of 10 adds 90 to cash",
         {{'C', 10000, {5, 1000, 0, 0, 0, 0}}},
         {"Facturas al contado 100,00", "-------------", "Total facturado 100,00", "", "", "Efectivo 90,00"}},
        {"agencies and payment forms in ascending order, only those not 0",
         {{'T', 5000, {6, 0, 5000, 0, 0, 0}},
          {'T', 4000, {5, 0, 3000, 0, 0, 3}},
          {'C', 6000, {0, 0, 0, 1000, 0, 2}},
          {'N', 2000, {0, 0, 0, 0, 0, 3}}},
         {"Facturas al contado 80,00", "Facturas de talonarios 90,00", "-------------", "Total facturado 170,00", "", "",
          "Efectivo 10,00", "Alfa 30,00", "Beta 50,00", "Talones 80,00", "Visa 50,00", "Master 30,00", "Tarjetas 80,00"}},
        {"with \"Facturas de prepagos\" no prepayment line, still deducted",
         {{'C', 10000, {5, 0, 0, 0, 3000, 0}}, {'C', 10000, {5, 0, 0, 1000, 2000, 2}}},
         {"Facturas al contado 200,00", "-------------", "Total facturado 200,00", "", "", "Efectivo 80,00", "Visa 70,00",
          "Tarjetas 70,00"},
         true},
        {"a payment form beyond the table counts under Tarjetas only",
         {{'C', 10000, {5, 0, 0, 2000, 0, 30}}},
         {"Facturas al contado 100,00", "-------------", "Total facturado 100,00", "", "", "Efectivo 20,00", "Tarjetas 80,00"}},
        {"an agency not on file has no name; one beyond the table no line",
         {{'T', 3000, {5, 0, 3000, 0, 0, 0}}, {'T', 1000, {7, 0, 1000, 0, 0, 0}}, {'T', 500, {0, 0, 500, 0, 0, 0}}},
         {"Facturas de talonarios 45,00", "-------------", "Total facturado 45,00", "", "", "Alfa 30,00", "10,00",
          "Talones 45,00"}},
        {"a day without invoices", {}, {"Total facturado 0,00"}},
    };
    // Every case has its own December day, because the invoices of the earlier cases stay in the
    // file and would otherwise enter the later summaries.
    int day = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again on each turn so that the option of one case does not reach the next. The type
        // is spelled out because a bare braced list cannot be an operand of the conditional
        // operator.
        SetOpciones(c.prepagosAparte ? std::initializer_list<int>{kCjPrepagos} : std::initializer_list<int>{});
        const uint16_t fecha = Day(day, 12, 2026);
        // Ten numbers are reserved per day: day 2 uses 2600021 to 2600030. A case with more than
        // ten invoices would run into the numbers of the next one.
        int32_t numero = 2600000 + day * 10;
        for (const CjFactura& f : c.facturas) {
            FA_RECORD fa = Invoice(++numero, f.serie, fecha, f.total);
            // The settlement must be in the record before Add stores it.
            SetCajaLiquidacion(fa, f.liquidacion);
            ASSERT_NE(Add(fa), 0);
        }
        EXPECT_THAT(CjLines(fecha), ElementsAreArray(c.lines));
        ++day;
    }
    // Read once after all the cases. Form 30 and agency 0 are outside their ranges and get logged;
    // agency 7 is within 1..9999, so it keeps its line and merely lacks a name.
    const std::string log = FileText(DebugFile("DEBUG.FIL"));
    EXPECT_THAT(log, HasSubstr("forma de pago 30 fuera de 1..25"));
    EXPECT_THAT(log, HasSubstr("talones de la agencia 0 fuera de 1..9999"));
}

// The title carries the date; a date of 0 is the business date.
TEST_F(TCajaListTest, TheTitleAndTheBusinessDate)
{
    // The listing's Fecha is left untouched below, so finding 42,00 shows that the business date
    // also selects the invoices, not just the title.
    ASSERT_NE(Add(Invoice(2600100, 'C', BusinessDate(), 4200)), 0);
    TCajaList l;
    const std::vector<std::string> lines = RunPrinted(l);
    EXPECT_THAT(lines, Contains(HasSubstr("R E S U M E N   F A C T U R A C I O N   14-12-26")));
    EXPECT_THAT(lines, Contains(HasSubstr("42,00")));
}
