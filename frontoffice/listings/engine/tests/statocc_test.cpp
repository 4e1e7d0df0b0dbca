// The occupancy statistics: whole months, rooms and their share, persons, meals, linen by the
// booking's intervals, the optional columns, the no-shows, the daily pages with the page per room
// type, the monthly lines and the period's, and a hotel without rooms.
#include "frontoffice/listings/engine/statocc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/countedmem.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/engine/tests/stattest.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/settings/codepage.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class TStatOccListTest : public ListingTest {
protected:
    // Room types "Doble" (30 rooms) and "Individual" (10): 40 rooms.
    void SetUp() override
    {
        ListingTest::SetUp();
        TipoOcc(1, "Doble", 30);
        TipoOcc(2, "Individual", 10);
    }
    void TipoOcc(int32_t numero, const char* nombre, int16_t unidades)
    {
        HT_RECORD ht{};
        ht.Numero = numero;
        ASSERT_TRUE(ht.Descripcion.SetText(nombre));
        ht.Unidades = unidades;
        StoreTableRecord("HATIPO", ht);
    }
    // The general data with these options and default intervals.
    void GeneralesOcc(std::initializer_list<int> opciones, int16_t sabanas = 0, int16_t toallas = 0)
    {
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = kAgenciaPropia;
        gd.IntervaloSabanas = sabanas;
        gd.IntervaloToallas = toallas;
        for (int n : opciones) SetOpcion(gd, n, true);
        StoreTableRecord("GENDAT", gd);
    }
    // A header and a record with the given slots {code, quantity}.
    static void DiaOcc(int32_t localizador, uint16_t fecha, uint8_t tipo, int16_t personas,
                       std::initializer_list<std::pair<uint8_t, int16_t>> slots)
    {
        ED_RECORD ed = StatDia(localizador, fecha, tipo, personas);
        ed.Conceptos[0] = {};
        int i = 0;
        for (const auto& [codigo, cantidad] : slots) {
            ed.Conceptos[i].Codigo = codigo;
            ed.Conceptos[i++].Cantidad = cantidad;
        }
        StatAddDia(ed);
    }
    static void CabeceraOcc(int32_t localizador, uint16_t llegada, uint16_t salida, int16_t sabanas = 0, int16_t toallas = 0,
                            bool noShow = false)
    {
        EG_RECORD eg = Booking(localizador, llegada, salida);
        eg.IntervaloSabanas = sabanas;
        eg.IntervaloToallas = toallas;
        SetNoShow(eg, noShow);
        EXPECT_NE(Add(eg), 0);
    }
    std::string RunOcc(uint16_t desde, uint16_t hasta, int32_t tipo)
    {
        TStatOccList l;
        l.DesdeFecha = desde;
        l.HastaFecha = hasta;
        l.Tipo = tipo;
        l.SetListing(kListadoOcupacionServicios);
        return Cp1252ToUtf8(RunToFile(l));
    }
    // The file's lines joined by "|", by their first field (a date, a month or "").
    static std::map<std::string, std::string> PorFecha(const std::string& file)
    {
        std::map<std::string, std::string> out;
        for (const std::string& l : ListingCsvJoined(file)) out[l.substr(0, l.find('|'))] = l;
        return out;
    }
};

uint16_t OccAbril(int dia) { return Day(dia, 4, 2027); }

}  // namespace

TEST_F(TStatOccListTest, DaysCountRoomsPersonsMealsAndLinenByTheBookingsIntervals)
{
    GeneralesOcc({19}, 0, 1);  // linen changes; towels every day by default
    // Two persons from the 1st to the 4th, sheets every second day, towels by default.
    CabeceraOcc(1, OccAbril(1), OccAbril(4), 2, 0);
    DiaOcc(1, OccAbril(1), 1, 2, {{1, 1}});
    DiaOcc(1, OccAbril(2), 2, 2, {{1, 1}, {51, 2}});
    DiaOcc(1, OccAbril(3), 2, 2, {{1, 1}, {51, 2}});
    DiaOcc(1, OccAbril(4), 3, 2, {{51, 2}});
    // Three rooms of three persons on the 10th with half and full board, leaving on the 11th after
    // lunch, dinner, and meals of passing guests; a damaged header's negative intervals count as 0.
    CabeceraOcc(2, OccAbril(10), OccAbril(11), -3, -3);
    DiaOcc(2, OccAbril(10), 1, 3, {{2, 3}, {54, 5}, {55, 5}});
    DiaOcc(2, OccAbril(11), 3, 3, {{52, 3}, {53, 1}, {62, 4}, {61, 7}, {64, 9}});

    const std::vector<std::string> lineas = ListingCsvJoined(RunOcc(OccAbril(17), OccAbril(20), 0));
    ASSERT_FALSE(lineas.empty());
    EXPECT_EQ(lineas[0], "||Ocupación|Hab|Pers|Desayuno|Almuerzo|Cena|Alm. paso|Sabanas|Toallas");
    const auto filas = PorFecha(RunOcc(OccAbril(17), OccAbril(20), 0));
    EXPECT_EQ(filas.at("01-04-27"), "01-04-27||3%|1|2|0|0|0|0|0|0");
    EXPECT_EQ(filas.at("02-04-27"), "02-04-27||3%|1|2|2|0|0|0|0|2");
    EXPECT_EQ(filas.at("03-04-27"), "03-04-27||3%|1|2|2|0|0|0|2|2");
    EXPECT_EQ(filas.at("04-04-27"), "04-04-27||0%|0|0|2|0|0|0|2|2");
    EXPECT_EQ(filas.at("10-04-27"), "10-04-27||8%|3|3|0|0|0|0|0|0");
    EXPECT_EQ(filas.at("11-04-27"), "11-04-27||0%|0|0|0|3|1|4|3|3");
    EXPECT_EQ(filas.at("30-04-27"), "30-04-27||0%|0|0|0|0|0|0|0|0");
    EXPECT_EQ(filas.count("01-05-27"), 0u);
    // The month: 6 of 1,200 room nights is half a per cent, rounded up.
    EXPECT_THAT(lineas, testing::Contains("|TOTAL|1%|6|9|6|3|1|4|7|9"));
    EXPECT_THAT(lineas, testing::Contains("|MEDIA|1%|0|0|0|0|0|0|0|0"));
}

TEST_F(TStatOccListTest, PassingGuestColumnsFollowTheirOptionsAndAHotelWithoutRoomsIsAtNoPerCent)
{
    CabeceraOcc(1, OccAbril(2), OccAbril(2));
    DiaOcc(1, OccAbril(2), 4, 2, {{1, 1}, {61, 7}, {62, 4}, {64, 9}});
    GeneralesOcc({58, 59});
    const std::string file = RunOcc(OccAbril(1), OccAbril(1), 0);
    EXPECT_EQ(ListingCsvJoined(file).at(0), "||Ocupación|Hab|Pers|Desayuno|Almuerzo|Cena|Des. paso|Alm. paso|Cen. paso");
    const auto filas = PorFecha(file);
    EXPECT_EQ(filas.at("02-04-27"), "02-04-27||3%|1|0|0|0|0|7|4|9");
    TipoOcc(1, "Doble", 0);
    TipoOcc(2, "Individual", 0);
    EXPECT_EQ(PorFecha(RunOcc(OccAbril(1), OccAbril(1), 0)).at("02-04-27"), "02-04-27||0%|1|0|0|0|0|7|4|9");
}

TEST_F(TStatOccListTest, WithNoShowOnANoShowIsLeftOutOnEveryDayAlsoFromTheMiddleOfItsStay)
{
    // A no-show from 30 March to 3 April, another from 5 to 7 April.
    CabeceraOcc(1, Day(30, 3, 2027), OccAbril(3), 0, 0, true);
    for (uint16_t d = Day(30, 3, 2027); d <= OccAbril(3); ++d)
        DiaOcc(1, d, d == Day(30, 3, 2027) ? 1 : d == OccAbril(3) ? 3 : 2, 1, {{1, 1}, {51, 1}});
    CabeceraOcc(2, OccAbril(5), OccAbril(7), 0, 0, true);
    for (uint16_t d = OccAbril(5); d <= OccAbril(7); ++d)
        DiaOcc(2, d, d == OccAbril(5) ? 1 : d == OccAbril(7) ? 3 : 2, 1, {{1, 1}});
    for (const bool noShow : {false, true}) {
        GeneralesOcc(noShow ? std::initializer_list<int>{69} : std::initializer_list<int>{});
        const auto filas = PorFecha(RunOcc(OccAbril(1), OccAbril(1), 0));
        const std::string hab = noShow ? "0" : "1";
        const auto campo = [&](const char* dia, size_t n) {
            const std::string& l = filas.at(dia);
            size_t at = 0;
            for (size_t i = 0; i < n; ++i) at = l.find('|', at) + 1;
            return l.substr(at, l.find('|', at) - at);
        };
        for (const char* dia : {"01-04-27", "02-04-27", "05-04-27", "06-04-27"}) EXPECT_EQ(campo(dia, 3), hab) << dia << noShow;
        EXPECT_EQ(campo("03-04-27", 5), hab) << noShow;  // the departure's breakfast
    }
}

TEST_F(TStatOccListTest, TheDailyLayoutPagesEachMonthWithItsPagePerRoomTypeAndTheMonthlyOneSumsThePeriod)
{
    CabeceraOcc(1, Day(5, 3, 2027), Day(5, 3, 2027));
    DiaOcc(1, Day(5, 3, 2027), 4, 1, {{1, 2}, {2, 1}, {51, 100}});
    CabeceraOcc(2, Day(20, 5, 2027), Day(20, 5, 2027));
    DiaOcc(2, Day(20, 5, 2027), 4, 4, {{2, 3}});
    CabeceraOcc(3, Day(28, 2, 2027), Day(28, 2, 2027));
    DiaOcc(3, Day(28, 2, 2027), 4, 1, {{51, 50}});  // outside the months listed
    CabeceraOcc(4, Day(1, 6, 2027), Day(1, 6, 2027));
    DiaOcc(4, Day(1, 6, 2027), 4, 1, {{51, 50}});

    // Monthly from the 17th of March to the 2nd of May: March to May whole.
    const std::vector<std::string> meses = ListingCsvJoined(RunOcc(Day(17, 3, 2027), Day(2, 5, 2027), 1));
    EXPECT_THAT(meses, ElementsAre("||Ocupación|Hab|Pers|Desayuno|Almuerzo|Cena|Alm. paso", "Marzo 2027|TOTAL|0%|3|0|100|0|0|0",
                                   "|MEDIA|0%|0|0|3|0|0|0", "Abril 2027|TOTAL|0%|0|0|0|0|0|0", "|MEDIA|0%|0|0|0|0|0|0",
                                   "Mayo 2027|TOTAL|0%|3|0|0|0|0|0", "|MEDIA|0%|0|0|0|0|0|0", "|TOTAL|0%|6|0|100|0|0|0",
                                   "|MEDIA|0%|0|0|1|0|0|0"));

    // Daily, printed: a page for March, its page per room type, the same for April.
    TStatOccList l;
    l.DesdeFecha = Day(1, 3, 2027);
    l.HastaFecha = Day(30, 4, 2027);
    TPageRecorder recorder(80);
    l.PrintList().SetOutputMaker(recorder.Maker());
    l.Run();
    const auto paginas = recorder.Pages();
    ASSERT_EQ(paginas.size(), 4u);
    std::vector<std::string> marzo = paginas[0], tipos = paginas[1];
    std::string textoMarzo, textoTipos;
    for (const auto& s : marzo) textoMarzo += s + "\n";
    for (const auto& s : tipos) textoTipos += s + "\n";
    EXPECT_THAT(textoMarzo, HasSubstr("ESTADISTICA DE OCUPACION Y SERVICIOS Marzo 2027"));
    EXPECT_THAT(textoMarzo, HasSubstr("MEDIA"));
    EXPECT_THAT(textoTipos, HasSubstr("ESTADISTICA DE OCUPACION POR TIPO DE HABITACION Marzo 2027"));
    EXPECT_THAT(textoTipos, HasSubstr("Doble"));
    EXPECT_THAT(textoTipos, HasSubstr("Individual"));
    std::string cinco, suma;
    for (const auto& s : tipos) {
        if (s.find("05-03-2027") != std::string::npos) cinco = s;
    }
    suma = tipos.back();
    EXPECT_THAT(cinco, testing::MatchesRegex(".*05-03-2027 +2 +1 +3"));
    EXPECT_THAT(suma, testing::MatchesRegex(" *2 +1 +3"));
    std::string abril;
    for (const auto& s : paginas[2]) abril += s + "\n";
    EXPECT_THAT(abril, HasSubstr("ESTADISTICA DE OCUPACION Y SERVICIOS Abril 2027"));
}

TEST_F(TStatOccListTest, TheBarMovesByDaysAndCancelStopsTheWalkWithTheDayCopiesFreed)
{
    CabeceraOcc(1, OccAbril(1), OccAbril(4));
    DiaOcc(1, OccAbril(1), 1, 2, {{1, 1}});
    const int64_t antes = CountedMemBytes();
    ListingBar bar;
    {
        TStatOccList l;
        l.DesdeFecha = OccAbril(10);
        l.HastaFecha = Day(10, 5, 2027);
        bar.Listing = &l;
        bar.CancelAt = 20;
        l.SetProgressBar(&bar);
        RunPrinted(l);
        EXPECT_FALSE(l.Completed());
        bar.Listing = nullptr;
    }
    EXPECT_THAT(bar.Steps, testing::Contains("max 61"));  // April and May
    EXPECT_EQ(CountedMemBytes(), antes);
    EXPECT_LT(bar.Positions.back(), 61);
}
