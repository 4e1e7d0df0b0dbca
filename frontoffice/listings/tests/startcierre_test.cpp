// The start table's entries of listings 23, 24, 28, 29 and 53: each field of the made listing
// from the menu's values.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "frontoffice/listings/engine/checkfactlist.h"
#include "frontoffice/listings/engine/cierrelist.h"
#include "frontoffice/listings/engine/saldolist.h"
#include "frontoffice/listings/tests/liststarttest.h"

namespace {

// What a made balance listing holds, as one comparable text.
std::string CierreStartSaldo(const TSaldoList& l)
{
    // Each value carries its field's name, so a failed comparison shows which field differs. The
    // ending for Resultado appears only when it is set; no expected text has it, so the cases also
    // require it to be unset.
    return "fecha " + std::to_string(l.Fecha) + " desde " + std::to_string(l.DesdeFecha) + " hasta " +
           std::to_string(l.HastaFecha) + " modo " + std::to_string(l.Modo) + " tolerancia " + std::to_string(l.Tolerancia) +
           " descuento " + std::to_string(l.SoloDescuento) + " agencia " + std::to_string(l.Agencia) +
           (l.Resultado ? " resultado" : "");
}

}  // namespace

TEST(StartCierreTest, TheBalanceListingsTakeTheirRowsFieldByField)
{
    RegisterListStarts();
    struct Caso {
        int32_t listing;
        // The array behind this list lives as long as the casos array that is initialised with it.
        // A Caso copied out to outlive casos would point at a dead array.
        std::initializer_list<std::pair<int32_t, int32_t>> values;
        std::string made;
    };
    // Row 17 picks the mode of listing 23: 0 stays mode 0 and 1 becomes mode 2. Listings 24 and 53
    // have fixed modes 1 and 3, and only 24 gets a tolerance, 10. Agency 40000 is above 32767, so
    // a cut to a signed 16-bit number would show as -25536.
    const Caso casos[] = {
        {23, {{1, 9500}, {17, 0}}, "fecha 9500 desde 0 hasta 0 modo 0 tolerancia 0 descuento 0 agencia 0"},
        {23, {{1, 9500}, {17, 1}}, "fecha 9500 desde 0 hasta 0 modo 2 tolerancia 0 descuento 0 agencia 0"},
        {24, {{2, 9500}, {3, 9530}}, "fecha 0 desde 9500 hasta 9530 modo 1 tolerancia 10 descuento 0 agencia 0"},
        {53,
         {{2, 9500}, {3, 9530}, {56, 1}, {4, 40000}},
         "fecha 0 desde 9500 hasta 9530 modo 3 tolerancia 0 descuento 1 agencia 40000"},
        {53, {{2, 9500}, {3, 9530}, {56, 0}, {4, 0}}, "fecha 0 desde 9500 hasta 9530 modo 3 tolerancia 0 descuento 0 agencia 0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.made);
        auto l = StartedAs<TSaldoList>(StartValuesOf(c.listing, c.values));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(CierreStartSaldo(*l), c.made);
        // No menu value sets these two flags, so a newly made listing has both off.
        EXPECT_FALSE(l->NoOutput());
        EXPECT_FALSE(l->PostDone());
    }
}

TEST(StartCierreTest, TheClosingCheckAndListing29TakeTheirPeriod)
{
    RegisterListStarts();
    auto cierre = StartedAs<TCierreList>(StartValuesOf(28, {{2, 9500}, {3, 9530}}));
    ASSERT_NE(cierre, nullptr);
    EXPECT_EQ(cierre->DesdeFecha, 9500);
    EXPECT_EQ(cierre->HastaFecha, 9530);
    auto check = StartedAs<TCheckFactList>(StartValuesOf(29, {{2, 9500}, {3, 9530}}));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->DesdeFecha, 9500);
    EXPECT_EQ(check->HastaFecha, 9530);
    // The two result pointers are not filled from the menu and stay null.
    EXPECT_EQ(check->ResultadoFacturas, nullptr);
    EXPECT_EQ(check->ResultadoProduccion, nullptr);
    EXPECT_FALSE(check->NoOutput());
}
