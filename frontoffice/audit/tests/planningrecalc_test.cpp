// The planning rebuilt from the rooms' occupation on the audit fixture (business date 14-12-2026):
// HABOCU from the rack and cleaned, tonight's blocks from the business date on, last night's
// blocks re-linked, nothing written twice, and a day changed at another workstation meanwhile.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "frontoffice/audit/planning.h"
#include "frontoffice/audit/recovertask.h"
#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/testkit/countingengine.h"

namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class PlanningStepper : public TRecoverProgress {
public:
    void SetTotal(int32_t total) override { total_ = total; }
    void Step() override
    {
        ++steps_;
        if (onStep_) onStep_(steps_);
    }
    int32_t total_ = 0;
    int steps_ = 0;
    std::function<void(int)> onStep_;
};

class PlanningRecalcTest : public AuditTest {
protected:
    static inline const uint16_t kYear = Day(1, 1, 2026);

    // The nights [from, to) of room's HABOCU record of the year of `from` set to loc (the record
    // added when missing).
    static void Occupy(int16_t room, uint16_t from, uint16_t to, int32_t loc)
    {
        OwnCursor hc("HCFECHA");
        hc->Clear();
        hc->Rec<HC_RECORD>().Habitacion = room;
        hc->Rec<HC_RECORD>().Anyo = FirstDayOfYear(from);
        const bool found = hc->Find();
        HC_RECORD& r = hc->Rec<HC_RECORD>();
        r.Estado = ' ';
        for (uint32_t d = from; d < to; ++d) r.Localizador[d - r.Anyo] = loc;
        ASSERT_TRUE(found ? hc->Update() : hc->Add());
    }
    // room's HABOCU record of the year; all zero when there is none.
    static HC_RECORD Occupation(int16_t room, uint16_t year)
    {
        OwnCursor hc("HCFECHA");
        hc->Clear();
        hc->Rec<HC_RECORD>().Habitacion = room;
        hc->Rec<HC_RECORD>().Anyo = year;
        return hc->Find() ? hc->Rec<HC_RECORD>() : HC_RECORD{};
    }
    // A day of HABDEF's rooms with the tonight's blocks of the bookings given, filled from their
    // headers ("Borrada" for a locator without one).
    static void PlanDay(uint16_t date, std::initializer_list<std::pair<int16_t, int32_t>> tonight)
    {
        OwnCursor hp("HPFECHA");
        InitHabPlanDia(*hp, date);
        for (const auto& [room, loc] : tonight) {
            HpSlot& s = SlotOf(hp->Rec<HP_RECORD>(), room);
            s.Localizador = loc;
            s.Estado = 4;
            s.Personas = 2;
            OwnCursor eg("EGRE");
            eg->Clear();
            eg->Rec<EG_RECORD>().Localizador = loc;
            if (!eg->Find()) {
                ASSERT_TRUE(s.Nombre.SetText("Borrada"));
                continue;
            }
            const EG_RECORD& h = eg->Rec<EG_RECORD>();
            (void)s.Nombre.SetRaw(h.Nombre.Raw().substr(0, 25));
            s.Llegada = h.Llegada;
            s.Salida = h.Salida;
            if (date == h.Llegada) s.Estado = 3;
        }
        ASSERT_TRUE(hp->Add());
    }
    static bool Stored(uint16_t date)
    {
        OwnCursor hp("HPFECHA");
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = date;
        return hp->Find();
    }
    // A stored day changed through `change`.
    static void ChangeDay(uint16_t date, const std::function<void(HP_RECORD&)>& change)
    {
        OwnCursor hp("HPFECHA");
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = date;
        ASSERT_TRUE(hp->Find());
        change(hp->Rec<HP_RECORD>());
        ASSERT_TRUE(hp->Update());
    }
    static HpSlot& SlotOf(HP_RECORD& day, int16_t room)
    {
        for (HpSlot& s : day.Slots)
            if (s.Habitacion == room) return s;
        throw std::logic_error("no slot");
    }
    int Run()
    {
        PlanningStepper progress;
        return RecalcularPlanning(progress);
    }
};

// The rack into HABOCU, HABOCU cleaned of a booking that is gone, tonight's blocks from the business
// date on with their states, a day holding only stale data blanked and then deleted, last night's
// blocks cleared after the business date, earlier years untouched; a run after the work is done
// writes nothing.
TEST_F(PlanningRecalcTest, RebuildsTheDaysFromTheBusinessDateOutOfTheOccupation)
{
    const uint16_t k16 = Day(16, 12, 2026), k17 = Day(17, 12, 2026), k20 = Day(20, 12, 2026);
    Occupy(102, Day(13, 12, 2026), Day(18, 12, 2026), kEstancia);
    Occupy(105, kNew, k17, kPreAsignada);
    Occupy(104, k20, Day(23, 12, 2026), 99);            // no such booking
    Occupy(101, Day(3, 3, 2025), Day(5, 3, 2025), 99);  // an earlier year
    PlanDay(k20, {{102, kEstancia}, {104, 99}});        // stale: booking 2 left on 18-12, 99 is gone
    ChangeDay(kNew, [](HP_RECORD& d) { SlotOf(d, 103).LocalizadorAnterior = kCambio; });
    const HC_RECORD earlier = Occupation(101, Day(1, 1, 2025));
    ASSERT_EQ(+earlier.Localizador[Day(4, 3, 2025) - Day(1, 1, 2025)], 99);
    ASSERT_EQ(+Occupation(101, kYear).Anyo, 0);

    ASSERT_EQ(Run(), 0);
    SyncCatalog().WaitForNotices();

    // The rack's bookings covering the business date, in a record of its own where there was none.
    const HC_RECORD r101 = Occupation(101, kYear);
    ASSERT_EQ(+r101.Anyo, kYear);
    for (uint32_t d = kYear; d <= LastDayOfYear(kYear); ++d) EXPECT_EQ(+r101.Localizador[d - kYear], d == kOld ? kSalida : 0);
    EXPECT_EQ(+Occupation(103, kYear).Localizador[kOld - kYear], kCambio);
    EXPECT_EQ(+Occupation(104, kYear).Localizador[k20 - kYear], 0);  // the booking is gone
    const HC_RECORD earlierAfter = Occupation(101, Day(1, 1, 2025));
    EXPECT_EQ(std::memcmp(&earlier, &earlierAfter, sizeof earlier), 0);

    const HpSlot salida = Slot(Planning(kOld), 101);
    EXPECT_EQ(+salida.Localizador, kSalida);
    EXPECT_EQ(+salida.Estado, 4);
    EXPECT_EQ(salida.Nombre.Text(), "Salida Sánchez");
    EXPECT_EQ(+salida.Llegada, Day(12, 12, 2026));
    EXPECT_EQ(+salida.Salida, kNew);
    EXPECT_EQ(+salida.Personas, 2);
    // Arrival day 3, the nights after it 4; the departure day no longer holds the booking.
    for (auto [date, estado] : {std::pair{kNew, 3}, std::pair{k16, 4}}) {
        const HpSlot s = Slot(Planning(date), 105);
        EXPECT_EQ(+s.Localizador, kPreAsignada) << ShowDate(date);
        EXPECT_EQ(+s.Estado, estado) << ShowDate(date);
        EXPECT_EQ(s.Nombre.Text(), "Preasignada Gómez");
        EXPECT_EQ(+s.Llegada, kNew);
        EXPECT_EQ(+s.Salida, k17);
        EXPECT_EQ(+s.Personas, 2);
    }
    EXPECT_EQ(+Slot(Planning(k17), 105).Localizador, 0);
    EXPECT_EQ(+Slot(Planning(k17), 102).Localizador, kEstancia);
    EXPECT_EQ(+Slot(Planning(kNew), 103).Localizador, 0);
    EXPECT_EQ(+Slot(Planning(kNew), 103).LocalizadorAnterior, 0);  // after the business date
    // The stale day: blanked now, deleted at the next run.
    for (int32_t room : {102, 104}) {
        const HpSlot stale = Slot(Planning(k20), room);
        EXPECT_EQ(+stale.Localizador, 0) << room;
        EXPECT_EQ(+stale.Estado, 0) << room;
        EXPECT_EQ(+stale.Salida, 0) << room;
        EXPECT_EQ(+stale.Personas, 0) << room;
        EXPECT_EQ(stale.Nombre.Len, 0) << room;
    }
    ASSERT_EQ(Run(), 0);
    EXPECT_FALSE(Stored(k20));
    EXPECT_TRUE(Stored(k17));

    EngineCounts().Reset();
    ASSERT_EQ(Run(), 0);
    EXPECT_THAT(EngineCounts().Writes(), IsEmpty());
    EXPECT_THAT(Messages(), IsEmpty());
}

// Last night's blocks up to the business date: re-linked to the day before's tonight by room (also
// across a room added between two days), a booking gone or left before the business date cleared
// from it, one leaving that day kept; past days' tonight's blocks stay as they are.
TEST_F(PlanningRecalcTest, RelinksLastNightUpToTheBusinessDateByRoom)
{
    const uint16_t k12 = Day(12, 12, 2026), k13 = Day(13, 12, 2026);
    const int32_t seHaIdo = 6, saleHoy = 7;
    ASSERT_NE(Add(Booking(seHaIdo, Day(10, 12, 2026), k13, "Se fue Antes")), 0);
    ASSERT_NE(Add(Booking(saleHoy, k12, kOld, "Sale Hoy")), 0);
    PlanDay(k12, {{101, kSalida}});
    HD_RECORD hd{};
    hd.Numero = 100;
    hd.Tipo = 1;
    StoreTableRecord("HABDEF", hd);  // room 100 comes first from now on
    SyncCatalog().WaitForNotices();
    // 13-12's tonight of 101 disagrees with HABOCU (free): a past day keeps it.
    PlanDay(k13, {{101, kSalida}, {102, kEstancia}, {103, seHaIdo}, {104, saleHoy}, {105, 98}});

    ASSERT_EQ(Run(), 0);

    const HP_RECORD d13 = Planning(k13);
    EXPECT_EQ(+Slot(d13, 100).LocalizadorAnterior, 0);  // new room: nobody's guest
    const HpSlot s101 = Slot(d13, 101);
    EXPECT_EQ(+s101.Localizador, kSalida);
    EXPECT_EQ(+s101.LocalizadorAnterior, kSalida);
    EXPECT_EQ(+s101.EstadoAnterior, 4);
    EXPECT_EQ(s101.NombreAnterior.Text(), "Salida Sánchez");
    EXPECT_EQ(+s101.Personas, 2);
    EXPECT_EQ(+Slot(d13, 102).LocalizadorAnterior, 0);

    const HP_RECORD bd = Planning(kOld);
    EXPECT_EQ(+Slot(bd, 101).LocalizadorAnterior, kSalida);
    EXPECT_EQ(+Slot(bd, 102).LocalizadorAnterior, kEstancia);
    EXPECT_EQ(+Slot(bd, 103).LocalizadorAnterior, 0);  // left on 13-12
    const HpSlot sale = Slot(bd, 104);
    EXPECT_EQ(+sale.LocalizadorAnterior, saleHoy);
    EXPECT_EQ(+sale.EstadoAnterior, 2);
    EXPECT_EQ(sale.NombreAnterior.Text(), "Sale Hoy");
    EXPECT_EQ(+sale.SalidaAnterior, kOld);
    const HpSlot gone = Slot(bd, 105);
    EXPECT_EQ(+gone.LocalizadorAnterior, 0);  // no such booking
    EXPECT_EQ(gone.NombreAnterior.Len, 0);
    EXPECT_EQ(+gone.EstadoAnterior, 0);

    EngineCounts().Reset();
    ASSERT_EQ(Run(), 0);
    EXPECT_THAT(EngineCounts().Writes("HABPLAN"), IsEmpty());
}

// A full day (300 slots of rooms that all exist) that bringing in line with HABDEF would push a
// room's slot out of keeps its slots, with one debug-log line; the room at its end keeps its guest.
TEST_F(PlanningRecalcTest, AFullDayKeepsItsSlotsRatherThanLosingARoom)
{
    HD_RECORD hd{};
    hd.Tipo = 1;
    for (int32_t room = 106; room <= 400; ++room) {
        hd.Numero = room;
        StoreTableRecord("HABDEF", hd);
    }
    hd.Numero = 500;
    StoreTableRecord("HABDEF", hd);
    SyncCatalog().WaitForNotices();
    const uint16_t k20 = Day(20, 12, 2026);
    {
        OwnCursor hp("HPFECHA");
        hp->Clear();
        HP_RECORD& day = hp->Rec<HP_RECORD>();
        day.Estado = ' ';
        day.Fecha = k20;
        int k = 0;
        for (int16_t room = 102; room <= 400; ++room) day.Slots[k++].Habitacion = room;  // 101 missing
        day.Slots[k].Habitacion = 500;
        day.Slots[k].Localizador = kEstancia;
        day.Slots[k].Estado = 4;
        ASSERT_EQ(k, 299);
        ASSERT_TRUE(hp->Add());
    }
    ASSERT_EQ(Run(), 0);
    const HP_RECORD day = Planning(k20);
    EXPECT_EQ(+day.Slots[299].Habitacion, 500);
    EXPECT_EQ(+day.Slots[299].Localizador, kEstancia);
    EXPECT_THAT(LogLines(), Contains(HasSubstr("lleno")));
}

// A day another workstation changes after the task read it stops the task with the message; the
// other workstation's change stays.
TEST_F(PlanningRecalcTest, ADayChangedElsewhereMeanwhileStopsTheTask)
{
    ChangeDay(kNew, [](HP_RECORD& d) { SlotOf(d, 103).LocalizadorAnterior = kCambio; });
    PlanningStepper progress;
    int changedAt = 0;
    progress.onStep_ = [&](int step) {
        if (changedAt != 0 || step != progress.total_) return;  // the final walk's last day: the new date
        TDbIndex& theirs = SecondWorkstation().DbCatalog().Index("HPFECHA");
        theirs.Clear();
        theirs.Rec<HP_RECORD>().Fecha = kNew;
        ASSERT_TRUE(theirs.Find());
        ASSERT_TRUE(theirs.Rec<HP_RECORD>().Slots[4].Nombre.SetText("Otro puesto"));
        ASSERT_TRUE(theirs.Update());
        changedAt = step;
    };
    EXPECT_EQ(RecalcularPlanning(progress), recordstore::kChanged);
    ASSERT_NE(changedAt, 0);
    EXPECT_THAT(Messages(), Contains(HasSubstr("modificado en otro puesto")));
    const HP_RECORD day = Planning(kNew);
    EXPECT_EQ(day.Slots[4].Nombre.Text(), "Otro puesto");
    EXPECT_EQ(+Slot(day, 103).LocalizadorAnterior, kCambio);
}

class RackHistoryTest : public PlanningRecalcTest {
protected:
    static constexpr int32_t kA = 11, kB = 12, kC = 13, kD = 14, kE = 15, kF = 16, kG = 17;
    static inline const uint16_t k11 = Day(11, 12, 2026), k12 = Day(12, 12, 2026), k13 = Day(13, 12, 2026);

    // A past hotel: 11-12 to 13-12 stored, the three records of a night disagreeing.
    void SetUp() override
    {
        PlanningRecalcTest::SetUp();
        if (IsSkipped()) return;
        for (auto [loc, from, to, name] :
             {std::tuple{kA, Day(10, 12, 2026), k13, "Ana Alba"}, std::tuple{kB, Day(9, 12, 2026), k12, "Bruno Bueno"},
              std::tuple{kC, Day(9, 12, 2026), k12, "Carmen Cano"}, std::tuple{kD, k11, k12, "Diego Díaz"},
              std::tuple{kE, k12, k13, "Elena Esteve"}, std::tuple{kF, k11, kOld, "Félix Fuentes"},
              std::tuple{kG, k12, kNew, "Gema Gil"}})
            ASSERT_NE(Add(Booking(loc, from, to, name)), 0);
        for (int16_t room = 101; room <= 105; ++room) Occupy(room, k11, k11, 0);  // empty records
        PlanDay(k11, {{101, kA}});
        PlanDay(k12, {{101, kA}});
        PlanDay(k13, {{101, kA}});
        ChangeDay(k13, [](HP_RECORD& d) {
            HpSlot& s = SlotOf(d, 104);
            s.LocalizadorAnterior = kG;
            ASSERT_TRUE(s.NombreAnterior.SetText("Gema en planning"));
            s.LlegadaAnterior = Day(12, 12, 2026);
            s.SalidaAnterior = Day(15, 12, 2026);
            s.EstadoAnterior = 3;
        });
        Occupy(101, k11, k12, kB);  // the slot holds A
        Occupy(102, k11, k12, kC);  // the slot is empty; D's arrival day fills it again
        Occupy(104, k13, kOld, kG);
        Occupy(105, kOld, kNew, 0);
        RoomDay(kD, k11, 1, 102);
        RoomDay(kF, k12, 2, 103);  // after E's arrival day in EDFETI order
        RoomDay(kE, k12, 1, 103);
        RoomDay(kG, k13, 2, 104);
        RoomDay(kC, k11, 3, 105);   // a departure day changes nothing
        RoomDay(kF, kOld, 2, 105);  // the business date is not repaired
        business_ = Planning(kOld);
        next_ = Planning(kNew);
    }
    static void RoomDay(int32_t loc, uint16_t date, uint8_t kind, int16_t room)
    {
        ED_RECORD ed{};
        ed.Estado = ' ';
        ed.Localizador = loc;
        ed.Fecha = date;
        ed.TipoDia = kind;
        ed.Habitacion = room;
        AddThrough("EDFETI", ed);
    }
    static int16_t RoomOf(int32_t loc, uint16_t date)
    {
        for (const ED_RECORD& ed : StoredInKeyOrder<ED_RECORD>("EDFETI"))
            if (ed.Localizador == loc && ed.Fecha == date) return ed.Habitacion;
        return -1;
    }
    static int32_t Night(int16_t room, uint16_t date) { return Occupation(room, kYear).Localizador[date - kYear]; }
    static int Recover()
    {
        PlanningStepper progress;
        return RecuperarPlanningHistorico(progress);
    }

    HP_RECORD business_{}, next_{};
};

// The three passes on the past: HABPLAN's occupant wins in HABOCU, a free night goes to the first
// room-day record claiming it (the other loses its room, logged), HABOCU's nights fill the empty
// slots with last night's block; the business date and later are left alone; a second run writes
// nothing.
TEST_F(RackHistoryTest, MakesThePastsThreeRecordsOfANightAgree)
{
    ASSERT_EQ(Recover(), 0);

    EXPECT_EQ(Night(101, k11), kA);
    EXPECT_EQ(Night(102, k11), kD);
    EXPECT_EQ(Night(103, k12), kE);
    EXPECT_EQ(RoomOf(kE, k12), 103);
    EXPECT_EQ(RoomOf(kF, k12), 0);
    EXPECT_THAT(LogLines(), Contains(AllOf(HasSubstr("16"), HasSubstr("103"), HasSubstr("12-12-26"))));
    EXPECT_EQ(Night(105, k11), 0);
    EXPECT_EQ(Night(105, kOld), 0);
    EXPECT_EQ(RoomOf(kF, kOld), 105);

    // An empty slot takes HABOCU's booking from its header ...
    const HpSlot d = Slot(Planning(k11), 102);
    EXPECT_EQ(+d.Localizador, kD);
    EXPECT_EQ(+d.Estado, 4);
    EXPECT_EQ(+d.Personas, 2);
    EXPECT_EQ(d.Nombre.Text(), "Diego Díaz");
    EXPECT_EQ(+d.Llegada, k11);
    EXPECT_EQ(+d.Salida, k12);
    EXPECT_EQ(+d.LocalizadorAnterior, 0);  // the first day gets no last night
    // ... and the next day last night's block from it, leaving that day.
    const HpSlot leaves = Slot(Planning(k12), 102);
    EXPECT_EQ(+leaves.LocalizadorAnterior, kD);
    EXPECT_EQ(+leaves.EstadoAnterior, 2);
    EXPECT_EQ(leaves.NombreAnterior.Text(), "Diego Díaz");
    EXPECT_EQ(+leaves.SalidaAnterior, k12);
    EXPECT_EQ(+Slot(Planning(k12), 101).EstadoAnterior, 4);
    EXPECT_EQ(Slot(Planning(k12), 103).Nombre.Text(), "Elena Esteve");
    // Tonight's block from last night's when it is the same booking.
    const HpSlot g = Slot(Planning(k13), 104);
    EXPECT_EQ(+g.Localizador, kG);
    EXPECT_EQ(g.Nombre.Text(), "Gema en planning");
    EXPECT_EQ(+g.Salida, kNew);
    EXPECT_EQ(+g.Estado, 4);
    EXPECT_EQ(+g.Personas, 2);
    EXPECT_EQ(+g.EstadoAnterior, 3);  // a filled last night stays as it was

    const HP_RECORD business = Planning(kOld), next = Planning(kNew);
    EXPECT_EQ(std::memcmp(&business, &business_, sizeof business), 0);
    EXPECT_EQ(std::memcmp(&next, &next_, sizeof next), 0);

    EngineCounts().Reset();
    ASSERT_EQ(Recover(), 0);
    EXPECT_THAT(EngineCounts().Writes(), IsEmpty());
    EXPECT_THAT(Messages(), IsEmpty());
}

// A HABOCU record another workstation changes after the cleaning read it stops the task with the
// message; the other workstation's change stays.
TEST_F(PlanningRecalcTest, AnOccupationChangedElsewhereWhileCleaningStopsTheTask)
{
    Occupy(102, Day(20, 12, 2026), Day(22, 12, 2026), 99);  // no such booking: cleaned
    PlanningStepper progress;
    const auto theirs = [&](int16_t room, uint16_t year) {
        if (room != 102) return;
        TDbIndex& ix = SecondWorkstation().DbCatalog().Index("HCFECHA");
        ix.Clear();
        ix.Rec<HC_RECORD>().Habitacion = room;
        ix.Rec<HC_RECORD>().Anyo = year;
        ASSERT_TRUE(ix.Find());
        ix.Rec<HC_RECORD>().Localizador[0] = 555;
        ASSERT_TRUE(ix.Update());
    };
    EXPECT_EQ(RecalcularPlanning(progress, theirs), recordstore::kChanged);
    EXPECT_THAT(Messages(), Contains(HasSubstr("modificado en otro puesto")));
    const HC_RECORD r = Occupation(102, kYear);
    EXPECT_EQ(+r.Localizador[0], 555);
    EXPECT_EQ(+r.Localizador[Day(20, 12, 2026) - kYear], 99);
}

// A HABOCU record another workstation changes while the task holds its year stops the task with
// the message; the other workstation's change stays.
TEST_F(RackHistoryTest, AnOccupationChangedElsewhereMeanwhileStopsTheTask)
{
    PlanningStepper progress;
    progress.onStep_ = [&](int step) {
        if (step != 2) return;  // the first day's year is held
        TDbIndex& theirs = SecondWorkstation().DbCatalog().Index("HCFECHA");
        theirs.Clear();
        theirs.Rec<HC_RECORD>().Habitacion = 101;
        theirs.Rec<HC_RECORD>().Anyo = kYear;
        ASSERT_TRUE(theirs.Find());
        theirs.Rec<HC_RECORD>().Localizador[0] = 555;
        ASSERT_TRUE(theirs.Update());
    };
    EXPECT_EQ(RecuperarPlanningHistorico(progress), recordstore::kChanged);
    EXPECT_THAT(Messages(), Contains(HasSubstr("modificado en otro puesto")));
    EXPECT_EQ(Night(101, Day(1, 1, 2026)), 555);
    EXPECT_EQ(Night(101, k11), kB);
}

}  // namespace
