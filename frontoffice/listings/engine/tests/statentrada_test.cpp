// The traveller statistics: guests by community, country or group and the remaining persons by the
// header, what is left out, the nights listing 20 counts, the shares, the blocks of days and months,
// listing 19's totals and the average stay, the empty period, the reversed period and the cancel.
#include "frontoffice/listings/engine/statentrada.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/countedmem.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/engine/tests/stattest.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/scanner/geography.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr int32_t kStatAlemania = 3, kStatFrancia = 70, kStatAlbania = 2;
constexpr int32_t kStatSevilla = 41, kStatMadrid = 28;

uint16_t StatMarzo(int dia) { return Day(dia, 3, 2027); }

// The count and share of a row in a block's column (0-based), empty texts when the row is absent.
std::pair<std::string, std::string> StatCelda(const std::vector<std::vector<std::string>>& bloque, const std::string& fila,
                                              size_t columna)
{
    for (const auto& row : bloque)
        if (!row.empty() && row[0] == fila && row.size() > 2 * columna + 2) return {row[2 * columna + 1], row[2 * columna + 2]};
    return {};
}

// A block's row by its name; empty when absent.
std::vector<std::string> StatFila(const std::vector<std::vector<std::string>>& bloque, const std::string& fila)
{
    for (const auto& row : bloque)
        if (!row.empty() && row[0] == fila) return row;
    return {};
}

class TStatEntradaListTest : public ListingTest {
protected:
    std::string Run(int32_t tipo, uint16_t desde, uint16_t hasta, bool mensual = false)
    {
        TStatEntradaList l;
        l.Tipo = tipo;
        l.DesdeFecha = desde;
        l.HastaFecha = hasta;
        l.Mensual = mensual;
        l.SetListing(tipo == 1 ? kListadoEntradaViajeros : kListadoPlazasOcupadas);
        return RunToFile(l);
    }
};

}  // namespace

TEST_F(TStatEntradaListTest, GuestsCountByCommunityCountryOrGroupAndTheRestGoesByTheHeader)
{
    const int32_t espana = HomeCountryNumber();
    // Day 1: three persons, a Sevillian and a German registered, the header German.
    StatAddEstancia(1, StatMarzo(1), StatMarzo(3), 3, kStatAlemania);
    StatAddHuesped(1, 11, StatMarzo(1), StatMarzo(3), static_cast<int16_t>(espana), kStatSevilla);
    StatAddHuesped(1, 12, StatMarzo(1), StatMarzo(3), kStatAlemania);
    // Day 2: seven Spaniards nobody registered and one Sevillian: 1 of 8.
    StatAddEstancia(2, StatMarzo(2), StatMarzo(3), 7, espana);
    StatAddEstancia(3, StatMarzo(2), StatMarzo(3), 1, espana);
    StatAddHuesped(3, 13, StatMarzo(2), StatMarzo(3), static_cast<int16_t>(espana), kStatSevilla);
    // Day 3: the holder from Madrid registered: his community for all three.
    StatAddEstancia(4, StatMarzo(3), StatMarzo(4), 3, espana, 0, 14);
    StatAddHuesped(4, 14, StatMarzo(3), StatMarzo(4), static_cast<int16_t>(espana), kStatMadrid);
    // Day 4: a no-show and a day without a room.
    StatAddEstancia(5, StatMarzo(4), StatMarzo(5), 2, espana, 0, 0, true);
    EXPECT_NE(Add(Booking(6, StatMarzo(4), StatMarzo(5))), 0);
    ED_RECORD sinHabitacion = StatDia(6, StatMarzo(4), 1, 2);
    sinHabitacion.Conceptos[0].Codigo = 51;
    StatAddDia(sinHabitacion);
    // Day 5: a guest of nationality 250, a header of country 250, an Albanian guest (a group)
    // whose companion goes with him.
    StatAddEstancia(7, StatMarzo(5), StatMarzo(6), 1, 0);
    StatAddHuesped(7, 15, StatMarzo(5), StatMarzo(6), 250);
    StatAddEstancia(8, StatMarzo(5), StatMarzo(6), 2, 250);
    StatAddEstancia(9, StatMarzo(5), StatMarzo(6), 2, kStatFrancia);
    StatAddHuesped(9, 16, StatMarzo(5), StatMarzo(6), kStatAlbania);

    const auto bloques = StatBloques(Run(1, StatMarzo(1), StatMarzo(7)), "Lugar de residencia");
    ASSERT_EQ(bloques.size(), 1u);
    const auto& b = bloques[0];
    EXPECT_THAT(b[0], ElementsAre("Lugar de residencia", "01-03", "", "02-03", "", "03-03", "", "04-03", "", "05-03", "", "06-03",
                                  "", "07-03", ""));
    const std::string andalucia = CommunityName(1), madrid = CommunityName(13);
    const std::vector<std::tuple<std::string, size_t, std::string, std::string>> celdas = {
        {andalucia, 0, "1", "33%"}, {"Alemania", 0, "2", "67%"},     {"ESPAÑA", 1, "7", "88%"},        {andalucia, 1, "1", "13%"},
        {madrid, 2, "3", "100%"},   {"OTROS PAISES", 4, "3", "60%"}, {IneGroupName(2), 4, "2", "40%"}, {"ESPAÑA", 0, "0", ""},
    };
    for (const auto& [fila, columna, cuenta, parte] : celdas)
        EXPECT_EQ(StatCelda(b, fila, columna), std::make_pair(cuenta, parte)) << fila << " " << columna;
    EXPECT_EQ(StatCelda(b, "Francia", 4), std::make_pair(std::string(), std::string()));  // went with the Albanian
    EXPECT_THAT(StatFila(b, "TOTAL"), ElementsAre("TOTAL", "3", "", "8", "", "3", "", "0", "", "5", "", "0", "", "0", ""));
    EXPECT_EQ(b.size(), 11u);  // titles, six rows, TOTAL and the three totals lines
    EXPECT_THAT(StatFila(b, "Estancia media"), ElementsAre("Estancia media", "1,16"));  // 22 nights of 19
}

TEST_F(TStatEntradaListTest, PlacesCountEveryNightArrivalsOnceAndALinkEndsTheDayBeforeItsLastDate)
{
    // Three nights of one person from France; a German guest linked until the 2nd only.
    StatAddEstancia(1, StatMarzo(1), StatMarzo(4), 1, kStatFrancia);
    StatAddHuesped(1, 11, StatMarzo(1), StatMarzo(2), kStatAlemania);
    // A block of five days: five columns, a total each.
    const auto plazas = StatBloques(Run(2, StatMarzo(1), StatMarzo(5)), "Lugar de residencia");
    ASSERT_EQ(plazas.size(), 1u);
    EXPECT_EQ(plazas[0][0].size(), 11u);
    EXPECT_THAT(plazas[0].back(), ElementsAre("TOTAL", "1", "", "1", "", "1", "", "0", "", "0", ""));
    EXPECT_EQ(StatCelda(plazas[0], "Alemania", 0), std::make_pair(std::string("1"), std::string("100%")));
    EXPECT_EQ(StatCelda(plazas[0], "Alemania", 1), std::make_pair(std::string("0"), std::string()));
    EXPECT_EQ(StatCelda(plazas[0], "Francia", 1), std::make_pair(std::string("1"), std::string("100%")));
    EXPECT_EQ(StatCelda(plazas[0], "Francia", 2), std::make_pair(std::string("1"), std::string("100%")));

    // The holder's community serves his own room day only: the next day, without him, "ESPAÑA".
    StatAddEstancia(2, StatMarzo(1), StatMarzo(3), 2, HomeCountryNumber(), 0, 21);
    StatAddHuesped(2, 21, StatMarzo(1), StatMarzo(2), static_cast<int16_t>(HomeCountryNumber()), kStatMadrid);
    const auto conTitular = StatBloques(Run(2, StatMarzo(1), StatMarzo(5)), "Lugar de residencia");
    ASSERT_EQ(conTitular.size(), 1u);
    EXPECT_EQ(StatCelda(conTitular[0], CommunityName(13), 0), std::make_pair(std::string("2"), std::string("67%")));
    EXPECT_EQ(StatCelda(conTitular[0], CommunityName(13), 1), std::make_pair(std::string("0"), std::string()));
    EXPECT_EQ(StatCelda(conTitular[0], "ESPAÑA", 1), std::make_pair(std::string("2"), std::string("67%")));

    const auto entradas = StatBloques(Run(1, StatMarzo(1), StatMarzo(5)), "Lugar de residencia");
    ASSERT_EQ(entradas.size(), 1u);
    EXPECT_THAT(StatFila(entradas[0], "TOTAL"), ElementsAre("TOTAL", "3", "", "0", "", "0", "", "0", "", "0", ""));
}

TEST_F(TStatEntradaListTest, BlocksHoldSevenDaysOrTwelveMonthsAndAnEmptyBlockLeavesItsTotalInAFile)
{
    StatAddEstancia(1, StatMarzo(10), StatMarzo(11), 2, kStatAlemania);
    // Nine days: a block of seven and one of two, the first without data.
    const auto dias = StatBloques(Run(2, StatMarzo(3), StatMarzo(11)), "Lugar de residencia");
    ASSERT_EQ(dias.size(), 2u);
    ASSERT_EQ(dias[0].size(), 2u);
    EXPECT_THAT(dias[0][1], ElementsAre("TOTAL", "0", "", "0", "", "0", "", "0", "", "0", "", "0", "", "0", ""));
    EXPECT_THAT(dias[1][0], ElementsAre("Lugar de residencia", "10-03", "", "11-03", ""));
    EXPECT_THAT(dias[1].back(), ElementsAre("TOTAL", "2", "", "0", ""));
    // Fourteen months from the middle of one: whole months, twelve and two.
    const auto meses = StatBloques(Run(2, Day(15, 1, 2027), Day(3, 2, 2028), true), "Lugar de residencia");
    ASSERT_EQ(meses.size(), 2u);
    ASSERT_EQ(meses[0][0].size(), 25u);
    EXPECT_EQ(meses[0][0][1], "Enero");
    EXPECT_EQ(meses[0][0][23], "Diciembre");
    EXPECT_THAT(meses[1][0], ElementsAre("Lugar de residencia", "Enero", "", "Febrero", ""));
    EXPECT_EQ(StatCelda(meses[0], "Alemania", 2), std::make_pair(std::string("2"), std::string("100%")));
}

TEST_F(TStatEntradaListTest, ArrivalsByDayEndWithTravellersNightsAndTheAverageStay)
{
    StatAddEstancia(1, StatMarzo(1), StatMarzo(3), 1, kStatAlemania);
    StatAddEstancia(2, StatMarzo(2), StatMarzo(5), 1, kStatFrancia);
    TStatEntradaList l;
    l.Tipo = 1;
    l.DesdeFecha = StatMarzo(1);
    l.HastaFecha = StatMarzo(7);
    const std::vector<std::string> lines = RunPrinted(l);
    std::string texto;
    for (const std::string& line : lines) texto += line + "\n";
    EXPECT_THAT(texto, HasSubstr("Entrada de viajeros por nacionalidades"));
    EXPECT_THAT(texto, HasSubstr("PERIODO DE 01-03-27 HASTA 07-03-27"));
    const auto linea = [&](const std::string& t) {
        for (const std::string& line : lines)
            if (line.find(t) != std::string::npos) return line;
        return std::string();
    };
    EXPECT_THAT(linea("Total viajeros"), testing::EndsWith(" 2"));
    EXPECT_THAT(linea("Total pernoctaciones"), testing::EndsWith(" 5"));
    EXPECT_THAT(linea("Estancia media"), testing::EndsWith("2,50"));

    // No travellers: an average of 0, in a file after the block's TOTAL.
    const auto filas = ListingCsvLines(Run(1, StatMarzo(20), StatMarzo(21)));
    ASSERT_GE(filas.size(), 3u);
    EXPECT_EQ(filas[filas.size() - 1][0], "Estancia media");
    EXPECT_THAT(filas[filas.size() - 1].back(), testing::EndsWith("0,00"));
    EXPECT_EQ(filas[filas.size() - 4][0], "TOTAL");
}

TEST_F(TStatEntradaListTest, AReversedOrEmptyPeriodPrintsNothingAndTheCountersAreFreedAlsoOnCancel)
{
    StatAddEstancia(1, StatMarzo(1), StatMarzo(3), 1, kStatAlemania);
    const int64_t antes = CountedMemBytes();
    EXPECT_EQ(Run(2, StatMarzo(5), StatMarzo(4)), "");
    // A period without travellers prints nothing on a printer, totals lines included.
    {
        TStatEntradaList vacio;
        vacio.Tipo = 1;
        vacio.DesdeFecha = StatMarzo(20);
        vacio.HastaFecha = StatMarzo(30);
        EXPECT_TRUE(RunPrinted(vacio).empty());
        EXPECT_EQ(pages_, 0);
    }
    TStatEntradaList l;
    l.Tipo = 2;
    l.DesdeFecha = StatMarzo(1);
    l.HastaFecha = StatMarzo(31);
    ListingBar bar;
    bar.Listing = &l;
    bar.CancelAt = 3;
    l.SetProgressBar(&bar);
    EXPECT_TRUE(RunPrinted(l).empty());
    EXPECT_EQ(CountedMemBytes(), antes);
    EXPECT_FALSE(l.Completed());
}
