// The start entries of listings 1, 25 and 4: the panel's values copied into the listing's fields.
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "frontoffice/listings/engine/comedorlist.h"
#include "frontoffice/listings/engine/felist.h"
#include "frontoffice/listings/engine/racklist.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/tests/liststarttest.h"

namespace {

// Checks how the arrivals, rack and restaurant listings take their panel values. Arrivals has the
// most rules, since some fields are plain copies while others depend on a range or on a second
// check box. The restaurant listing gets no date parameter, so its day has to come from the
// business date given to StartValuesOf.
constexpr uint16_t kStartRecepcionHoy = 17514;
constexpr uint16_t kStartRecepcionFecha = 17520;

}  // namespace

// "Fecha" both dates, "Selección" through SetTipo (outside 0..4 or none: all), "Orden" as chosen,
// the check boxes, "Habitaciones" only with "Detallado", "Apaisado" a wide page.
TEST(StartRecepcion, TheArrivalsListingTakesEachValueOfItsPanel)
{
    RegisterListStarts();
    // The last three fields hold the results that differ from the panel's numbers; the remaining
    // fields are compared with what was put in.
    struct Caso {
        int32_t seleccion, orden, detallado, anuladas, noShow, habitaciones, apaisado;
        uint8_t tipo;
        bool conHabitaciones;
        int32_t orientacion;
    };
    // Selections 2 and 4 are kept, while -1 and 7 fall outside 0..4 and become 0. The second row
    // checks "Habitaciones" without "Detallado" and must end with no rooms; the first has both and
    // gets them. The order has no such range, so -1 stays -1.
    const Caso casos[] = {
        {2, 3, 1, 1, 0, 1, 1, 2, true, 1},
        {4, 1, 0, 0, 1, 1, 0, 4, false, 2},
        {-1, -1, 1, 0, 0, 0, 0, 0, false, 2},
        {7, 0, 0, 1, 1, 0, 1, 0, false, 1},
    };
    for (const Caso& c : casos) {
        auto l = StartedAs<TFeList>(StartValuesOf(kListadoRedodids, {{1, kStartRecepcionFecha},
                                                                     {8, c.seleccion},
                                                                     {14, c.orden},
                                                                     {15, c.detallado},
                                                                     {34, c.anuladas},
                                                                     {78, c.noShow},
                                                                     {62, c.habitaciones},
                                                                     {50, c.apaisado}}));
        ASSERT_NE(l, nullptr);
        // One panel date has to fill both ends of the period, which makes the listing cover a
        // single day.
        EXPECT_EQ(l->DesdeFecha, kStartRecepcionFecha);
        EXPECT_EQ(l->HastaFecha, kStartRecepcionFecha);
        EXPECT_EQ(l->Tipo(), c.tipo) << c.seleccion;
        EXPECT_EQ(l->Orden, c.orden);
        EXPECT_EQ(l->Detallado, c.detallado);
        EXPECT_EQ(l->SoloAnuladas, c.anuladas);
        EXPECT_EQ(l->NoShow, c.noShow);
        // Prints the two boxes the result depends on, rooms first and then detail, so "10" in a
        // failure means rooms were checked without detail.
        EXPECT_EQ(l->Habitaciones != 0, c.conHabitaciones) << c.habitaciones << c.detallado;
        EXPECT_EQ(l->Orientation(), c.orientacion);
    }
}

TEST(StartRecepcion, TheRackListingTakesDateAndSide)
{
    RegisterListStarts();
    // The side is copied with no default, so -1 must arrive as -1.
    for (int32_t situacion : {0, 1, -1}) {
        auto l = StartedAs<TRackList>(StartValuesOf(kListadoRack, {{1, kStartRecepcionFecha}, {35, situacion}}));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Fecha, kStartRecepcionFecha);
        EXPECT_EQ(l->Situacion, situacion);
    }
}

// The business date always; "Columnas" position + 1, 2 outside 1..3.
TEST(StartRecepcion, TheRestaurantListingTakesTheBusinessDateAndItsBlocks)
{
    RegisterListStarts();
    // Position 2 gives 3 blocks, the highest allowed. Position 3 would give 4 and falls back to 2,
    // and so do -1, which would give 0, and -5, which would give -4. Position 1 gives 2 by the sum
    // itself, so only the last three pairs exercise the fallback.
    const std::pair<int32_t, int32_t> casos[] = {{0, 1}, {1, 2}, {2, 3}, {3, 2}, {-1, 2}, {-5, 2}};
    for (const auto& [posicion, bloques] : casos) {
        auto l = StartedAs<TComedorList>(StartValuesOf(kListadoComedor, {{19, posicion}}, kStartRecepcionHoy));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Fecha, kStartRecepcionHoy);
        EXPECT_EQ(l->Columnas, bloques) << posicion;
    }
}
