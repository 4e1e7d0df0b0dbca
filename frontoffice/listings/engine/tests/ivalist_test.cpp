// The VAT register: class lines, sums and blank lines of each invoice, the holder's name, the
// rates of each date and of the last day, the selections of issuer and kind, and the input
// register on the commissions.
#include "frontoffice/listings/engine/ivalist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// The data are nine invoices of one booking, each made to show a rule of the register: a kind of
// holder, a class, a change of rates, a missing base or a date outside the period. The tests
// differ only in the selection they pass to IvListado, so changing an invoice here alters the
// expected figures of several of them.
class TIvaListTest : public ListingTest {
protected:
    // Rates 4, 10, 21 up to the 15th of December 2026, then 4, 12, 21; commissions in class 3.
    // Agencies Alfa (5, fiscal name) and Beta (6, price mode 1); company 77; client 12; booking 101.
    void SetUp() override
    {
        // The base class comes first: it has to leave the TIVA record 1 that is looked up and
        // shortened below.
        ListingTest::SetUp();
        TSyncTable& tiva = SyncCatalog().Table("TIVA");
        ASSERT_TRUE(tiva.Find(1));
        // Closing the first record on the 15th leaves the later dates to record 2, so the invoice
        // of the 17th takes 12 % and not 10 %.
        tiva.Rec<TV_RECORD>().UltimoDia = Day(15, 12, 2026);
        ASSERT_EQ(tiva.Update(), 0);
        TV_RECORD tv{};
        tv.Numero = 2;
        // 65535 is the largest 16-bit date, so these rates have no end in practice.
        tv.UltimoDia = 65535;
        // Class 0 bears no VAT and has no entry here: class n has its rate in Porcentaje[n - 1]
        // and its VAT in Cuota[n - 1], but its base in Base[n].
        tv.Porcentaje[0] = 4;
        tv.Porcentaje[1] = 12;
        tv.Porcentaje[2] = 21;
        StoreTableRecord("TIVA", tv);
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = kAgenciaPropia;
        // Commissions are taxed in class 3, which is 21 % in both rate records.
        gd.ClaseIvaComision = 3;
        StoreTableRecord("GENDAT", gd);

        // AddAgencia has no fiscal name to store, so the name is set on the returned copy and then
        // written to the stored record through the index.
        AG_RECORD alfa = AddAgencia(5, "Alfa");
        ASSERT_TRUE(alfa.NombreFiscal.SetText("Alfa Fiscal S.L."));
        TDbIndex& ag = DbCatalog().Index("AGNUMERO");
        ag.Clear();
        // The key goes in after Clear, which would wipe it, and the name after Find, which loads
        // the stored record over the buffer.
        ag.Rec<AG_RECORD>().Numero = 5;
        ASSERT_TRUE(ag.Find());
        ag.Rec<AG_RECORD>().NombreFiscal = alfa.NombreFiscal;
        ASSERT_TRUE(ag.Update());
        AddAgencia(6, "Beta", "", 1);
        TDbIndex& em = DbCatalog().Index("EMNUMERO");
        em.Clear();
        em.Rec<EM_RECORD>().Estado = ' ';
        em.Rec<EM_RECORD>().Numero = 77;
        ASSERT_TRUE(em.Rec<EM_RECORD>().Nombre.SetText("Empresa Uno"));
        ASSERT_TRUE(em.Add());
        ASSERT_NE(Add(Client(12, "García", "Ana")), 0);
        // The booking's name is what the register prints for invoice 2, which has neither a holder
        // nor an agency.
        ASSERT_NE(Add(Booking(101, Day(1, 12, 2026), 0, "Grupo Norte")), 0);

        //      n serie day kind holder agency amount
        FA_RECORD fa = IvFactura(1, 'C', 2, 'A', 0, 5, 3200);
        fa.Base[0] = 1000;
        fa.Base[2] = 2000;
        fa.Cuota[1] = 200;
        ASSERT_NE(Add(fa), 0);
        ASSERT_NE(Add(IvFactura(2, 'T', 3, 'C', 0, 0, 0)), 0);  // amount 0: one class-0 line
        fa = IvFactura(3, 'R', 4, 'E', 77, 0, 1100);
        fa.Base[2] = 1000;
        fa.Cuota[1] = 100;
        ASSERT_NE(Add(fa), 0);
        // The name stays empty here: a holder number that is not found does not fall back on the
        // booking's name.
        fa = IvFactura(4, 'T', 5, 'C', 999, 0, 520);  // its client is gone
        fa.Base[1] = 500;
        fa.Cuota[0] = 20;
        ASSERT_NE(Add(fa), 0);
        fa = IvFactura(5, 'N', 6, 'A', 12, 6, 104);  // an agency with a price mode: the client
        fa.Base[1] = 100;
        fa.Cuota[0] = 4;
        ASSERT_NE(Add(fa), 0);
        // Dated after the change of rates: 12 % of 1000 is 120.
        fa = IvFactura(6, 'S', 17, 'C', 12, 0, 1120);
        fa.Base[2] = 1000;
        fa.Cuota[1] = 120;
        ASSERT_NE(Add(fa), 0);
        ASSERT_NE(Add(IvFactura(7, 'C', 18, 'C', 12, 0, 500)), 0);  // an amount without bases: no line
        // 21 % of 300 is 63, which makes the amount of 363. Without bases it has no line in the
        // output register.
        fa = IvFactura(8, 'T', 19, 'A', 0, 5, 363);                 // a commission, no bases
        fa.BaseComision = 300;
        fa.IvaComision = 63;
        ASSERT_NE(Add(fa), 0);
        ASSERT_NE(Add(IvFactura(9, 'T', 21, 'C', 12, 0, 0)), 0);  // after the period
    }

    // The kind says where the holder's number belongs: 'C' to the clients, 'E' to the companies,
    // while an 'A' invoice here carries its agency in a field of its own. The listings print
    // number and series together, as in 2600001C.
    static FA_RECORD IvFactura(int n, char serie, int day, char tipo, int32_t pagador, int16_t agencia, int32_t neto)
    {
        FA_RECORD fa = Invoice(2600000 + n, serie, Day(day, 12, 2026), neto, 101);
        fa.TipoPagador = tipo;
        fa.Pagador = pagador;
        fa.Agencia = agencia;
        (void)fa.Cif.SetText("CIF" + std::to_string(n));
        return fa;
    }
    // Builds a new listing for each run, over the 1st to the 20th. That leaves out invoice 9, of
    // the 21st.
    static std::unique_ptr<TIvaList> IvListado(int32_t tipo, uint8_t soportado = 0, int32_t emisor = 0)
    {
        auto l = std::make_unique<TIvaList>();
        l->Tipo = tipo;
        l->Soportado = soportado;
        l->Emisor = emisor;
        l->DesdeFecha = Day(1, 12, 2026);
        l->HastaFecha = Day(20, 12, 2026);
        l->SetListing(kListadoIva);
        return l;
    }
};

// The invoice numbers of the lines of a register file, in order.
std::vector<std::string> IvNumeros(const std::string& file)
{
    // Only the first line of an invoice carries its number; further class lines, sums and totals
    // have that column empty and are skipped. A number equal to the one before is not repeated.
    std::vector<std::string> out;
    const auto rows = ListingCsvRows(file);
    for (const auto& row : rows)
        if (!row.at("Factura").empty() && (out.empty() || out.back() != row.at("Factura"))) out.push_back(row.at("Factura"));
    return out;
}

}  // namespace

TEST_F(TIvaListTest, TheOutputRegisterListsEachClassOfEachInvoiceAndTheClassTotals)
{
    auto l = IvListado(5);
    // Invoices 7 and 8 are absent because they have no bases. The class 2 total prints the last
    // day's 12 %, but its VAT is the sum of what was invoiced, 2,00 + 1,00 + 1,20 = 4,20, and not
    // 12 % of 40,00.
    EXPECT_THAT(
        ListingCsvJoined(Cp1252ToUtf8(RunToFile(*l))),
        ElementsAre(
            "Factura|Fecha|Nombre|C.I.F.|Base|Tipo|Cuota|Importe", "2600001C|02-12-2026|Alfa Fiscal S.L.|CIF1|10,00|0%||10,00",
            "||||20,00|10%|2,00|22,00", "||||30,00||2,00|32,00", "2600002T|03-12-2026|Grupo Norte|CIF2|0,00|0%||0,00",
            "2600003R|04-12-2026|Empresa Uno|CIF3|10,00|10%|1,00|11,00", "2600004T|05-12-2026||CIF4|5,00|4%|0,20|5,20",
            "2600005N|06-12-2026|García, Ana|CIF5|1,00|4%|0,04|1,04", "2600006S|17-12-2026|García, Ana|CIF6|10,00|12%|1,20|11,20",
            // the totals at the rates of the 20th
            "|||Totales|10,00|0%||10,00", "||||6,00|4%|0,24|6,24", "||||40,00|12%|4,20|44,20", "||||56,00||4,44|60,44"));
}

TEST_F(TIvaListTest, AnInvoiceOfSeveralClassesStaysTogetherWithItsSumAndABlankLine)
{
    auto l = IvListado(5);
    const auto lines = RunPrinted(*l);
    size_t at = 0;
    while (at < lines.size() && lines[at].rfind("2600001C", 0) != 0) ++at;
    // This also stops the test when the invoice was not found, before the lines after it are read.
    ASSERT_LT(at + 5, lines.size());
    EXPECT_NE(lines[at + 1].find("22,00"), std::string::npos);
    // A line without any character other than dashes is the rule above the sum.
    EXPECT_EQ(lines[at + 2].find_first_not_of('-'), std::string::npos);
    EXPECT_NE(lines[at + 3].find("32,00"), std::string::npos);
    EXPECT_EQ(lines[at + 4].find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(lines[at + 5].substr(0, 8), "2600002T");
}

TEST_F(TIvaListTest, IssuerKindAndRegisterChooseTheInvoices)
{
    struct Case {
        const char* name;
        int32_t tipo, emisor;
        uint8_t soportado;
        std::vector<std::string> numeros;
    };
    // Kind 0 differs from 5 in leaving out series N. Cash takes C and S, credit R and T; the hotel
    // has C, T and N, the restaurant R and S. The input register always takes the commission, and
    // kind 1 adds the cash invoices, number 7 among them although it has no bases.
    const Case cases[] = {
        {"every series, N included", 5, 0, 0, {"2600001C", "2600002T", "2600003R", "2600004T", "2600005N", "2600006S"}},
        {"C R S T", 0, 0, 0, {"2600001C", "2600002T", "2600003R", "2600004T", "2600006S"}},
        {"cash", 1, 0, 0, {"2600001C", "2600006S"}},
        {"credit", 2, 0, 0, {"2600002T", "2600003R", "2600004T"}},
        {"alternative numbering", 4, 0, 0, {"2600005N"}},
        {"hotel", 5, 1, 0, {"2600001C", "2600002T", "2600004T", "2600005N"}},
        {"restaurant", 5, 2, 0, {"2600003R", "2600006S"}},
        {"input: commissions only", 0, 0, 1, {"2600008T"}},
        {"input: commissions and cash", 1, 0, 1, {"2600001C", "2600006S", "2600007C", "2600008T"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = IvListado(c.tipo, c.soportado, c.emisor);
        // The numbers must also come in this order, not just be present.
        EXPECT_THAT(IvNumeros(Cp1252ToUtf8(RunToFile(*l))), ElementsAreArray(c.numeros));
    }
}

TEST_F(TIvaListTest, TheInputRegisterTakesTheCommissionClass)
{
    // The base is the commission's and not the invoice's, so the three cash invoices without one
    // print zeros at 21 %. With a single class in use the totals are one line, with no overall sum
    // below.
    auto l = IvListado(1, 1);
    EXPECT_THAT(ListingCsvJoined(Cp1252ToUtf8(RunToFile(*l))),
                ElementsAre("Factura|Fecha|Nombre|C.I.F.|Base|Tipo|Cuota|Importe",
                            "2600001C|02-12-2026|Alfa Fiscal S.L.|CIF1|0,00|21%|0,00|0,00",
                            "2600006S|17-12-2026|García, Ana|CIF6|0,00|21%|0,00|0,00",
                            "2600007C|18-12-2026|García, Ana|CIF7|0,00|21%|0,00|0,00",
                            "2600008T|19-12-2026|Alfa Fiscal S.L.|CIF8|3,00|21%|0,63|3,63", "|||Totales|3,00|21%|0,63|3,63"));
}

TEST_F(TIvaListTest, NothingSelectedPrintsNoTotals)
{
    // No invoice of the data belongs to kind 3. The file then lacks even its heading row, and on
    // paper no page is started.
    auto l = IvListado(3);
    EXPECT_THAT(ListingCsvJoined(Cp1252ToUtf8(RunToFile(*l))), testing::IsEmpty());
    auto impreso = IvListado(3);
    EXPECT_THAT(RunPrinted(*impreso), testing::IsEmpty());
    EXPECT_EQ(pages_, 0);
}

TEST_F(TIvaListTest, TheBarCountsTheDatesAndCancelStopsTheRegister)
{
    // The bar is declared before the listing that points to it, so it is destroyed after it.
    ListingBar bar;
    auto l = IvListado(5);
    l->SetProgressBar(&bar);
    (void)RunPrinted(*l);
    // From the first invoice (the 2nd) to the end date (the 20th).
    EXPECT_THAT(bar.Steps, ElementsAre("max 19", "show", "hide"));
    // Positions count from 0 at the first invoice's date: 19 - 2 = 17. The invoice of the 19th
    // moves the bar although it prints no line in this register.
    EXPECT_EQ(bar.Positions.back(), 17);  // the last invoice of the period is of the 19th

    ListingBar cancelling;
    auto cancelled = IvListado(5);
    // The bar needs the listing in order to cancel it, and the listing needs the bar to report its
    // steps, so each is given the other before the run.
    cancelling.Listing = cancelled.get();
    cancelling.CancelAt = 3;
    cancelled->SetProgressBar(&cancelling);
    (void)RunToFile(*cancelled);
    EXPECT_FALSE(cancelled->Completed());
    // Position 3 is the 5th of December; no later date is reported once the listing is cancelled.
    EXPECT_EQ(cancelling.Positions.back(), 3);
    // A cancelled run must not leave a partial file behind.
    EXPECT_FALSE(std::filesystem::exists(ListingFilePath(outputFile_)));
}
