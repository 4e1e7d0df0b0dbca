// The menu's entries of the agency statistics (34, 72) and the sales statistics (40): each panel
// value copied into its field.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "frontoffice/listings/engine/statag.h"
#include "frontoffice/listings/engine/statventa.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/tests/listingstest.h"
#include "frontoffice/listings/tests/liststarttest.h"

namespace {

class TStartStatVentaTest : public TListingsTest {
protected:
    void SetUp() override
    {
        TListingsTest::SetUp();
        RegisterListStarts();
    }
};

}  // namespace

// Rows: 2 "Desde fecha", 3 "Hasta fecha", 4 "Agencia", 76 "Mensual", 95 "Excluir uso interno".
TEST_F(TStartStatVentaTest, TheAgencyStatisticsTakeThePeriodTheWidenedAgencyAndTheirBoxes)
{
    const uint16_t d3 = Day(3, 12, 2026), d9 = Day(9, 1, 2027);
    struct Case {
        int32_t agencia, mensual, excluir;
        std::vector<int64_t> expected;  // from, to, agency, monthly, exclude internal use
    };
    const Case cases[] = {
        {0, 0, 0, {d3, d9, 0, 0, 0}},       {25, 1, 0, {d3, d9, 25, 1, 0}},
        {9999, 0, 1, {d3, d9, 9999, 0, 1}}, {-2, 1, 1, {d3, d9, -2, 1, 1}},  // a 16-bit number, sign-extended
        {65535, 0, 0, {d3, d9, -1, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto l =
            StartedAs<TStatAgList>(StartValuesOf(34, {{2, d3}, {3, d9}, {4, c.agencia}, {76, c.mensual}, {95, c.excluir}}));
        ASSERT_NE(l, nullptr) << c.agencia;
        EXPECT_EQ((std::vector<int64_t>{l->DesdeFecha, l->HastaFecha, l->Agencia, l->Mensual, l->ExcluirInterno}), c.expected)
            << c.agencia;
    }
}

// Listing 72: rows 2, 3 and 13 "Orden" (-1 nothing chosen); listing 40: rows 2, 3 and 95.
TEST_F(TStartStatVentaTest, TheArrivalsByAgencyAndTheSalesTakeTheirRows)
{
    const uint16_t d3 = Day(3, 12, 2026), d9 = Day(9, 1, 2027);
    for (const int32_t orden : {0, 1, 2, -1}) {
        const auto l = StartedAs<TStatAgLlegadas>(StartValuesOf(72, {{2, d3}, {3, d9}, {13, orden}}));
        ASSERT_NE(l, nullptr) << orden;
        EXPECT_EQ((std::vector<int64_t>{l->DesdeFecha, l->HastaFecha, l->Orden}), (std::vector<int64_t>{d3, d9, orden}));
    }
    for (const int32_t excluir : {0, 1}) {
        const auto l = StartedAs<TStatVentaList>(StartValuesOf(40, {{2, d3}, {3, d9}, {95, excluir}}));
        ASSERT_NE(l, nullptr) << excluir;
        EXPECT_EQ((std::vector<int64_t>{l->DesdeFecha, l->HastaFecha, l->ExcluirInterno}),
                  (std::vector<int64_t>{d3, d9, excluir}));
    }
}
