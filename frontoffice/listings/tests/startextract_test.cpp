// The start table's entries of listings 35, 45 and 85: each field of the made listing from the
// menu's values, the "Tipo" item as the kind it names whichever items the box holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/listings/factextractlist.h"
#include "frontoffice/listings/locextractlist.h"
#include "frontoffice/listings/tests/liststarttest.h"

TEST(StartExtractTest, TheInvoiceExtractsTakeTheirRangeKindAndFormat)
{
    RegisterListStarts();
    struct Caso {
        int32_t listing;
        int32_t item;   // of "Tipo"
        bool prepagos;  // the box offers "Prepagos"
        int32_t tipo;
    };
    const Caso casos[] = {
        {35, 0, false, 0},                                        // "Cont. - Cred."
        {35, 1, false, 1},                                        // "Contados"
        {35, 2, false, 2},                                        // "Créditos"
        {35, 3, false, 4},                                        // "Númeración alternativa" without "Prepagos"
        {35, 4, false, 5},                                        // "Todos" in last place
        {85, 3, true, 3},                                         // "Prepagos"
        {85, 4, true, 4},  {85, 5, true, 5}, {85, -1, true, -1},  // nothing chosen: every invoice when it runs
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.listing) + " item " + std::to_string(c.item));
        TListStartValues v = StartValuesOf(c.listing, {{2, 9500}, {3, 9530}, {9, c.item}});
        v.FacturasDePrepagos = c.prepagos;
        auto l = StartedAs<TFactExtractList>(v);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Desde, 9500);
        EXPECT_EQ(l->Hasta, 9530);
        EXPECT_EQ(l->Tipo, c.tipo);
        EXPECT_EQ(l->Extracto, c.listing == 85 ? 1 : 0);
    }
}

TEST(StartExtractTest, TheLocatorExtractTakesItsRange)
{
    RegisterListStarts();
    auto l = StartedAs<TLocExtractList>(StartValuesOf(45, {{2, 9500}, {3, 9530}}));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Desde, 9500);
    EXPECT_EQ(l->Hasta, 9530);
}
