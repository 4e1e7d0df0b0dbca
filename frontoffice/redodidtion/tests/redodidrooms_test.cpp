#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/redodidtion/tests/redodidtest.h"

namespace {

class TRedodidRoomsTest : public RedodidTest {
protected:
    HC_RECORD Occupancy(int16_t room, uint16_t enero)
    {
        for (const HC_RECORD& hc : Stored<HC_RECORD>("HCNUFE"))
            if (hc.Habitacion == room && hc.Anyo == enero) return hc;
        return HC_RECORD{};
    }
    // Who holds the room on each night from `from` to `to`: HABOCU's locator and HABPLAN's.
    std::vector<std::pair<int32_t, int32_t>> Holders(int16_t room, uint16_t from, uint16_t to)
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (uint32_t d = from; d <= to; ++d) {
            const uint16_t enero = FirstDayOfYear(static_cast<uint16_t>(d));
            int32_t plan = 0;
            for (const HP_RECORD& hp : Stored<HP_RECORD>("HPFECHA"))
                if (hp.Fecha == d)
                    for (const HpSlot& s : hp.Slots)
                        if (s.Habitacion == room) plan = s.Localizador;
            out.emplace_back(int32_t{Occupancy(room, enero).Localizador[d - enero]}, plan);
        }
        return out;
    }
    // Runs `work` as the second workstation, on a thread holding its connection.
    void AsSecond(const std::function<void()>& work)
    {
        std::thread t([&] {
            TWorkerConnection conn(SecondWorkstationPtr());
            work();
        });
        t.join();
    }
    // A booking saved at the second workstation from llegada to salida, given `room` for its stay.
    int32_t TakenElsewhere(int16_t room, uint16_t llegada, uint16_t salida)
    {
        int32_t loc = 0;
        AsSecond([&] {
            TRedodid b;
            NewBooking(b, llegada, salida);
            ASSERT_TRUE(b.Save());
            ASSERT_TRUE(b.HabAssign(room, kHabAsignar, 0));
            loc = b.GetLocalizador();
        });
        SyncCatalog().WaitForNotices();
        return loc;
    }
};

}  // namespace

TEST_F(TRedodidRoomsTest, CheckInAcrossNewYearWritesBothYearsTheRackAndTheDays)
{
    const uint16_t llegada = Day(30, 12, 2026), salida = Day(2, 1, 2027);
    SetBusinessDate(llegada);
    TRedodid r;
    NewBooking(r, llegada, salida);
    ASSERT_TRUE(r.Save());
    const int32_t loc = r.GetLocalizador();
    r.checkInRooms = {101};
    ASSERT_TRUE(r.CheckIn(0));

    const HC_RECORD y2026 = Occupancy(101, Day(1, 1, 2026));
    const HC_RECORD y2027 = Occupancy(101, Day(1, 1, 2027));
    EXPECT_EQ(+y2026.Localizador[Day(30, 12, 2026) - Day(1, 1, 2026)], loc);
    EXPECT_EQ(+y2026.Localizador[Day(31, 12, 2026) - Day(1, 1, 2026)], loc);
    EXPECT_EQ(+y2026.Localizador[Day(29, 12, 2026) - Day(1, 1, 2026)], 0);
    EXPECT_EQ(+y2027.Localizador[0], loc);  // the night of 1 January
    EXPECT_EQ(+y2027.Localizador[1], 0);    // the departure day is no night

    const HR_RECORD rack = Rack(101);
    EXPECT_EQ(+rack.HR_LOCALIZADOR, loc);
    EXPECT_EQ(+rack.HR_ESTADO, 3);  // arrival today
    EXPECT_EQ(+rack.HR_LLEGADA, llegada);
    EXPECT_EQ(+rack.HR_SALIDA, salida);
    EXPECT_EQ(+Rack(102).HR_LOCALIZADOR, 0);
    for (const ED_RECORD& d : StoredDays()) EXPECT_EQ(+d.Habitacion, 101) << d.Fecha;

    // The next day the stay goes on: assigning again shows the room as staying.
    SetBusinessDate(Day(31, 12, 2026));
    ASSERT_TRUE(r.HabAssign(101, kHabAsignar, 0));
    EXPECT_EQ(+Rack(101).HR_ESTADO, 4);

    // Freeing the rooms empties the rack entry.
    ASSERT_TRUE(r.FreeRooms());
    EXPECT_EQ(+Rack(101).HR_LOCALIZADOR, 0);
    EXPECT_EQ(+Rack(101).HR_ESTADO, 0);
}

TEST_F(TRedodidRoomsTest, HoldingARoomForTheArrivalMarksOnlyAFreeRackEntry)
{
    SetOption(68, true);  // "Pre-asignar día llegada"
    const uint16_t hoy = Day(14, 12, 2026);
    TRedodid r;
    NewBooking(r, hoy, hoy + 2);
    ASSERT_TRUE(r.Save());
    HR_RECORD taken = Rack(102);
    taken.HR_LOCALIZADOR = 999;
    taken.HR_ESTADO = 4;
    StoreTableRecord("HABRACK", taken);

    ASSERT_TRUE(r.HabAssign(101, kHabReservar, 0));
    EXPECT_FALSE(r.HabAssign(102, kHabReservar, 0));  // another booking's tonight: refused
    EXPECT_EQ(r.LastResult(), kHabitacionTomada);
    EXPECT_EQ(r.TakenRoom(), 102);
    EXPECT_EQ(+Rack(101).HR_ESTADO, 6);
    EXPECT_EQ(+Rack(101).HR_LOCALIZADOR, r.GetLocalizador());
    EXPECT_EQ(+Rack(102).HR_ESTADO, 4);
    EXPECT_EQ(+Rack(102).HR_LOCALIZADOR, 999);
    for (const ED_RECORD& d : StoredDays()) EXPECT_EQ(+d.Habitacion, 0);  // holding gives no day a room

    // The planning of the first night holds the booking in room 101.
    bool found = false;
    for (const HP_RECORD& hp : Stored<HP_RECORD>("HPFECHA"))
        if (hp.Fecha == hoy)
            for (const HpSlot& s : hp.Slots)
                if (s.Habitacion == 101) {
                    found = true;
                    EXPECT_EQ(+s.Localizador, r.GetLocalizador());
                    EXPECT_EQ(+s.Estado, 3);
                } else if (s.Habitacion == 102) {
                    EXPECT_EQ(+s.Localizador, 0);
                }
    EXPECT_TRUE(found);
}

TEST_F(TRedodidRoomsTest, AStayThatBeganDaysAgoTakesItsRoomFromTheBusinessDateOn)
{
    const uint16_t hoy = Day(14, 12, 2026);
    TRedodid r;
    NewBooking(r, hoy - 3, hoy + 2);
    ASSERT_TRUE(r.Save());
    ASSERT_TRUE(r.HabAssign(103, kHabAsignar, 0));
    const HC_RECORD hc = Occupancy(103, Day(1, 1, 2026));
    const uint16_t enero = Day(1, 1, 2026);
    EXPECT_EQ(+hc.Localizador[hoy - 1 - enero], 0);  // past nights stay free
    EXPECT_EQ(+hc.Localizador[hoy - enero], r.GetLocalizador());
    EXPECT_EQ(+hc.Localizador[hoy + 1 - enero], r.GetLocalizador());
    EXPECT_EQ(+Rack(103).HR_ESTADO, 4);
}

TEST_F(TRedodidRoomsTest, MovingAStayOneDayMovesItsPreAssignedRoom)
{
    SetOption(16, true);  // "Pre-asignación"
    const uint16_t a = Day(20, 12, 2026), enero = Day(1, 1, 2026);
    TRedodid r;
    NewBooking(r, a, a + 2);
    ASSERT_TRUE(r.Save());
    const int32_t loc = r.GetLocalizador();
    ASSERT_TRUE(r.HabAssign(101, kHabReservar, 0));
    r.CountPlanningRooms();
    EXPECT_TRUE(r.HasPlanningRooms());

    r.SetFechas(a + 1, a + 3);
    ASSERT_TRUE(r.Save());
    const HC_RECORD hc = Occupancy(101, enero);
    EXPECT_EQ(+hc.Localizador[a - enero], 0);  // the first night is freed
    EXPECT_EQ(+hc.Localizador[a + 1 - enero], loc);
    EXPECT_EQ(+hc.Localizador[a + 2 - enero], loc);  // the new last night is booked
    EXPECT_EQ(+hc.Localizador[a + 3 - enero], 0);
    int32_t plan[3] = {-1, -1, -1};
    for (const HP_RECORD& hp : Stored<HP_RECORD>("HPFECHA"))
        if (hp.Fecha >= a && hp.Fecha <= a + 2)
            for (const HpSlot& s : hp.Slots)
                if (s.Habitacion == 101) plan[hp.Fecha - a] = s.Localizador;
    EXPECT_EQ(plan[0], 0);
    EXPECT_EQ(plan[1], loc);
    EXPECT_EQ(plan[2], loc);
}

// HabAssign wrote HABOCU and HABPLAN over whatever they held: a room another workstation gave a
// booking on some of the nights went to a second booking with no word.
TEST_F(TRedodidRoomsTest, ARoomAnotherBookingHoldsOnANightOfTheRangeIsRefusedAndKeptWhole)
{
    SetOption(16, true);  // "Pre-asignación"
    const uint16_t a = Day(20, 12, 2026);
    struct Case {
        const char* name;
        int16_t room;
        int mode;
        uint16_t fecha;
    };
    const Case cases[] = {
        {"whole stay", 101, kHabAsignar, 0},
        {"held for the arrival", 102, kHabReservar, 0},
        {"one night", 103, kHabAsignar, static_cast<uint16_t>(a + 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRedodid r;
        NewBooking(r, a + 1, a + 5);
        ASSERT_TRUE(r.Save());  // on screen before the other workstation takes the room
        const int32_t b = TakenElsewhere(c.room, a, a + 3);
        EXPECT_FALSE(r.HabAssign(c.room, c.mode, c.fecha));
        EXPECT_EQ(r.LastResult(), kHabitacionTomada);
        EXPECT_EQ(r.TakenRoom(), c.room);
        using H = std::pair<int32_t, int32_t>;
        EXPECT_EQ(Holders(c.room, a, a + 4), (std::vector<H>{{b, b}, {b, b}, {b, b}, {0, 0}, {0, 0}}));
        for (const ED_RECORD& d : StoredDays())
            if (d.Localizador == r.GetLocalizador()) EXPECT_EQ(+d.Habitacion, 0);
    }
}

// Giving a room back wrote 0 over every night of the stay, whoever held it.
TEST_F(TRedodidRoomsTest, GivingARoomBackClearsOnlyThisBookingsNights)
{
    SetOption(16, true);
    const uint16_t a = Day(20, 12, 2026);
    TRedodid r;
    NewBooking(r, a, a + 4);
    ASSERT_TRUE(r.Save());
    const int32_t loc = r.GetLocalizador();
    ASSERT_TRUE(r.HabAssign(101, kHabAsignar, a));  // the first night only
    const int32_t b = TakenElsewhere(101, a + 1, a + 3);
    ASSERT_TRUE(r.HabAssign(101, kHabQuitar, 0));
    using H = std::pair<int32_t, int32_t>;
    EXPECT_EQ(Holders(101, a, a + 3), (std::vector<H>{{0, 0}, {b, b}, {b, b}, {0, 0}}));
    EXPECT_NE(loc, b);
}
