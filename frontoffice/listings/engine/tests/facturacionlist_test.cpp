// The invoicing listing: extras moved from their accounting concept to their code net of VAT,
// prepayments, the grouped kind without EXTRAS, the daily blocks, the monthly block, the
// accumulated layout's shares, the selection by numbers, the silent run's counter, the reversed
// period, and the progress by days with its cancel.
#include "frontoffice/listings/engine/facturacionlist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/testkit/countingengine.h"
#include "libraries/testkit/testpaths.h"

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Printed lines that hold the text.
std::vector<std::string> LineasCon(const std::vector<std::string>& lines, const std::string& text)
{
    std::vector<std::string> out;
    // The order of the printed lines is kept, so the ElementsAre checks on the result also prove
    // the sequence of blocks and rows.
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                 [&](const std::string& l) { return l.find(text) != std::string::npos; });
    return out;
}

// Gives the tests small builders: one set stores concepts, extra codes, invoices and extras, the
// other runs the listing by invoice numbers or prepares a daily period. Factura only fills a
// record and Guardar stores it, so a test can adjust the invoice in between. Extra copies its link
// fields from that same record. Amounts are in cents.
class TFacturacionListTest : public ListingTest {
protected:
    // Accounting concepts 1 "Alojamiento" and 3 "Bar"; extra codes 7 "Minibar" (concept 3, VAT
    // class 1 at 7 %, price without VAT) and 8 "Minibar IVA" (the same with VAT included).
    void SetUp() override
    {
        ListingTest::SetUp();
        // Fixes the rate behind the net amounts expected below: at 7 % an extra of 10700 with VAT
        // included is worth 10000 net.
        SetIvaClase1(7);
        Cuenta(1, "Alojamiento");
        Cuenta(3, "Bar");
        CodigoExtra(7, "Minibar", 3, false);
        CodigoExtra(8, "Minibar IVA", 3, true);
    }

    void Cuenta(int32_t numero, const char* nombre)
    {
        CC_RECORD cc{};
        cc.Numero = numero;
        ASSERT_TRUE(cc.Descripcion.SetText(nombre));
        StoreTableRecord("CCONT", cc);
    }
    void CodigoExtra(int32_t numero, const char* nombre, int32_t cuenta, bool ivaIncluido)
    {
        CE_RECORD ce{};
        ce.Numero = numero;
        ASSERT_TRUE(ce.Descripcion.SetText(nombre));
        // This link tells the listing which concept to reduce when an extra is shown under its own
        // code.
        ce.Cuenta = cuenta;
        ce.IvaIncluido = ivaIncluido;
        ce.ClaseIva = 1;
        StoreTableRecord("CEXTRA", ce);
    }
    // The general data with "Facturas de prepagos" and prepayments of VAT class 1.
    void ConPrepagos()
    {
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = kAgenciaPropia;
        // Prepayments share class 1 with the extras, so the 7 % from SetUp also turns a prepayment
        // of 10700 into 10000 net.
        gd.ClaseIvaFactura = 1;
        gd.IvaFacturaElegida = 1;
        SetOpcion(gd, 37, true);
        StoreTableRecord("GENDAT", gd);
    }
    // An invoice of the booking of its own number with its concept lines {concept, net amount}.
    FA_RECORD Factura(int32_t numero, uint16_t fecha, std::initializer_list<std::pair<uint8_t, int32_t>> tipos, char serie = 'C')
    {
        FA_RECORD fa = Invoice(numero, serie, fecha, 0, numero);
        int i = 0;
        int64_t total = 0;
        // Concept lines fill Tipos from the first slot without gaps. The index moves on only in
        // the second assignment, so both fields land in the same slot.
        for (const auto& [tipo, neto] : tipos) {
            fa.Tipos[i].Tipo = tipo;
            fa.Tipos[i++].Neto = neto;
            total += neto;
        }
        // The total is the sum of the net lines, with no VAT added. Fields such as Prepago,
        // EsPrepago and Base are left for the caller to set before Guardar.
        fa.Total = static_cast<int32_t>(total);
        return fa;
    }
    void Guardar(const FA_RECORD& fa) { ASSERT_NE(Add(fa), 0); }
    // An extra of the invoice's booking, billed by it.
    void Extra(const FA_RECORD& fa, int32_t codigo, int32_t importe)
    {
        TDbIndex& ix = DbCatalog().Index("FXREFE");
        ix.Clear();
        FX_RECORD& fx = ix.Rec<FX_RECORD>();
        fx.Estado = ' ';
        // The booking, invoice number and series together tie the extra to its invoice. A record
        // that differs only in the number must not count for it, which one of the cases below
        // relies on.
        fx.FX_LOCALIZADOR = fa.Localizador;
        fx.FX_FECHA = fa.Fecha;
        fx.FX_CUENTA = codigo;
        fx.FX_IMPORTE = importe;
        // Quantity 1 at a price equal to the amount keeps the three fields consistent with each
        // other.
        fx.FX_CANTIDAD = 1;
        fx.FX_PRECIO = importe;
        fx.FX_FACTURA = fa.Numero;
        fx.FX_SERIE = fa.Serie;
        ASSERT_TRUE(ix.Add());
    }
    // The invoices numbered desde..hasta, accumulated into a file (data lines only, no totals line):
    // each row's text and amount.
    std::vector<std::pair<std::string, std::string>> PorNumero(int32_t desde, int32_t hasta, bool agrupado = false)
    {
        TFacturacionList l;
        // Selection 1 picks the invoices by number, so no dates are needed. Both ends are
        // included: the same number twice selects one invoice.
        l.Seleccion = 1;
        l.DesdeFactura = desde;
        l.HastaFactura = hasta;
        l.Agrupado = agrupado;
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& row : ListingCsvLines(RunToFile(l)))
            if (row.size() >= 2) out.emplace_back(row[0], row[1]);
        return out;
    }
    // A period of the daily kind.
    static std::unique_ptr<TFacturacionList> Diario(uint16_t desde, uint16_t hasta)
    {
        // Tipo keeps its default, which is the daily kind. Callers may still set Agrupado, Emisor
        // or Resultado on the returned listing before running it.
        auto l = std::make_unique<TFacturacionList>();
        l->DesdeFecha = desde;
        l->HastaFecha = hasta;
        l->SetListing(kListadoFacturacion);
        return l;
    }
};

using FilasFacturacion = std::vector<std::pair<std::string, std::string>>;

}  // namespace

TEST_F(TFacturacionListTest, ExtrasMoveFromTheirConceptToTheirCodeNetOfVatAndPrepaymentsCountNet)
{
    // Switched on for all the cases, so those without prepayments also show that no "Prepagos" row
    // appears for them.
    ConPrepagos();
    const uint16_t dia = Day(10, 12, 2026);
    struct Caso {
        const char* name;
        std::function<void(int32_t numero)> factura;  // its invoices from `numero` on
        FilasFacturacion filas;                       // the rows, the totals line under ""
    };
    const Caso casos[] = {
        {"an extra without VAT",
         [&](int32_t n) {
             // The 10000 of the extra leaves its concept and goes to its code: Bar keeps 15000 -
             // 10000 = 5000 and Minibar shows 100,00. The sum is still that of the invoice.
             const FA_RECORD fa = Factura(n, dia, {{3, 15000}});
             Guardar(fa);
             Extra(fa, 7, 10000);
         },
         {{"Bar", "50,00"}, {"Minibar", "100,00"}}},
        {"the same with VAT included at 7 %",
         [&](int32_t n) {
             const FA_RECORD fa = Factura(n, dia, {{3, 15000}});
             Guardar(fa);
             // Here the VAT is taken out first: 10700 / 1.07 = 10000, so Bar ends at the same
             // 50,00 as in the case before.
             Extra(fa, 8, 10700);
         },
         {{"Bar", "50,00"}, {"Minibar IVA", "100,00"}}},
        {"a code without CEXTRA record, an extra of another invoice, an extra of 0",
         [&](int32_t n) {
             const FA_RECORD fa = Factura(n, dia, {{1, 30000}});
             Guardar(fa);
             Extra(fa, 9, 10000);
             Extra(fa, 9, 0);
             FA_RECORD otra = fa;
             // Only the number changes, so this extra keeps the booking, date and series of the
             // listed invoice. If it were matched by booking alone, a Minibar row of 50,00 would
             // turn up.
             otra.Numero = n + 50;
             Extra(otra, 7, 5000);
         },
         {{"Alojamiento", "200,00"}, {"", "100,00"}}},  // the code's row has no name
        {"a final invoice with a prepayment of 107 at 7 %",
         [&](int32_t n) {
             FA_RECORD fa = Factura(n, dia, {{1, 30000}});
             // The prepayment is subtracted in a row of its own, net of VAT: 10700 / 1.07 = 10000.
             // Alojamiento keeps its full 300,00.
             fa.Prepago = 10700;
             Guardar(fa);
         },
         {{"Alojamiento", "300,00"}, {"Prepagos", "-100,00"}}},
        {"prepayment invoices: a positive one adds its bases, a negative one nothing",
         [&](int32_t n) {
             FA_RECORD fa = Factura(n, dia, {{1, 10000}});
             fa.EsPrepago = 1;
             fa.Base[1] = 10000;
             Guardar(fa);
             FA_RECORD abono = Factura(n + 1, dia, {{1, -5000}});
             abono.EsPrepago = 1;
             // The negative base is not taken from Prepagos, which stays at 100,00, but the
             // concept line does count: 10000 - 5000 leaves 50,00 for Alojamiento.
             abono.Base[1] = -5000;
             Guardar(abono);
         },
         {{"Alojamiento", "50,00"}, {"Prepagos", "100,00"}}},
        {"a series N invoice counts",
         [&](int32_t n) {
             Guardar(Factura(n, dia, {{1, 4000}}, 'N'));
         },
         {{"Alojamiento", "40,00"}}},
    };
    int32_t numero = 2600100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        c.factura(numero);
        // Each case reads ten numbers and the next starts 100 further on, so invoices of earlier
        // cases never mix in. The extra for n + 50 falls outside the ten numbers read, yet short
        // of the next case.
        EXPECT_EQ(PorNumero(numero, numero + 9), c.filas);
        numero += 100;
    }
}

TEST_F(TFacturacionListTest, TheGroupedKindNeverReadsExtrasAndKeepsThemInTheirConcept)
{
    const FA_RECORD fa = Factura(2600001, Day(10, 12, 2026), {{3, 15000}});
    Guardar(fa);
    Extra(fa, 7, 10000);
    // Reset only after the data is stored, so that the counts cover the listing's run and not the
    // writing of the extra through the same index.
    EngineCounts().Reset();
    EXPECT_EQ(PorNumero(2600001, 2600001, true), (FilasFacturacion{{"Bar", "150,00"}}));
    const CountingEngine::Reads reads = EngineCounts().ReadsOf("FXREFE");
    EXPECT_EQ(reads.seeks + reads.finds + reads.steps, 0);
}

TEST_F(TFacturacionListTest, TwentyDaysPrintInBlocksOfEightEightAndFourEachWithItsTitles)
{
    // One invoice falls in each block: day 1 in the first, day 10 in the second, day 20 in the
    // third. The one of the 21st lies just past the end, to catch an end date that is off by one.
    Guardar(Factura(2600001, Day(1, 12, 2026), {{1, 10000}}));
    Guardar(Factura(2600002, Day(10, 12, 2026), {{1, 20000}}));
    Guardar(Factura(2600003, Day(20, 12, 2026), {{3, 30000}}));
    Guardar(Factura(2600004, Day(21, 12, 2026), {{3, 99900}}));  // after the period
    auto l = Diario(Day(1, 12, 2026), Day(20, 12, 2026));
    const std::vector<std::string> lines = RunPrinted(*l, 200);
    EXPECT_THAT(lines, Contains("FACTURACION DIARIA  DETALLADA DESDE 01-12-26 HASTA 20-12-26"));
    // The heading also contains "DESDE", so it comes first, followed by one subtitle per block.
    // The last block stops at the 20th and is not filled up to eight days.
    EXPECT_THAT(LineasCon(lines, "DESDE"), ElementsAre(HasSubstr("FACTURACION DIARIA"), "DESDE 01-12-26 HASTA 08-12-26",
                                                       "DESDE 09-12-26 HASTA 16-12-26", "DESDE 17-12-26 HASTA 20-12-26"));
    const std::vector<std::string> titulos = LineasCon(lines, "Concepto");
    ASSERT_EQ(titulos.size(), 3u);
    EXPECT_THAT(titulos[0], HasSubstr("01-12-26"));
    EXPECT_THAT(titulos[0], HasSubstr("08-12-26"));
    EXPECT_THAT(titulos[1], HasSubstr("09-12-26"));
    EXPECT_THAT(titulos[2], HasSubstr("20-12-26"));
    EXPECT_THAT(titulos[2], testing::Not(HasSubstr("21-12-26")));
    // A concept is printed only in blocks where it has an amount: Alojamiento in the first two,
    // Bar in the third alone.
    EXPECT_THAT(LineasCon(lines, "Alojamiento"), ElementsAre(HasSubstr("100,00"), HasSubstr("200,00")));
    EXPECT_THAT(LineasCon(lines, "Bar"), ElementsAre(testing::AllOf(HasSubstr("300,00"), testing::Not(HasSubstr("999,00")))));

    auto agrupado = Diario(Day(1, 12, 2026), Day(2, 12, 2026));
    agrupado->Agrupado = 1;
    EXPECT_THAT(RunPrinted(*agrupado), Contains("FACTURACION DIARIA AGRUPDADA DESDE 01-12-26 HASTA 02-12-26"));
}

// The daily kind's file: one field per day as wide as its column, data lines only.
TEST_F(TFacturacionListTest, TheDailyFileHoldsTheRowsOfEachDay)
{
    Guardar(Factura(2600001, Day(1, 12, 2026), {{1, 10000}}));
    // A negative amount and a second concept on day 2 make the file cover a minus sign and days
    // where a concept has nothing.
    Guardar(Factura(2600002, Day(2, 12, 2026), {{1, -5000}, {3, 20000}}));
    auto l = Diario(Day(1, 12, 2026), Day(2, 12, 2026));
    // The whole file is compared as text, so any change in column widths, separators or row order
    // needs the expected file updated too.
    EXPECT_EQ(RunToFile(*l), FileText(std::string(TestPath("listings-golden")) + "/facturacion_diaria.csv"));
}

TEST_F(TFacturacionListTest, TheMonthlyKindTakesWholeMonthsInOneBlockRunningTotalsWhenAccumulated)
{
    Guardar(Factura(2700001, Day(1, 3, 2027), {{1, 10000}}));  // before the 15th: the whole month counts
    Guardar(Factura(2700002, Day(20, 4, 2027), {{1, 20000}}));
    Guardar(Factura(2700003, Day(31, 5, 2027), {{1, 40000}}));  // after the 10th
    // The same three invoices run both ways. Accumulated, each month carries the ones before it:
    // 100, then 100 + 200 = 300, then 300 + 400 = 700.
    for (const bool acumulado : {false, true}) {
        SCOPED_TRACE(acumulado);
        TFacturacionList l;
        l.Tipo = 1;
        l.Acumulado = acumulado;
        // The dates are set in mid-month on purpose: the heading and the amounts must run from 1
        // March to 31 May.
        l.DesdeFecha = Day(15, 3, 2027);
        l.HastaFecha = Day(10, 5, 2027);
        const std::vector<std::string> lines = RunPrinted(l);
        EXPECT_THAT(lines, Contains(std::string("FACTURACION MENSUAL DETALLADA ") + (acumulado ? "ACUMULADA " : "") +
                                    "DESDE Marzo 2027 HASTA Mayo 2027"));
        const std::vector<std::string> titulos = LineasCon(lines, "Concepto");
        ASSERT_EQ(titulos.size(), 1u);
        EXPECT_THAT(titulos[0], testing::MatchesRegex(".*Mar 2027 +Abr 2027 +May 2027"));
        EXPECT_THAT(LineasCon(lines, "Alojamiento"),
                    ElementsAre(testing::MatchesRegex(acumulado ? ".*100,00 +300,00 +700,00" : ".*100,00 +200,00 +400,00")));
    }
}

TEST_F(TFacturacionListTest, TheAccumulatedLayoutShowsDayMonthYearAndTheirShares)
{
    // The two lines cancel out, so January totals 0 while its concepts do not. That sets up the
    // zero divisor for the shares checked further down.
    Guardar(Factura(2600001, Day(10, 1, 2026), {{1, 10000}, {3, -10000}}));  // a year total of 0
    Guardar(Factura(2600002, Day(2, 12, 2026), {{3, 5000}}));
    Guardar(Factura(2600003, Day(14, 12, 2026), {{1, 30000}, {3, 10000}}));
    Guardar(Factura(2600004, Day(15, 12, 2026), {{1, 70000}}));  // after the day
    TFacturacionList l;
    l.Tipo = 2;
    l.Fecha = Day(14, 12, 2026);
    const auto rows = ListingCsvLines(RunToFile(l));
    //                                  concept  day   %    month  %    year   %
    EXPECT_THAT(rows, ElementsAre(ElementsAre("Alojamiento", "300,00", "75%", "300,00", "67%", "400,00", "89%"),
                                  ElementsAre("Bar", "100,00", "25%", "150,00", "33%", "50,00", "11%")));

    TFacturacionList enero;
    enero.Tipo = 2;
    // The last day of January has no invoice, so the day column shows 0,00. The month also totals
    // 0, but it still prints its amounts, with a share of 0 %.
    enero.Fecha = Day(31, 1, 2026);
    // Year total 0: the year column stays empty and its share is 0.
    EXPECT_THAT(ListingCsvLines(RunToFile(enero)), ElementsAre(ElementsAre("Alojamiento", "0,00", "0%", "100,00", "0%", "", "0%"),
                                                               ElementsAre("Bar", "0,00", "0%", "-100,00", "0%", "", "0%")));

    TFacturacionList porNumero;
    porNumero.Seleccion = 1;
    // Numbers 2600002 and 2600003 leave out the first and last invoices. Bar gets 50 + 100 = 150
    // of a total of 450, hence the 33 %.
    porNumero.DesdeFactura = 2600002;
    porNumero.HastaFactura = 2600003;
    const std::vector<std::string> lines = RunPrinted(porNumero);
    EXPECT_THAT(lines, Contains("FACTURACION DETALLADA DESDE FACTURA 2600002 HASTA FACTURA 2600003"));
    const std::vector<std::string> titulos = LineasCon(lines, "Concepto");
    ASSERT_EQ(titulos.size(), 1u);
    EXPECT_THAT(titulos[0], testing::MatchesRegex("Concepto +Total *"));
    EXPECT_THAT(LineasCon(lines, "Bar"), ElementsAre(testing::MatchesRegex("Bar +150,00 +33% *")));
    EXPECT_THAT(lines.back(), testing::MatchesRegex(" +450,00 *"));  // the totals line, after its separator
    EXPECT_THAT(lines[lines.size() - 2], testing::StartsWith("-----"));
}

TEST_F(TFacturacionListTest, RunSilentlyItAddsEveryDailyTotalToTheCounterAndPrintsNothing)
{
    Guardar(Factura(2600001, Day(1, 12, 2026), {{1, 10000}}));
    Guardar(Factura(2600002, Day(12, 12, 2026), {{3, 20000}, {1, -5000}}));
    // Series R separates the first two cases: it counts when Emisor is 0 and is left out when
    // Emisor is 1, while the other invoices use the default series C.
    Guardar(Factura(2600003, Day(13, 12, 2026), {{1, 70000}}, 'R'));
    struct Caso {
        const char* name;
        uint16_t desde, hasta;
        int32_t emisor;
        int64_t contador;  // after starting at 1000
    };
    const Caso casos[] = {
        {"the period", Day(1, 12, 2026), Day(14, 12, 2026), 0, 1000 + 10000 + 15000 + 70000},
        {"the hotel's series", Day(1, 12, 2026), Day(14, 12, 2026), 1, 1000 + 10000 + 15000},
        {"a reversed period", Day(14, 12, 2026), Day(1, 12, 2026), 0, 1000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        // Starting at 1000 instead of 0 proves that the listing adds to the counter and does not
        // overwrite it. The variable is declared before the listing because the listing keeps a
        // pointer to it.
        int64_t contador = 1000;
        auto l = Diario(c.desde, c.hasta);
        l->Emisor = c.emisor;
        l->Resultado = &contador;
        l->SetNoOutput(true);
        EXPECT_THAT(RunPrinted(*l), IsEmpty());
        EXPECT_EQ(pages_, 0);
        EXPECT_EQ(contador, c.contador);
        // The reversed period also ends as completed: it finds nothing to add, and that does not
        // count as a cancelled run.
        EXPECT_TRUE(l->Completed());
    }
    // A counter past 32 bits grows on whole (it used to be refused and kept).
    int64_t lleno = 2147483000;
    auto l = Diario(Day(1, 12, 2026), Day(14, 12, 2026));
    l->Resultado = &lleno;
    l->SetNoOutput(true);
    RunPrinted(*l);
    EXPECT_TRUE(l->Completed());
    EXPECT_EQ(lleno, 2147483000LL + 10000 + 15000 + 70000);
    EXPECT_THAT(Messages(), IsEmpty());
}

namespace {

// A progress bar that shows nothing and records what the listing reports. With Listing set, it
// cancels that listing from inside the SetPosition call, so the cancel always falls on the same
// step. It does not own the listing, which must be alive during the run.
class TFacturacionBar : public TListProgress {
public:
    void Show() override {}
    void Hide() override {}
    void SetMax(int32_t max) override { Max = max; }
    void SetPosition(int32_t position) override
    {
        Positions.push_back(position);
        // The position is stored before this test, so the cancelling step is recorded as well.
        // With Listing left null the bar only records.
        if (Listing && position == CancelAt) Listing->Cancel();
    }
    int32_t Max = 0;
    std::vector<int32_t> Positions;
    TListThread* Listing = nullptr;
    int32_t CancelAt = -1;
};

}  // namespace

TEST_F(TFacturacionListTest, TheBarMovesByDaysAndCancelLeavesTheCounterAsItWas)
{
    // Ten days with one invoice of 1000 each, so the counter should end at 10000 and a partial sum
    // would be easy to spot.
    for (int d = 1; d <= 10; ++d) Guardar(Factura(2600000 + d, Day(d, 12, 2026), {{1, 1000}}));
    TFacturacionBar bar;
    int64_t contador = 0;
    auto l = Diario(Day(1, 12, 2026), Day(10, 12, 2026));
    l->Resultado = &contador;
    l->SetProgressBar(&bar);
    RunPrinted(*l);
    EXPECT_EQ(bar.Max, 10);
    // Positions count from 0, so the last of the ten days reports 9 and not 10.
    EXPECT_EQ(bar.Positions.back(), 9);
    // SetNoOutput was not called on this run: the counter is also filled when the listing prints.
    EXPECT_EQ(contador, 10000);

    TFacturacionBar cancelling;
    auto cancelled = Diario(Day(1, 12, 2026), Day(10, 12, 2026));
    cancelling.Listing = cancelled.get();
    // Position 4 lies well inside the ten days, when some daily totals have already been passed.
    cancelling.CancelAt = 4;
    cancelled->Resultado = &contador;
    // Progress is reported in a silent run too; otherwise the bar would never get the chance to
    // cancel it.
    cancelled->SetNoOutput(true);
    cancelled->SetProgressBar(&cancelling);
    RunPrinted(*cancelled);
    EXPECT_FALSE(cancelled->Completed());
    // The same counter is used again and must stay at the 10000 of the first run. Adding each day
    // as it is read would leave the days before the cancel in it.
    EXPECT_EQ(contador, 10000);
}
