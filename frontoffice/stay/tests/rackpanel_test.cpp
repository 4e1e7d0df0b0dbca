/*
 * Checks which rooms the panel lists, in what order and from which one the page starts. SetFecha
 * picks the source: the live rack on the business date, the day's plan on another date. The
 * departures filter, the name order, the search and the paging then work on that list, and the
 * tiles show the part of it that starts at FirstIndex. The list is built when a day is loaded, so
 * records are added before SetFecha.
 */
#include "frontoffice/stay/rackpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frontoffice/foundation/windows/qcontrols.h"
#include "racktest.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class TRackPanelTest : public RackTest {};

TEST_F(TRackPanelTest, TheBusinessDateShowsTheLiveRackAndADepartureShowsTheLeavingBooking)
{
    AddRack({101, 4, "ESTANCIA", 0, 0, 11});
    AddRack({102, 2, "SALIDA", 0, 0, 0, 555});
    AddRack({103, 0, ""});
    Rack().SetFecha(today_);

    EXPECT_THAT(ShownRooms(), ElementsAre(101, 102, 103));
    // The room has locator 0 and a leaving booking 555, and the entry takes the latter.
    EXPECT_EQ(TileOf(102)->Entry().Localizador, 555);
    EXPECT_EQ(Field(102, 5), "SALIDA");
    EXPECT_FALSE(TileOf(101)->ReadOnlyTile());
    EXPECT_FALSE(Rack().Button("Mostrar entradas")->Visible());  // only before the business date
}

// A booking's room whose persons are stored as 0 (the date change's "the type's capacity")
// shows the type's capacity; a stored number shows as it is, a free room 0.
TEST_F(TRackPanelTest, StoredZeroPersonsOfAnOccupiedRoomShowTheTypesCapacity)
{
    TSyncTable& tipos = SyncCatalog().Table("HATIPO");
    // The capacity is stored before SetFecha. Room 101 has 0 persons and shows the 2 of its type,
    // room 102 keeps its own 3, and the free room 103 stays at 0.
    ASSERT_TRUE(tipos.Find(1));
    tipos.Rec<HT_RECORD>().Capacidad = 2;
    ASSERT_EQ(tipos.Update(), 0);
    AddRack({101, 4, "ESTANCIA", 0, 0, 11});
    AddRack({102, 4, "TRES", 0, 0, 12, 0, 3});
    AddRack({103, 0, ""});
    Rack().SetFecha(today_);
    EXPECT_EQ(Field(101, 4), "2");
    EXPECT_EQ(Field(102, 4), "3");
    EXPECT_EQ(Field(103, 4), "0");
}

TEST_F(TRackPanelTest, APastDayShowsDeparturesUntilArrivalsAreAskedAndAFutureDayShowsArrivals)
{
    const uint16_t ayer = today_ - 1, manana = today_ + 1;
    for (int16_t room : {101, 102}) AddRoom(room);
    AddPlanDay(ayer, {{101, "SALE AYER 1", "LLEGA AYER 1"}, {102, "SALE AYER 2", "LLEGA AYER 2"}});
    AddPlanDay(manana, {{101, "SALE MAN 1", "LLEGA MAN 1"}, {102, "SALE MAN 2", "LLEGA MAN 2"}});

    Rack().SetFecha(ayer);
    EXPECT_THAT(ShownNames(), ElementsAre("SALE AYER 1", "SALE AYER 2"));
    EXPECT_TRUE(TileOf(101)->ReadOnlyTile());
    // Button looks a button up by its present caption, which changes with each click here, so the
    // pointer is kept for the later steps.
    TQButton* modo = Rack().Button("Mostrar entradas");
    ASSERT_NE(modo, nullptr);
    ASSERT_TRUE(modo->Visible());
    testhelp::Click(*modo);
    EXPECT_EQ(Rack().Modo(), 'E');
    EXPECT_EQ(modo->Caption(), "Mostrar salidas");
    EXPECT_THAT(ShownNames(), ElementsAre("LLEGA AYER 1", "LLEGA AYER 2"));
    testhelp::Click(*modo);
    EXPECT_THAT(ShownNames(), ElementsAre("SALE AYER 1", "SALE AYER 2"));

    Rack().SetFecha(manana);  // mode 'S', but a future day has only arrivals
    EXPECT_EQ(Rack().Modo(), 'S');
    EXPECT_FALSE(modo->Visible());
    EXPECT_THAT(ShownNames(), ElementsAre("LLEGA MAN 1", "LLEGA MAN 2"));
}

TEST_F(TRackPanelTest, ADayWithoutPlanShowsTheRoomsEmptyAndWritesNothing)
{
    for (int16_t room : {101, 102, 201}) AddRoom(room);
    // Counted before the day is shown, to prove that looking at a day without a plan does not
    // create plan records for it.
    const int32_t before = DbCatalog().File("HABPLAN").UsedRecs();
    Rack().SetFecha(today_ + 3);
    EXPECT_THAT(ShownRooms(), ElementsAre(101, 102, 201));
    for (const RackItem* item : Panel().Shown()) {
        EXPECT_TRUE(item->Nombre.empty());
        EXPECT_EQ(item->Localizador, 0);
    }
    EXPECT_EQ(DbCatalog().File("HABPLAN").UsedRecs(), before);
}

TEST_F(TRackPanelTest, OnlyDeparturesListsExactlyTheEntriesInStateTwoInEitherOrder)
{
    AddRack({101, 2, "ZETA"});
    AddRack({102, 4, "ALFA"});
    AddRack({103, 2, "BETA"});
    AddRack({104, 3, "GAMMA"});
    AddRack({105, 2, ""});
    Rack().SetFecha(today_);
    TQButton* salidas = Rack().Button("Sólo salidas");
    ASSERT_NE(salidas, nullptr);
    testhelp::Click(*salidas);
    EXPECT_EQ(salidas->Caption(), "Todas");
    // Room 105 has no name but is in state 2, so it is listed in room order. The name order below
    // leaves it out, and two of the three departures remain.
    EXPECT_THAT(ShownRooms(), ElementsAre(101, 103, 105));
    testhelp::Click(*Rack().Button("Por nombre"));
    EXPECT_NE(Rack().Button("Por número"), nullptr);
    EXPECT_THAT(ShownRooms(), ElementsAre(103, 101));  // named departures, by name
    testhelp::Click(*salidas);
    EXPECT_EQ(salidas->Caption(), "Sólo salidas");
    // Switching the filter off keeps the name order.
    EXPECT_THAT(ShownNames(), ElementsAre("ALFA", "BETA", "GAMMA", "ZETA"));
}

TEST_F(TRackPanelTest, TheNameOrderComparesCodePage850BytesWithPrefixesFirstAndTiesByRoom)
{
    AddRack({101, 4, "GARCIAS"});
    AddRack({102, 4, "ÁLVAREZ"});  // 0xB5 in code page 850: after every plain letter
    AddRack({103, 4, "ZAMORA"});
    AddRack({104, 4, "GARCIA"});
    AddRack({105, 4, "GARCIA"});
    AddRack({106, 0, ""});  // no name: not in the name order
    Rack().SetFecha(today_);
    testhelp::Click(*Rack().Button("Por nombre"));
    // The two GARCIA come first, by room, then the longer GARCIAS, then ZAMORA and last ÁLVAREZ;
    // room 106 is missing.
    EXPECT_THAT(ShownRooms(), ElementsAre(104, 105, 101, 103, 102));
    EXPECT_EQ(TileOf(104), Panel().Tile(1));
}

TEST_F(TRackPanelTest, ASearchStartsThePageAtTheFirstNameNotBelowItAndOneBeyondEveryNameChangesNothing)
{
    const char* names[] = {"ALONSO", "BLANCO", "CANO", "DIAZ", "DIEZ", "ESTEBAN", "FERNANDEZ", "GIL"};
    int32_t room = 101;
    // The names are already in order, so the index of a name is its room number less 101.
    for (const char* name : names) AddRack({room++, 4, name});
    Rack().SetFecha(today_);
    testhelp::Click(*Rack().Button("Por nombre"));
    ASSERT_TRUE(Rack().Button("Buscar nombre")->Visible());
    ASSERT_TRUE(Rack().SearchEdit().Visible());

    struct Case {
        const char* text;
        int first;
    };
    // The search ignores case: "di" stops at DIAZ, index 3. "ZZZ" is beyond GIL, so the page stays
    // at 6 from the search before it; the cases therefore depend on their order. An empty text is
    // not above any name and goes back to 0.
    const Case cases[] = {{"di", 3}, {"DIEZ", 4}, {"f", 6}, {"ZZZ", 6}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Rack().SearchEdit().SetText(c.text);
        testhelp::PressKey(Rack().SearchEdit(), vk::Return);
        EXPECT_EQ(Panel().FirstIndex(), c.first);
        // room is 109 after the loop, so room - 8 is 101, and index 3 means room 104.
        EXPECT_EQ(TileOf(room - 8 + c.first) != nullptr, true);
    }
}

TEST_F(TRackPanelTest, PagingStopsAtTheLastAndTheFirstPage)
{
    for (int32_t room = 1; room <= 45; ++room) AddRack({room, 0, ""});
    Rack().SetFecha(today_);
    const int perPage = Panel().TilesPerPage();
    ASSERT_GT(perPage, 0);
    ASSERT_LT(perPage, 45);
    int expected = 0;
    // Five clicks go past the end on purpose, to show that the page stops there. They reach room
    // 45 as long as a page holds at least 8 tiles.
    for (int i = 0; i < 5; ++i) {
        testhelp::Click(*Rack().Button("Avanzar"));
        // A page is turned only if a room is left for the next one. With 20 tiles per page the
        // index goes 0, 20, 40 and stays at 40, since 60 is not below 45.
        if (expected + perPage < 45) expected += perPage;
        EXPECT_EQ(Panel().FirstIndex(), expected);
    }
    EXPECT_NE(TileOf(45), nullptr);
    EXPECT_EQ(TileOf(1), nullptr);
    testhelp::PressKey(Panel(), vk::F1 + 3);  // F4
    EXPECT_EQ(Panel().FirstIndex(), std::max(0, expected - perPage));
    for (int i = 0; i < 5; ++i) testhelp::Click(*Rack().Button("Retroceder"));
    EXPECT_EQ(Panel().FirstIndex(), 0);
    EXPECT_NE(TileOf(1), nullptr);
    testhelp::PressKey(Panel(), vk::F1 + 2);  // F3
    EXPECT_EQ(Panel().FirstIndex(), perPage);
}

TEST_F(TRackPanelTest, APanelOfTwoHundredPixelsOrLessShowsNoTiles)
{
    AddRack({101, 0, ""});
    Rack().SetFecha(today_);
    ASSERT_NE(TileOf(101), nullptr);
    // One side at a time is exactly 200, the largest size that still shows nothing, while the
    // other side has plenty of room.
    for (auto [width, height] : {std::pair{780, 200}, std::pair{200, 560}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Panel().SetBounds(0, 30, width, height);
        Panel().Resize();
        EXPECT_EQ(Panel().TilesPerPage(), 0);
        EXPECT_EQ(TileOf(101), nullptr);
        // The tile object still exists and is only hidden, so it can be used again when the panel
        // grows.
        EXPECT_FALSE(Panel().Tile(1)->Visible());
    }
    Panel().SetBounds(0, 30, 780, 500);
    Panel().Resize();
    EXPECT_NE(TileOf(101), nullptr);
}

TEST_F(TRackPanelTest, ARoomAddedAfterTheLoadWaitsForTheNextDayShown)
{
    AddRack({101, 0, ""});
    Rack().SetFecha(today_);
    AddRack({102, 3, "NUEVA"});
    // The notice has arrived by now, so room 102 is missing because the list is fixed at the load,
    // not because the news is late.
    Settle();
    EXPECT_THAT(ShownRooms(), ElementsAre(101));
    // The same date again must load the day anew and not return early, or the added room would
    // stay out.
    Rack().SetFecha(today_);
    EXPECT_THAT(ShownRooms(), ElementsAre(101, 102));
}

}  // namespace
