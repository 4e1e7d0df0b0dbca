/*
 * Exercises the day plan of rooms: building a day with one slot per room, bringing an existing day
 * into line with the rooms that now exist, and counting a booking's rooms on a date. The tests
 * store HABDEF and HABRACK records through the replicated tables, then call the helpers on the
 * HPFECHA index, whose record buffer is both the input and the result. A test therefore keeps one
 * reference to that buffer and looks at it again after each sync. The counting test also adds its
 * day to the file, because the count is asked by date and not through the cursor.
 */
#include "frontoffice/helpers/habplanday.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/testkit/builders.h"
#include "helperstest.h"

class HabPlanDayTest : public HelpersTest {
protected:
    void AddRooms(std::initializer_list<int32_t> rooms)
    {
        for (int32_t n : rooms) {
            HD_RECORD hd{};
            hd.Numero = n;
            // The type is the hundreds part of the number, so 201 gets type 2 and 103 gets type 1.
            // The slot checks use this to see that the type came from the room's own record.
            hd.Tipo = n / 100;
            StoreTableRecord("HABDEF", hd);
        }
    }
    void DeleteRoom(int32_t n)
    {
        // Delete acts on the record that Find has just positioned on, so the find has to succeed
        // first. A failed ASSERT leaves only this helper; the calling test runs on.
        TSyncTable& t = SyncCatalog().Table("HABDEF");
        ASSERT_TRUE(t.Find(n));
        ASSERT_EQ(t.Delete(), 0);
    }
    // Reads the used slots from the front up to the first one with room 0, so a gap would cut the
    // list short and fail the comparison. A full day has no such slot and ends with the array.
    static std::vector<int> Rooms(HP_RECORD& hp)
    {
        std::vector<int> out;
        for (const HpSlot& s : hp.Slots) {
            if (s.Habitacion == 0) break;
            out.push_back(s.Habitacion);
        }
        return out;
    }
    TDbIndex& Cursor() { return DbCatalog().Index("HPFECHA"); }
};

TEST_F(HabPlanDayTest, EmptyDayHasOneSlotPerRoom)
{
    AddRooms({101, 102, 201});
    Cursor().Clear();
    Cursor().Rec<HP_RECORD>().Slots[5].Localizador = 9;  // left over in the buffer: cleared
    InitHabPlanDia(Cursor(), Day(1, 6, 2026));
    HP_RECORD& hp = Cursor().Rec<HP_RECORD>();
    EXPECT_EQ(uint16_t{hp.Fecha}, Day(1, 6, 2026));
    EXPECT_EQ(Rooms(hp), (std::vector<int>{101, 102, 201}));
    // Slot 2 holds room 201, and 201 / 100 gives type 2.
    EXPECT_EQ(int32_t{hp.Slots[2].TipoHabitacion}, 2);
    EXPECT_EQ(int32_t{hp.Slots[5].Localizador}, 0);
}

TEST_F(HabPlanDayTest, SyncRemovesGoneRoomsAndInsertsNewOnesKeepingTheOthers)
{
    AddRooms({101, 102, 104});
    InitHabPlanDia(Cursor(), Day(1, 6, 2026));
    // The reference stays on the cursor's buffer, so the syncs below show through it without
    // reading the day again.
    HP_RECORD& hp = Cursor().Rec<HP_RECORD>();
    // Bookings 11 and 44 mark rooms 101 and 104. They have to follow their rooms through each
    // sync, whatever slot the room ends in.
    hp.Slots[0].Localizador = 11;
    hp.Slots[2].Localizador = 44;
    EXPECT_FALSE(SyncHabPlanDia(Cursor()));  // already in line: unchanged

    DeleteRoom(102);
    AddRooms({103});
    EXPECT_TRUE(SyncHabPlanDia(Cursor()));
    EXPECT_EQ(Rooms(hp), (std::vector<int>{101, 103, 104}));
    EXPECT_EQ(int32_t{hp.Slots[0].Localizador}, 11);
    // Room 103 takes the place that 102 had, between 101 and 104, and must come in without a
    // booking; its type is 103 / 100 = 1.
    EXPECT_EQ(int32_t{hp.Slots[1].Localizador}, 0);
    EXPECT_EQ(int32_t{hp.Slots[1].TipoHabitacion}, 1);
    EXPECT_EQ(int32_t{hp.Slots[2].Localizador}, 44);
    EXPECT_EQ(int{hp.Slots[3].Habitacion}, 0);

    // Rooms after the day's last slot are appended, not taken for removed ones; a last room
    // removed goes too.
    AddRooms({301, 302});
    DeleteRoom(104);
    EXPECT_TRUE(SyncHabPlanDia(Cursor()));
    EXPECT_EQ(Rooms(hp), (std::vector<int>{101, 103, 301, 302}));
    DeleteRoom(302);
    EXPECT_TRUE(SyncHabPlanDia(Cursor()));
    EXPECT_EQ(Rooms(hp), (std::vector<int>{101, 103, 301}));
    EXPECT_FALSE(SyncHabPlanDia(Cursor()));
}

// A day of 300 slots: a new room that would push out the last room's slot (and its nights) leaves
// the day as it was, with one debug-log line; with a removed room's slot freed it fits.
TEST_F(HabPlanDayTest, AFullDayNeverPushesOutARoomThatStillExists)
{
    // Only even numbers are used, 1002, 1004 and so on up to 1600 in the last slot, so an odd
    // number such as 1003 sorts between two existing rooms and would have to move the later ones.
    for (int n = 1; n <= kHabPlanSlots; ++n) AddRooms({1000 + 2 * n});
    InitHabPlanDia(Cursor(), Day(1, 6, 2026));
    HP_RECORD& hp = Cursor().Rec<HP_RECORD>();
    hp.Slots[kHabPlanSlots - 1].Localizador = 77;
    // A copy and not a reference: the sync works on the buffer itself, and the byte comparison
    // needs the state from before it.
    const HP_RECORD full = hp;

    AddRooms({1003});
    EXPECT_FALSE(SyncHabPlanDia(Cursor()));
    EXPECT_EQ(std::memcmp(&hp, &full, sizeof hp), 0);
    const auto lines = LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.ends_with("lleno: sin hueco para las habitaciones nuevas"); }));

    // Room 1010 sits in slot 4. With it gone, 1003 goes into slot 1, rooms 1004, 1006 and 1008
    // move up one place into slots 2 to 4, and from 1012 onwards nothing moves, so the last room
    // keeps its booking 77.
    DeleteRoom(1010);
    EXPECT_TRUE(SyncHabPlanDia(Cursor()));
    EXPECT_EQ(int{hp.Slots[1].Habitacion}, 1003);
    EXPECT_EQ(int{hp.Slots[kHabPlanSlots - 1].Habitacion}, 1000 + 2 * kHabPlanSlots);
    EXPECT_EQ(int32_t{hp.Slots[kHabPlanSlots - 1].Localizador}, 77);
}

TEST_F(HabPlanDayTest, RoomsOfABookingOnTheWorkingDateAndAfter)
{
    const uint16_t today = Day(10, 6, 2026);
    SetBusinessDate(today);
    struct Rack {
        int32_t room, loc;
        int16_t state;
    } rack[] = {{101, 1001, 4}, {102, 1001, 3}, {103, 1001, 6}, {104, 2002, 4}};
    // The rack gives the counts for the working date. Booking 1001 has three rooms there, in
    // states 4, 3 and 6, of which two count.
    for (const Rack& r : rack) {
        HR_RECORD hr{};
        hr.HR_NUMERO = r.room;
        hr.HR_LOCALIZADOR = r.loc;
        hr.HR_ESTADO = r.state;
        StoreTableRecord("HABRACK", hr);
    }
    AddRooms({101, 102, 103, 104});
    InitHabPlanDia(Cursor(), NextDate(today));
    HP_RECORD& hp = Cursor().Rec<HP_RECORD>();
    // The status is set by hand because this record does not pass through StoreTableRecord, which
    // fills it for the table records.
    hp.Estado = ' ';
    // The next day's plan gives 1001 to rooms 101 and 104, while the rack has 104 under booking
    // 2002, so the two sources differ in which rooms they hold.
    hp.Slots[0].Localizador = 1001;
    hp.Slots[3].Localizador = 1001;
    ASSERT_TRUE(Cursor().Add());

    EXPECT_EQ(CountHabitacionesRedodid(1001, today), 2);  // the pre-assigned room does not count
    EXPECT_EQ(CountHabitacionesRedodid(2002, today), 1);
    EXPECT_EQ(CountHabitacionesRedodid(1001, NextDate(today)), 2);
    EXPECT_EQ(CountHabitacionesRedodid(1001, DateSum(today, 2)), 0);  // not planned yet
    EXPECT_EQ(CountHabitacionesRedodid(1001, PrevDate(today)), 0);    // the past is not asked
    EXPECT_EQ(CountHabitacionesRedodid(0, today), 0);
}
