// Listings 64 and 65: the hall bookings of a date and the charge numbers in use.
#include "frontoffice/listings/salonlists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/client/records/salrack.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/tests/liststarttest.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/settings/codepage.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Halls 1 "Real", 2 "Azul", 3 "Terraza" and 4 to 25 "Sala n"; agency 10 "Viajes Sol"; booking 500
// "Congreso" of agency 10, 501 "Sin agencia" of agency 77 (no record).
class SalonListsTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        for (int32_t n = 1; n <= 25; ++n) {
            SA_RECORD sa{};
            sa.Numero = n;
            (void)sa.Nombre.SetText(n == 1 ? "Real" : n == 2 ? "Azul" : n == 3 ? "Terraza" : "Sala " + std::to_string(n));
            StoreTableRecord("SALONES", sa);
        }
        AddAgencia(10, "Viajes Sol");
        AddCabecera(500, "Congreso", 10);
        AddCabecera(501, "Sin agencia", 77);
    }
    static void AddCabecera(int32_t loc, std::string_view nombre, int16_t agencia)
    {
        EG_RECORD h = Booking(loc, Day(15, 12, 2026), Day(16, 12, 2026), nombre);
        h.Agencia = agencia;
        ASSERT_NE(Add(h), 0);
    }
    // A hall booking of the date: each pair a hall and its session bits.
    static void AddSalones(int32_t loc, uint16_t fecha, int32_t personas,
                           const std::vector<std::pair<int32_t, uint16_t>>& salones)
    {
        TDbIndex& ix = DbCatalog().Index("SRFECHA");
        ix.Clear();
        SR_RECORD& sr = ix.Rec<SR_RECORD>();
        sr.Estado = ' ';
        sr.Localizador = loc;
        sr.Fecha = fecha;
        sr.Personas = personas;
        for (size_t i = 0; i < salones.size(); ++i) {
            sr.Salones[i].Salon = salones[i].first;
            sr.Salones[i].Sesiones = salones[i].second;
        }
        ASSERT_TRUE(ix.Add());
    }
    // The file's lines, its title first.
    std::vector<std::string> Lineas(uint16_t fecha)
    {
        TSalonRedodidList l;
        l.Fecha = fecha;
        return ListingCsvJoined(Cp1252ToUtf8(RunToFile(l)));
    }
};

}  // namespace

// A line per session in the order morning, afternoon, night, the booking's data on its first line
// only; an entry without sessions an empty period; slots after a free one unread; a header or its
// agency gone leaves columns 2 to 4 empty; a booking without halls and another date print nothing.
TEST_F(SalonListsTest, EachHallPrintsALinePerSession)
{
    AddSalones(500, Day(15, 12, 2026), 120, {{1, 1}, {2, 5}, {3, 0}, {0, 0}, {1, 7}});
    AddSalones(501, Day(15, 12, 2026), 65540, {{2, 2}});
    AddSalones(502, Day(15, 12, 2026), 10, {{0, 0}, {1, 1}});
    AddSalones(503, Day(16, 12, 2026), 10, {{1, 1}});
    EXPECT_THAT(Lineas(Day(15, 12, 2026)),
                ElementsAre("Localizador|Ag|Agencia|Nombre|Pers|Salon|Periodo", "500|10|Viajes Sol|Congreso|120|Real|Mañana",
                            "|||||Azul|Mañana", "|||||Azul|Noche", "|||||Terraza|", "501||||4|Azul|Tarde"));
}

// Three halls stay on the page of their first line; 25 halls give 25 lines.
TEST_F(SalonListsTest, ABookingStaysOnOnePageAndTakesAllItsHalls)
{
    AddSalones(500, Day(15, 12, 2026), 120, {{1, 1}, {2, 2}, {3, 4}});
    TSalonRedodidList l;
    l.Fecha = Day(15, 12, 2026);
    const std::vector<std::string> lines = RunPrinted(l, 7);
    EXPECT_EQ(pages_, 1);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[2], "Redodids de salones al 15-12-26");
    std::vector<std::pair<int32_t, uint16_t>> todos;
    for (int32_t n = 1; n <= 25; ++n) todos.emplace_back(n, 1);
    AddSalones(501, Day(16, 12, 2026), 30, todos);
    EXPECT_EQ(Lineas(Day(16, 12, 2026)).size(), 26u);  // the title and 25 halls
}

// The charge numbers in their order; an empty table prints nothing.
TEST_F(SalonListsTest, TheChargeNumbersInUse)
{
    TExtSalonList vacio;
    EXPECT_THAT(RunPrinted(vacio), IsEmpty());
    for (const auto& [ext, loc, nombre] : {std::tuple{7002, 501, "Boda Ruiz"}, std::tuple{7001, 500, "Congreso"}}) {
        SK_RECORD sk{};
        sk.Extension = ext;
        sk.Localizador = loc;
        ASSERT_TRUE(sk.Nombre.SetText(nombre));
        StoreTableRecord("SALRACK", sk);
    }
    TExtSalonList l;
    EXPECT_THAT(ListingCsvJoined(Cp1252ToUtf8(RunToFile(l))), ElementsAre("500|Congreso|7001", "501|Boda Ruiz|7002"));
}

TEST(StartDiarios, TheHallListingsTakeTheirDate)
{
    RegisterListStarts();
    auto l = StartedAs<TSalonRedodidList>(StartValuesOf(kListadoSalonRedodids, {{1, 17520}}));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Fecha, 17520);
    EXPECT_NE(StartedAs<TExtSalonList>(StartValuesOf(kListadoExtSalones, {})), nullptr);
}
