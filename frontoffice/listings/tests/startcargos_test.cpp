// The start cases of listings 7, 10, 37, 54 and 59: the panel's values in the listing's fields.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frontoffice/listings/engine/cargolist.h"
#include "frontoffice/listings/engine/manocorriente.h"
#include "frontoffice/listings/engine/previsioncontado.h"
#include "frontoffice/listings/engine/statcobros.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/tests/liststarttest.h"

namespace {

// Two different days, so a listing that swapped its from and to dates would fail.
constexpr uint16_t kCargoStartDia = 46000, kCargoStartOtro = 46010;

TEST(CargoStarts, ChargesListingsTakeTheirDaysAndAccount)
{
    // Each test registers the start entries itself, so it passes when run alone; several tests in
    // one run therefore call this repeatedly.
    RegisterListStarts();
    struct Caso {
        int32_t listado;
        TListStartValues valores;
        uint16_t desde, hasta;
        int32_t cuenta;
    };
    // Listing 10 has a single day in row 1, which has to fill both ends: 46000 gives FDesde and
    // FHasta 46000. Listing 37 takes its ends from rows 2 and 3. Row 27 is the account, and
    // leaving it out gives 0.
    for (const Caso& c : {Caso{10, StartValuesOf(10, {{1, kCargoStartDia}, {27, 7}}), kCargoStartDia, kCargoStartDia, 7},
                          Caso{10, StartValuesOf(10, {{1, kCargoStartDia}}), kCargoStartDia, kCargoStartDia, 0},
                          Caso{37, StartValuesOf(37, {{2, kCargoStartDia}, {3, kCargoStartOtro}, {27, 12}}), kCargoStartDia,
                               kCargoStartOtro, 12}}) {
        SCOPED_TRACE(c.listado);
        const auto l = StartedAs<TCargoList>(c.valores);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->FDesde, c.desde);
        EXPECT_EQ(l->FHasta, c.hasta);
        EXPECT_EQ(l->FCuenta, c.cuenta);
    }
}

TEST(CargoStarts, RoomProductionRunningHandAndCashForecast)
{
    RegisterListStarts();
    const auto prod = StartedAs<TProdHab>(StartValuesOf(7, {}));
    ASSERT_TRUE(prod);
    EXPECT_EQ(prod->FFecha, 0);

    struct Mano {
        int32_t acumulado, sinCargos;
    };
    // Each flag is set alone once, so rows 17 and 102 copied into each other's field would show:
    // {1, 0} must give FAcumulado true and FSinCargos false.
    for (const Mano& m : {Mano{0, 0}, Mano{1, 0}, Mano{0, 1}}) {
        const auto l = StartedAs<TManoCorriente>(StartValuesOf(54, {{1, kCargoStartDia}, {17, m.acumulado}, {102, m.sinCargos}}));
        ASSERT_TRUE(l);
        EXPECT_EQ(l->FFecha, kCargoStartDia);
        EXPECT_EQ(l->FAcumulado, m.acumulado != 0);
        EXPECT_EQ(l->FSinCargos, m.sinCargos != 0);
    }

    for (const int32_t tipo : {0, -1}) {  // "Contado", or nothing chosen
        const auto l =
            StartedAs<TPrevisionContadoList>(StartValuesOf(59, {{83, tipo}, {2, kCargoStartDia}, {3, kCargoStartOtro}, {60, 3}}));
        ASSERT_TRUE(l);
        EXPECT_EQ(l->FDesde, kCargoStartDia);
        EXPECT_EQ(l->FHasta, kCargoStartOtro);
    }
    // "Crédito" starts the collection statistics' forecast (its fields: startstats_test.cpp).
    const auto credito = MakeListStart(StartValuesOf(59, {{83, 1}, {2, kCargoStartDia}, {3, kCargoStartOtro}}));
    // Only the class is checked. The cast gives null both for another class and for no listing at
    // all, so either fails here.
    EXPECT_NE(dynamic_cast<TStatCobrosList*>(credito.get()), nullptr);
}

}  // namespace
