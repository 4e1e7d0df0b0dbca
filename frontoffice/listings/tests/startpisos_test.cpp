// The start entries of listings 2, 3, 14, 36 and 38: the panel's values copied into the listing's fields.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/cocinalist.h"
#include "frontoffice/listings/engine/gobernantalist.h"
#include "frontoffice/listings/engine/planninglist.h"
#include "frontoffice/listings/engine/previsionlist.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/tests/liststarttest.h"
#include "frontoffice/testkit/builders.h"

namespace {

// Checks that the housekeeping, kitchen, forecast and planning listings receive the dates and
// options of their panels. Most of the tests are plain copies from a parameter to a field. The
// planning test is the exception, as its start works out the days from the kind, the listing
// number and the business date, which is passed as a third argument to StartValuesOf.
constexpr uint16_t kStartPisosFecha = 17520;

}  // namespace

// "Fecha", "Apaisado" a wide page, "Entradas" and "Salidas" as checked.
TEST(StartPisos, TheHousekeepingListTakesDateOrientationArrivalsAndDepartures)
{
    RegisterListStarts();
    struct Caso {
        int32_t apaisado, entradas, salidas, orientacion;
    };
    // The orientation is 1 when "Apaisado" is checked and 2 when it is not. Arrivals and
    // departures appear in all four combinations, so swapping the two fields would fail on the
    // first two rows.
    const Caso casos[] = {{1, 1, 0, 1}, {0, 0, 1, 2}, {0, 1, 1, 2}, {1, 0, 0, 1}};
    for (const Caso& c : casos) {
        auto l = StartedAs<TGoList>(
            StartValuesOf(kListadoGobernanta, {{1, kStartPisosFecha}, {50, c.apaisado}, {63, c.entradas}, {64, c.salidas}}));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Fecha, kStartPisosFecha);
        // Both sides are reduced to zero or not zero, so the field may hold any non-zero value for
        // a checked box.
        EXPECT_EQ(l->Entradas != 0, c.entradas != 0);
        EXPECT_EQ(l->Salidas != 0, c.salidas != 0);
        EXPECT_EQ(l->Orientation(), c.orientacion);
    }
}

TEST(StartPisos, TheKitchenListTakesTheDate)
{
    RegisterListStarts();
    auto l = StartedAs<TCoList>(StartValuesOf(kListadoCocina, {{1, kStartPisosFecha}}));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Fecha, kStartPisosFecha);
}

// "Desde fecha", "Hasta fecha" and "Detalle habitaciones".
TEST(StartPisos, TheOccupancyForecastTakesItsPeriodAndRoomDetail)
{
    RegisterListStarts();
    for (const int32_t detalle : {0, 1}) {
        // The end day is 30 after the start, 17550 against 17520, so exchanging the two dates
        // would show.
        auto l = StartedAs<TPrevisionList>(
            StartValuesOf(kListadoPrevisionOcupacion, {{2, kStartPisosFecha}, {3, kStartPisosFecha + 30}, {55, detalle}}));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->DesdeFecha, kStartPisosFecha);
        EXPECT_EQ(l->HastaFecha, kStartPisosFecha + 30);
        EXPECT_EQ(l->DetalleHabitaciones != 0, detalle != 0);
    }
}

// "Tipo" as the kind; "Diario": 36 the period, 38 "Fecha" as both days and "Sólo entradas";
// "Mensual": the first day of the month "Mes" counts from the business date's month.
TEST(StartPisos, ThePlanningListingsTakeTheirKindDaysOrMonth)
{
    RegisterListStarts();
    // A business date in December makes the month count cross into the next year, and a day other
    // than the 1st shows that the start goes back to the first of the month.
    const uint16_t hoy = Day(14, 12, 2026);
    struct Caso {
        int32_t listado, tipo, mes, soloEntradas;
        uint16_t desde, hasta;
        uint8_t entradas;
    };
    // With kind 1, month 2 counted from December 2026 gives 1 February 2027, month 8 gives 1
    // August 2027 and month 0 gives 1 December 2026; the end date stays 0. Kind -1 keeps its value
    // in Tipo but takes the daily dates. The first row has month 3, which a daily listing must
    // ignore. The last row checks "Sólo entradas" on a monthly listing and still expects 0.
    const Caso casos[] = {
        {kListadoPlanning, 0, 3, 1, Day(2, 12, 2026), Day(9, 12, 2026), 0},
        {kListadoPlanning, -1, 0, 0, Day(2, 12, 2026), Day(9, 12, 2026), 0},
        {kListadoPlanning, 1, 0, 0, Day(1, 12, 2026), 0, 0},
        {kListadoPlanning, 1, 2, 0, Day(1, 2, 2027), 0, 0},
        {kListadoPlanningEntradas, 0, 0, 1, Day(5, 12, 2026), Day(5, 12, 2026), 1},
        {kListadoPlanningEntradas, 0, 0, 0, Day(5, 12, 2026), Day(5, 12, 2026), 0},
        {kListadoPlanningEntradas, 1, 8, 1, Day(1, 8, 2027), 0, 0},
    };
    for (const Caso& c : casos) {
        std::vector<std::pair<int32_t, int32_t>> valores = {{20, c.tipo}, {26, c.mes}};
        // Each listing gets just its own date rows: 36 the period in 2 and 3, 38 the single day in
        // 1 and the arrivals switch in 28. The soloEntradas of a listing 36 case is therefore not
        // sent at all.
        if (c.listado == kListadoPlanning) valores.insert(valores.end(), {{2, Day(2, 12, 2026)}, {3, Day(9, 12, 2026)}});
        else valores.insert(valores.end(), {{1, Day(5, 12, 2026)}, {28, c.soloEntradas}});
        auto l = StartedAs<TPlanningList>(StartValuesOf(c.listado, valores, hoy));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Tipo, c.tipo);
        EXPECT_EQ(l->DesdeFecha, c.desde) << c.listado << " " << c.tipo << " " << c.mes;
        EXPECT_EQ(l->HastaFecha, c.hasta) << c.listado << " " << c.tipo;
        EXPECT_EQ(l->SoloEntradas, c.entradas) << c.listado;
    }
}
