#include <gtest/gtest.h>

#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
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
    ASSERT_TRUE(r.HabAssign(102, kHabReservar, 0));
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
