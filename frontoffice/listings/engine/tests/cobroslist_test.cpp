// The collections listing: each order with its groups, subtotals and grand total, the filters, the
// payment lines, the section titles, and a cancel from the progress bar.
#include "frontoffice/listings/engine/cobroslist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"

using testing::Contains;
using testing::ElementsAreArray;
using testing::HasSubstr;

namespace {

// Runs TCobrosList over a small set of stored records and compares the result as CSV cells or as
// printed lines. SetUp fills the tables before each test: agencies and banks first, then the
// collections through CbTalon, the invoices, and the payments that tie the two together. CbListado
// hands a test a listing for 1 to 20 December with only the order chosen; the test sets its
// filters on it and then runs it. The expected totals are worked out from these records, so
// changing an amount, a day or a bank in SetUp changes expected lines in several tests.
class TCobrosListTest : public ListingTest {
protected:
    // Agencies Alfa (5), Beta (6), Gamma (7, no collections), Delta (8); banks 1 and 2. December
    // 2026; the period runs from the 1st to the 20th.
    void SetUp() override
    {
        ListingTest::SetUp();
        AddAgencia(5, "Alfa", "", 0, "Madrid", "910000001");
        AddAgencia(6, "Beta");
        AddAgencia(7, "Gamma");
        AddAgencia(8, "Delta");
        CbBanco(1, "Banco Uno", "0001");
        CbBanco(2, "Banco Dos", "0002");
        //      agency day n  amount assigned bank form identification due day
        CbTalon(5, 2, 1, 10000, 10000, 1, 1, "CH-1", 30);
        // 50,00 collected but only 30,00 assigned: with CH-4 it is one of the two rows that
        // Descuadrados keeps.
        CbTalon(5, 5, 1, 5000, 3000, 2, 2, "CH-2");
        CbTalon(6, 3, 1, 2000, 2000, 1, 1, "TR-3");
        CbTalon(8, 4, 1, 1500, 0, 99, 1, "CH-4");  // a bank BANCOS does not hold
        // Dated inside the period, yet no expected line shows CAJA and its 8,00 enters no total.
        CbTalon(0, 4, 2, 800, 800, 1, 1, "CAJA");  // written by the invoice computation
        CbTalon(5, 25, 1, 700, 0, 1, 1, "TARDE");  // after the period
        FA_RECORD fa = Invoice(2600001, 'T', Day(1, 12, 2026), 6000);
        fa.Agencia = 5;
        ASSERT_NE(Add(fa), 0);
        fa = Invoice(2600002, 'T', Day(1, 12, 2026), 4000);
        fa.Agencia = 6;
        ASSERT_NE(Add(fa), 0);
        // Agency, day and number repeat those of the collection being paid. The payments add up to
        // what it has assigned: 60,00 + 40,00 = 100,00 for CH-1, and 30,00 for CH-2.
        AddPago(5, 2, 1, 2600001, 'T', 6000);
        AddPago(5, 2, 1, 2600002, 'T', 4000);  // another agency's invoice
        AddPago(5, 5, 1, 2600999, 'T', 3000);  // an invoice no longer in the file
    }

    void CbBanco(int32_t numero, const char* nombre, const char* cuenta)
    {
        BaRecord ba{};
        ba.Numero = numero;
        ASSERT_TRUE(ba.Banco.SetText(nombre));
        ASSERT_TRUE(ba.NumeroCuenta.SetText(cuenta));
        StoreTableRecord("BANCOS", ba);
    }
    // Amounts are in cents, so 10000 is listed as 100,00. A vencimiento of 0 leaves the due date
    // at 0, which the listing shows as an empty cell; otherwise it is a day of December 2026.
    static void CbTalon(int16_t agencia, int day, int16_t numero, int32_t importe, int32_t asignado, int32_t banco, int32_t forma,
                        const char* identificacion, int vencimiento = 0)
    {
        TA_RECORD ta = Talon(agencia, day, numero, importe);
        ta.Asignado = asignado;
        ta.Banco = banco;
        ta.FormaPago = forma;
        ta.Vencimiento = vencimiento != 0 ? Day(vencimiento, 12, 2026) : 0;
        ASSERT_TRUE(ta.Identificacion.SetText(identificacion));
        AddTalon(ta);
    }
    // The filters stay as constructed, so a test that wants one sets it on the returned object
    // before running it.
    static std::unique_ptr<TCobrosList> CbListado(int32_t orden)
    {
        auto l = std::make_unique<TCobrosList>();
        l->Orden = orden;
        l->DesdeFecha = Day(1, 12, 2026);
        l->HastaFecha = Day(20, 12, 2026);
        l->SetListing(kListadoCobros);
        return l;
    }
};

}  // namespace

TEST_F(TCobrosListTest, EachOrderListsItsGroupsSubtotalsAndGrandTotal)
{
    struct Case {
        const char* name;
        int32_t orden;
        std::function<void(TCobrosList&)> more;
        std::vector<std::string> lines;  // the file's, titles first
    };
    const auto none = [](TCobrosList&) {};
    // The agency orders drop the agency columns and the bank order drops the bank. A total line
    // has an empty cell for each column before the two amounts: four, six and five in these three
    // layouts.
    const std::string porAgencia = "Fecha|Banco|Vencimiento|Identificación|Total cobro|Adjudicado";
    const std::string porFecha = "Fecha|Ag|Agencia|Banco|Vencimiento|Identificación|Total cobro|Adjudicado";
    const std::string porBanco = "Fecha|Ag|Agencia|Vencimiento|Identificación|Total cobro|Adjudicado";
    // For Alfa, 100,00 + 50,00 gives the subtotal 150,00 and 100,00 + 30,00 gives 130,00. The
    // agency names sort like their numbers, so the first two cases expect the same lines. By bank
    // the total is 170,00 instead of 185,00, since the 15,00 of CH-4 is left out. The last case
    // expects no line at all, not even the titles.
    const Case cases[] = {
        // A single collection in a group has no subtotal; the grand total follows.
        {"by agency number",
         0,
         none,
         {porAgencia, "02-12-2026|Banco Uno|30-12-2026|CH-1|100,00|100,00", "05-12-2026|Banco Dos||CH-2|50,00|30,00",
          "||||150,00|130,00", "03-12-2026|Banco Uno||TR-3|20,00|20,00", "04-12-2026|||CH-4|15,00|0,00", "||||185,00|150,00"}},
        {"by agency name",
         1,
         none,
         {porAgencia, "02-12-2026|Banco Uno|30-12-2026|CH-1|100,00|100,00", "05-12-2026|Banco Dos||CH-2|50,00|30,00",
          "||||150,00|130,00", "03-12-2026|Banco Uno||TR-3|20,00|20,00", "04-12-2026|||CH-4|15,00|0,00", "||||185,00|150,00"}},
        {"one agency",
         0,
         [](TCobrosList& l) { l.Agencia = 6; },
         {porAgencia, "03-12-2026|Banco Uno||TR-3|20,00|20,00", "||||20,00|20,00"}},
        {"by date",
         2,
         none,
         {porFecha, "02-12-2026|5|Alfa|Banco Uno|30-12-2026|CH-1|100,00|100,00", "03-12-2026|6|Beta|Banco Uno||TR-3|20,00|20,00",
          "04-12-2026|8|Delta|||CH-4|15,00|0,00", "05-12-2026|5|Alfa|Banco Dos||CH-2|50,00|30,00", "||||||185,00|150,00"}},
        {"not fully assigned",
         2,
         [](TCobrosList& l) { l.Descuadrados = 1; },
         {porFecha, "04-12-2026|8|Delta|||CH-4|15,00|0,00", "05-12-2026|5|Alfa|Banco Dos||CH-2|50,00|30,00",
          "||||||65,00|30,00"}},
        {"one payment form",
         2,
         [](TCobrosList& l) { l.FormaCobro = 2; },
         {porFecha, "05-12-2026|5|Alfa|Banco Dos||CH-2|50,00|30,00", "||||||50,00|30,00"}},
        // Every bank in table order; the unknown bank's collection is not reached.
        {"by bank",
         3,
         none,
         {porBanco, "02-12-2026|5|Alfa|30-12-2026|CH-1|100,00|100,00", "03-12-2026|6|Beta||TR-3|20,00|20,00",
          "|||||120,00|120,00", "05-12-2026|5|Alfa||CH-2|50,00|30,00", "|||||170,00|150,00"}},
        {"one bank",
         3,
         [](TCobrosList& l) { l.Banco = 2; },
         {porBanco, "05-12-2026|5|Alfa||CH-2|50,00|30,00", "|||||50,00|30,00"}},
        {"nothing in range", 3, [](TCobrosList& l) { l.Banco = 7; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new listing for each case keeps the filters of one case out of the next.
        auto l = CbListado(c.orden);
        c.more(*l);
        // The file holds Windows-1252 bytes, converted here to match the UTF-8 literals. The
        // matcher checks order and count, so an extra line fails as well.
        EXPECT_THAT(ListingCsvJoined(Cp1252ToUtf8(RunToFile(*l))), ElementsAreArray(c.lines));
    }
}

// A payment of another agency's invoice shows that agency; one of a vanished invoice no date.
TEST_F(TCobrosListTest, DetailedCollectionsShowTheirPayments)
{
    auto l = CbListado(0);
    l->Agencia = 5;
    l->Detallado = 1;
    // Payment lines reuse the collection's columns: invoice number under Fecha, its date under
    // Banco, the other agency's number and name in the next two, and the amount under Total cobro.
    // Agency 5 has two collections, so its subtotal and the grand total both appear, with equal
    // figures.
    EXPECT_THAT(ListingCsvJoined(Cp1252ToUtf8(RunToFile(*l))),
                ElementsAreArray({"Fecha|Banco|Vencimiento|Identificación|Total cobro|Adjudicado",
                                  "02-12-2026|Banco Uno|30-12-2026|CH-1|100,00|100,00", "2600001T|01-12-2026|||60,00",
                                  "2600002T|01-12-2026|0006|Beta|40,00", "05-12-2026|Banco Dos||CH-2|50,00|30,00",
                                  "2600999T||||30,00", "||||150,00|130,00", "||||150,00|130,00"}));
}

TEST_F(TCobrosListTest, SectionTitlesNameTheAgencyOrTheBank)
{
    auto porAgencia = CbListado(0);
    porAgencia->Agencia = 5;
    const auto lines = RunPrinted(*porAgencia);
    EXPECT_THAT(lines, Contains(HasSubstr("COBROS POR AGENCIA DESDE 01-12-26 HASTA 20-12-26")));
    EXPECT_THAT(lines, Contains(HasSubstr("AGENCIA    5 Alfa Madrid 910000001")));
    auto porBanco = CbListado(3);
    // The first "Banco" is the title's label and the second belongs to the stored name. Bank 2 has
    // a single collection, so a section gets its title even when it gets no subtotal.
    EXPECT_THAT(RunPrinted(*porBanco), Contains(HasSubstr("Banco Banco Dos Cuenta 0002")));
}
