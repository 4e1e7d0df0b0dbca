// TComedorList: the rack laid out column-wise in one to three blocks of 53 rows a page, each room
// with the breakfast, lunch and dinner of its booking's day.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontoffice/listings/engine/comedorlist.h"
#include "frontoffice/listings/engine/tests/listingtest.h"

class ComedorListTest : public ListingTest {
protected:
    const uint16_t hoy_ = Day(14, 12, 2026);

    void SetUp() override
    {
        ListingTest::SetUp();
        if (IsSkipped()) return;
        AddTipoHabitacion(1, 2, "Doble");
    }
    // Rooms 1001, 1002, … in the rack.
    void Habitaciones(int n)
    {
        for (int i = 1; i <= n; ++i) AddHabitacion(1000 + i, 1);
    }
    std::unique_ptr<TComedorList> Listado(int32_t columnas)
    {
        auto l = std::make_unique<TComedorList>();
        l->Fecha = hoy_;
        l->Columnas = columnas;
        return l;
    }
    // The rooms of each CSV row, block by block ("" for an empty block).
    std::vector<std::vector<std::string>> Filas(int32_t columnas)
    {
        std::vector<std::vector<std::string>> filas;
        const auto lines = ListingCsvLines(RunToFile(*Listado(columnas)));
        for (size_t i = 1; i < lines.size(); ++i) {
            std::vector<std::string> habs;
            for (size_t c = 0; c < lines[i].size(); c += 5) habs.push_back(lines[i][c]);
            filas.push_back(habs);
        }
        return filas;
    }
};

// 3 blocks of 120 rooms: one page of 53 rows with positions 1-53, 54-106 and 107-120; a block
// count outside 1..3 gives 2 (a second page from position 107).
TEST_F(ComedorListTest, RoomsRunDownEachBlockOfFiftyThreeRowsThenOnToTheNextPage)
{
    Habitaciones(120);
    const auto tres = Filas(3);
    ASSERT_EQ(tres.size(), 53u);
    EXPECT_EQ(tres[0], (std::vector<std::string>{"1001", "1054", "1107"}));
    EXPECT_EQ(tres[13], (std::vector<std::string>{"1014", "1067", "1120"}));
    EXPECT_EQ(tres[14], (std::vector<std::string>{"1015", "1068", ""}));
    EXPECT_EQ(tres[52], (std::vector<std::string>{"1053", "1106", ""}));
    RunPrinted(*Listado(3), 200);
    EXPECT_EQ(pages_, 1);
    for (int32_t fuera : {0, 4, -1}) {
        const auto dos = Filas(fuera);
        ASSERT_EQ(dos.size(), 53u + 14u) << fuera;
        EXPECT_EQ(dos[0], (std::vector<std::string>{"1001", "1054"})) << fuera;
        EXPECT_EQ(dos[52], (std::vector<std::string>{"1053", "1106"})) << fuera;
        EXPECT_EQ(dos[53], (std::vector<std::string>{"1107", ""})) << fuera;
    }
}

TEST_F(ComedorListTest, OneBlockOfSixtyRoomsTakesTwoPages)
{
    Habitaciones(60);
    TPageRecorder recorder(200);
    auto l = Listado(1);
    l->PrintList().SetOutputMaker(recorder.Maker());
    l->Run();
    const auto pages = recorder.Pages();
    ASSERT_EQ(pages.size(), 2u);
    const auto habitaciones = [](const std::vector<std::string>& page) {
        std::vector<std::string> habs;
        for (const std::string& line : page) {
            const size_t at = line.find_first_not_of(' ');
            if (at != std::string::npos && line.compare(at, 2, "10") == 0) habs.push_back(line.substr(at, 4));
        }
        return habs;
    };
    const auto primera = habitaciones(pages[0]), segunda = habitaciones(pages[1]);
    ASSERT_EQ(primera.size(), 53u);
    EXPECT_EQ(primera.front(), "1001");
    EXPECT_EQ(primera.back(), "1053");
    EXPECT_EQ(segunda, (std::vector<std::string>{"1054", "1055", "1056", "1057", "1058", "1059", "1060"}));
    EXPECT_THAT(pages[0], ::testing::Contains(::testing::HasSubstr("L I S T A D O   R E S T A U R A N T E   1 4 - 1 2 - 2 6")));
}

// "Serv": D, A and C in their places from the day record of tonight's booking, else last night's;
// pass-through meals do not show; a room without a booking has an empty cell.
TEST_F(ComedorListTest, TheMealsOfTheDayShowAsLettersInTheirPlaces)
{
    Habitaciones(3);
    EG_RECORD h = Booking(0, hoy_, hoy_ + 1u, "Ana");
    ED_RECORD d{};
    d.Fecha = hoy_;
    d.Personas = 2;
    d.Conceptos[0] = {1, 1, 0, 0, 0};
    d.Conceptos[1] = {51, 2, 0, 0, 0};
    d.Conceptos[2] = {53, 2, 0, 0, 0};
    d.Conceptos[3] = {61, 1, 0, 0, 0};
    ED_RECORD s = d;
    s.Fecha = hoy_ + 1u;
    const int32_t ana = SaveBooking(h, {d, s});
    EG_RECORD h2 = Booking(0, hoy_ - 1u, hoy_, "Luis");
    ED_RECORD a{}, b{};
    a.Fecha = hoy_ - 1u;
    a.Personas = b.Personas = 1;
    a.Conceptos[0] = {1, 1, 0, 0, 0};
    b.Fecha = hoy_;
    b.Conceptos[0] = {62, 1, 0, 0, 0};
    b.Conceptos[1] = {64, 1, 0, 0, 0};
    const int32_t luis = SaveBooking(h2, {a, b});
    HR_RECORD hr{};
    hr.HR_NUMERO = 1001;
    hr.HR_TIPO = 1;
    hr.HR_LOCALIZADOR = ana;
    hr.HR_SALIDA = hoy_ + 1u;
    hr.HR_PERSONAS = 2;
    (void)hr.HR_NOMBRE.SetText("Ana");
    SetRackEntry(hr);
    hr.HR_NUMERO = 1002;
    hr.HR_LOCALIZADOR = 0;
    hr.HR_LOCSALIDA = luis;
    hr.HR_SALIDA = hoy_;
    hr.HR_PERSONAS = 1;
    (void)hr.HR_NOMBRE.SetText("Luis");
    SetRackEntry(hr);
    EXPECT_THAT(ListingCsvJoined(RunToFile(*Listado(1))),
                ::testing::ElementsAre("Hab|Salida|Pers|Serv|Nombre", "1001|15-12-2026|2|D C|Ana", "1002|14-12-2026|1||Luis",
                                       "1003||0||"));
}
