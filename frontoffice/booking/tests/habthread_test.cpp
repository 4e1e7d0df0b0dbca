/*
 * Tests how the planning loads its rooms and their occupation. The fixture writes year records
 * straight into the HCNUFE index, OpenPlanning turns them into THab objects, and the tests look
 * those up by position or by room number. The last test reloads the rooms while the old ones are
 * still in use.
 */
#include "frontoffice/booking/habthread.h"

#include <gtest/gtest.h>

#include <cstring>

#include "planningtest.h"

namespace {

class THabThreadTest : public PlanningTest {
protected:
    void AddYear(int16_t room, uint16_t enero, std::initializer_list<std::pair<uint16_t, int32_t>> days)
    {
        OwnCursor hc("HCNUFE");
        hc->Clear();
        HC_RECORD& rec = hc->Rec<HC_RECORD>();
        rec.Habitacion = room;
        rec.Anyo = enero;
        // A year record has one element per day, counted from 1 January: 31 December 2025 goes to
        // element 364. The dates must therefore belong to the year that starts at enero.
        for (auto [fecha, loc] : days) rec.Localizador[fecha - enero] = loc;
        ASSERT_TRUE(hc->Add());
    }
};

}  // namespace

TEST_F(THabThreadTest, RoomsComeInTableOrderWithThreeYearsOfOccupation)
{
    AddYear(101, Day(1, 1, 2025), {{Day(1, 1, 2025), 11}, {Day(31, 12, 2025), 12}});
    AddYear(101, Day(1, 1, 2027), {{Day(31, 12, 2027), 13}});
    AddYear(102, Day(1, 1, 2028), {{Day(1, 1, 2028), 14}});  // outside the period

    auto p = OpenPlanning();
    EXPECT_EQ(p->PrimeraFecha(), Day(1, 1, 2025));
    EXPECT_EQ(p->UltimaFecha(), Day(31, 12, 2027));
    ASSERT_EQ(p->HabCount(), 3);
    // Positions count from 1, so with three rooms 4 is the first one past the end and gives null.
    EXPECT_EQ(p->GetHab(4), nullptr);
    const THab& h = *p->GetHab(1);
    EXPECT_EQ(h.HAB_NUMERO, 101);
    EXPECT_STREQ(h.HAB_NOMBRE, "Mar");
    EXPECT_EQ(h.HAB_HT_NUMERO, 1);
    EXPECT_EQ(h.HAB_COLOR, 5);  // the room type's colour
    EXPECT_EQ(h.HAB_LOCALIZADOR[0], 11);
    EXPECT_EQ(h.HAB_LOCALIZADOR[p->DayIndex(Day(31, 12, 2025))], 12);
    EXPECT_EQ(h.HAB_LOCALIZADOR[p->DayIndex(Day(1, 1, 2026))], 0);  // a year without a record is free
    EXPECT_EQ(h.HAB_LOCALIZADOR[p->DayIndex(Day(31, 12, 2027))], 13);
    // Nothing has been assigned since the load, so the two arrays must still be equal.
    EXPECT_EQ(std::memcmp(h.HAB_LEIDO, h.HAB_LOCALIZADOR, sizeof h.HAB_LEIDO), 0);
    EXPECT_EQ(p->GetHab(2)->HAB_NUMERO, 102);
    for (int32_t loc : p->GetHab(2)->HAB_LOCALIZADOR) ASSERT_EQ(loc, 0);
    EXPECT_EQ(p->FindHab(103)->HAB_HT_NUMERO, 2);
    EXPECT_EQ(p->FindHab(104), nullptr);
}

TEST_F(THabThreadTest, RoomColoursTakeTheRoomsOwnRoleUnderTheOption)
{
    SetOption(40, true);  // "Colores por habitación"
    auto p = OpenPlanning();
    EXPECT_EQ(p->FindHab(101)->HAB_COLOR, 21);
    EXPECT_EQ(p->FindHab(103)->HAB_COLOR, 23);
}

// Pins a reader that freed the room list while the window could still be painting it.
TEST_F(THabThreadTest, AReloadKeepsTheOldRoomsUntilTheNewOnesAreHandedOver)
{
    auto p = OpenPlanning();
    THab* before = p->FindHab(101);
    bool cargado = false;
    p->OnCargado = [&](TPlanning*) { cargado = true; };
    p->LoadHabs();
    p->LoadHabs();  // a second call while the reader runs does nothing
    // The test pumps no events between LoadHabs and here, so the old rooms must still be in place.
    // After PumpUntil it looks the room up again instead of using this pointer.
    EXPECT_EQ(p->FindHab(101), before);
    EXPECT_EQ(before->HAB_NUMERO, 101);  // still readable
    ASSERT_TRUE(PumpUntil([&] { return cargado; }));
    EXPECT_EQ(p->HabCount(), 3);
    EXPECT_EQ(p->FindHab(101)->HAB_NUMERO, 101);
}
