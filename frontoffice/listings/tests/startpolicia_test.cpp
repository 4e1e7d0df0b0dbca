// The menu's entry of the police traveller listing (39): each panel value copied into its field.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/policialist.h"
#include "frontoffice/listings/tests/listingstest.h"
#include "frontoffice/listings/tests/liststarttest.h"

namespace {

class TStartPoliciaTest : public TListingsTest {
protected:
    void SetUp() override
    {
        TListingsTest::SetUp();
        RegisterListStarts();
    }
};

}  // namespace

// Rows: 17 "Acumulado", 1 "Fecha", 2 "Desde fecha", 3 "Hasta fecha", 40 "Crear archivo",
// 80 "Enviar archivo", 50 "Apaisado". A range takes only its dates.
TEST_F(TStartPoliciaTest, TheDayTakesItsFileSwitchesAndTheRangeOnlyItsDates)
{
    const uint16_t d1 = Day(14, 3, 2026), d2 = Day(1, 3, 2026), d3 = Day(31, 3, 2026);
    const int32_t porDefecto = TPoliciaList().Orientation();
    struct Case {
        int32_t acumulado, crear, enviar, apaisado;
        std::vector<int64_t> expected;  // date, from, to, create, send, orientation
    };
    const Case cases[] = {
        {0, 0, 0, 0, {d1, 0, 0, 0, 0, porDefecto}},  {0, 1, 0, 0, {d1, 0, 0, 1, 0, porDefecto}},
        {0, 1, 1, 1, {d1, 0, 0, 1, 1, 1}},           {0, 0, 1, 0, {d1, 0, 0, 0, 1, porDefecto}},
        {1, 1, 1, 1, {0, d2, d3, 0, 0, porDefecto}}, {1, 0, 0, 0, {0, d2, d3, 0, 0, porDefecto}},
    };
    for (const Case& c : cases) {
        const auto l = StartedAs<TPoliciaList>(
            StartValuesOf(39, {{17, c.acumulado}, {1, d1}, {2, d2}, {3, d3}, {40, c.crear}, {80, c.enviar}, {50, c.apaisado}}));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(
            (std::vector<int64_t>{l->Fecha, l->DesdeFecha, l->HastaFecha, l->CrearArchivo, l->EnviarArchivo, l->Orientation()}),
            c.expected)
            << c.acumulado << c.crear << c.enviar << c.apaisado;
    }
}
