// The line builders of cf.csv and lf.csv: derived amounts, fields that cannot break a line or run
// as formulas, the tax slots and the merging of billing concepts and extras.
#include "frontoffice/listings/extractlines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using testing::ElementsAre;

namespace {

size_t ExtractFieldCount(const std::string& line)
{
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    EXPECT_EQ(line.find_first_of("\r\n"), line.size() - 2);
    size_t n = 1;
    for (const char c : line)
        if (c == ';') ++n;
    return n;
}

std::string ExtractConceptoText(const TExtractConcepto& c)
{
    return std::to_string(c.Codigo) + " " + std::to_string(c.Cantidad) + " x " + std::to_string(c.Precio) + " " +
           std::to_string(c.IvaIncluido);
}

}  // namespace

// Net from gross and gross from net, in 64 bits and half away from zero; both or neither given
// stay; a result beyond 32 bits is kept whole (it used to be refused).
TEST(ExtractLinesTest, AMissingNetOrGrossIsDerived)
{
    const std::vector<std::tuple<int64_t, int64_t, int32_t, int64_t, int64_t>> casos = {
        // neto, bruto, iva -> neto, bruto
        {1000, 0, 10, 1000, 1100},
        {0, 1100, 10, 1000, 1100},
        {0, 9000, 10, 8182, 9000},
        {5, 0, 10, 5, 6},
        {-5, 0, 10, -5, -6},
        {0, -500, 10, -455, -500},
        {1000, 1200, 10, 1000, 1200},
        {0, 0, 10, 0, 0},
        {INT32_MAX / 2, 0, 0, INT32_MAX / 2, INT32_MAX / 2},
        {INT32_MAX, 0, 10, INT32_MAX, 2362232012},  // 2.147.483.647 × 1,10 rounded
    };
    for (const auto& [neto, bruto, iva, netoFin, brutoFin] : casos) {
        TExtractLinea l;
        l.Neto = neto;
        l.Bruto = bruto;
        l.Iva = iva;
        CompletarLineaExtracto(l);
        EXPECT_EQ(l.Neto, netoFin) << neto << " " << bruto;
        EXPECT_EQ(l.Bruto, brutoFin) << neto << " " << bruto;
    }
    TExtractLinea grande;
    grande.Neto = INT32_MAX;
    grande.Iva = 10;
    CompletarLineaExtracto(grande);
    EXPECT_NE(LineaDetalleExtracto(grande, "C", 1, 1).find(";21.474.836,47;0;0,00;10;;0;N;01;;0;1;0,00;;0;23.622.320,12;"),
              std::string::npos);
}

// A ";", CR or LF inside a text becomes a blank: both kinds of line keep their field count and
// end with their only CR LF; trimmed fields lose their outer blanks, raw ones keep them.
TEST(ExtractLinesTest, TextsCannotShiftFieldsOrBreakLines)
{
    TExtractCabecera c;
    c.Serie = "C";
    c.Numero = 123456;
    c.Nombre = "Tur;Mar\r\nS.L.";
    c.Direccion = " Calle ";
    c.Campo58 = " 0 ";
    const std::string cab = LineaCabeceraExtracto(c);
    EXPECT_EQ(ExtractFieldCount(cab), 60u);
    EXPECT_NE(cab.find(";Tur Mar  S.L.; Calle ;"), std::string::npos) << cab;
    EXPECT_NE(cab.find(";0;N;0,00\r\n"), std::string::npos) << cab;

    TExtractLinea l;
    l.Desc1 = "a;b";
    l.Desc2 = "c\nd";
    l.Cantidad = -1;
    const std::string det = LineaDetalleExtracto(l, "TC", 2600010, 7);
    EXPECT_EQ(ExtractFieldCount(det), 37u);
    EXPECT_EQ(det.substr(0, 29), "V;F;TC;10;a b;c d;-1,00;0,00;");
}

// A text a spreadsheet would take for a formula goes out behind a "'" in either file, after the
// separators were blanked; numbers, negative amounts among them, stay numbers.
TEST(ExtractLinesTest, FormulaLikeTextsGoOutAsTextAndNegativeAmountsAsNumbers)
{
    struct Caso {
        std::string texto, campo;
    };
    const Caso casos[] = {
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"+34 Viajes", "'+34 Viajes"},
        {"-Ruiz", "'-Ruiz"},
        {"@Sol", "'@Sol"},
        {"\tTab", "'\tTab"},
        {"\r=1+1", "' =1+1"},  // the CR is blanked first; a reader may drop the blank
        {";=1+1", "' =1+1"},
        {"\"=2+3\"", "'\"=2+3\""},  // an unquoted field opening with a quote is read as quoted
        {"\"@Sol", "'\"@Sol"},
        {"-12,50", "-12,50"},  // a number stays a number
        {"Ruiz", "Ruiz"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        TExtractCabecera cab;
        cab.Serie = "C";
        cab.Nombre = c.texto;
        cab.Total = -1234567890123;
        const std::string linea = LineaCabeceraExtracto(cab);
        EXPECT_EQ(ExtractFieldCount(linea), 60u);
        EXPECT_NE(linea.find(";1;;" + c.campo + ";;;;;;;N;"), std::string::npos) << linea;
        EXPECT_NE(linea.find(";-12.345.678.901,23;0,00;0,00;;N;0,00\r\n"), std::string::npos) << linea;

        TExtractLinea l;
        l.Desc1 = c.texto;
        l.Desc2 = "Prepago";
        l.Cantidad = -1;
        l.Bruto = -550;
        l.Iva = 10;
        CompletarLineaExtracto(l);
        const std::string det = LineaDetalleExtracto(l, "C", 2600001, 1);
        EXPECT_EQ(ExtractFieldCount(det), 37u);
        const std::string inicio = "V;F;C;1;" + c.campo + ";Prepago;-1,00;0,00;-5,00;0;0,00;";
        EXPECT_EQ(det.substr(0, inicio.size()), inicio);
    }
}

// Slots with a base go first in class order with their percent and VAT; the rest are zero.
TEST(ExtractLinesTest, TaxSlotsWithABaseMoveToTheFront)
{
    const std::array<int32_t, 5> pct = {0, 4, 10, 21, 7};
    FA_RECORD fa{};
    fa.Base[0] = 1000;
    fa.Base[3] = 2000;
    fa.Cuota[2] = 420;
    auto t = TramosExtracto(fa, pct);
    EXPECT_EQ(std::make_tuple(t[0].Porcentaje, t[0].Base, t[0].Cuota), std::make_tuple(0, 1000, 0));
    EXPECT_EQ(std::make_tuple(t[1].Porcentaje, t[1].Base, t[1].Cuota), std::make_tuple(21, 2000, 420));
    EXPECT_EQ(std::make_tuple(t[2].Porcentaje, t[2].Base, t[2].Cuota), std::make_tuple(0, 0, 0));
    EXPECT_EQ(std::make_tuple(t[3].Porcentaje, t[3].Base, t[3].Cuota), std::make_tuple(0, 0, 0));
    for (int k = 0; k < 5; ++k) fa.Base[k] = 100 * (k + 1);
    t = TramosExtracto(fa, pct);
    EXPECT_EQ(std::make_tuple(t[3].Porcentaje, t[3].Base), std::make_tuple(21, 400));  // class 4 has no slot left
    EXPECT_EQ(TotalExtracto(fa), 1500 + 420);
    for (int k = 0; k < 5; ++k) fa.Base[k] = INT32_MAX;
    EXPECT_EQ(TotalExtracto(fa), 5 * int64_t{INT32_MAX} + 420);  // a sum, whole
}

// Codes, unit prices (unsigned) and flags in order; equal ones merged with their quantities;
// only room types, board and passing meals are exported.
TEST(ExtractLinesTest, BillingConceptsMergeByCodePriceAndFlag)
{
    const std::vector<TExtractConcepto> dias = {
        {51, 2, 900, 0}, {1, 1, 8000, 0}, {1, 1, -100, 0}, {1, 1, 8000, 1}, {1, 1, 8000, 0}, {51, 2, 900, 0},
    };
    std::vector<std::string> got;
    for (const TExtractConcepto& c : AgruparConceptosExtracto(dias)) got.push_back(ExtractConceptoText(c));
    EXPECT_THAT(got, ElementsAre("1 2 x 8000 0", "1 1 x 8000 1", "1 1 x -100 0", "51 4 x 900 0"));
    std::vector<int32_t> exportados;
    for (int32_t codigo = 0; codigo <= 100; ++codigo)
        if (ConceptoDeExtracto(codigo)) exportados.push_back(codigo);
    std::vector<int32_t> esperados;
    for (const auto& [desde, hasta] : {std::pair{1, 20}, std::pair{51, 55}, std::pair{61, 66}})
        for (int32_t k = desde; k <= hasta; ++k) esperados.push_back(k);
    EXPECT_EQ(exportados, esperados);
}

// Extras of one account and price merge; different descriptions give the account's name, cut
// to 30 characters; prices compare signed.
TEST(ExtractLinesTest, ExtrasOfOneAccountAndPriceMerge)
{
    const std::vector<TExtractExtra> extras = {
        {5, "Agua", 1, 250}, {6, "Camisa", 1, 1100}, {5, "Cola", 2, 250}, {5, "Agua", 1, -250}, {6, "Camisa", 2, 1100},
    };
    std::vector<std::string> got;
    for (const TExtractExtra& x : AgruparExtrasExtracto(extras, [](int32_t cuenta) {
             return cuenta == 5 ? std::string("Minibar de la habitacion doble grande") : std::string("Lavandería");
         }))
        got.push_back(std::to_string(x.Concepto) + " " + x.Descripcion + " " + std::to_string(x.Cantidad) + " x " +
                      std::to_string(x.Precio));
    EXPECT_THAT(got, ElementsAre("5 Agua 1 x -250", "5 Minibar de la habitacion doble 3 x 250", "6 Camisa 3 x 1100"));
}
