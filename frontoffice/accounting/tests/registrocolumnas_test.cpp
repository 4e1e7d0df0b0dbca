// The pieces the journal writers share: placing texts at columns, amount and date texts.
#include "frontoffice/accounting/registrocolumnas.h"

#include <gtest/gtest.h>

#include "frontoffice/testkit/builders.h"

// Checks fixed-width journal records and their amount and date texts. Columns count from 1, later
// texts overwrite earlier ones, and whatever falls outside the width is dropped without changing
// the record's length.
TEST(RegistroColumnas, ALaterTextOverwritesAnEarlierOneAndNothingPassesTheEnd)
{
    TRegistroColumnas r(12);
    r.Pon(1, "ABCDEFG");
    r.Pon(4, "xy");
    r.Pon(10, "123456");  // runs past the end: cut
    r.Pon(0, "?");        // no column 0
    r.Pon(13, "?");       // past the end
    r.Pon(6, "cortado", 1);
    EXPECT_EQ(r.Texto(), "ABCxycG  123");
    // CR and LF take columns 11 and 12, overwriting the 2 and 3 placed there before.
    r.Terminar(11);
    EXPECT_EQ(r.Texto(), "ABCxycG  1\r\n");
}

TEST(RegistroColumnas, AmountsGetAPointAndNoThousandsSeparator)
{
    struct Caso {
        int32_t importe;
        std::size_t ancho;
        const char* texto;
    };
    const Caso casos[] = {
        {0, 12, "        0.00"},
        {123456789, 12, "  1234567.89"},
        {-5, 6, " -0.05"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.importe);
        EXPECT_EQ(ImporteContable(c.importe, c.ancho), c.texto);
    }
}

// 1980 and 2079 are the two ends of the range: year 80 reads as 1980, year 79 as 2079.
TEST(RegistroColumnas, TwoDigitYearsBelowEightyBelongToTheTwoThousands)
{
    EXPECT_EQ(FechaOchoCifras(Day(1, 1, 1980)), "19800101");
    EXPECT_EQ(FechaOchoCifras(Day(31, 12, 1999)), "19991231");
    EXPECT_EQ(FechaOchoCifras(Day(29, 2, 2000)), "20000229");
    EXPECT_EQ(FechaOchoCifras(Day(31, 12, 2079)), "20791231");
}
