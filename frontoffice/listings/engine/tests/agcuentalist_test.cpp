// The agency account statement: the balance carried from before the period, the order of a day's
// lines, cash invoices, payments of vanished invoices, the hotel's own agency, a tax id as one
// account, and the progress bar with a cancel.
#include "frontoffice/listings/engine/agcuentalist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// A printed line that starts with a date.
bool AcFechada(const std::string& line) { return line.size() > 8 && line[0] != '-' && line[2] == '-' && line[5] == '-'; }

class TAgCuentaListTest : public ListingTest {
protected:
    static constexpr int kDesde = 10, kHasta = 20;  // days of December 2026

    void AcFactura(int n, char serie, int day, int16_t agencia, int32_t total, const char* cif = "")
    {
        FA_RECORD fa = Invoice(2600000 + n, serie, Day(day, 12, 2026), total);
        fa.Agencia = agencia;
        fa.TipoPagador = 'A';
        ASSERT_TRUE(fa.Cif.SetText(cif));
        ASSERT_NE(Add(fa), 0);
    }
    static void AcTalon(int16_t agencia, int day, int16_t numero, int32_t importe, const char* cif = "")
    {
        TA_RECORD ta = Talon(agencia, day, numero, importe);
        ASSERT_TRUE(ta.Cif.SetText(cif));
        AddTalon(ta);
    }
    static std::unique_ptr<TAgCuentaList> AcListado(int32_t orden)
    {
        auto l = std::make_unique<TAgCuentaList>();
        l->Orden = orden;
        l->DesdeFecha = Day(kDesde, 12, 2026);
        l->HastaFecha = Day(kHasta, 12, 2026);
        l->SetListing(kListadoCuentaAgencia);
        return l;
    }
};

}  // namespace

// One agency per case, in number order; the period runs from the 10th to the 20th.
TEST_F(TAgCuentaListTest, EachAccountCarriesItsBalanceAndListsItsDayInOrder)
{
    AddAgencia(kAgenciaPropia, "Hotel Sol");
    AddAgencia(5, "Antes");
    AddAgencia(6, "Cero");
    AddAgencia(7, "Justo");
    AddAgencia(8, "Mismo dia");
    AddAgencia(9, "Contado");
    AddAgencia(10, "Huerfano");
    AddAgencia(11, "Fuera");
    AcFactura(1, 'T', 11, kAgenciaPropia, 9900);  // the hotel's own account is never listed
    // Only movements before the period: the carried balance and the totals.
    AcFactura(2, 'T', 1, 5, 10000);
    AcTalon(5, 2, 1, 3000);
    // Before the period and balanced: nothing.
    AcFactura(3, 'T', 1, 6, 5000);
    AcTalon(6, 2, 2, 5000);
    // A record on the first day: the carried balance only in its balance cell.
    AcFactura(4, 'T', 1, 7, 1000);
    AcFactura(5, 'T', kDesde, 7, 2000);
    // A collection and an invoice of one day: the invoice first.
    AcTalon(8, 12, 1, 1500);
    AcFactura(6, 'T', 12, 8, 4000);
    // A cash invoice: its collection, the balance unchanged.
    {
        FA_RECORD fa = Invoice(2600007, 'C', Day(11, 12, 2026), 4000);
        fa.Agencia = 9;
        fa.BaseComision = 500;
        fa.IvaComision = 105;
        ASSERT_NE(Add(fa), 0);
    }
    // 20,00 of a collection paid an invoice no longer in the file: back into the balance.
    AcFactura(8, 'T', 1, 10, 1000);
    AcTalon(10, 3, 1, 3000);
    AddPago(10, 3, 1, 2600008, 'T', 1000);
    AddPago(10, 3, 1, 2600999, 'T', 2000);
    AcFactura(9, 'T', 11, 10, 500);
    // After the period: nothing.
    AcFactura(10, 'T', kHasta + 1, 11, 700);
    AcTalon(11, kHasta + 1, 1, 700);

    auto l = AcListado(0);
    EXPECT_THAT(ListingCsvJoined(Cp1252ToUtf8(RunToFile(*l))),
                ElementsAre("Fecha|Concepto|Ag|Tot. Factura|Tot. Comisión|Cobro|Saldo",
                            // 5
                            "|Saldo inicial|||||70,00", "|||0,00|0,00|0,00|70,00",
                            // 7
                            "10-12-2026|Factura 2600005T|7|20,00||0,00|30,00", "|||20,00|0,00|0,00|30,00",
                            // 8
                            "12-12-2026|Factura 2600006T|8|40,00||0,00|40,00", "12-12-2026|Cobro|8|||15,00|25,00",
                            "|||40,00|0,00|15,00|25,00",
                            // 9
                            "11-12-2026|Factura 2600007C|9|40,00|6,05|33,95|0,00", "|||40,00|6,05|33,95|0,00",
                            // 10
                            "11-12-2026|Factura 2600009T|10|5,00||0,00|5,00", "|||5,00|0,00|0,00|5,00"));
    EXPECT_TRUE(l->Completed());
}

TEST_F(TAgCuentaListTest, AnOpeningBalanceBeforeTheFirstLineOfThePeriod)
{
    AddAgencia(5, "Antes");
    AcFactura(1, 'T', 1, 5, 10000);
    AcTalon(5, 12, 1, 2500);
    auto l = AcListado(0);
    const auto lines = RunPrinted(*l);
    std::vector<std::string> data;
    for (const std::string& line : lines)
        if (line.find("Saldo inicial") != std::string::npos || AcFechada(line)) data.push_back(line);
    ASSERT_EQ(data.size(), 2u);
    EXPECT_THAT(data[0], HasSubstr("100,00"));
    EXPECT_THAT(data[1], HasSubstr("12-12-2026 Cobro"));
    EXPECT_THAT(data[1], HasSubstr("75,00"));
    EXPECT_THAT(lines, testing::Contains(HasSubstr("AGENCIA    5 Antes")));
}

// By tax id with one given, the agencies sharing it are one account under the first one's header;
// the same agencies by number are separate accounts.
TEST_F(TAgCuentaListTest, AgenciesOfOneTaxIdAreOneAccount)
{
    AddAgencia(5, "Otra", "B111");
    AddAgencia(20, "Grupo Uno", "G999", 0, "Madrid");
    AddAgencia(21, "Grupo Dos", "G999");
    AcFactura(1, 'T', 11, 5, 800, "B111");
    AcFactura(2, 'T', 11, 20, 1000, "G999");
    AcFactura(3, 'T', 12, 21, 2000, "G999");
    AcTalon(21, 13, 1, 500, "G999");

    auto l = AcListado(2);
    l->CIF = "G999";
    const auto lines = RunPrinted(*l);
    std::vector<std::string> sections, data;
    for (const std::string& line : lines) {
        if (line.rfind("AGENCIA", 0) == 0) sections.push_back(line);
        if (AcFechada(line)) data.push_back(line);
    }
    EXPECT_THAT(sections, ElementsAre(HasSubstr("AGENCIA   20 Grupo Uno Madrid G999")));
    ASSERT_EQ(data.size(), 3u);
    EXPECT_THAT(data[0], HasSubstr("Factura 2600002T"));
    EXPECT_THAT(data[1], HasSubstr("Factura 2600003T"));
    EXPECT_THAT(data[2], HasSubstr("25,00"));

    auto porNumero = AcListado(0);
    const auto file = ListingCsvJoined(Cp1252ToUtf8(RunToFile(*porNumero)));
    EXPECT_EQ(std::count_if(file.begin(), file.end(), [](const std::string& s) { return s.rfind("|||", 0) == 0; }), 3);
    EXPECT_THAT(file, testing::Contains("13-12-2026|Cobro|21|||5,00|15,00"));
}

TEST_F(TAgCuentaListTest, TheBarCountsTheAgenciesAndCancelStopsTheWalk)
{
    for (int16_t n = 5; n <= 8; ++n) {
        AddAgencia(n, "Agencia " + std::to_string(n));
        AcFactura(n, 'T', 12, n, 1000);
    }
    ListingBar bar;
    auto l = AcListado(0);
    l->SetProgressBar(&bar);
    EXPECT_EQ(ListingCsvJoined(Cp1252ToUtf8(RunToFile(*l))).size(), 9u);
    EXPECT_THAT(bar.Steps, ElementsAre("max 4", "show", "hide"));
    EXPECT_TRUE(l->Completed());

    ListingBar cancelling;
    auto cancelled = AcListado(0);
    cancelling.Listing = cancelled.get();
    cancelling.CancelAt = 2;
    cancelled->SetProgressBar(&cancelling);
    const auto lines = RunPrinted(*cancelled);
    EXPECT_FALSE(cancelled->Completed());
    EXPECT_EQ(cancelling.Positions.back(), 2);
    EXPECT_THAT(lines, Not(testing::Contains(HasSubstr("Agencia 7"))));
}
