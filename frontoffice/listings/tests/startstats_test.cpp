// The menu's entries of the agency statistics (34, 72) and the sales statistics (40): each panel
// value copied into its field.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "frontoffice/listings/engine/prodprevision.h"
#include "frontoffice/listings/engine/statag.h"
#include "frontoffice/listings/engine/statcobros.h"
#include "frontoffice/listings/engine/statventa.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/tests/listingstest.h"
#include "frontoffice/listings/tests/liststarttest.h"

namespace {

// Starts the agency, sales, distribution and collection statistics from panel values given as row
// and value pairs, and compares the fields of the listing objects that result. SetUp registers the
// list starts first, since StartedAs finds the listing through them. Most rows are plain copies;
// the cases dwell on the values that change on the way, namely the agency number and the history
// period derived from the forecast's first day.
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
    // The agency passes through 16 bits: 65535 has all sixteen bits set and arrives as -1, while
    // 9999 fits and arrives unchanged. The two boxes vary independently of each other, so a swap
    // of rows 76 and 95 would show.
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

// Listing 72: rows 2, 3 and 13 "Orden" (-1 nothing chosen); listing 40: rows 2, 3 and 95;
// listing 79: rows 2 and 3.
TEST_F(TStartStatVentaTest, TheArrivalsByAgencyTheSalesAndTheDistributionTakeTheirRows)
{
    const uint16_t d3 = Day(3, 12, 2026), d9 = Day(9, 1, 2027);
    // The index is copied as it stands, -1 included, so the listing itself sees that nothing was
    // chosen.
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
    const auto d = StartedAs<TProdPrevisionList>(StartValuesOf(79, {{2, d3}, {3, d9}}));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ((std::vector<int64_t>{d->DesdeFecha, d->HastaFecha}), (std::vector<int64_t>{d3, d9}));
}

// Listing 58: rows 2, 3 and 59 "Orden"; listing 59 "Crédito" (83 = 1): the forecast from rows 2 and
// 3, the history from row 60 "Meses historia" (its index + 1 months; nothing chosen: 1).
TEST_F(TStartStatVentaTest, TheCollectionStatisticsAndTheirForecastTakeTheirPeriods)
{
    const uint16_t d3 = Day(3, 12, 2026), d9 = Day(9, 1, 2027);
    // Without row 83 the listing is no forecast: Prevision stays 0 and rows 2 and 3 are the period
    // of the collections themselves.
    for (const int32_t orden : {0, 1, -1}) {
        const auto l = StartedAs<TStatCobrosList>(StartValuesOf(58, {{2, d3}, {3, d9}, {59, orden}}));
        ASSERT_NE(l, nullptr) << orden;
        EXPECT_EQ((std::vector<int64_t>{l->Prevision, l->DesdeFecha, l->HastaFecha, l->Orden}),
                  (std::vector<int64_t>{0, d3, d9, orden}));
    }
    struct Case {
        uint16_t desde;
        int32_t meses;
        uint16_t historiaDesde, historiaHasta;
    };
    // The history ends the day before the forecast begins and starts on the first of a month,
    // index + 1 months before the forecast's month. From 15-6-2027 with index 0 it is one month
    // back, 1-5 to 14-6; from 1-6-2027 with index 2 it is three months back, 1-3 to 31-5. Index 11
    // from 10-1-2027 crosses two year ends and reaches 1-1-2026.
    const Case cases[] = {
        {Day(15, 6, 2027), 0, Day(1, 5, 2027), Day(14, 6, 2027)},
        {Day(1, 6, 2027), 2, Day(1, 3, 2027), Day(31, 5, 2027)},
        {Day(10, 1, 2027), -1, Day(1, 12, 2026), Day(9, 1, 2027)},
        {Day(10, 1, 2027), 11, Day(1, 1, 2026), Day(9, 1, 2027)},
    };
    for (const Case& c : cases) {
        // With row 83 set, rows 2 and 3 go to PrevisionDesde and PrevisionHasta, and DesdeFecha
        // and HastaFecha hold the derived history instead. No order row is given, and Orden is
        // expected to be 0.
        const auto l = StartedAs<TStatCobrosList>(StartValuesOf(59, {{83, 1}, {2, c.desde}, {3, d9}, {60, c.meses}}));
        ASSERT_NE(l, nullptr) << c.meses;
        EXPECT_EQ(
            (std::vector<int64_t>{l->Prevision, l->PrevisionDesde, l->PrevisionHasta, l->DesdeFecha, l->HastaFecha, l->Orden}),
            (std::vector<int64_t>{1, c.desde, d9, c.historiaDesde, c.historiaHasta, 0}))
            << c.meses;
    }
}
