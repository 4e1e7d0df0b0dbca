// The total invoiced per tax id: which tax ids count (the hotel's series of the period), where the
// holder comes from (a fiscal agency, the booking, a deleted client), and the detailed form with
// the invoices without tax id ("" and "-") once under "Facturas sin NIF".
#include "frontoffice/listings/engine/factciflist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/listings/engine/agfactlist.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/scanner/geography.h"
#include "libraries/settings/codepage.h"

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;

namespace {

class TFactCIFListTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        AG_RECORD ag = Agency(5, "Alfa", "A111");
        ASSERT_TRUE(ag.NombreFiscal.SetText("Alfa Fiscal SL"));
        ASSERT_TRUE(ag.PoblacionFiscal.SetText("Sevilla"));
        ASSERT_TRUE(ag.ProvinciaFiscal.SetText("Andalucía"));
        ASSERT_TRUE(ag.Telefono.SetText("910000005"));
        ASSERT_NE(Add(ag), 0);
        EG_RECORD eg = Booking(101, Day(1, 12, 2026), 0, "García");
        eg.Nacionalidad = HomeCountryNumber();
        ASSERT_NE(Add(eg), 0);
        //        n  tax id serie day total  holder
        CifFactura(1, "A111", 'C', 2, 10000);
        CifFactura(2, "A111", 'T', 3, 20000, 'A', 5);  // the first to name a holder
        CifFactura(3, "A111", 'R', 3, 50000);          // the restaurant's
        CifFactura(4, "B222", 'R', 2, 5000, 'A', 5);
        CifFactura(5, "B222", 'S', 3, 5000);
        CifFactura(6, "C333", 'C', 20, 6000);          // after the period
        CifFactura(7, "D444", 'N', 5, 7000);           // the holder from the booking
        CifFactura(8, "E555", 'C', 5, 8000, 'C', 77);  // a client that is gone
        CifFactura(9, "-", 'C', 6, 1000, ' ', 0, 900, 100);
        CifFactura(10, "-", 'T', 7, 2000, ' ', 0, 1800, 200);
        CifFactura(11, "", 'C', 8, 500, ' ', 0, 500, 0);
    }
    static void CifFactura(int n, const char* cif, char serie, int day, int32_t total, char tipo = ' ', int32_t pagador = 0,
                           int32_t base = 0, int32_t cuota = 0)
    {
        FA_RECORD fa = Invoice(2600000 + n, serie, Day(day, 12, 2026), total, 101);
        ASSERT_TRUE(fa.Cif.SetText(cif));
        fa.TipoPagador = tipo;
        fa.Pagador = pagador;
        fa.Base[2] = base;
        fa.Cuota[1] = cuota;
        ASSERT_NE(Add(fa), 0);
    }
    static std::unique_ptr<TFactCIFList> PorCif(bool detallado)
    {
        auto l = std::make_unique<TFactCIFList>();
        l->DesdeFecha = Day(1, 12, 2026);
        l->HastaFecha = Day(14, 12, 2026);
        l->Detallado = detallado;
        l->SetListing(kListadoTotalFacturado);
        return l;
    }
};

}  // namespace

TEST_F(TFactCIFListTest, EachTaxIdOfTheHotelsSeriesInThePeriodWithItsHolder)
{
    auto l = PorCif(false);
    // Only the hotel's series of the period count; no line without tax id.
    EXPECT_THAT(ListingCsvLines(Cp1252ToUtf8(RunToFile(*l))),
                ElementsAre(ElementsAre("A111", "Alfa Fiscal SL", "Sevilla", "Andalucía", "300,00"),
                            ElementsAre("D444", "García", "", CountryName(HomeCountryNumber()), "70,00"),
                            ElementsAre("E555", "", "", "", "80,00")));
    auto limite = PorCif(false);
    limite->Limite = 7000;
    const std::vector<std::string> lines = RunPrinted(*limite);
    EXPECT_THAT(lines, Contains(MatchesRegex("Total facturado por NIF, superior a +70,00 EURO desde 01-12-26 hasta 14-12-26")));
    EXPECT_THAT(lines, Contains(HasSubstr("E555")));
    EXPECT_THAT(lines, testing::Not(Contains(HasSubstr("D444"))));  // exactly the threshold
}

TEST_F(TFactCIFListTest, TheDetailedFormListsEachGroupsInvoicesAndThoseWithoutTaxIdOnce)
{
    auto l = PorCif(true);
    const std::vector<std::string> lines = RunPrinted(*l, 200);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Facturas sin NIF"), 1);
    for (const char* numero : {"2600009C", "2600010T", "2600011C", "2600001C", "2600002T"})
        EXPECT_EQ(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& s) { return s.find(numero) != std::string::npos; }),
            1)
            << numero;
    EXPECT_THAT(lines, testing::Not(Contains(HasSubstr("2600003R"))));
    EXPECT_THAT(lines, Contains("A111 Alfa 910000005"));
    // The subtotal: the sums of the lines' bases and VAT beside the group's gross total.
    const auto subtotal = std::find_if(lines.begin(), lines.end(), [](const std::string& s) {
        return testing::Matches(MatchesRegex(" +32,00 +3,00 +35,00"))(s);
    });
    ASSERT_NE(subtotal, lines.end());
    EXPECT_THAT(*(subtotal - 1), testing::StartsWith("-----"));
}
