#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/redodidtion/tests/redodidtest.h"

namespace {

class TRedodidRoomsTest : public RedodidTest {
protected:
    explicit TRedodidRoomsTest(Store store = Store::Embedded) : RedodidTest(store) {}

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
    for (const HP_RECORD& hp : Stored<HP_RECORD>("HPFECHA")) {
        if (hp.Fecha != hoy) continue;
        for (const HpSlot& s : hp.Slots) {
            if (s.Habitacion == 101) {
                found = true;
                EXPECT_EQ(+s.Localizador, r.GetLocalizador());
                EXPECT_EQ(+s.Estado, 3);
            } else if (s.Habitacion == 102) {
                EXPECT_EQ(+s.Localizador, 0);
            }
        }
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

// Moving tonight's night of an in-house stay to another room: refused while another booking holds
// that room on the rack, nothing written; a free room is taken.
TEST_F(TRedodidRoomsTest, ADaysRoomChangedOntoARoomAnotherBookingHoldsTonightIsRefused)
{
    const uint16_t hoy = Day(14, 12, 2026);
    TRedodid r;
    NewBooking(r, hoy - 1, hoy + 2);
    ASSERT_TRUE(r.Save());
    ASSERT_TRUE(r.HabAssign(101, kHabAsignar, 0));
    const int32_t loc = r.GetLocalizador();
    const int32_t otra = TakenElsewhere(102, hoy, hoy + 2);
    ASSERT_EQ(+Rack(102).HR_LOCALIZADOR, otra);

    ED_RECORD dia = r.GetEdRecord(hoy);
    ASSERT_EQ(+dia.Habitacion, 101);
    dia.Habitacion = 102;
    ASSERT_TRUE(r.PutEdRecord(hoy, dia));
    EXPECT_FALSE(r.Save());
    EXPECT_EQ(r.LastResult(), kHabitacionTomada);
    EXPECT_EQ(r.TakenRoom(), 102);
    EXPECT_EQ(+Rack(102).HR_LOCALIZADOR, otra);
    EXPECT_EQ(+Rack(101).HR_LOCALIZADOR, loc);
    for (const ED_RECORD& d : StoredDays())
        if (d.Localizador == loc && d.Fecha == hoy) { EXPECT_EQ(+d.Habitacion, 101); }

    dia = r.GetEdRecord(hoy);
    dia.Habitacion = 103;
    ASSERT_TRUE(r.PutEdRecord(hoy, dia));
    ASSERT_TRUE(r.Save());
    EXPECT_EQ(+Rack(103).HR_LOCALIZADOR, loc);
    EXPECT_EQ(+Rack(102).HR_LOCALIZADOR, otra);
}

// A stay moved past its own departure also put its rooms on every night in between.
TEST_F(TRedodidRoomsTest, MovingAStayMovesItsPreAssignedRoomOntoItsNewNightsOnly)
{
    SetOption(16, true);  // "Pre-asignación"
    const uint16_t a = Day(20, 12, 2026);
    struct Case {
        const char* name;
        int shift;
        std::vector<int> held;  // the nights from a held afterwards
    };
    const Case cases[] = {{"one day later", 1, {1, 2}}, {"past its own departure", 5, {5, 6}}};
    int16_t room = 101;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRedodid r;
        NewBooking(r, a, a + 2);
        ASSERT_TRUE(r.Save());
        const int32_t loc = r.GetLocalizador();
        ASSERT_TRUE(r.HabAssign(room, kHabReservar, 0));
        r.CountPlanningRooms();
        EXPECT_TRUE(r.HasPlanningRooms());

        r.SetFechas(static_cast<uint16_t>(a + c.shift), static_cast<uint16_t>(a + c.shift + 2));
        ASSERT_TRUE(r.Save());
        using H = std::pair<int32_t, int32_t>;
        std::vector<H> want(8, H{0, 0});
        for (int n : c.held) want[static_cast<size_t>(n)] = {loc, loc};
        EXPECT_EQ(Holders(room, a, a + 7), want);
        ++room;
    }
}

// A stay moved onto a night another booking holds its room on kept the room in its days there
// beside the other booking's, with or without pre-assignment: the move is refused, nothing moves.
TEST_F(TRedodidRoomsTest, MovingAStayOntoANightAnotherBookingHoldsItsRoomOnIsRefused)
{
    const uint16_t a = Day(20, 12, 2026);
    int16_t room = 101;
    for (const bool pre : {true, false}) {
        SCOPED_TRACE(pre ? "pre-asignación" : "sin pre-asignación");
        SetOption(16, pre);
        TRedodid r;
        NewBooking(r, a, a + 2);
        ASSERT_TRUE(r.Save());
        const int32_t loc = r.GetLocalizador();
        ASSERT_TRUE(r.HabAssign(room, kHabAsignar, 0));
        const int32_t otra = TakenElsewhere(room, a + 2, a + 4);
        ASSERT_EQ(r.LoadByLocalizador(loc), 0);

        r.SetFechas(static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 3));
        EXPECT_FALSE(r.Save());
        EXPECT_EQ(r.LastResult(), kHabitacionTomada);
        EXPECT_EQ(r.TakenRoom(), room);
        EXPECT_EQ(r.TakenNight(), a + 2);
        using H = std::pair<int32_t, int32_t>;
        EXPECT_EQ(Holders(room, a, a + 4), (std::vector<H>{{loc, loc}, {loc, loc}, {otra, otra}, {otra, otra}, {0, 0}}));
        for (const ED_RECORD& d : StoredDays()) {
            if (d.Localizador == loc) { EXPECT_LE(+d.Fecha, a + 2) << "stays where it was"; }
        }
        ++room;
    }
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
        for (const ED_RECORD& d : StoredDays()) {
            if (d.Localizador == r.GetLocalizador()) { EXPECT_EQ(+d.Habitacion, 0); }
        }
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

// A save of the business date's totals while this workstation's copy of them still lacks another
// workstation's save of a moment before (its notice is held up behind an earlier one): the save is
// not refused, and the totals count both bookings.
TEST_F(TRedodidRoomsTest, TodaysTotalsSavedElsewhereAMomentBeforeDoNotRefuseTheSave)
{
    const uint16_t hoy = Day(14, 12, 2026);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Holds this workstation's notices up for three seconds, well past the save's group (a save that
    // commits then waits for them), or until released.
    SyncCatalog().Table("HATIPO").SetOnChange2([released](int32_t) { released.wait_for(std::chrono::seconds(3)); });
    AsSecond([this] {
        TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("HATIPO");
        HT_RECORD ht{};
        ht.Numero = 2;
        ht.Capacidad = 1;
        theirs.Rec<HT_RECORD>() = ht;
        ASSERT_EQ(theirs.Add(), 0);
    });
    AsSecond([hoy] {
        TRedodid suya;
        NewBooking(suya, hoy, hoy + 2);
        ASSERT_TRUE(suya.Save());
    });
    EXPECT_EQ(TableRecord<DT_RECORD>("DETDIA", 1).Conceptos[0].Cantidad, 0);  // not seen here yet
    TRedodid r;
    NewBooking(r, hoy, hoy + 1);
    const bool saved = r.Save();
    release.set_value();
    SyncCatalog().WaitForNotices();
    SyncCatalog().Table("HATIPO").SetOnChange2({});
    EXPECT_TRUE(saved);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Total(hoy, 1), 2);
    const DT_RECORD dt = TableRecord<DT_RECORD>("DETDIA", 1);
    EXPECT_EQ(+dt.Fecha, hoy);
    EXPECT_EQ(+dt.Conceptos[0].Codigo, 1);
    EXPECT_EQ(+dt.Conceptos[0].Cantidad, 2);
}

namespace {

class TRedodidRoomsRaceTest : public TRedodidRoomsTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    TRedodidRoomsRaceTest() : TRedodidRoomsTest(GetParam()) {}

    // A booking of `noches` nights from `llegada`, saved: its locator.
    static int32_t Saved(uint16_t llegada, int noches)
    {
        TRedodid r;
        NewBooking(r, llegada, static_cast<uint16_t>(llegada + noches));
        return r.Save() ? r.GetLocalizador() : 0;
    }
    // Every room's nights from the business date on, in every place that tells who holds them.
    void ExpectRoomsAgree(uint16_t hoy, uint16_t hasta)
    {
        std::map<std::pair<int16_t, uint16_t>, HC_RECORD> ocupacion;
        for (const HC_RECORD& hc : Stored<HC_RECORD>("HCNUFE"))
            EXPECT_TRUE(ocupacion.emplace(std::make_pair(int16_t{hc.Habitacion}, uint16_t{hc.Anyo}), hc).second)
                << "two HABOCU records of room " << hc.Habitacion;
        std::map<uint16_t, HP_RECORD> plan;
        for (const HP_RECORD& hp : Stored<HP_RECORD>("HPFECHA"))
            EXPECT_TRUE(plan.emplace(uint16_t{hp.Fecha}, hp).second) << "two HABPLAN days " << hp.Fecha;
        std::map<uint16_t, int> totals;
        for (const FE_RECORD& fe : Stored<FE_RECORD>("FEFE")) {
            const uint16_t fecha = fe.Fecha;
            EXPECT_EQ(totals.count(fecha), 0u) << "two FECHA records " << fecha;
            totals[fecha] += 0;
            for (const FeConcepto& c : fe.Conceptos)
                if (c.Codigo == 1) totals[fecha] += c.Cantidad;
        }
        std::map<int32_t, EG_RECORD> bookings;
        for (const EG_RECORD& eg : Stored<EG_RECORD>("EGRE")) bookings[int32_t{eg.Localizador}] = eg;
        auto holder = [&](int16_t room, uint16_t d) {
            const auto it = ocupacion.find({room, FirstDayOfYear(d)});
            return it == ocupacion.end() ? 0 : int32_t{it->second.Localizador[d - FirstDayOfYear(d)]};
        };
        for (int16_t room : {int16_t{101}, int16_t{102}, int16_t{103}}) {
            for (uint32_t d = hoy; d <= hasta; ++d) {
                SCOPED_TRACE(std::to_string(room) + " " + std::to_string(d - hoy));
                const int32_t hc = holder(room, static_cast<uint16_t>(d));
                int32_t hp = 0;
                if (const auto it = plan.find(static_cast<uint16_t>(d)); it != plan.end())
                    for (const HpSlot& slot : it->second.Slots)
                        if (slot.Habitacion == room) hp = slot.Localizador;
                EXPECT_EQ(hc, hp);
                if (hc == 0) continue;
                const auto b = bookings.find(hc);
                ASSERT_NE(b, bookings.end());
                EXPECT_TRUE(b->second.Llegada <= d && d < b->second.Salida)
                    << "held by " << hc << " from " << b->second.Llegada - hoy << " to " << b->second.Salida - hoy;
            }
            const int32_t ocupante = Rack(room).HR_LOCALIZADOR;
            if (ocupante != 0) { EXPECT_EQ(ocupante, holder(room, hoy)) << "rack of " << room; }
        }
        std::map<uint16_t, int> rooms;
        for (const ED_RECORD& day : StoredDays()) {
            const uint16_t fecha = day.Fecha;
            const int32_t loc = day.Localizador;
            const int16_t hab = day.Habitacion;
            for (const ConceptSlot& c : day.Conceptos)
                if (c.Codigo == 1) rooms[fecha] += c.Cantidad;
            const auto b = bookings.find(loc);
            if (b == bookings.end() || fecha < hoy || fecha >= b->second.Salida || hab == 0 || hab == kHabitacionSinPersonas)
                continue;
            EXPECT_EQ(holder(hab, fecha), loc) << "day " << fecha - hoy << " of " << loc;
        }
        for (const auto& [fecha, n] : rooms) EXPECT_EQ(totals[fecha], n) << "totals of " << fecha - hoy;
    }
};

}  // namespace

// Two workstations, each with screens of its own on six bookings that go stale as the other one
// works, assign, hold, give back and free rooms and move stays on the same nights in a random order.
TEST_P(TRedodidRoomsRaceTest, AnyInterleavingOfTwoWorkstationsLeavesEachNightOneBookingEverywhere)
{
    SetOption(16, true);  // "Pre-asignación"
    const uint16_t hoy = Day(14, 12, 2026);
    std::mt19937 rng(79);
    const int steps = GetParam() == Store::Embedded ? 300 : 60;
    std::vector<int32_t> locs(6);
    for (size_t i = 0; i < locs.size(); ++i) {
        const auto llegada = static_cast<uint16_t>(hoy - 2 + static_cast<int>(rng() % 8));
        const int noches = 1 + static_cast<int>(rng() % 3);
        if (i % 2 == 0) locs[i] = Saved(llegada, noches);
        else AsSecond([&] { locs[i] = Saved(llegada, noches); });
        ASSERT_NE(locs[i], 0);
    }
    std::vector<std::unique_ptr<TRedodid>> mine, theirs;
    for (int32_t loc : locs) {
        mine.push_back(std::make_unique<TRedodid>());
        ASSERT_EQ(mine.back()->LoadByLocalizador(loc), 0);
        theirs.push_back(std::make_unique<TRedodid>());
        AsSecond([&] { ASSERT_EQ(theirs.back()->LoadByLocalizador(loc), 0); });
    }
    int stored = 0;
    for (int step = 0; step < steps; ++step) {
        const bool second = rng() % 2 == 0;
        const size_t b = rng() % locs.size();
        const int op = static_cast<int>(rng() % 6);
        const int32_t room = 101 + static_cast<int32_t>(rng() % 3);
        const int shift = rng() % 2 == 0 ? 1 : -1;
        const bool fresh = rng() % 4 == 0;
        auto work = [&](TRedodid& r) {
            if (fresh) { ASSERT_EQ(r.LoadByLocalizador(locs[b]), 0); }
            const EG_RECORD h = r.GetEgRecord();
            bool ok = false;
            switch (op) {
            case 0: ok = r.HabAssign(room, kHabAsignar, 0); break;
            case 1: ok = r.HabAssign(room, kHabReservar, 0); break;
            case 2: ok = r.HabAssign(room, kHabQuitar, 0); break;
            case 3: ok = r.FreeRooms(); break;
            case 4: ok = r.HabAssign(room, kHabReservar, h.Llegada > hoy ? uint16_t{h.Llegada} : hoy); break;  // one night
            default:
                if (h.Llegada + shift <= hoy) return;  // only stays still to come move
                r.SetFechas(static_cast<uint16_t>(h.Llegada + shift), static_cast<uint16_t>(h.Salida + shift));
                ok = r.Save();
            }
            stored += ok ? 1 : 0;
            if (!ok) {
                ASSERT_EQ(r.LoadByLocalizador(locs[b]), 0);  // refused: the screen reads it again
            }
        };
        if (second) AsSecond([&] { work(*theirs[b]); });
        else work(*mine[b]);
        if (HasFatalFailure()) return;
    }
    SyncCatalog().WaitForNotices();
    EXPECT_GT(stored, steps / 5);  // the race did store things
    ExpectRoomsAgree(hoy, static_cast<uint16_t>(hoy + 20));
}

INSTANTIATE_TEST_SUITE_P(Stores, TRedodidRoomsRaceTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });
