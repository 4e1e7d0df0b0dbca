/*
 * Checks which bookings a planning lists for a month, and what each entry holds. The tests write
 * bookings to the tables first, then open a TPlanning on a date and look entries up by locator,
 * since a booking is only expected in a planning opened after it was saved. An entry's days are
 * indexed from the first of the month, so Dias[0] is the 1st whatever date was asked for.
 * Requested and assigned rooms are checked apart from the pending list, which holds bookings still
 * short of rooms in the shown month.
 */
#include "frontoffice/booking/resthread.h"

#include <gtest/gtest.h>

#include "frontoffice/foundation/settingskeys.h"
#include "planningtest.h"

namespace {

class TResThreadTest : public PlanningTest {};

// The two listed flags are the expected results with option 69 off and on. The pending flag is
// compared only in a pass where the booking is listed, so for the no-show it counts only with the
// option off.
struct MonthCase {
    const char* name;
    int llegadaDia, llegadaMes, salidaDia, salidaMes;
    bool noShow;
    bool listedWithoutNoShow, listedWithNoShow;
    bool pending;
};

// December 2026; every booking of one room of type 1.
constexpr MonthCase kCasos[] = {
    {"stays into the month", 28, 11, 3, 12, false, true, true, true},  // listed once, through the 1st
    {"leaves on the 1st", 28, 11, 1, 12, false, false, false, false}, {"day use", 10, 12, 10, 12, false, false, false, false},
    {"inside the month", 5, 12, 8, 12, false, true, true, true},      {"no-show", 20, 12, 22, 12, true, true, false, true},
    {"into the next month", 30, 12, 2, 1, false, true, true, true},
};

// Month 1 falls in 2027 and any other month in 2026, so Fecha(2, 1) is 2 January 2027 and comes
// after an arrival on 30 December.
uint16_t Fecha(int d, int m) { return Day(d, m, m == 1 ? 2027 : 2026); }

}  // namespace

TEST_F(TResThreadTest, TheMonthListsEachBookingWithANightInItOnceAndHidesNoShowsOnlyUnderTheOption)
{
    // Filled in the order of kCasos, so locs[i] belongs to kCasos[i] in both passes.
    std::vector<int32_t> locs;
    for (const MonthCase& c : kCasos)
        locs.push_back(SaveBooking(Fecha(c.llegadaDia, c.llegadaMes), Fecha(c.salidaDia, c.salidaMes), 1, c.noShow));
    for (bool optNoShow : {false, true}) {
        SetOption(69, optNoShow);  // "No show"
        auto p = OpenPlanning(Day(14, 12, 2026));
        int listed = 0;
        for (size_t i = 0; i < std::size(kCasos); ++i) {
            const MonthCase& c = kCasos[i];
            SCOPED_TRACE(std::string(c.name) + (optNoShow ? ", option on" : ", option off"));
            const bool expected = optNoShow ? c.listedWithNoShow : c.listedWithoutNoShow;
            TRes* r = FindRes(*p, locs[i]);
            ASSERT_EQ(r != nullptr, expected);
            if (!r) continue;
            ++listed;
            // The month start is the 1st although the planning was opened on the 14th, while
            // Llegada keeps the real arrival, even 28 November.
            EXPECT_EQ(r->MesInicio, Day(1, 12, 2026));
            EXPECT_EQ(r->Llegada, Fecha(c.llegadaDia, c.llegadaMes));
            EXPECT_EQ(r->Nombre, "Núñez Peña");
            EXPECT_EQ(r->SinConfirmar, 1);
            bool pending = false;
            // Pending entries are numbered from 1, hence the inclusive upper bound.
            for (int k = 1; k <= p->PendienteCount(); ++k) pending = pending || p->GetPendiente(k) == r;
            EXPECT_EQ(pending, c.pending);
        }
        // Four entries with the option off, three with it on. A duplicate would go unnoticed by
        // FindRes but raises ResCount.
        EXPECT_EQ(p->ResCount(), listed);  // nobody twice
    }
}

TEST_F(TResThreadTest, RequestedRoomsCountTheNightsOfTheMonthOnly)
{
    // The nights are 30 November, 1 and 2 December; the first lies outside the month and has no
    // slot in Dias.
    const int32_t loc = SaveBooking(Day(30, 11, 2026), Day(3, 12, 2026), 2);
    auto p = OpenPlanning(Day(1, 12, 2026));
    TRes* r = FindRes(*p, loc);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Dias[0].Pedidas[0], 2);  // 1 and 2 December are nights
    EXPECT_EQ(r->Dias[1].TotalPedidas, 2);
    EXPECT_EQ(r->Dias[2].TotalPedidas, 0);  // the departure day asks for no room
    EXPECT_EQ(r->Dias[0].TotalAsignadas, 0);
}

TEST_F(TResThreadTest, ABookingWithItsRoomsOnEveryNightOfTheMonthIsNotPendingThoughItLacksThemLater)
{
    const int32_t loc = SaveBooking(Day(28, 12, 2026), Day(3, 1, 2027));
    TRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(loc), 0);
    // Covers the four nights of December and leaves 1 and 2 January without a room.
    for (uint32_t d = Day(28, 12, 2026); d <= Day(31, 12, 2026); ++d)
        ASSERT_TRUE(r.HabAssign(103, kHabAsignar, static_cast<uint16_t>(d)));

    auto p = OpenPlanning(Day(14, 12, 2026));
    TRes* res = FindRes(*p, loc);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(p->PendienteCount(), 0);
    EXPECT_EQ(res->Dias[27].Asignadas[1], 1);  // room 103 is of type 2
    EXPECT_EQ(res->Dias[27].TotalAsignadas, 1);

    // The same planning moves to January, where the two uncovered nights make the booking pending.
    SetMonth(*p, Day(1, 1, 2027));
    ASSERT_EQ(p->PendienteCount(), 1);
    EXPECT_EQ(p->GetPendiente(1)->Localizador, loc);
}

TEST_F(TResThreadTest, RoomsOnlyByOptionOrBySettingsKeyLeavesTheListEmpty)
{
    SaveBooking(Day(5, 12, 2026), Day(8, 12, 2026));
    struct Case {
        const char* name;
        bool option;
        const char* key;
    };
    for (const Case& c : {Case{"option", true, ""}, Case{"settings key", false, "1"}}) {
        SCOPED_TRACE(c.name);
        // Written in both passes, so the second one clears what the first turned on and tests the
        // settings key alone.
        SetOption(71, c.option);  // "Sólo hab. en planning"
        if (*c.key) { ASSERT_EQ(SetIniEntry(inikey::solohabenplanning, c.key), 0); }
        int pendientesCalls = 0;
        auto p = CreateUnique<TPlanning>(nullptr);
        // The handler must be set before SetFecha starts the reading, or the call could be missed.
        // The counter is declared before p and so outlives it.
        p->OnPendientes = [&](TPlanning*) { ++pendientesCalls; };
        p->SetFecha(Day(14, 12, 2026));
        ASSERT_TRUE(PumpUntil([&] { return !p->Leyendo(); }));
        EXPECT_EQ(p->ResCount(), 0);
        EXPECT_EQ(p->PendienteCount(), 0);
        EXPECT_EQ(pendientesCalls, 1);  // the recount still ran
        EXPECT_EQ(p->HabCount(), 3);    // the rooms are shown
        if (*c.key) { ASSERT_EQ(DeleteIniEntry(inikey::solohabenplanning), 0); }
    }
}

// Headers come in blocks of close locators; one far away, or one whose header is gone, is still
// listed once with what it has.
TEST_F(TResThreadTest, BookingsWithLocatorsFarApartAndOneWithoutHeaderAreEachListedOnce)
{
    const int32_t primera = SaveBooking(Day(5, 12, 2026), Day(8, 12, 2026), 2);
    const int32_t segunda = SaveBooking(Day(6, 12, 2026), Day(9, 12, 2026));
    // Copies of the first under far locators: one with its header, one with its days only.
    const int32_t lejana = primera + 1000, sinCabecera = primera + 5000;
    {
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = primera;
        ASSERT_TRUE(eg->Find());
        eg->Rec<EG_RECORD>().Localizador = lejana;
        ASSERT_TRUE(eg->Add());
        OwnCursor ed("EDREFE");
        std::vector<ED_RECORD> dias;
        ed->Clear();
        ed->Rec<ED_RECORD>().Localizador = primera;
        // The rows are collected before any is added, so the inserts cannot disturb the scan,
        // which stops at the first row of another locator.
        for (bool ok = ed->Search(); ok && ed->Rec<ED_RECORD>().Localizador == primera; ok = ed->Next())
            dias.push_back(ed->Rec<ED_RECORD>());
        for (int32_t loc : {lejana, sinCabecera})
            for (ED_RECORD d : dias) {
                // d is a copy, so dias stays unchanged for the second locator.
                d.Localizador = loc;
                ed->Clear();
                ed->Rec<ED_RECORD>() = d;
                ASSERT_TRUE(ed->Add());
            }
    }
    auto p = OpenPlanning(Day(14, 12, 2026));
    EXPECT_EQ(p->ResCount(), 4);
    for (int32_t loc : {primera, segunda, lejana}) {
        SCOPED_TRACE(loc);
        TRes* r = FindRes(*p, loc);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Nombre, "Núñez Peña");
        // The 6th is a night of all three; segunda asked for one room, the others for two.
        EXPECT_EQ(r->Dias[5].TotalPedidas, loc == segunda ? 1 : 2);  // 6 December
    }
    TRes* huerfana = FindRes(*p, sinCabecera);
    ASSERT_NE(huerfana, nullptr);
    EXPECT_EQ(huerfana->Nombre, "");
    EXPECT_EQ(huerfana->Llegada, 0);
    // Zero although its day rows were copied from a booking of two rooms.
    EXPECT_EQ(huerfana->Dias[5].TotalPedidas, 0);
}
