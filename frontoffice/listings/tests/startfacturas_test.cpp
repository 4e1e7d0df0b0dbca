// The start entries of the invoice and financial listings: each listing made from the box's values
// with every field as its row of the start table says, dates only where the kind takes them, the
// tax-id grouping only with its order, the invoice kinds converted and agencies widened.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/listings/engine/agcuentalist.h"
#include "frontoffice/listings/engine/agfactlist.h"
#include "frontoffice/listings/engine/cartalist.h"
#include "frontoffice/listings/engine/cobroslist.h"
#include "frontoffice/listings/engine/csfactlist.h"
#include "frontoffice/listings/engine/factciflist.h"
#include "frontoffice/listings/engine/factlist.h"
#include "frontoffice/listings/engine/facturacionlist.h"
#include "frontoffice/listings/engine/ivalist.h"
#include "frontoffice/listings/engine/prefactlist.h"
#include "frontoffice/listings/engine/produccion.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/tests/liststarttest.h"

namespace {

// Values no two fields share, so a value copied into the wrong field shows.
constexpr int32_t kSfFecha = 27001, kSfDesde = 27002, kSfHasta = 27003;
// All these values lie below 32768, so they fit a signed 16-bit field as well as a wider one.
constexpr int32_t kSfAgencia = 32000, kSfDesdeAg = 31001, kSfHastaAg = 31002;

// The entries are registered for each test, after the base's own set-up, so each test here can run
// alone.
class TStartFacturasTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        RegisterListStarts();
    }
};

// One row of the table: the listing's number, the pairs of panel row and value, and what to do
// before and after the listing is made. A null "more" means that the pairs are enough.
struct TStartFacturasCase {
    const char* what;
    int32_t listing;
    std::vector<std::pair<int32_t, int32_t>> values;
    std::function<void(TListStartValues&)> more;  // texts and options
    std::function<void(TListThread&)> check;      // the made listing, of the expected class
};

// Wraps a check written for one listing class as a check on the base class, so cases of different
// classes fit in one table. L has to be named by the caller, because it can't be deduced from a
// lambda.
template <class L> std::function<void(TListThread&)> Expect(std::function<void(L&)> check)
{
    // The check is captured by copy, since the returned function runs long after the parameter is
    // gone.
    return [check](TListThread& made) {
        auto* l = dynamic_cast<L*>(&made);
        // A failure here leaves only this lambda, so the loop goes on with the next case. Without
        // it a listing of another class would be read through a null pointer.
        ASSERT_NE(l, nullptr) << "clase distinta";
        check(*l);
    };
}

}  // namespace

TEST_F(TStartFacturasTest, EachListingIsMadeWithTheBoxsValuesInItsFields)
{
    // Rows 1, 2 and 3 and the boxes 17, 15 and 18 are filled for every kind, though no kind takes
    // them all. The checks can then show which values each kind leaves out, not merely that
    // nothing was given.
    const auto produccion = [](int32_t tipo) {
        return std::vector<std::pair<int32_t, int32_t>>{{51, 2}, {16, tipo}, {1, kSfFecha}, {2, kSfDesde}, {3, kSfHasta},
                                                        {17, 1}, {15, 1},    {18, 1},       {50, 1}};
    };
    // The same idea for listing 22, with the selection in row 45 and the invoice numbers 1500 to
    // 1600 in rows 46 and 47, which don't depend on the kind.
    const auto facturacion = [](int32_t tipo) {
        return std::vector<std::pair<int32_t, int32_t>>{{51, 1},       {45, 1},       {16, tipo}, {1, kSfFecha},
                                                        {2, kSfDesde}, {3, kSfHasta}, {17, 1},    {46, 1500},
                                                        {47, 1600},    {18, 1},       {50, 1}};
    };
    // Row 11 holds order 1, the one that lets the grouping of row 23 through.
    const std::vector<std::pair<int32_t, int32_t>> facturas = {{51, 2},         {9, 3},          {10, 1},       {11, 1},
                                                               {1, kSfFecha},   {2, kSfDesde},   {3, kSfHasta}, {17, 1},
                                                               {5, kSfDesdeAg}, {6, kSfHastaAg}, {23, 1},       {96, 1}};
    // Has no order on purpose: withOrden adds row 13, and the same values then lead to different
    // classes or fields.
    const std::vector<std::pair<int32_t, int32_t>> total = {{10, 1},       {12, 5000}, {1, kSfFecha}, {2, kSfDesde},
                                                            {3, kSfHasta}, {23, 1},    {17, 1},       {15, 1}};
    // Takes the list by value, so the shared list stays as it was for the next case.
    const auto withOrden = [](std::vector<std::pair<int32_t, int32_t>> v, int32_t param, int32_t orden) {
        v.emplace_back(param, orden);
        return v;
    };
    // With "Prepagos" in the box the item number is already the kind. Without it the later items
    // move up one place, so item 3 has to become kind 4 and item 4 kind 5.
    const auto prepagos = [](TListStartValues& v) { v.FacturasDePrepagos = true; };

    // The names begin with the listing's number and appear in the trace of a failure. Values not
    // given in a case are expected as 0 in the fields checked.
    const TStartFacturasCase cases[] = {
        {"11", 11, {{1, kSfFecha}, {50, 1}}, nullptr, Expect<TPreFactList>([](TPreFactList& l) {
             EXPECT_EQ(l.Fecha, kSfFecha);
             EXPECT_EQ(l.Localizador, 0);
             // Row 50 gives orientation 1; the next case leaves it out and gets 2.
             EXPECT_EQ(l.Orientation(), 1);
         })},
        {"11 sin apaisado", 11, {{1, kSfFecha}}, nullptr, Expect<TPreFactList>([](TPreFactList& l) {
             EXPECT_EQ(l.Orientation(), 2);
         })},
        {"12", 12, facturas, nullptr, Expect<TFactList>([](TFactList& l) {
             EXPECT_EQ(l.Emisor, 2);
             EXPECT_EQ(l.Tipo, 4);  // item 3 "Númeración alternativa" without "Prepagos"
             EXPECT_EQ(l.Estado, 1);
             EXPECT_EQ(l.Orden, 1);
             // This listing takes the single date and both ends of the period together, unlike
             // listings 18 and 22, where the kind decides.
             EXPECT_EQ(l.Fecha, kSfFecha);
             EXPECT_EQ(l.DesdeFecha, kSfDesde);
             EXPECT_EQ(l.HastaFecha, kSfHasta);
             EXPECT_EQ(l.DesdeAgencia, kSfDesdeAg);
             EXPECT_EQ(l.HastaAgencia, kSfHastaAg);
             EXPECT_EQ(l.Acumulado, 1);
             EXPECT_EQ(l.AgrupadoCIF, 1);
             EXPECT_EQ(l.SoloAbonos, 1);
         })},
        {"12 con prepagos, por número", 12, withOrden({{9, 3}, {23, 1}}, 11, 0), prepagos, Expect<TFactList>([](TFactList& l) {
             EXPECT_EQ(l.Tipo, 3);
             EXPECT_EQ(l.Orden, 0);
             // Row 23 is checked in the values, but order 0 has to drop it.
             EXPECT_EQ(l.AgrupadoCIF, 0);  // only by name
             EXPECT_EQ(l.SoloAbonos, 0);
         })},
        {"12 por fecha, nada elegido", 12, {{9, -1}, {11, 2}, {23, 1}}, nullptr, Expect<TFactList>([](TFactList& l) {
             // Nothing chosen passes through as -1; the conversion of the item must not turn it
             // into a kind.
             EXPECT_EQ(l.Tipo, -1);
             // Order 2 drops the grouping just as order 0 does.
             EXPECT_EQ(l.AgrupadoCIF, 0);
         })},
        {"13 por N.I.F.", 13, withOrden(total, 13, 2), nullptr, Expect<TFactCIFList>([](TFactCIFList& l) {
             // Order 2 makes this class out of the same values that give TAgFactList under the
             // other orders. Row 15 sets its detail and row 12 its limit.
             EXPECT_EQ(l.DesdeFecha, kSfDesde);
             EXPECT_EQ(l.HastaFecha, kSfHasta);
             EXPECT_EQ(l.Limite, 5000);
             EXPECT_EQ(l.Detallado, 1);
         })},
        {"13 por nombre", 13, withOrden(total, 13, 1), nullptr, Expect<TAgFactList>([](TAgFactList& l) {
             EXPECT_EQ(l.Fecha, kSfFecha);
             EXPECT_EQ(l.DesdeFecha, kSfDesde);
             EXPECT_EQ(l.HastaFecha, kSfHasta);
             EXPECT_EQ(l.Estado, 1);
             EXPECT_EQ(l.Orden, 1);
             // Order 1 is the only one in these cases that keeps row 23, so the grouping arrives
             // as 1.
             EXPECT_EQ(l.AgrupadoCIF, 1);
             EXPECT_EQ(l.Acumulado, 1);
             EXPECT_EQ(l.Limite, 5000);
         })},
        {"13 por número", 13, withOrden(total, 13, 0), nullptr, Expect<TAgFactList>([](TAgFactList& l) {
             EXPECT_EQ(l.Orden, 0);
             // The values are those of the case by name with only the order changed, so the 0
             // comes from the order and not from an empty box.
             EXPECT_EQ(l.AgrupadoCIF, 0);
         })},
        {"13 sin orden", 13, withOrden(total, 13, -1), nullptr,
         Expect<TAgFactList>([](TAgFactList& l) { EXPECT_EQ(l.Orden, -1); })},
        {"15",
         15,
         {{2, kSfDesde}, {3, kSfHasta}, {4, kSfAgencia}, {39, 7}, {38, 3}, {15, 1}, {22, 1}, {67, 4}, {50, 1}},
         nullptr,
         Expect<TCobrosList>([](TCobrosList& l) {
             EXPECT_EQ(l.DesdeFecha, kSfDesde);
             EXPECT_EQ(l.HastaFecha, kSfHasta);
             EXPECT_EQ(l.Agencia, kSfAgencia);
             // Rows 39 and 38 are neighbours with different values, 7 and 3, so swapping bank and
             // order would fail.
             EXPECT_EQ(l.Banco, 7);
             EXPECT_EQ(l.Orden, 3);
             EXPECT_EQ(l.Detallado, 1);
             EXPECT_EQ(l.Descuadrados, 1);
             EXPECT_EQ(l.FormaCobro, 4);
             EXPECT_EQ(l.Orientation(), 1);
         })},
        {"16 soportado",
         16,
         {{51, 1}, {2, kSfDesde}, {3, kSfHasta}, {9, 4}, {21, 1}, {50, 1}},
         nullptr,
         Expect<TIvaList>([](TIvaList& l) {
             EXPECT_EQ(l.Emisor, 1);
             EXPECT_EQ(l.DesdeFecha, kSfDesde);
             EXPECT_EQ(l.HastaFecha, kSfHasta);
             EXPECT_EQ(l.Tipo, 5);  // item 4 "Todos" without "Prepagos"
             EXPECT_EQ(l.Soportado, 1);
             EXPECT_EQ(l.Orientation(), 1);
         })},
        {"16 repercutido con prepagos", 16, {{9, 4}, {21, 0}}, prepagos, Expect<TIvaList>([](TIvaList& l) {
             EXPECT_EQ(l.Tipo, 4);
             // Row 21 is the direct flag for Soportado: 1 gives 1 and 0 gives 0. The case after
             // this one gives -1, which must also end as 0 and not count as set.
             EXPECT_EQ(l.Soportado, 0);
             EXPECT_EQ(l.Orientation(), 2);
         })},
        {"16 sin tipo de I.V.A.", 16, {{21, -1}}, nullptr, Expect<TIvaList>([](TIvaList& l) { EXPECT_EQ(l.Soportado, 0); })},
        {"18 diario", 18, produccion(0), nullptr, Expect<TProduccionList>([](TProduccionList& l) {
             EXPECT_EQ(l.Emisor, 2);
             EXPECT_EQ(l.Tipo, 0);
             EXPECT_EQ(l.DesdeFecha, kSfDesde);
             EXPECT_EQ(l.HastaFecha, kSfHasta);
             // Row 1 held 27001, but the daily kind works with the period and leaves the single
             // date at 0.
             EXPECT_EQ(l.Fecha, 0);
             // Row 17 was 1 as well; only the monthly kind takes it.
             EXPECT_EQ(l.Acumulado, 0);
             EXPECT_EQ(l.Detallado, 1);
             EXPECT_EQ(l.Agrupado, 1);
             EXPECT_EQ(l.Orientation(), 1);
         })},
        {"18 mensual", 18, produccion(1), nullptr, Expect<TProduccionList>([](TProduccionList& l) {
             EXPECT_EQ(l.Tipo, 1);
             EXPECT_EQ(l.DesdeFecha, kSfDesde);
             EXPECT_EQ(l.HastaFecha, kSfHasta);
             EXPECT_EQ(l.Fecha, 0);
             // The monthly kind keeps the period like the daily one, but takes the accumulated box
             // and drops the detail box, the reverse of the daily kind.
             EXPECT_EQ(l.Acumulado, 1);
             EXPECT_EQ(l.Detallado, 0);
         })},
        {"18 acumulado", 18, produccion(2), nullptr, Expect<TProduccionList>([](TProduccionList& l) {
             EXPECT_EQ(l.Tipo, 2);
             // The accumulated kind is the only one that takes the single date, so here the period
             // is what stays 0, although rows 2 and 3 were filled.
             EXPECT_EQ(l.DesdeFecha, 0);
             EXPECT_EQ(l.HastaFecha, 0);
             EXPECT_EQ(l.Fecha, kSfFecha);
             // Despite the kind's name the accumulated box is not copied: it stays 0 even with row
             // 17 at 1.
             EXPECT_EQ(l.Acumulado, 0);
             EXPECT_EQ(l.Detallado, 0);
             EXPECT_EQ(l.Agrupado, 1);
         })},
        {"18 sin tipo", 18, produccion(-1), nullptr, Expect<TProduccionList>([](TProduccionList& l) {
             EXPECT_EQ(l.Tipo, -1);
             // With no kind chosen the dates and the detail follow the daily kind, while Tipo
             // itself keeps the -1.
             EXPECT_EQ(l.DesdeFecha, kSfDesde);
             EXPECT_EQ(l.Fecha, 0);
             EXPECT_EQ(l.Detallado, 1);
         })},
        {"22 diario", 22, facturacion(0), nullptr, Expect<TFacturacionList>([](TFacturacionList& l) {
             EXPECT_EQ(l.Emisor, 1);
             EXPECT_EQ(l.Seleccion, 1);
             EXPECT_EQ(l.Tipo, 0);
             EXPECT_EQ(l.DesdeFecha, kSfDesde);
             EXPECT_EQ(l.HastaFecha, kSfHasta);
             // The dates follow the same rule as in listing 18: period for kinds 0 and 1, single
             // date for kind 2.
             EXPECT_EQ(l.Fecha, 0);
             EXPECT_EQ(l.Acumulado, 0);
             EXPECT_EQ(l.DesdeFactura, 1500);
             EXPECT_EQ(l.HastaFactura, 1600);
             EXPECT_EQ(l.Agrupado, 1);
             EXPECT_EQ(l.Orientation(), 1);
         })},
        {"22 mensual", 22, facturacion(1), nullptr, Expect<TFacturacionList>([](TFacturacionList& l) {
             EXPECT_EQ(l.DesdeFecha, kSfDesde);
             EXPECT_EQ(l.Fecha, 0);
             EXPECT_EQ(l.Acumulado, 1);
         })},
        {"22 acumulado", 22, facturacion(2), nullptr, Expect<TFacturacionList>([](TFacturacionList& l) {
             EXPECT_EQ(l.DesdeFecha, 0);
             EXPECT_EQ(l.HastaFecha, 0);
             EXPECT_EQ(l.Fecha, kSfFecha);
             EXPECT_EQ(l.Acumulado, 0);
             // The accumulated kind clears the period but not the range of invoice numbers.
             EXPECT_EQ(l.DesdeFactura, 1500);
         })},
        {"26",
         26,
         {{1, kSfFecha}, {3, kSfHasta}, {4, kSfAgencia}, {23, 1}},
         nullptr,
         Expect<TFactCartaList>([](TFactCartaList& l) {
             // Listings 26 and 27 share one class, and the letter's kind is set by the listing's
             // number, not by a panel value.
             EXPECT_EQ(l.Tipo, kCartaReclamacion);
             EXPECT_EQ(l.Emisor, 0);
             EXPECT_EQ(l.Fecha, kSfFecha);
             // Row 2 was not given, so the start stays 0 while the end is taken; the two dates are
             // copied independently.
             EXPECT_EQ(l.DesdeFecha, 0);
             EXPECT_EQ(l.HastaFecha, kSfHasta);
             EXPECT_EQ(l.Agencia, kSfAgencia);
             EXPECT_EQ(l.AgrupadoCIF, 1);
         })},
        {"27",
         27,
         {{51, 2}, {1, kSfFecha}, {2, kSfDesde}, {3, kSfHasta}, {4, kSfAgencia}},
         nullptr,
         Expect<TFactCartaList>([](TFactCartaList& l) {
             EXPECT_EQ(l.Tipo, kCartaPago);
             EXPECT_EQ(l.Emisor, 2);
             EXPECT_EQ(l.Fecha, kSfFecha);
             EXPECT_EQ(l.DesdeFecha, kSfDesde);
             EXPECT_EQ(l.HastaFecha, kSfHasta);
             EXPECT_EQ(l.Agencia, kSfAgencia);
             EXPECT_EQ(l.AgrupadoCIF, 0);
         })},
        {"32 por nombre",
         32,
         {{13, 1}, {2, kSfDesde}, {3, kSfHasta}, {5, kSfDesdeAg}, {6, kSfHastaAg}, {23, 1}},
         [](TListStartValues& v) { v.Texts[static_cast<size_t>(FindParamSlot(v.Rows, 42))] = "B12345678"; },
         Expect<TAgCuentaList>([](TAgCuentaList& l) {
             EXPECT_EQ(l.Orden, 1);
             EXPECT_EQ(l.DesdeFecha, kSfDesde);
             EXPECT_EQ(l.HastaFecha, kSfHasta);
             EXPECT_EQ(l.DesdeAgencia, kSfDesdeAg);
             EXPECT_EQ(l.HastaAgencia, kSfHastaAg);
             // Order 1 keeps the grouping, as in listings 12 and 13.
             EXPECT_EQ(l.AgrupadoCIF, 1);
             // This value is text, so it can't go in the number pairs. The case looks up the slot
             // of row 42 among the listing's rows and writes the text there before the listing is
             // made.
             EXPECT_EQ(l.CIF, "B12345678");
         })},
        {"32 por N.I.F.", 32, {{13, 2}, {23, 1}}, nullptr, Expect<TAgCuentaList>([](TAgCuentaList& l) {
             EXPECT_EQ(l.Orden, 2);
             // Row 23 is set, but here order 2 doesn't make another class as it does in listing
             // 13; it only drops the grouping.
             EXPECT_EQ(l.AgrupadoCIF, 0);
             EXPECT_EQ(l.CIF, "");
         })},
        {"43",
         43,
         {{79, 1}, {2, kSfDesde}, {3, kSfHasta}, {30, 1}, {68, 7}, {77, 300}, {61, 400}, {82, 1}},
         nullptr,
         Expect<TCsFactList>([](TCsFactList& l) {
             // The issuer comes from row 79 here, not from row 51 as in listings 12, 16, 18, 22
             // and 27.
             EXPECT_EQ(l.Emisor, 1);
             EXPECT_EQ(l.DesdeFecha, kSfDesde);
             EXPECT_EQ(l.HastaFecha, kSfHasta);
             EXPECT_EQ(l.Orden, 1);
             EXPECT_EQ(l.Intermediario, 7);
             EXPECT_EQ(l.Empresa, 300);
             EXPECT_EQ(l.Cliente, 400);
             EXPECT_EQ(l.NochesHab, 1);
         })},
    };
    for (const TStartFacturasCase& c : cases) {
        SCOPED_TRACE(c.what);
        TListStartValues values = StartValuesOf(c.listing, c.values);
        // Has to run between filling the values and making the listing: the option for "Prepagos"
        // changes how the item of row 9 is converted.
        if (c.more) c.more(values);
        std::unique_ptr<TListThread> made = MakeListStart(values);
        // A missing listing ends the whole test, because the check below needs an object to look
        // at.
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->ListingNumber(), 0);  // the menu sets it
        c.check(*made);
    }
}

TEST_F(TStartFacturasTest, ListingThirteenByTaxIdIsTheTaxIdTotalAndTheOtherOrdersTheAgencyTotal)
{
    // Only the order is given, so the class is shown to depend on it alone and not on dates or
    // boxes.
    EXPECT_NE(StartedAs<TFactCIFList>(StartValuesOf(13, {{13, 2}})), nullptr);
    // Nothing chosen, -1, goes to the agency total too, so only order 2 leads to the other class.
    for (int32_t orden : {-1, 0, 1}) EXPECT_NE(StartedAs<TAgFactList>(StartValuesOf(13, {{13, orden}})), nullptr) << orden;
}

TEST_F(TStartFacturasTest, NumbersWithoutACaseHaveNoEntry)
{
    // Includes 0 and 94 besides the numbers between used ones. Giving one of these numbers a start
    // entry means taking it out of this list.
    for (int32_t listing : {48, 52, 57, 63, 66, 67, 70, 76, 80, 81, 84, 0, 94}) {
        EXPECT_EQ(FindListStart(listing), nullptr) << listing;
        // Only the number is set, by hand, with no panel rows or values added.
        TListStartValues values;
        values.Listing = listing;
        // An unknown number has to give a null pointer, so a caller must test the result before
        // using it.
        EXPECT_EQ(MakeListStart(values), nullptr) << listing;
    }
}
