// The menu's entries of the traveller statistics (19, 20) and the occupancy and services
// statistics (21): each panel value copied into its field.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "frontoffice/listings/engine/statentrada.h"
#include "frontoffice/listings/engine/statocc.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/tests/listingstest.h"
#include "frontoffice/listings/tests/liststarttest.h"

namespace {

// Starts listings 19, 20 and 21 from hand-made panel values and compares the fields of the listing
// object that results. SetUp registers the list starts, which StartedAs needs to turn a listing
// number into an object. The fields are widened to int64_t and compared as one vector, so a
// failure shows them side by side.
class TStartStatTest : public TListingsTest {
protected:
    void SetUp() override
    {
        TListingsTest::SetUp();
        RegisterListStarts();
    }
};

}  // namespace

// Rows: 2 "Desde fecha", 3 "Hasta fecha", 20 "Tipo" ("Diario", "Mensual"; -1 nothing chosen).
TEST_F(TStartStatTest, TheTravellerStatisticsTakeThePeriodTheirModeAndTheMonthlyChoice)
{
    const uint16_t d3 = Day(3, 12, 2026), d9 = Day(9, 1, 2027);
    struct Case {
        int32_t listing;
        int32_t tipo;
        std::vector<int64_t> expected;  // from, to, mode, monthly
    };
    // The listing number decides the mode: 19 gives 1 and 20 gives 2. Row 20 becomes the monthly
    // flag, and with nothing chosen (-1) the flag is 0, the same as for "Diario".
    const Case cases[] = {
        {19, 0, {d3, d9, 1, 0}}, {19, 1, {d3, d9, 1, 1}},  {20, 0, {d3, d9, 2, 0}},
        {20, 1, {d3, d9, 2, 1}}, {20, -1, {d3, d9, 2, 0}},
    };
    for (const Case& c : cases) {
        const auto l = StartedAs<TStatEntradaList>(StartValuesOf(c.listing, {{2, d3}, {3, d9}, {20, c.tipo}}));
        ASSERT_NE(l, nullptr) << c.listing;
        EXPECT_EQ((std::vector<int64_t>{l->DesdeFecha, l->HastaFecha, l->Tipo, l->Mensual}), c.expected)
            << c.listing << " " << c.tipo;
    }
}

TEST_F(TStartStatTest, TheOccupancyStatisticsTakeThePeriodAndTheKindsIndex)
{
    const uint16_t d3 = Day(3, 12, 2026), d9 = Day(9, 1, 2027);
    // Here the index of row 20 reaches Tipo unchanged, so nothing chosen stays -1 instead of
    // becoming 0 as in the traveller statistics.
    for (const int32_t tipo : {0, 1, -1}) {
        const auto l = StartedAs<TStatOccList>(StartValuesOf(21, {{2, d3}, {3, d9}, {20, tipo}}));
        ASSERT_NE(l, nullptr) << tipo;
        EXPECT_EQ((std::vector<int64_t>{l->DesdeFecha, l->HastaFecha, l->Tipo}), (std::vector<int64_t>{d3, d9, tipo}));
    }
}
