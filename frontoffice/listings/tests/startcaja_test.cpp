// The menu's entries of the invoicing summary (5) and the daily invoice detail (6, 69): each
// panel value copied into its field.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "frontoffice/listings/engine/cajalist.h"
#include "frontoffice/listings/engine/listfactdia.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/tests/listingstest.h"
#include "frontoffice/listings/tests/liststarttest.h"

namespace {

class TStartCajaTest : public TListingsTest {
protected:
    void SetUp() override
    {
        TListingsTest::SetUp();
        RegisterListStarts();
    }
};

// The fields of the daily invoice detail that the menu sets, in the order of the cases' columns.
std::vector<int64_t> StartCajaDetalleOf(const TListFactDia& l)
{
    return {l.Emisor,      l.Seleccion,        l.Desde,         l.Hasta,        l.Orden, l.DesdeFactura, l.HastaFactura,
            l.FechaCobros, l.DetallarTarjetas, l.IncluirCobros, l.Orientation()};
}

}  // namespace

TEST_F(TStartCajaTest, TheInvoicingSummaryTakesItsDate)
{
    const auto l = StartedAs<TCajaList>(StartValuesOf(5, {{1, Day(3, 12, 2026)}}));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Fecha, Day(3, 12, 2026));
}

TEST_F(TStartCajaTest, TheDailyInvoiceDetailTakesItsRows)
{
    const int32_t normal = TListFactDia().Orientation();
    const uint16_t d3 = Day(3, 12, 2026), d9 = Day(9, 12, 2026);
    struct Case {
        const char* name;
        TListStartValues values;
        std::vector<int64_t> expected;  // issuer, selection, from, to, order, numbers, collections' date, detail,
                                        // collections, orientation
    };
    // Rows: 1 "Fecha", 2 "Desde fecha", 3 "Hasta fecha", 7 "Orden", 43 "Detallar tarjetas",
    // 45 "Selección", 46/47 "Desde/Hasta factura", 48 "Incluir cobros", 49 "Fecha cobros",
    // 50 "Apaisado", 51 "Emisor".
    const Case cases[] = {
        {"by date: the collections' date not taken",
         StartValuesOf(6, {{51, 2}, {45, 0}, {1, d3}, {7, 1}, {46, 150}, {47, 250}, {43, 1}, {48, 1}, {49, d9}, {50, 1}}),
         {2, 0, d3, d3, 1, 150, 250, 0, 1, 1, 1}},
        {"by number: the collections' date taken",
         StartValuesOf(6, {{51, 1}, {45, 1}, {1, d3}, {7, 0}, {46, 2600001}, {47, 0}, {43, 0}, {48, 1}, {49, d9}, {50, 0}}),
         {1, 1, d3, d3, 0, 2600001, 0, d9, 0, 1, normal}},
        {"nothing chosen", StartValuesOf(6, {{51, -1}, {45, -1}, {7, -1}}), {-1, -1, 0, 0, -1, 0, 0, 0, 0, 0, normal}},
        {"a period",
         StartValuesOf(69, {{51, 2}, {2, d3}, {3, d9}, {43, 1}, {48, 0}, {50, 1}}),
         {2, 0, d3, d9, 0, 0, 0, 0, 1, 0, 1}},
        {"a period, defaults", StartValuesOf(69, {{2, d9}, {3, d3}}), {0, 0, d9, d3, 0, 0, 0, 0, 0, 0, normal}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto l = StartedAs<TListFactDia>(c.values);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(StartCajaDetalleOf(*l), c.expected);
    }
}
