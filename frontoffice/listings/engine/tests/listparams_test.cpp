// The listing parameters without a window: the rules of each listing over the values chosen and
// the hotel's options, the invoice kinds, the months offered, listing 40's period and the check
// of the extra-charge accounts' accounting lines.
#include "frontoffice/listings/engine/listparams.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "frontoffice/listings/engine/tests/listingtest.h"

using testing::ElementsAre;

namespace {

// The captions of the shown rows of a listing after its rules, with the values set by parameter.
struct TRulesRun {
    // Caption and parameter number joined, as "Tipo#9", in the order of the listing's rows. The
    // number is needed because captions repeat: "Tipo" is both 9 and 16, "Selección" both 8 and
    // 45.
    std::vector<std::string> shown;
    // Hidden rows are kept too, so that a test can read what the rules left in a row that is not
    // shown.
    TParamRows rows;
};

// Starts from the rows ListingRows gives, puts the test's values over them and applies the rules
// once. A parameter missing from values keeps its initial value; one the listing has no row for is
// ignored, so a mistyped number in a case raises no error of its own.
TRulesRun RunRules(int32_t listing, const std::map<int32_t, int32_t>& values, const TParamFlags& flags = {})
{
    TRulesRun run;
    run.rows = ListingRows(listing);
    for (TParamRow& row : run.rows) {
        if (auto it = values.find(row.Param); it != values.end()) row.Value = it->second;
    }
    // The values must be in place before this call: the rules decide from them which rows are
    // shown, and may overwrite some of them.
    ApplyParamRules(listing, run.rows, flags);
    for (const TParamRow& row : run.rows)
        if (row.Shown) run.shown.push_back(std::string(ListParam(row.Param).Caption) + "#" + std::to_string(row.Param));
    return run;
}

// The parameter must have a row in the listing, because the slot found is used directly as the
// index.
int32_t ValueOf(const TParamRows& rows, int32_t param) { return rows[static_cast<size_t>(FindParamSlot(rows, param))].Value; }

// Only the test that adds extra-charge accounts uses this fixture. The others go under a separate
// suite name, since GoogleTest does not allow TEST and TEST_F in one suite.
class TListParamsTest : public ListingTest {};

}  // namespace

TEST(TListParamsRulesTest, EachListingShowsTheRowsThatApplyToItsValues)
{
    // Each of these flag sets turns on a single option, so the rows it brings can be told apart.
    // This one goes with "Emisor#51" in listing 12.
    TParamFlags restaurante;
    restaurante.RestauranteSeparado = true;
    // In listing 1 this option brings "Sólo no-show#78". That row and "Sólo anuladas#34" then
    // exclude each other: checking one hides the other.
    TParamFlags noShow;
    noShow.NoShow = true;
    // Without this option listing 22 hides "Selección#45".
    TParamFlags unica;
    unica.NumeracionUnica = true;
    struct Case {
        const char* what;
        int32_t listing;
        std::map<int32_t, int32_t> values;
        TParamFlags flags;
        std::vector<std::string> shown;
    };
    // Several cases are pairs that differ in one value. Both cases of listing 39 have 40 checked,
    // but with 17 at 1 the range 2 to 3 replaces the single day 1 and the two file rows disappear.
    // Listing 18 goes the other way: 16 at 2 asks for one day, 16 at 0 for a range.
    const Case cases[] = {
        {"12 pending",
         12,
         {{10, 1}, {11, 0}},
         {},
         {"Tipo#9", "Estado#10", "Orden#11", "Fecha#1", "Acumulado#17", "Desde agencia#5", "Hasta agencia#6",
          "Facturas de abono#96"}},
        {"12 by agency name",
         12,
         {{10, 0}, {11, 1}},
         restaurante,
         {"Emisor#51", "Tipo#9", "Estado#10", "Orden#11", "Desde fecha#2", "Hasta fecha#3", "Desde agencia#5", "Hasta agencia#6",
          "Agrupados por C.I.F.#23", "Facturas de abono#96"}},
        {"12 by date",
         12,
         {{11, 2}},
         {},
         {"Tipo#9", "Estado#10", "Orden#11", "Desde fecha#2", "Hasta fecha#3", "Facturas de abono#96"}},
        {"22 single numbering off",
         22,
         {{45, 0}, {16, 0}},
         {},
         {"Tipo#16", "Desde fecha#2", "Hasta fecha#3", "Agrupado por cuenta contable#18", "Apaisado#50"}},
        {"22 by invoice",
         22,
         {{45, 1}},
         unica,
         {"Selección#45", "Desde factura#46", "Hasta factura#47", "Agrupado por cuenta contable#18", "Apaisado#50"}},
        {"22 monthly",
         22,
         {{45, 0}, {16, 1}},
         unica,
         {"Selección#45", "Tipo#16", "Desde fecha#2", "Hasta fecha#3", "Acumulado#17", "Agrupado por cuenta contable#18",
          "Apaisado#50"}},
        {"1 no-show checked",
         1,
         {{78, 1}, {15, 1}},
         noShow,
         {"Fecha#1", "Selección#8", "Orden#14", "Detallado#15", "Sólo no-show#78", "Apaisado#50"}},
        {"1 cancelled checked",
         1,
         {{34, 1}, {15, 1}},
         noShow,
         {"Fecha#1", "Selección#8", "Orden#14", "Detallado#15", "Sólo anuladas#34", "Habitaciones#62", "Apaisado#50"}},
        {"1 without no-show option",
         1,
         {},
         {},
         {"Fecha#1", "Selección#8", "Orden#14", "Detallado#15", "Sólo anuladas#34", "Apaisado#50"}},
        {"6 by invoice",
         6,
         {{45, 1}, {48, 1}},
         {},
         {"Selección#45", "Desde factura#46", "Hasta factura#47", "Incluir cobros#48", "Fecha cobros#49", "Apaisado#50"}},
        {"6 by date",
         6,
         {{45, 0}, {48, 1}},
         {},
         {"Selección#45", "Fecha#1", "Orden#7", "Detallar tarjetas#43", "Incluir cobros#48", "Apaisado#50"}},
        {"39 cumulative", 39, {{17, 1}, {40, 1}}, {}, {"Acumulado#17", "Desde fecha#2", "Hasta fecha#3", "Apaisado#50"}},
        {"39 file", 39, {{40, 1}}, {}, {"Acumulado#17", "Fecha#1", "Crear archivo#40", "Enviar archivo#80", "Apaisado#50"}},
        {"18 cumulative", 18, {{16, 2}}, {}, {"Tipo#16", "Fecha#1", "Agrupado por cuenta contable#18", "Apaisado#50"}},
        {"18 daily",
         18,
         {{16, 0}},
         {},
         {"Tipo#16", "Desde fecha#2", "Hasta fecha#3", "Detallado#15", "Agrupado por cuenta contable#18", "Apaisado#50"}},
        {"17 with an agency",
         17,
         {{4, 7}, {101, 2}},
         {},
         {"Desde fecha#2", "Hasta fecha#3", "Agencia#4", "Orden#52", "Sólo anuladas#34", "Prepagos#36", "Tipo de redodids#101"}},
        {"43 company",
         43,
         {{79, 1}},
         {},
         {"Emisor#79", "Desde fecha#2", "Hasta fecha#3", "Orden#30", "Empresa#77", "Noches hab.#82"}},
        {"15 by bank",
         15,
         {{38, 3}, {39, 2}},
         {},
         {"Desde fecha#2", "Hasta fecha#3", "Banco#39", "Orden#38", "Detallado#15", "Descuadrados#22", "Apaisado#50"}},
        {"9 internal agencies", 9, {{103, 1}, {31, 3}}, {}, {"Agrupados por C.I.F.#23", "Estado#31", "Tipo de agencia#103"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole lists are compared, so a missing row, an extra one or a changed order fails
        // the case.
        EXPECT_EQ(RunRules(c.listing, c.values, c.flags).shown, c.shown);
    }
    // Values the rules fix.
    EXPECT_EQ(ValueOf(RunRules(12, {{10, 1}, {9, 0}}).rows, 9), 2);  // "Tipo" to "Créditos"
    // The same "Tipo" 0 stays when "Estado" is 0, which shows that the change to 2 above comes
    // from "Estado" being 1.
    EXPECT_EQ(ValueOf(RunRules(12, {{10, 0}, {9, 0}}).rows, 9), 0);
    EXPECT_EQ(ValueOf(RunRules(22, {{45, 0}}).rows, 45), 0);           // hidden, keeps "Por fecha"
    EXPECT_EQ(ValueOf(RunRules(9, {{103, 1}, {31, 3}}).rows, 31), 0);  // "Estado" to "Todos"
    // Listing 25: without "Rack histórico" no date before the business date.
    TParamFlags rack;
    // Dates are day numbers here: 8000 falls before the business date and 9000 is exactly on it.
    rack.BusinessDate = 9000;
    EXPECT_EQ(RunRules(25, {{1, 8000}}, rack).rows[0].MinDate, 9000);
    EXPECT_THAT(RunRules(25, {{1, 8000}}, rack).shown, ElementsAre("Fecha#1"));
    rack.RackHistorico = true;
    // A minimum of 0 sets no lower limit.
    EXPECT_EQ(RunRules(25, {{1, 8000}}, rack).rows[0].MinDate, 0);
    EXPECT_THAT(RunRules(25, {{1, 8000}}, rack).shown, ElementsAre("Fecha#1", "Situación#35"));
    // The boundary: "Situación#35" is shown for 8000 but not for 9000, so the date must be
    // strictly before the business date.
    EXPECT_THAT(RunRules(25, {{1, 9000}}, rack).shown, ElementsAre("Fecha#1"));
}

// A listing started with a date it needs left empty found nothing and said nothing: the first
// such shown date is asked for; a start that may stay open, a hidden row and "Fecha actividad" not.
TEST(TListParamsRulesTest, TheFirstEmptyDateAListingNeedsIsAskedFor)
{
    // Stands for a date that has been filled in; 0 is the empty one.
    const int32_t d = 10000;
    struct Case {
        const char* what;
        int32_t listing;
        std::map<int32_t, int32_t> values;
        int32_t asked;  // the parameter asked for, 0 none
    };
    const Case cases[] = {
        {"34 both empty", 34, {}, 2},
        {"34 only the end empty", 34, {{2, d}}, 3},
        {"34 both given", 34, {{2, d}, {3, d}}, 0},
        {"40 sales", 40, {{3, d}}, 2},
        {"58 collections", 58, {{2, d}}, 3},
        {"93 without dates", 93, {}, 0},
        {"25 its day", 25, {}, 1},
        {"5 empty is the business date", 5, {}, 0},
        {"12 may start at the first invoice", 12, {{10, 0}, {3, d}}, 0},
        {"12 not without its end", 12, {{10, 0}}, 3},
        {"12 pending: only its day", 12, {{10, 1}}, 1},
        {"18 accumulated: its day, the hidden period not", 18, {{16, 2}, {1, d}}, 0},
        {"22 may start at the first invoice", 22, {{3, d}}, 0},
        {"6 by invoice with collections", 6, {{45, 1}, {48, 1}}, 49},
        {"6 by invoice without collections", 6, {{45, 1}}, 0},
        {"47 Fecha actividad may stay empty", 47, {}, 0},
        {"39 range", 39, {{17, 1}, {2, d}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rules have to run before EmptyDateSlot, because a hidden date is not asked for.
        // Listing 12 with 10 at 1 shows only "Fecha#1", so 1 is expected although 2 and 3 are
        // empty as well.
        const TRulesRun run = RunRules(c.listing, c.values);
        const int slot = EmptyDateSlot(c.listing, run.rows);
        // EmptyDateSlot gives a position in the rows, negative when nothing is missing. It is
        // turned into the parameter number, or 0, to compare with the case.
        EXPECT_EQ(slot < 0 ? 0 : run.rows[static_cast<size_t>(slot)].Param, c.asked);
    }
}

TEST(TListParamsRulesTest, CrearArchivoTakesEnviarArchivoWithIt)
{
    TParamRows rows = ListingRows(39);
    const int crear = FindParamSlot(rows, 40);
    // The loop below writes to rows[4] directly, so the test stops here if "Crear archivo" is in
    // another slot.
    ASSERT_EQ(crear, 4);
    // Checked first and then unchecked, so "Enviar archivo" must follow both ways. Both end at 0,
    // which the last check relies on.
    for (int32_t checked : {1, 0}) {
        rows[4].Value = checked;
        ApplyParamChange(39, crear, rows);
        EXPECT_EQ(ValueOf(rows, 80), checked);
    }
    rows[0].Value = 1;  // another row changes nothing
    ApplyParamChange(39, 0, rows);
    EXPECT_EQ(ValueOf(rows, 80), 0);
}

TEST(TListParamsRulesTest, InvoiceKindItemsAndTheKindTheyGive)
{
    EXPECT_THAT(InvoiceKindItems(true),
                ElementsAre("Cont. - Cred.", "Contados", "Créditos", "Prepagos", "Númeración alternativa", "Todos"));
    EXPECT_THAT(InvoiceKindItems(false), ElementsAre("Cont. - Cred.", "Contados", "Créditos", "Númeración alternativa", "Todos"));
    for (int32_t item = 0; item <= 5; ++item) EXPECT_EQ(InvoiceKindOfItem(item, true), item);
    const int32_t sinPrepagos[] = {0, 1, 2, 4, 5};
    for (int32_t item = 0; item <= 4; ++item) EXPECT_EQ(InvoiceKindOfItem(item, false), sinPrepagos[item]);
    // A negative item comes back unchanged and is not shifted.
    EXPECT_EQ(InvoiceKindOfItem(-1, false), -1);
}

TEST(TListParamsRulesTest, ListingFortysPeriodNeverPassesTwelveMonths)
{
    struct Case {
        uint16_t desde, hasta;
        bool fromChanged;
        uint16_t toDesde, toHasta;
    };
    // The limit counts calendar months, the first included. From 15 March 2026 the twelfth month
    // is February 2027, so the end is cut to the 28th, or to the 29th in 2028. If the end was
    // changed, the start moves instead: 20 June 2027 gives 1 July 2026. An empty or earlier end
    // becomes the last day of the start's month when the start was changed; when the end was
    // changed, the start drops to the end's day.
    const Case cases[] = {
        {Day(15, 3, 2026), Day(20, 6, 2027), true, Day(15, 3, 2026), Day(28, 2, 2027)},
        {Day(15, 3, 2026), Day(20, 6, 2027), false, Day(1, 7, 2026), Day(20, 6, 2027)},
        {Day(15, 3, 2027), Day(20, 6, 2028), true, Day(15, 3, 2027), Day(29, 2, 2028)},
        {Day(10, 5, 2026), 0, true, Day(10, 5, 2026), Day(31, 5, 2026)},
        {Day(10, 5, 2026), Day(1, 4, 2026), true, Day(10, 5, 2026), Day(31, 5, 2026)},
        {Day(10, 5, 2026), Day(1, 4, 2026), false, Day(1, 4, 2026), Day(1, 4, 2026)},
        {Day(1, 1, 2026), Day(31, 12, 2026), true, Day(1, 1, 2026), Day(31, 12, 2026)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.desde << " " << c.hasta << " " << c.fromChanged);
        EXPECT_EQ(AdjustPeriodo(c.desde, c.hasta, c.fromChanged), std::make_pair(c.toDesde, c.toHasta));
    }
}

TEST(TListParamsRulesTest, MonthsAreNineFromTheBusinessDatesMonth)
{
    // December makes the nine months cross the year's end, so the year in the captions has to
    // change too.
    const auto months = MonthItems(Day(14, 12, 2003));
    ASSERT_EQ(months.size(), 9u);
    // The date that goes with a caption is the first of its month, whatever the day of the
    // business date.
    EXPECT_EQ(months[0], std::make_pair(std::string("Diciembre 2003"), Day(1, 12, 2003)));
    EXPECT_EQ(months[1].first, "Enero 2004");
    EXPECT_EQ(months[8], std::make_pair(std::string("Agosto 2004"), Day(1, 8, 2004)));
}

TEST_F(TListParamsTest, EveryExtraAccountWithoutItsAccountingLineIsNamed)
{
    // The third argument is the accounting line: 3 and 20 are accepted, while 0 and 21 below are
    // reported.
    AddCuentaExtra(1, "Bar", 3);
    AddCuentaExtra(2, "Teléfono", 20);
    EXPECT_TRUE(CuentasExtraSinContable().empty());
    AddCuentaExtra(3, "Minibar", 0);
    AddCuentaExtra(4, "Lavandería", 21);
    // The check does not stop at the first account: both are named, in number order, and the
    // accepted ones are left out.
    EXPECT_THAT(CuentasExtraSinContable(), ElementsAre("Cuenta de extra 3 Minibar\r\nno tiene cuenta contable asociada",
                                                       "Cuenta de extra 4 Lavandería\r\nno tiene cuenta contable asociada"));
}
