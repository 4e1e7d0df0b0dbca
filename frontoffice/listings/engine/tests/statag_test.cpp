// The agency statistics: listing 34's month blocks, shares and averages, the bookings it adds
// and leaves out; listing 72's counts, the bookings it never counts, its orders and its file.
#include "frontoffice/listings/engine/statag.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/statventa.h"
#include "frontoffice/listings/engine/tests/statprodutest.h"
#include "libraries/settings/codepage.h"

using testing::ElementsAre;

namespace {

// 20 rooms of type 1 for 2 persons (20 rooms and 40 beds a day); agencies 10 "Cedro", 20 "Beta"
// and 30 "Abeto" (tax ids B2, C3, A1).
class StatAgTest : public StatProduTest {
protected:
    void SetUp() override
    {
        StatProduTest::SetUp();
        StatProduHotel(20);
        AddAgencia(10, "Cedro", "B2");
        AddAgencia(20, "Beta", "C3");
        AddAgencia(30, "Abeto", "A1");
    }
    // Runs the listing onto a page recorder: its pages.
    std::vector<std::vector<std::string>> StatAgPages(TListThread& listing)
    {
        TPageRecorder recorder(60);
        listing.PrintList().SetOutputMaker(recorder.Maker());
        listing.Run();
        EXPECT_TRUE(listing.Completed());
        return recorder.Pages();
    }
    // The blank-separated words of the page's line that holds `text`; empty when none does.
    static std::vector<std::string> StatAgWords(const std::vector<std::string>& page, const std::string& text)
    {
        for (const std::string& line : page) {
            if (line.find(text) == std::string::npos) continue;
            std::istringstream in(line);
            std::vector<std::string> words;
            for (std::string w; in >> w;) words.push_back(w);
            return words;
        }
        return {};
    }
    // The words of the page's totals line: the line after its last separator.
    static std::vector<std::string> StatAgTotals(const std::vector<std::string>& page)
    {
        for (size_t i = page.size(); i-- > 1;)
            if (page[i - 1].find("-----") != std::string::npos) return StatAgWords({page[i]}, "");
        return {};
    }
    static const ConceptSlot kHab;  // one room at 100,00
};

const ConceptSlot StatAgTest::kHab{1, 1, 10000, 0, 0};

}  // namespace

TEST_F(StatAgTest, MonthlyBlocksEachOnItsPageWithTheirMonthAndYear)
{
    StatProduReserva(10, Day(20, 1, 2027), Day(22, 1, 2027), 2, {kHab});
    StatProduReserva(20, Day(27, 2, 2027), Day(2, 3, 2027), 1, {kHab});
    TStatAgList l;
    l.SetListing(kListadoStatAgencia);
    l.DesdeFecha = Day(10, 1, 2027);
    l.HastaFecha = Day(5, 3, 2027);
    l.Mensual = 1;
    const auto pages = StatAgPages(l);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(l.DesdeFecha, Day(1, 1, 2027));
    EXPECT_EQ(l.HastaFecha, Day(31, 3, 2027));
    const char* titles[] = {"ENERO 2027", "FEBRERO 2027", "MARZO 2027"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(StatAgWords(pages[i], "Estadística por agencia desde Enero 2027 hasta Marzo 2027").empty()) << i;
        EXPECT_FALSE(StatAgWords(pages[i], titles[i]).empty()) << i;
    }
    // January: 2 nights of 2 persons of 31 days × 40 beds and 20 rooms.
    EXPECT_THAT(StatAgWords(pages[0], "Cedro"),
                ElementsAre("10", "Cedro", "4", "100%", "0%", "2", "100%", "0%", "200,00", "100%", "100,00", "100,00"));
    EXPECT_TRUE(StatAgWords(pages[0], "Beta").empty());
    // The stay over the month's end: 2 nights in February, 1 in March.
    EXPECT_THAT(StatAgWords(pages[1], "Beta"),
                ElementsAre("20", "Beta", "2", "100%", "0%", "2", "100%", "0%", "200,00", "100%", "100,00", "100,00"));
    EXPECT_THAT(StatAgTotals(pages[2]), ElementsAre("1", "1", "100,00", "100,00", "100,00"));
}

TEST_F(StatAgTest, OverFourteenMonthsEachJanuaryPrintsItsOwnFigures)
{
    StatProduReserva(10, Day(10, 1, 2027), Day(12, 1, 2027), 1, {kHab});
    StatProduReserva(10, Day(10, 1, 2028), Day(13, 1, 2028), 1, {kHab});
    TStatAgList l;
    l.DesdeFecha = Day(1, 1, 2027);
    l.HastaFecha = Day(28, 2, 2028);
    l.Mensual = 1;
    const auto pages = StatAgPages(l);
    // The months without figures start no page of their own.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(StatAgWords(pages[0], "ENERO 2027").empty());
    EXPECT_FALSE(StatAgWords(pages[1], "ENERO 2028").empty());
    EXPECT_EQ(StatAgWords(pages[0], "Cedro").at(5), "2");
    EXPECT_EQ(StatAgWords(pages[1], "Cedro").at(5), "3");
}

// 1 person in rooms of types 1 and 2 worth 0,02 and 0,03 on a one-day period of 40 beds and 20 rooms: the bed
// share 2.5 % gives 3, the production per room-night 2.5 cents gives 2.
TEST_F(StatAgTest, SharesRoundHalvesAwayAndAveragesHalvesToEven)
{
    StatProduReserva(10, Day(10, 1, 2027), Day(11, 1, 2027), 1, {{1, 1, 2, 0, 0}, {2, 1, 3, 0, 0}});
    TStatAgList l;
    l.DesdeFecha = l.HastaFecha = Day(10, 1, 2027);
    const auto pages = StatAgPages(l);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FALSE(StatAgWords(pages[0], "Estadística por agencia desde 10-01-27 hasta 10-01-27").empty());
    EXPECT_THAT(StatAgWords(pages[0], "Cedro"),
                ElementsAre("10", "Cedro", "1", "100%", "3%", "2", "100%", "10%", "0,05", "100%", "0,02", "0,02"));
    EXPECT_THAT(StatAgTotals(pages[0]), ElementsAre("1", "2", "0,05", "0,02", "0,02"));
}

// Before the period and leaving on its first day: that day's breakfasts only; a same-day booking:
// production, no room-nights; a booking of agency 20000: in the totals only, told in the debug log;
// agency 70 without record: its number and no name.
TEST_F(StatAgTest, AddsWhatFallsInThePeriodAndOddAgenciesOnlyToTheTotals)
{
    StatProduReserva(10, Day(8, 1, 2027), Day(10, 1, 2027), 2, {kHab}, {{51, 2, 500, 0, 0}});
    StatProduReserva(20, Day(11, 1, 2027), Day(11, 1, 2027), 3, {kHab, {51, 1, 700, 0, 0}});
    const int32_t lejana = StatProduReserva(20000, Day(11, 1, 2027), Day(12, 1, 2027), 1, {kHab});
    StatProduReserva(70, Day(11, 1, 2027), Day(12, 1, 2027), 2, {kHab});  // no agency record
    std::error_code ec;
    std::filesystem::remove(DebugFile("DEBUG.FIL"), ec);
    TStatAgList l;
    l.DesdeFecha = Day(10, 1, 2027);
    l.HastaFecha = Day(12, 1, 2027);
    const auto pages = StatAgPages(l);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<std::string> cedro = StatAgWords(pages[0], "Cedro"), beta = StatAgWords(pages[0], "Beta");
    ASSERT_EQ(cedro.size(), 12u);
    ASSERT_EQ(beta.size(), 12u);
    EXPECT_EQ((std::vector<std::string>{cedro[2], cedro[5], cedro[8]}), (std::vector<std::string>{"0", "0", "10,00"}));
    EXPECT_EQ(beta[5], "0");
    EXPECT_NE(beta[8], "0,00");
    const std::vector<std::string> totals = StatAgTotals(pages[0]);
    ASSERT_EQ(totals.size(), 5u);
    EXPECT_EQ(totals[0], "3");  // agency 70's 2 persons, and the person and the room of agency 20000
    EXPECT_EQ(totals[1], "2");
    EXPECT_EQ(StatAgWords(pages[0], "20000"), std::vector<std::string>{});
    // Agency 70's line: its number and no name.
    bool setenta = false;
    for (const std::string& line : pages[0]) {
        const std::vector<std::string> w = StatAgWords({line}, "");
        if (w.empty() || w[0] != "70") continue;
        setenta = true;
        EXPECT_EQ(w.size(), 11u);
        EXPECT_EQ(w.at(1), "2");
    }
    EXPECT_TRUE(setenta);
    std::ifstream log(DebugFile("DEBUG.FIL"));
    int lineas = 0;
    for (std::string line; std::getline(log, line);)
        if (line.find("20000") != std::string::npos && line.find(std::to_string(lejana)) != std::string::npos) ++lineas;
    EXPECT_EQ(lineas, 1);
}

// A no-show of Beta (and an internal-use agency Abeto) by the option "No show", the chosen agency
// and "Excluir uso interno"; with one agency chosen its shares of all agencies read 100.
TEST_F(StatAgTest, NoShowsAndInternalUseAreLeftOutOnlyUnderTheirConditions)
{
    TSyncTable& agtabla = SyncCatalog().Table("AGTABLA");
    ASSERT_TRUE(agtabla.Find(30));
    agtabla.Rec<AT_RECORD>().Propia = 2;
    ASSERT_EQ(agtabla.Update(), 0);
    StatProduReserva(10, Day(10, 1, 2027), Day(11, 1, 2027), 1, {kHab});
    StatProduReserva(20, Day(10, 1, 2027), Day(11, 1, 2027), 1, {kHab}, {}, true);
    StatProduReserva(20, Day(10, 1, 2027), Day(11, 1, 2027), 3, {kHab});
    StatProduReserva(30, Day(10, 1, 2027), Day(11, 1, 2027), 1, {kHab});
    struct Case {
        const char* what;
        bool opcionNoShow;
        int32_t agencia;
        uint8_t excluir;
        std::vector<std::string> betaPersonas;  // Beta's persons and share; none: no line
        bool gamma;
    };
    const Case cases[] = {
        {"nothing set", false, 0, 0, {"4", "67%"}, true},
        {"option No show", true, 0, 0, {"3", "60%"}, true},
        {"Beta chosen", false, 20, 0, {"3", "100%"}, false},
        {"internal use left out", false, 0, 1, {"3", "75%"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.opcionNoShow) SetOpciones({69});
        else SetOpciones({});
        TStatAgList l;
        l.DesdeFecha = l.HastaFecha = Day(10, 1, 2027);
        l.Agencia = c.agencia;
        l.ExcluirInterno = c.excluir;
        const auto pages = StatAgPages(l);
        ASSERT_EQ(pages.size(), 1u);
        const std::vector<std::string> beta = StatAgWords(pages[0], "Beta");
        ASSERT_EQ(beta.size(), 12u);
        EXPECT_EQ((std::vector<std::string>{beta[2], beta[3]}), c.betaPersonas);
        if (c.agencia != 0) {
            EXPECT_EQ((std::vector<std::string>{beta[6], beta[9]}), (std::vector<std::string>{"100%", "100%"}));
        }
        EXPECT_EQ(StatAgWords(pages[0], "Cedro").empty(), c.agencia != 0);
        EXPECT_EQ(!StatAgWords(pages[0], "Abeto").empty(), c.gamma);
    }
}

// Beta: a stay of one night with 2 rooms of type 3 and 4 persons, a same-day booking, a no-show
// and a booking whose days count nothing. Cedro: type 12 is no room here. Abeto: every day of a
// stay arriving in the period is read, and a booking arriving after it is not.
TEST_F(StatAgTest, ArrivalsByAgencyCountRoomsAndPersonsOfTheStayInTheChosenOrder)
{
    StatProduReserva(20, Day(10, 1, 2027), Day(11, 1, 2027), 4, {{3, 2, 5000, 0, 0}});
    StatProduReserva(20, Day(12, 1, 2027), Day(12, 1, 2027), 2, {kHab});
    StatProduReserva(20, Day(13, 1, 2027), Day(15, 1, 2027), 2, {kHab}, {}, true);
    StatProduReserva(20, Day(14, 1, 2027), Day(15, 1, 2027), 0, {});
    StatProduReserva(10, Day(10, 1, 2027), Day(12, 1, 2027), 2, {{12, 1, 5000, 0, 0}, kHab});
    StatProduReserva(30, Day(31, 1, 2027), Day(3, 2, 2027), 1, {kHab});
    StatProduReserva(30, Day(1, 2, 2027), Day(3, 2, 2027), 1, {kHab});
    const std::string cedro = "10|Cedro|1|1|2|2|4", beta = "20|Beta|1|2|2|4|4", abeto = "30|Abeto|1|1|3|1|3";
    struct Case {
        int32_t orden;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {0, {cedro, beta, abeto}}, {-1, {cedro, beta, abeto}}, {1, {abeto, beta, cedro}}, {2, {abeto, cedro, beta}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orden);
        TStatAgLlegadas l;
        l.SetListing(kListadoLlegadasAgencia);
        l.DesdeFecha = Day(1, 1, 2027);
        l.HastaFecha = Day(31, 1, 2027);
        l.Orden = c.orden;
        std::vector<std::string> expected = {"Ag|Agencia|Redodids|Entrada|Total|Entrada|Total"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        expected.push_back("||3|4|7|7|11");
        EXPECT_EQ(ListingCsvJoined(Cp1252ToUtf8(RunToFile(l))), expected);
    }
}

// The group titles over their columns in header line 4, directly above the column titles.
TEST_F(StatAgTest, ArrivalsByAgencyPrintTheGroupTitlesOverTheirColumns)
{
    StatProduReserva(20, Day(10, 1, 2027), Day(11, 1, 2027), 4, {{3, 2, 5000, 0, 0}});
    TStatAgLlegadas l;
    l.SetListing(kListadoLlegadasAgencia);
    l.DesdeFecha = Day(1, 1, 2027);
    l.HastaFecha = Day(31, 1, 2027);
    const auto pages = StatAgPages(l);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<std::string>& page = pages[0];
    size_t titulos = 0;
    while (titulos < page.size() && page[titulos].find("Redodids") == std::string::npos) ++titulos;
    ASSERT_GT(titulos, 0u);
    ASSERT_LT(titulos, page.size());
    const std::string& grupos = page[titulos - 1];
    const std::string& columnas = page[titulos];
    // Ag (4), Agencia (25), Redodids (8): the room columns start at 41, the person columns at 57.
    EXPECT_EQ(grupos.find("HABITACIONES"), columnas.find("Entrada") + 2);
    EXPECT_EQ(grupos.find("PERSONAS"), columnas.rfind("Entrada") + 4);
    EXPECT_FALSE(StatAgWords(page, "Estadística de llegadas - estancias por agencia desde 01-01-27 hasta 31-01-27").empty());
}

// The bars: listing 34 by days, 72 by agencies, 40 by days and extra concepts; "Cancelar" from the
// bar stops each listing, which is then not completed.
TEST_F(StatAgTest, TheBarsAdvanceByTheirWalksAndCancelStopsTheListing)
{
    StatProduReserva(10, Day(10, 1, 2027), Day(12, 1, 2027), 1, {kHab});
    StatProduReserva(20, Day(11, 1, 2027), Day(13, 1, 2027), 1, {kHab});
    AddCuentaExtra(7, "Minibar", 1);
    auto ag = [] {
        auto l = std::make_unique<TStatAgList>();
        l->DesdeFecha = Day(1, 1, 2027);
        l->HastaFecha = Day(31, 1, 2027);
        return std::unique_ptr<TListThread>(std::move(l));
    };
    auto llegadas = [] {
        auto l = std::make_unique<TStatAgLlegadas>();
        l->SetListing(kListadoLlegadasAgencia);
        l->DesdeFecha = Day(1, 1, 2027);
        l->HastaFecha = Day(31, 1, 2027);
        return std::unique_ptr<TListThread>(std::move(l));
    };
    auto ventas = [] {
        auto l = std::make_unique<TStatVentaList>();
        l->DesdeFecha = Day(1, 1, 2027);
        l->HastaFecha = Day(31, 1, 2027);
        return std::unique_ptr<TListThread>(std::move(l));
    };
    struct Case {
        const char* what;
        std::function<std::unique_ptr<TListThread>()> make;
        std::string max;
    };
    const Case cases[] = {{"34", ag, "max 31"}, {"72", llegadas, "max 3"}, {"40", ventas, "max 32"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool cancelar : {false, true}) {
            const std::unique_ptr<TListThread> l = c.make();
            ListingBar bar;
            bar.Listing = l.get();
            if (cancelar) bar.CancelAt = 0;
            l->SetProgressBar(&bar);
            RunPrinted(*l);
            ASSERT_FALSE(bar.Steps.empty());
            EXPECT_EQ(bar.Steps[0], c.max);
            EXPECT_EQ(l->Completed(), !cancelar);
            if (!cancelar) { EXPECT_EQ(bar.Positions.back(), std::stoi(c.max.substr(4))); }
        }
    }
}
