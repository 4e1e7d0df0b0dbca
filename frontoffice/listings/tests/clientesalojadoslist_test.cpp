// Listing 93: the registered guests of the bookings in house on the business date.
#include "frontoffice/listings/clientesalojadoslist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/tests/liststarttest.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/settings/codepage.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Business date 14-12-2026.
class ClientesAlojadosTest : public ListingTest {
protected:
    // A stored client and its guest link of the booking in a room.
    static void AddAlojado(int32_t cliente, std::string_view apellido, int32_t loc, int32_t habitacion, uint16_t desde,
                           uint16_t hasta)
    {
        ASSERT_NE(Add(Client(cliente, apellido, "Ana")), 0);
        TDbIndex& ix = DbCatalog().Index("ELREFE");
        ix.Clear();
        EL_RECORD& el = ix.Rec<EL_RECORD>();
        el.Estado = ' ';
        el.Cliente = cliente;
        el.Localizador = loc;
        el.Desde = desde;
        el.Hasta = hasta;
        el.Habitacion = habitacion;
        ASSERT_TRUE(ix.Add());
    }
    int32_t SaveStay(uint16_t llegada, uint16_t salida, std::string_view nombre)
    {
        return SaveBookingDays(Booking(0, llegada, salida, nombre), 2, {});
    }
    // The names of the file's lines in the order.
    std::vector<std::string> Nombres(int32_t orden)
    {
        TClientesAlojadosList l;
        l.Orden = orden;
        std::vector<std::string> out;
        for (const std::vector<std::string>& f : ListingCsvLines(Cp1252ToUtf8(RunToFile(l)))) out.push_back(f.at(1));
        return out;
    }
};

}  // namespace

// Three guests in two rooms and a guest leaving today are listed; a booking in house without
// guests and tomorrow's arrival give none. By room the names of one room are in order.
TEST_F(ClientesAlojadosTest, TheGuestsInHouseAreListedByRoomOrByName)
{
    const int32_t grupo = SaveStay(Day(13, 12, 2026), Day(16, 12, 2026), "Grupo");
    AddAlojado(1, "Zamora", grupo, 102, Day(13, 12, 2026), Day(16, 12, 2026));
    AddAlojado(2, "Barrios", grupo, 102, Day(13, 12, 2026), Day(15, 12, 2026));
    AddAlojado(3, "Mora", grupo, 101, Day(14, 12, 2026), Day(16, 12, 2026));
    const int32_t sale = SaveStay(Day(12, 12, 2026), Day(14, 12, 2026), "Sale");
    AddAlojado(4, "Arias", sale, 105, Day(12, 12, 2026), Day(14, 12, 2026));
    (void)SaveStay(Day(14, 12, 2026), Day(15, 12, 2026), "Sin huespedes");
    const int32_t manana = SaveStay(Day(15, 12, 2026), Day(17, 12, 2026), "Manana");
    AddAlojado(5, "Blanco", manana, 103, Day(15, 12, 2026), Day(17, 12, 2026));

    EXPECT_THAT(Nombres(0), ElementsAre("Mora, Ana", "Barrios, Ana", "Zamora, Ana", "Arias, Ana"));
    EXPECT_THAT(Nombres(1), ElementsAre("Arias, Ana", "Barrios, Ana", "Mora, Ana", "Zamora, Ana"));
    TClientesAlojadosList l;
    const std::vector<std::string> lines = RunPrinted(l);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_THAT(lines[2], HasSubstr("Clientes alojados en el hotel al 14-12-26"));
    EXPECT_THAT(lines[6], HasSubstr(" 101 Mora, Ana                      14-12-2026 16-12-2026"));
}

// A booking with two day records of the date lists its guests once.
TEST_F(ClientesAlojadosTest, ABookingWithTwoRecordsOfTheDayListsItsGuestsOnce)
{
    const int32_t loc = SaveStay(Day(13, 12, 2026), Day(16, 12, 2026), "Doble");
    AddAlojado(1, "Zamora", loc, 102, Day(13, 12, 2026), Day(16, 12, 2026));
    TDbIndex& ix = DbCatalog().Index("EDFETI");
    ix.Clear();
    ED_RECORD& d = ix.Rec<ED_RECORD>();
    d.Estado = ' ';
    d.Localizador = loc;
    d.Fecha = Day(14, 12, 2026);
    d.TipoDia = 3;
    d.Habitacion = 102;
    ASSERT_TRUE(ix.Add());
    int records = 0;
    ix.Clear();
    ix.Rec<ED_RECORD>().Fecha = Day(14, 12, 2026);
    for (bool ok = ix.Search(); ok && ix.Rec<ED_RECORD>().Fecha == Day(14, 12, 2026); ok = ix.Next()) ++records;
    ASSERT_EQ(records, 2);
    EXPECT_THAT(Nombres(0), ElementsAre("Zamora, Ana"));
}

// Nobody registered: nothing at all, not even the title.
TEST_F(ClientesAlojadosTest, NobodyRegisteredPrintsNothing)
{
    (void)SaveStay(Day(13, 12, 2026), Day(16, 12, 2026), "Sin huespedes");
    TClientesAlojadosList l;
    EXPECT_THAT(RunPrinted(l), IsEmpty());
    EXPECT_EQ(pages_, 0);
}

// "Orden" as chosen (nothing chosen: -1, by room).
TEST(StartDiarios, TheClientsStayingListingTakesItsOrder)
{
    RegisterListStarts();
    for (int32_t orden : {0, 1, -1}) {
        auto l = StartedAs<TClientesAlojadosList>(StartValuesOf(kListadoClientesAlojados, {{99, orden}}));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Orden, orden);
    }
}
