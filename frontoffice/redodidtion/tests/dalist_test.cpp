#include "frontoffice/redodidtion/dalist.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "frontoffice/redodidtion/tests/redodidtest.h"

namespace {

DaEntry Guest(int32_t cliente, uint16_t desde, int32_t recno)
{
    DaEntry e{};
    e.Enlace.Cliente = cliente;
    e.Enlace.Desde = desde;
    e.EnlaceRecNo = recno;
    return e;
}

}  // namespace

TEST(TDaListTest, KeepsGuestsInArrivalThenClientOrderAndReplacesByLinkRecord)
{
    TDaList list;
    list.Add(Guest(30, 200, 1));
    list.Add(Guest(10, 210, 2));
    list.Add(Guest(20, 200, 3));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(+list.Entry(0)->Enlace.Cliente, 20);
    EXPECT_EQ(+list.Entry(1)->Enlace.Cliente, 30);
    EXPECT_EQ(+list.Entry(2)->Enlace.Cliente, 10);

    // The link of client 10 now starts first: its entry moves, the list keeps three guests.
    EXPECT_TRUE(list.Replace(Guest(10, 150, 2)));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(+list.Entry(0)->Enlace.Cliente, 10);
    EXPECT_FALSE(list.Replace(Guest(99, 150, 9)));
    EXPECT_EQ(list.IndexOfEnlace(3), 1);
}

namespace {

class TDaListLoadTest : public RedodidTest {
protected:
    // A guest link of booking `loc` for client `cliente` in `room`, arriving on `desde`.
    static void Link(int32_t loc, int32_t cliente, int32_t room, uint16_t desde)
    {
        EL_RECORD el{};
        el.Estado = ' ';
        el.Cliente = cliente;
        el.Localizador = loc;
        el.Desde = desde;
        el.Hasta = static_cast<uint16_t>(desde + 3);
        el.Habitacion = room;
        AddThrough("ELREFE", el);
    }
    static std::vector<int32_t> Clients(const TDaList& list)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < list.Count(); ++i) out.push_back(+list.Entry(i)->Enlace.Cliente);
        return out;
    }
};

}  // namespace

TEST_F(TDaListLoadTest, LoadsEachLinkWithItsClientAndSortsByRoomThenArrival)
{
    const uint16_t d = Day(20, 12, 2026);
    ASSERT_NE(Add(Client(1, "Zamora", "Ana")), 0);
    ASSERT_NE(Add(Client(2, "Álvarez", "Luis")), 0);
    ASSERT_NE(Add(Client(3, "Abad", "Eva")), 0);
    Link(1001, 1, 1001, d);
    Link(1001, 2, 101, static_cast<uint16_t>(d + 2));
    Link(1001, 3, 101, d);
    Link(1001, 9, 102, d);  // a client that is not on file
    Link(1002, 2, 103, d);

    TDaList list;
    list.Load(999);  // no guest links: nothing
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Localizador, 999);

    list.Load(1001);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Localizador, 1001);
    list.Sort();
    // Room 101 before 1001 (numerically), its two guests by arrival.
    EXPECT_EQ(Clients(list), (std::vector<int32_t>{3, 2, 9, 1}));
    const DaEntry& ana = *list.Entry(3);
    EXPECT_EQ(ana.Cliente.Apellido1.Text(), "Zamora");
    EXPECT_NE(+ana.ClienteRecNo, 0);
    EXPECT_NE(+ana.EnlaceRecNo, 0);
    EXPECT_EQ(+ana.Marca, 0);
    // The unknown client's part is zero, whatever the cursor held after the last find.
    const DaEntry& unknown = *list.Entry(2);
    const CL_RECORD zero{};
    EXPECT_EQ(std::memcmp(&unknown.Cliente, &zero, sizeof zero), 0);
    EXPECT_EQ(+unknown.ClienteRecNo, 0);

    // A second booking loaded without clearing keeps the guests of both.
    list.Load(1002);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Localizador, 1002);
}

TEST_F(TDaListLoadTest, NameModeComparesTheDisplayNamesByteByByte)
{
    const uint16_t d = Day(20, 12, 2026);
    // Code page 850 puts 'á' (0xA0) before 'Ñ' (0xA5) before 'Á' (0xB5), all after 'Z'; their
    // UTF-8 forms would sort the other way round.
    ASSERT_NE(Add(Client(1, "Zamora", "Ana")), 0);
    ASSERT_NE(Add(Client(2, "Álvarez", "Luis")), 0);
    ASSERT_NE(Add(Client(3, "Abad", "Eva")), 0);
    ASSERT_NE(Add(Client(4, "Abad", "Ana")), 0);
    ASSERT_NE(Add(Client(5, "Ñúñez", "Pío")), 0);
    ASSERT_NE(Add(Client(6, "ábrego", "Ana")), 0);
    for (int32_t c : {1, 2, 3, 4, 5, 6}) Link(1001, c, 100 + c, d);

    TDaList list;
    list.Orden = TDaList::kPorNombre;
    list.Load(1001);
    list.Sort();
    EXPECT_EQ(Clients(list), (std::vector<int32_t>{4, 3, 1, 6, 5, 2}));
}
