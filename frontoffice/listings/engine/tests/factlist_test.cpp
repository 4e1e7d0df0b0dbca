// The invoice listing on a dozen invoices: what each walk, kind, issuer and state lists with its
// paid and pending parts and totals, titles, sections and subtotals, the tax-id groups, the change
// stamp column, and the CSV file against its golden copy.
#include "frontoffice/listings/engine/factlist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"
#include "libraries/testkit/testpaths.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// The invoice number texts of the rows before the totals line.
std::vector<std::string> FactNumbers(const std::vector<std::map<std::string, std::string>>& rows)
{
    // The last row is taken to be the totals line and is left out. Writing the bound as i + 1
    // keeps it valid for an empty file, where size() - 1 would wrap around.
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        if (!rows[i].at("Factura").empty()) out.push_back(rows[i].at("Factura"));
    return out;
}

// SetUp stores one fixed set of agencies, bookings, invoices and payments, and nearly every
// expected number below is a sum over it, so changing an invoice here changes the totals of many
// tests. Listado then builds a listing up to the 14th, a test adjusts its fields, and the result
// is read either as CSV rows or as printed lines.
class TFactListTest : public ListingTest {
protected:
    // Agencies: the hotel's own (1), Alfa (5) and Gamma (7) of one tax id, Beta (6), Delta (8).
    // Invoices 2600001..2600013 of December 2026, the business date being the 14th.
    void SetUp() override
    {
        ListingTest::SetUp();
        AddAgencia(kAgenciaPropia, "Hotel Sol");
        AddAgencia(5, "Alfa Viajes", "A111", 0, "Madrid", "910000001");
        AddAgencia(6, "Beta Tours", "B222");
        AddAgencia(7, "Gamma Travel", "A111");
        AddAgencia(8, "Delta");
        AddBooking(101, "García", "V-101");
        AddBooking(102, "López", "-");
        AddBooking(103, "Martín", "");
        //        n  serie  day ag  amount pending booking
        Factura(1, 'C', 1, 5, 10000, 0, 101);
        // Amounts are in cents. A pending part equal to the amount means nothing is paid; 0 means
        // it is settled, with or without a payment record.
        Factura(2, 'T', 2, 5, 20000, 20000, 102);
        Factura(3, 'T', 3, 6, 30000, 10000, 103);
        // The payment of 200,00 matches the 100,00 still pending of 300,00; the two are stored
        // apart and have to be kept in step by hand.
        Pago(3, 'T', Day(5, 12, 2026), 20000);
        Factura(4, 'R', 4, 6, 5000, 5000, 999);  // its booking is gone
        Factura(5, 'S', 5, 8, 4000, 0, 101);
        Factura(6, 'N', 6, 8, 6000, 6000, 101);
        Factura(7, 'T', 7, 7, 7000, 7000, 101, true);  // a prepayment invoice
        Factura(8, 'T', 8, kAgenciaPropia, 8000, 8000, 101);
        Factura(9, 'T', 9, 8, -2000, -2000, 101);  // a credit note
        Factura(10, 'T', 10, 8, 9000, 0, 101);
        // The invoice itself already says nothing is pending, so only a listing that weighs
        // payments by date can show the 90,00 as owed on the 14th.
        Pago(10, 'T', Day(15, 12, 2026), 9000);  // paid after the end date
        Factura(11, 'T', 11, 8, 3000, 0, 101);
        Pago(11, 'T', Day(14, 12, 2026), 3000);    // paid on it
        Factura(12, 'C', 15, 5, 1000, 0, 101);     // after the end date
        Factura(13, 'C', 13, 8, 2500, 2500, 101);  // a cash invoice owed by a voucher agency
    }

    void AddBooking(int32_t localizador, const char* nombre, const char* bono)
    {
        EG_RECORD eg = Booking(localizador, Day(1, 12, 2026), 0, nombre);
        ASSERT_TRUE(eg.Bono.SetText(bono));
        ASSERT_NE(Add(eg), 0);
    }
    // Stores an invoice of December 2026 numbered 2600000 + n. The pending flag follows from the
    // amount pending, negative ones included, so a credit note counts as pending too.
    void Factura(int n, char serie, int day, int16_t agencia, int32_t importe, int32_t pendiente, int32_t localizador,
                 bool prepago = false)
    {
        FA_RECORD fa = Invoice(2600000 + n, serie, Day(day, 12, 2026), importe, localizador);
        fa.Agencia = agencia;
        fa.Pendiente = pendiente;
        fa.ConPendiente = pendiente != 0;
        fa.EsPrepago = prepago;
        fa.TipoPagador = 'A';
        // Repeats the tax ids that SetUp gives the agencies: 5 and 7 share one, 6 has its own and
        // the others none. Both places have to change together.
        const char* cif = agencia == 5 || agencia == 7 ? "A111" : agencia == 6 ? "B222" : "";
        ASSERT_TRUE(fa.Cif.SetText(cif));
        ASSERT_NE(Add(fa), 0);
    }
    // Adds only the payment record and leaves the invoice's pending amount alone; the caller
    // passes a matching amount to Factura.
    void Pago(int n, char serie, uint16_t fecha, int32_t importe)
    {
        TDbIndex& ix = DbCatalog().Index("PAFAFE");
        ix.Clear();
        PA_RECORD& pa = ix.Rec<PA_RECORD>();
        pa.Estado = ' ';
        pa.Factura = 2600000 + n;
        pa.Serie = serie;
        pa.Fecha = fecha;
        pa.Importe = importe;
        ASSERT_TRUE(ix.Add());
    }
    // A listing of the period up to the 14th, or pending on the 14th.
    static std::unique_ptr<TFactList> Listado(int32_t estado, int32_t orden, int32_t tipo = 5)
    {
        // Estado 0 lists all invoices and 1 the pending ones; Orden 0 goes by agency number, 1 by
        // agency name and 2 by date. Tipo 5 takes every series, 0 cash and credit, 1 cash, 2
        // credit, 3 prepayments and 4 the N series.
        auto l = std::make_unique<TFactList>();
        l->Estado = estado;
        l->Orden = orden;
        l->Tipo = tipo;
        // Both dates are set, so the same helper serves the pending listings and those of a
        // period.
        l->Fecha = Day(14, 12, 2026);
        l->HastaFecha = Day(14, 12, 2026);
        // Tests still change dates, agencies and grouping after this call, so those fields have to
        // take effect when the listing runs.
        l->SetListing(kListadoFacturas);
        return l;
    }
};

// One selection and what it must list. The changes in more are applied to the listing that Listado
// returns, and partes names only the invoices whose split is worth checking, not all of them.
struct FactCase {
    const char* name;
    int32_t estado, orden, tipo;
    std::function<void(TFactList&)> more;
    std::vector<int> facturas;                                  // invoice numbers - 2600000, in listed order
    std::map<int, std::pair<const char*, const char*>> partes;  // paid and pending of some lines
    const char* totales[3];                                     // amount, paid, pending
};

std::string FactNumero(int n)
{
    // Indexed by n, with a blank at 0 so that 6 gives N and 13 gives C. It repeats the series
    // given in SetUp and is valid for 1 to 13 only; invoices a test adds beyond those need their
    // number written out.
    static const char kSeries[] = " CTTRSNTTTTTCC";
    return std::to_string(2600000 + n) + kSeries[n];
}

}  // namespace

TEST_F(TFactListTest, EachSelectionListsItsInvoicesWithTheirPaidAndPendingPartsAndTotals)
{
    const auto none = [](TFactList&) {};
    // The first case is the base for the others: twelve invoices add up to 1.025,00, of which
    // 485,00 is paid and 540,00 pending. Number 12 is missing because it is of the 15th. Leaving
    // out N takes away the 60,00 of number 6, which gives 965,00. Pending by agency loses the
    // 80,00 of the hotel's own agency, so 740,00 becomes 660,00.
    const FactCase cases[] = {
        {"by date, every series",
         0,
         2,
         5,
         none,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13},
         {{1, {"100,00", "0,00"}},
          {2, {"0,00", "200,00"}},
          {3, {"200,00", "100,00"}},
          {6, {"0,00", "60,00"}},
          {9, {"0,00", "-20,00"}},
          {13, {"25,00", "0,00"}}},
         {"1.025,00", "485,00", "540,00"}},
        {"cash and credit leave N out", 0, 2, 0, none, {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 13}, {}, {"965,00", "485,00", "480,00"}},
        {"alternative numbering only", 0, 2, 4, none, {6}, {}, {"60,00", "0,00", "60,00"}},
        {"credit", 0, 2, 2, none, {2, 3, 4, 7, 8, 9, 10, 11}, {}, {"800,00", "320,00", "480,00"}},
        {"prepayment invoices", 0, 2, 3, none, {7}, {}, {"70,00", "0,00", "70,00"}},
        {"credit notes", 0, 2, 5, [](TFactList& l) { l.SoloAbonos = 1; }, {9}, {}, {"-20,00", "0,00", "-20,00"}},
        {"restaurant", 0, 2, 5, [](TFactList& l) { l.Emisor = 2; }, {4, 5}, {}, {"90,00", "40,00", "50,00"}},
        {"hotel",
         0,
         2,
         5,
         [](TFactList& l) { l.Emisor = 1; },
         {1, 2, 3, 6, 7, 8, 9, 10, 11, 13},
         {},
         {"935,00", "445,00", "490,00"}},
        {"from the 5th",
         0,
         2,
         5,
         [](TFactList& l) { l.DesdeFecha = Day(5, 12, 2026); },
         {5, 6, 7, 8, 9, 10, 11, 13},
         {},
         {"375,00", "185,00", "190,00"}},
        // A cash invoice is never pending, whatever it owes.
        {"pending by date", 1, 2, 5, none, {2, 3, 4, 6, 7, 8, 9}, {}, {"740,00", "200,00", "540,00"}},
        {"pending by date, payments up to the end date",
         1,
         2,
         5,
         [](TFactList& l) { l.Acumulado = 1; },
         {2, 3, 4, 6, 7, 8, 9, 10},
         {{3, {"200,00", "100,00"}}, {10, {"0,00", "90,00"}}},
         {"830,00", "200,00", "630,00"}},
        // The hotel's own agency is left out of the agency walks of pending invoices.
        {"pending by agency number", 1, 0, 5, none, {2, 3, 4, 7, 6, 9}, {}, {"660,00", "200,00", "460,00"}},
        {"pending by agency name", 1, 1, 5, none, {2, 3, 4, 6, 9, 7}, {}, {"660,00", "200,00", "460,00"}},
        {"one agency by number",
         0,
         0,
         5,
         [](TFactList& l) { l.DesdeAgencia = l.HastaAgencia = 8; },
         {5, 6, 9, 10, 11, 13},
         {},
         {"225,00", "185,00", "40,00"}},
        {"agencies by name from Beta to Delta",
         0,
         1,
         5,
         [](TFactList& l) {
             // The two numbers name the ends of an alphabetical range, Beta to Delta. Agency 7
             // lies between them by number, but Gamma comes after Delta by name, so its invoice is
             // not expected.
             l.DesdeAgencia = 6;
             l.HastaAgencia = 8;
         },
         {3, 4, 5, 6, 9, 10, 11, 13},
         {},
         {"575,00", "385,00", "190,00"}},
        {"by tax id",
         0,
         1,
         5,
         [](TFactList& l) { l.AgrupadoCIF = 1; },
         {1, 2, 7, 3, 4, 5, 6, 9, 10, 11, 13, 8},
         {},
         {"1.025,00", "485,00", "540,00"}},
        // Out of the name order the tax-id grouping does not apply.
        {"by number ignores the grouping",
         0,
         0,
         5,
         [](TFactList& l) { l.AgrupadoCIF = 1; },
         {8, 1, 2, 3, 4, 7, 5, 6, 9, 10, 11, 13},
         {},
         {"1.025,00", "485,00", "540,00"}},
    };
    for (const FactCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = Listado(c.estado, c.orden, c.tipo);
        // Runs after Listado, so a case can override any field the helper has set.
        c.more(*l);
        // The file is in code page 1252 while the literals here are UTF-8, so the text is
        // converted before it is compared.
        const auto rows = ListingCsvRows(Cp1252ToUtf8(RunToFile(*l)));
        // Has to stop the test here, since rows.back() below needs at least one row.
        ASSERT_FALSE(rows.empty());
        std::vector<std::string> expected;
        for (int n : c.facturas) expected.push_back(FactNumero(n));
        EXPECT_THAT(FactNumbers(rows), ElementsAreArray(expected));
        for (const auto& [n, parts] : c.partes) {
            // Looks the line up by its number text, so partes does not depend on the order of the
            // walk.
            const auto it =
                std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.at("Factura") == FactNumero(n); });
            ASSERT_NE(it, rows.end()) << n;
            EXPECT_EQ(it->at("Pagado"), parts.first) << n;
            EXPECT_EQ(it->at("Pendiente"), parts.second) << n;
        }
        // The totals line is the last row and is recognised by its empty invoice number. In these
        // cases paid and pending add up to the amount, as in 485,00 + 540,00 = 1.025,00.
        const auto& total = rows.back();
        EXPECT_EQ(total.at("Factura"), "");
        EXPECT_EQ(total.at("Importe"), c.totales[0]);
        EXPECT_EQ(total.at("Pagado"), c.totales[1]);
        EXPECT_EQ(total.at("Pendiente"), c.totales[2]);
    }
}

TEST_F(TFactListTest, CashInvoicesShowNeitherPaidNorPendingAndNoCreditInvoice)
{
    auto l = Listado(0, 2, 1);
    const auto rows = ListingCsvRows(Cp1252ToUtf8(RunToFile(*l)));
    // The R, T and N invoices are credit here, while S counts as cash like C. Number 12 is a C
    // too, but of the 15th.
    EXPECT_THAT(FactNumbers(rows), ElementsAre("2600001C", "2600005S", "2600013C"));
    EXPECT_EQ(rows[0].count("Pagado"), 0u);
    EXPECT_EQ(rows[0].count("Pendiente"), 0u);
    // 100,00 + 40,00 + 25,00, from numbers 1, 5 and 13.
    EXPECT_EQ(rows.back().at("Importe"), "165,00");
}

TEST_F(TFactListTest, CellsOfTheBookingAndAgency)
{
    auto l = Listado(0, 2);
    const auto rows = ListingCsvRows(Cp1252ToUtf8(RunToFile(*l)));
    // Finds an invoice's row by its number. When there is none the failure is recorded first with
    // the number, because the empty map returned makes the following at() throw.
    const auto row = [&](int n) {
        for (const auto& r : rows)
            if (r.at("Factura") == FactNumero(n)) return r;
        ADD_FAILURE() << n;
        return std::map<std::string, std::string>{};
    };
    // Invoice 1 belongs to booking 101 and agency 5, so voucher and guest come from the booking
    // and the agency's name from its own record.
    EXPECT_EQ(row(1).at("Bono"), "V-101");
    EXPECT_EQ(row(1).at("Nombre"), "García");
    EXPECT_EQ(row(1).at("Agencia"), "Alfa Viajes");
    EXPECT_EQ(row(1).at("Ag"), "5");
    EXPECT_EQ(row(1).at("Fecha"), "01-12-2026");
    EXPECT_EQ(row(2).at("Bono"), "");  // "-" marks no voucher
    EXPECT_EQ(row(2).at("Nombre"), "López");
    // The header of 999 is gone: empty cells, not the previous invoice's booking.
    EXPECT_EQ(row(4).at("Nombre"), "");
    EXPECT_EQ(row(4).at("Bono"), "");
}

TEST_F(TFactListTest, TitlesSayWhatIsListed)
{
    // A desde of 0 means no start date, and the title then names only the end. Pending listings
    // say AL with a single date, the others HASTA, preceded by DESDE when a start is given.
    struct Case {
        int32_t estado, orden, tipo;
        uint16_t desde;
        const char* title;
    };
    const Case cases[] = {
        {1, 0, 5, 0, "FACTURAS PENDIENTES POR AGENCIA  AL 14-12-26"},
        {1, 2, 5, 0, "FACTURAS PENDIENTES POR FECHA  AL 14-12-26"},
        {0, 2, 5, 0, "FACTURAS POR FECHA  HASTA 14-12-26"},
        {0, 1, 3, Day(1, 12, 2026), "FACTURAS DE PREPAGOS POR AGENCIA  DESDE 01-12-26 HASTA 14-12-26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto l = Listado(c.estado, c.orden, c.tipo);
        l->DesdeFecha = c.desde;
        const auto lines = RunPrinted(*l);
        // The header is read after the run; DesdeFecha was set after Listado, and the last title
        // still has to show it.
        EXPECT_EQ(l->PrintList().GetHeader(2), c.title);
        EXPECT_THAT(lines, testing::Contains(std::string(c.title)));
    }
}

TEST_F(TFactListTest, PendingByAgencyHasSectionsAndSubtotalsButNoAgencyOfTheHouse)
{
    auto l = Listado(1, 0);
    const auto lines = RunPrinted(*l);
    std::vector<std::string> sections;
    // A section title is a line that begins with the word; rfind with position 0 tests just that
    // prefix.
    for (const auto& line : lines)
        if (line.rfind("AGENCIA ", 0) == 0) sections.push_back(line);
    EXPECT_THAT(sections, ElementsAre("AGENCIA    5 Alfa Viajes Madrid 910000001", "AGENCIA    6 Beta Tours",
                                      "AGENCIA    7 Gamma Travel", "AGENCIA    8 Delta"));
    // Invoice 8 is pending in full, so it is missing only because its agency is the hotel's own.
    for (const auto& line : lines) EXPECT_THAT(line, testing::Not(HasSubstr("2600008T")));
    // Printed, the agency is in the section title: no agency columns.
    EXPECT_THAT(l->PrintList().GetHeader(5), testing::Not(HasSubstr("Agencia")));
    // Each section prints the column titles again over a separator; four subtotals and the
    // totals line follow a separator each.
    const auto separators = std::count_if(lines.begin(), lines.end(), [](const std::string& s) {
        // The test for an empty line is needed because find_first_not_of also returns npos for it,
        // and blank lines would count as separators.
        return !s.empty() && s.find_first_not_of('-') == std::string::npos;
    });
    // Four under the sections' column titles, four before the subtotals and one before the totals
    // line: 4 + 4 + 1.
    EXPECT_EQ(separators, 9);
}

TEST_F(TFactListTest, AnInvoiceAndItsFullCreditNoteGetNoSubtotal)
{
    // An agency of its own keeps the pair apart from the invoices of SetUp: 150,00 and -150,00
    // leave its sums at zero.
    AddAgencia(20, "Zeta");
    Factura(20, 'T', 2, 20, 15000, 15000, 101);
    Factura(21, 'T', 3, 20, -15000, -15000, 101);
    auto l = Listado(0, 0);
    l->DesdeAgencia = l->HastaAgencia = 20;
    const auto lines = RunPrinted(*l);
    // Makes sure both invoices are listed, so that the separator count below speaks of a subtotal
    // left out and not of an empty section.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const std::string& s) { return s.find("26000") != std::string::npos; }), 2);
    const auto separators = std::count_if(lines.begin(), lines.end(), [](const std::string& s) {
        return !s.empty() && s.find_first_not_of('-') == std::string::npos;
    });
    // An agency with a balance would have a third one before its subtotal.
    EXPECT_EQ(separators, 2);  // under the titles and before the totals line only
}

TEST_F(TFactListTest, ATaxIdGroupIsListedOnceUnderItsFirstAgency)
{
    auto l = Listado(0, 1);
    l->AgrupadoCIF = 1;
    const auto lines = RunPrinted(*l);
    std::vector<std::string> sections;
    // The first 25 characters end just after "Alfa Viajes ", which cuts off the town and
    // telephone.
    for (const auto& line : lines)
        if (line.rfind("AGENCIA ", 0) == 0) sections.push_back(line.substr(0, 25));
    // Gamma has no section because it shares Alfa's tax id. The hotel's own agency does appear,
    // last by name, since this listing is not limited to pending invoices.
    EXPECT_THAT(sections, ElementsAre("AGENCIA    5 Alfa Viajes ", "AGENCIA    6 Beta Tours", "AGENCIA    8 Delta",
                                      "AGENCIA    1 Hotel Sol"));
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const std::string& s) { return s.find("2600007T") != std::string::npos; }),
        1);
    const auto alfa = std::find(lines.begin(), lines.end(), "AGENCIA    5 Alfa Viajes Madrid 910000001");
    const auto gamma =
        std::find_if(lines.begin(), lines.end(), [](const std::string& s) { return s.find("2600007T") != std::string::npos; });
    const auto beta = std::find(lines.begin(), lines.end(), "AGENCIA    6 Beta Tours");
    // Invoice 7 is Gamma's and has to stand inside Alfa's section, before Beta's title. If it were
    // not found, its iterator would be end() and could not come before Beta's.
    EXPECT_TRUE(alfa < gamma && gamma < beta);
}

TEST_F(TFactListTest, TheChangeStampShowsOnlyByDateInDebugMode)
{
    struct Case {
        int32_t orden;
        bool debug;
        bool shown;
    };
    // Each of the last two cases changes one condition of the first: debug mode off, then the
    // order by agency number.
    for (const Case c : {Case{2, true, true}, Case{2, false, false}, Case{0, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.orden << " " << c.debug);
        // The entry outlasts an iteration, so the case without debug mode has to delete what the
        // one before it set, and each listing is built only after the entry is in place.
        if (c.debug) ASSERT_EQ(SetIniEntry(inikey::debug, "1"), 0);
        else (void)DeleteIniEntry(inikey::debug);
        auto l = Listado(0, c.orden);
        const auto rows = ListingCsvRows(Cp1252ToUtf8(RunToFile(*l)));
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[0].count("Ult. modif"), c.shown ? 1u : 0u);
        // The first row by date is invoice 1 of 01-12, so the value checked is the stamp of the
        // change and not the invoice's date.
        if (c.shown) { EXPECT_EQ(rows[0].at("Ult. modif"), "14-12-26 09:30"); }
    }
}

TEST_F(TFactListTest, TheFileHoldsTheTitleLineTheInvoicesAndTheTotals)
{
    auto l = Listado(1, 2);
    // Compared as written, without the conversion to UTF-8 used elsewhere, so the golden copy has
    // to be in the file's own encoding. A change to columns, titles or the invoices of SetUp that
    // reaches this listing needs a new copy.
    EXPECT_EQ(RunToFile(*l), FileText(std::string(TestPath("listings-golden")) + "/facturas_pendientes.csv"));
}

TEST_F(TFactListTest, NothingInRangeGivesOnlyTheTotalsLine)
{
    auto l = Listado(0, 2);
    // The day before the first invoice, so the walk finds nothing to list.
    l->HastaFecha = Day(30, 11, 2026);
    EXPECT_THAT(FactNumbers(ListingCsvRows(Cp1252ToUtf8(RunToFile(*l)))), IsEmpty());
    auto printed = Listado(0, 2);
    printed->HastaFecha = Day(30, 11, 2026);
    EXPECT_THAT(RunPrinted(*printed), IsEmpty());  // a printer starts no page for it
}

TEST_F(TFactListTest, TheWalkByDateMovesTheBarByTheDatesWalkedAndStopsOnCancel)
{
    // Declared before the listing that is given its address, so that it is destroyed after it.
    ListingBar bar;
    auto l = Listado(0, 2);
    l->SetProgressBar(&bar);
    EXPECT_FALSE(RunPrinted(*l).empty());
    // From the first invoice (the 1st) to the end date (the 14th): 14 dates.
    EXPECT_THAT(bar.Steps, ElementsAre("max 14", "show", "hide"));
    // A position is the number of days since the first invoice, so the 1st gives 0 and the 13th
    // gives 12; the 14th has no invoice and no position, though the maximum of 14 counts it.
    EXPECT_THAT(bar.Positions, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));  // the last invoice is of the 13th
    EXPECT_TRUE(l->Completed());

    ListingBar cancelling;
    auto cancelled = Listado(0, 2);
    // The bar needs the listing to cancel it from inside the run.
    cancelling.Listing = cancelled.get();
    // Position 4 is the 5th of December, well before the last invoice, so there is still something
    // left to walk when the listing is stopped.
    cancelling.CancelAt = 4;
    cancelled->SetProgressBar(&cancelling);
    const std::string file = RunToFile(*cancelled);
    EXPECT_FALSE(cancelled->Completed());
    EXPECT_EQ(cancelling.Positions.back(), 4);                            // nothing walked after it
    EXPECT_FALSE(std::filesystem::exists(ListingFilePath(outputFile_)));  // no partial file left
}
