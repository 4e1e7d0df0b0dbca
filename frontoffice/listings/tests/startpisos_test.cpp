// The start entries of listings 2, 3, 14, 36 and 38: the panel's values copied into the listing's fields.
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "frontoffice/listings/engine/cocinalist.h"
#include "frontoffice/listings/engine/gobernantalist.h"
#include "frontoffice/listings/engine/previsionlist.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/tests/liststarttest.h"

namespace {

constexpr uint16_t kStartPisosFecha = 17520;

}  // namespace

// "Fecha", "Apaisado" a wide page, "Entradas" and "Salidas" as checked.
TEST(StartPisos, TheHousekeepingListTakesDateOrientationArrivalsAndDepartures)
{
    RegisterListStarts();
    struct Caso {
        int32_t apaisado, entradas, salidas, orientacion;
    };
    const Caso casos[] = {{1, 1, 0, 1}, {0, 0, 1, 2}, {0, 1, 1, 2}, {1, 0, 0, 1}};
    for (const Caso& c : casos) {
        auto l = StartedAs<TGoList>(
            StartValuesOf(kListadoGobernanta, {{1, kStartPisosFecha}, {50, c.apaisado}, {63, c.entradas}, {64, c.salidas}}));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Fecha, kStartPisosFecha);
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
        auto l = StartedAs<TPrevisionList>(
            StartValuesOf(kListadoPrevisionOcupacion, {{2, kStartPisosFecha}, {3, kStartPisosFecha + 30}, {55, detalle}}));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->DesdeFecha, kStartPisosFecha);
        EXPECT_EQ(l->HastaFecha, kStartPisosFecha + 30);
        EXPECT_EQ(l->DetalleHabitaciones != 0, detalle != 0);
    }
}
