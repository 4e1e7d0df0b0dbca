// The production listing's layouts on the page recorder: daily blocks of 8 days, monthly blocks of
// 6 months on their own pages with and without running sums, the accumulated day, month and year
// with their shares, titles by grouping, USALI codes, and the detailed pages per day with their
// summary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/produccion.h"
#include "frontoffice/listings/engine/tests/produccionfixture.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Stores charges and bookings in the test tables, runs the production listing over them and
// compares what it prints, as text lines, with rows written out by hand. The listing object is
// filled by setting its public fields and then handed to Imprime, which returns the lines and
// leaves the page count in pages_. Con picks the rows of interest and squeezes their blanks, so
// the expectations depend on the words and their order and not on column widths. Amounts are
// stored in cents and printed with a decimal comma, so 1100 with 10 % VAT included comes out as
// 10,00.
class TProduccionPrintTest : public ProduccionTest {
protected:
    // The printed lines of a run (every page one after the other), the pages in pages_.
    std::vector<std::string> Imprime(TProduccionList& l) { return RunPrinted(l, 60); }

    // The lines that hold `texto`, blanks squeezed to one.
    static std::vector<std::string> Con(const std::vector<std::string>& lines, const std::string& texto)
    {
        // The search runs on the raw line and only the result is squeezed, so a text that spans
        // two columns would have to hold the exact padding. Searching for one word or one cell
        // avoids that.
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.find(texto) != std::string::npos) out.push_back(Squeeze(l));
        return out;
    }
    static std::string Squeeze(const std::string& l)
    {
        // A blank is copied only after a non-blank, which drops the leading ones and leaves at
        // most one at the end for the loop below. Working byte by byte is fine for accented names,
        // as no byte of a multi-byte UTF-8 character equals a blank.
        std::string out;
        for (char c : l)
            if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }
};

}  // namespace

TEST_F(TProduccionPrintTest, DailyBlocksOfEightDaysWithTitlesByGrouping)
{
    // Ten days, d to d + 9, make one full block of eight and a second one of two. The charge on d
    // + 9 puts an amount in that short block too.
    const uint16_t d = Day(1, 3, 2026);
    Extra(0, d, kExtraIva10, 1100);
    Extra(0, d + 2, kExtraSinClase, 500);
    Extra(0, d + 9, kExtraIva10, 2200);
    {
        TProduccionList l;
        l.DesdeFecha = d;
        l.HastaFecha = d + 9;
        const auto lines = Imprime(l);
        // Net amounts: 1100 / 1.1 = 1000 and 2200 / 1.1 = 2000, while the 500 belongs to an
        // account without VAT class and stays whole.
        EXPECT_EQ(l.Total, 1000 + 500 + 2000);
        EXPECT_THAT(Con(lines, "PRODUCCION"), testing::Each("PRODUCCION DIARIA DETALLADA DESDE 01-03-26 HASTA 10-03-26"));
        const auto titulos = Con(lines, "Concepto");
        // Stops the test here if there are no headings, since front() and back() on an empty
        // vector are undefined.
        ASSERT_GE(titulos.size(), 2u);
        EXPECT_EQ(titulos.front(), "Concepto 01-03-26 02-03-26 03-03-26 04-03-26 05-03-26 06-03-26 07-03-26 08-03-26");
        EXPECT_EQ(titulos.back(), "Concepto 09-03-26 10-03-26");
    }
    {
        TProduccionList l;
        l.DesdeFecha = d;
        l.HastaFecha = d + 9;
        l.Agrupado = 1;
        const auto lines = Imprime(l);
        EXPECT_THAT(Con(lines, "PRODUCCION"), testing::Each("PRODUCCION DIARIA AGRUPADA DESDE 01-03-26 HASTA 10-03-26"));
        EXPECT_THAT(Con(lines, "Minibar"), IsEmpty());
        EXPECT_EQ(Con(lines, "Varios").size(), 2u);  // one row per block
        EXPECT_EQ(l.Total, 3500);
    }
}

TEST_F(TProduccionPrintTest, MonthlyBlocksOfSixMonthsEachOnItsPageWithRunningSums)
{
    Extra(0, Day(15, 1, 2026), kExtraSinClase, 500);
    Extra(0, Day(15, 7, 2026), kExtraSinClase, 500);
    Extra(0, Day(1, 9, 2026), kExtraSinClase, 9999);  // after the period
    struct Case {
        uint8_t acumulado;
        const char* titulo;
        std::vector<std::string> filas;
        int32_t total;
    };
    // January to August gives blocks of six and two months. With running sums the second block
    // goes on from the first: 5,00 from January, then 10,00 from July. Total adds up the printed
    // cells, so it is 6 × 500 + 2 × 1000 = 5000 instead of 1000.
    const Case cases[] = {
        {0,
         "PRODUCCION MENSUAL DETALLADA DESDE Enero 2026 HASTA Agosto 2026",
         {"Lavanderia 5,00 0,00 0,00 0,00 0,00 0,00", "Lavanderia 5,00 0,00"},
         1000},
        {1,
         "PRODUCCION MENSUAL DETALLADA ACUMULADA DESDE Enero 2026 HASTA Agosto 2026",
         {"Lavanderia 5,00 5,00 5,00 5,00 5,00 5,00", "Lavanderia 10,00 10,00"},
         5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titulo);
        TProduccionList l;
        l.Tipo = 1;
        // The charge of 15 January lies before this start and still counts, because the range is
        // widened to full months. The one of 1 September stays out although the range ends in
        // August.
        l.DesdeFecha = Day(20, 1, 2026);  // whole months
        l.HastaFecha = Day(3, 8, 2026);
        l.Acumulado = c.acumulado;
        const auto lines = Imprime(l);
        EXPECT_EQ(pages_, 2);
        EXPECT_THAT(Con(lines, "PRODUCCION"), ElementsAre(c.titulo, c.titulo));
        EXPECT_THAT(Con(lines, "Concepto"),
                    ElementsAre("Concepto Ene 2026 Feb 2026 Mar 2026 Abr 2026 May 2026 Jun 2026", "Concepto Jul 2026 Ago 2026"));
        EXPECT_EQ(Con(lines, "Lavanderia"), c.filas);
        EXPECT_EQ(l.Total, c.total);
    }
}

TEST_F(TProduccionPrintTest, AccumulatedDayMonthAndYearWithTheirShares)
{
    Extra(0, Day(15, 3, 2026), kExtraIva10, 1100);
    Extra(0, Day(1, 3, 2026), kExtraSinClase, 500);
    Extra(0, Day(10, 2, 2026), kExtraSinClase, 300);
    Extra(0, Day(16, 3, 2026), kExtraSinClase, 7777);   // after the day
    Extra(0, Day(31, 12, 2025), kExtraSinClase, 7777);  // the year before
    TProduccionList l;
    l.Tipo = 2;
    l.Fecha = Day(15, 3, 2026);
    l.DesdeFecha = Day(1, 1, 2020);  // not the menu's for this kind
    const auto lines = Imprime(l);
    EXPECT_THAT(Con(lines, "PRODUCCION"), ElementsAre("PRODUCCION DETALLADA DEL 15-03-26"));
    EXPECT_THAT(Con(lines, "Concepto"), ElementsAre("Concepto Total dia Total mes Total año"));
    // Shares are taken per column over that column's total: the month has 10,00 of 15,00, so 67 %,
    // and the year 10,00 of 18,00, so 56 %. The charge of 31 December 2025 would show in the year
    // if DesdeFecha were used.
    EXPECT_THAT(Con(lines, "Minibar"), ElementsAre("Minibar 10,00 100% 10,00 67% 10,00 56%"));
    EXPECT_THAT(Con(lines, "Lavanderia"), ElementsAre("Lavanderia 0,00 0% 5,00 33% 8,00 44%"));
    EXPECT_EQ(Squeeze(lines.back()), "10,00 15,00 18,00");
    EXPECT_EQ(l.Total, 0);  // this layout adds nothing to it
}

TEST_F(TProduccionPrintTest, WithUsaliTwoAccountsOfOneCodeShowInTheLowerCellOnly)
{
    SetUsali(true);
    const uint16_t d = Day(1, 3, 2026);
    Extra(0, d, kExtraIva10, 1100);
    Extra(0, d, kExtraSinClase, 500);
    Extra(0, d, kExtraRestaurante, 300);
    TProduccionList l;
    l.DesdeFecha = d;
    l.HastaFecha = d;
    const auto lines = Imprime(l);
    EXPECT_THAT(Con(lines, "Concepto"), ElementsAre("Cod Concepto 01-03-26"));
    // Accounts 5 and 6 both carry the code MISC, so 10,00 + 5,00 land on the row of account 5 and
    // account 6 gets none. The merged amount counts once in the total: 1500 + 300 = 1800.
    EXPECT_THAT(Con(lines, "Minibar"), ElementsAre("MISC Minibar 15,00"));
    EXPECT_THAT(Con(lines, "Lavanderia"), IsEmpty());
    EXPECT_THAT(Con(lines, "Cafeteria"), ElementsAre("REST Cafeteria 3,00"));
    EXPECT_EQ(l.Total, 1800);
}

TEST_F(TProduccionPrintTest, DetailedPagesPerDayInBookingOrderThenTheSummaryOfEveryDay)
{
    const uint16_t d = Day(1, 3, 2026);
    // Booking 702 is stored before 701 so that the expected order, 701 first, can't come from the
    // order of storing. Reserva also calls the function for the departure day, and the test on i
    // leaves that day without concepts.
    Reserva(702, d, d + 1, [](int i, ED_RECORD& e) {
        if (i == 0) Slots(e, 2, {{1, 1, 5000, 0, 0}});
    });
    Reserva(701, d, d + 2, [](int i, ED_RECORD& e) {
        // The second number of a slot multiplies the third: 2 × 10,00 gives the 20,00 expected
        // under Pension.
        if (i == 0) Slots(e, 2, {{1, 1, 4000, 0, 0}, {53, 2, 1000, 0, 0}});
        if (i == 1) Slots(e, 2, {{1, 1, 4000, 0, 0}});
    });
    Extra(701, d + 1, kExtraSinClase, 500);
    Extra(702, d + 5, kExtraSinClase, 800);  // after the period
    TProduccionList l;
    l.DesdeFecha = d;
    l.HastaFecha = d + 3;
    l.Detallado = 1;
    const auto lines = Imprime(l);
    EXPECT_EQ(pages_, 3);  // the two days with production and the summary
    EXPECT_THAT(Con(lines, "Producción por"),
                ElementsAre("Producción por redodid fecha 01-03-26", "Producción por redodid fecha 02-03-26",
                            "Producción por día desde 01-03-26 hasta 04-03-26"));
    // The heading is the same on the three pages: Lavanderia has its column on the first day too,
    // although its charge falls on the second.
    EXPECT_THAT(Con(lines, "Alojamiento"), ElementsAre("Localizador Nombre Entrada Salida Alojamiento Pension Lavanderia Total",
                                                       "Localizador Nombre Entrada Salida Alojamiento Pension Lavanderia Total",
                                                       "Fecha Nombre Entrada Salida Alojamiento Pension Lavanderia Total"));
    // A booking's line holds only its own concepts.
    EXPECT_THAT(Con(lines, "Núñez"),
                ElementsAre("701 Núñez Peña 01-03-26 03-03-26 40,00 20,00 60,00", "702 Núñez Peña 01-03-26 02-03-26 50,00 50,00",
                            "701 Núñez Peña 01-03-26 03-03-26 40,00 5,00 45,00"));
    EXPECT_THAT(Con(lines, "110,00"), ElementsAre("90,00 20,00 0,00 110,00", "01-03-2026 90,00 20,00 0,00 110,00"));
    // Only the summary writes years with four digits, so this text picks its day rows. Days
    // without production keep a row of zeros here but get no page of their own.
    EXPECT_THAT(Con(lines, "-2026"), ElementsAre("01-03-2026 90,00 20,00 0,00 110,00", "02-03-2026 40,00 0,00 5,00 45,00",
                                                 "03-03-2026 0,00 0,00 0,00 0,00", "04-03-2026 0,00 0,00 0,00 0,00"));
    // Sums of the day rows: 90,00 + 40,00 of rooms, 20,00 of board and 5,00 of extras make 155,00.
    EXPECT_EQ(Squeeze(lines.back()), "130,00 20,00 5,00 155,00");
    EXPECT_EQ(l.Total, 0);
}
