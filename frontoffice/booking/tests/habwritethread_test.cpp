/*
 * Tests the planning's writer, which stores room assignments twice: in a year record per room and
 * in a day record with a slot per room. A typical test saves a booking, opens a planning, changes
 * nights with Assign, runs the writer and reads both kinds of record back. UltimaEscritura tells
 * how the run ended, and OnEscrito is counted to see how often one did. The later tests disturb
 * the run with a second workstation, a failing engine, a new room or a held lock.
 */
#include "frontoffice/booking/habwritethread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/testkit/faultengine.h"
#include "frontoffice/testkit/keyhold.h"
#include "planningtest.h"

namespace {

// Holds the planning's first writer run as it starts, until Release.
class FirstRunHold {
public:
    // The handler keeps a pointer to this object, so the writer's runs must have ended before the
    // hold goes out of scope.
    explicit FirstRunHold(TPlanning& p)
    {
        p.OnWriterRunStart = [this] {
            // fetch_add returns the count before the increment: the first run gets 0 and stops
            // here, the second gets 1 and passes straight through. This also keeps started_ from
            // being set twice, which would throw.
            if (runs_.fetch_add(1) == 0) {
                started_.set_value();
                released_.wait();
            }
        };
    }
    void WaitStarted() { hasStarted_.wait(); }
    // May be called once per hold, since a promise takes a value only once.
    void Release() { release_.set_value(); }
    int Runs() const { return runs_.load(); }

private:
    // The promises must be declared before the futures: members are initialised in this order, and
    // the futures are taken from the promises.
    std::promise<void> started_, release_;
    std::future<void> hasStarted_ = started_.get_future();
    std::shared_future<void> released_ = release_.get_future().share();
    std::atomic<int> runs_{0};
};

class THabWriteThreadTest : public PlanningTest {
protected:
    void TearDown() override
    {
        // A wrapper may refer to local variables of the test that set it, so it is removed here
        // even when that test stopped early at a failed ASSERT.
        if (auto w = ProgramWorkstation()) w->SetWorkerWrapper({});
        PlanningTest::TearDown();
    }

    // Runs the writer and waits until it (and any run due after it) has ended.
    void Write(TPlanning& p)
    {
        p.StartWriter();
        WaitWriter(p);
    }
    // Gives the slot of a room in a day, or -1. Slots are filled from the front, so the first one
    // with room 0 ends the search.
    int SlotOf(const HP_RECORD& day, int32_t room)
    {
        for (int i = 0; i < kHabPlanSlots && day.Slots[i].Habitacion != 0; ++i)
            if (day.Slots[i].Habitacion == room) return i;
        return -1;
    }
    // A year of a room written directly, as another program would.
    void PutYear(TDbCatalog& cursors, int16_t room, uint16_t fecha, int32_t loc)
    {
        TDbIndex hc;
        cursors.Index("HCNUFE").Clone(hc);
        hc.Clear();
        hc.Rec<HC_RECORD>().Habitacion = room;
        hc.Rec<HC_RECORD>().Anyo = FirstDayOfYear(fecha);
        const bool found = hc.Find();
        // The search did not find the year, so the buffer is cleared and the key set again before
        // a new record is built in it.
        if (!found) {
            hc.Clear();
            hc.Rec<HC_RECORD>().Habitacion = room;
            hc.Rec<HC_RECORD>().Anyo = FirstDayOfYear(fecha);
        }
        hc.Rec<HC_RECORD>().Localizador[fecha - FirstDayOfYear(fecha)] = loc;
        // EXPECT instead of ASSERT, so that Done is still reached after a failure.
        EXPECT_TRUE(found ? hc.Update() : hc.Add());
        hc.Done();
    }
};

}  // namespace

TEST_F(THabWriteThreadTest, AssignmentsGoToTheYearsAndToTheDaysWithTheirStates)
{
    // The stay has three nights, 15 to 17 December; the 18th is the departure and takes no room.
    const uint16_t llegada = Day(15, 12, 2026), salida = Day(18, 12, 2026);
    const int32_t loc = SaveBooking(llegada, salida, 1, false, "Familia Ibáñez de la Torre Soto");
    PutYear(DbCatalog(), 102, Day(3, 6, 2027), 4242);  // the room's only day of 2027
    auto p = OpenPlanning(Day(14, 12, 2026));
    ASSERT_NE(FindRes(*p, loc), nullptr);

    // Both dates of Assign are included, so this covers all three nights. Locator 0 in the next
    // call frees a night.
    Assign(*p, 101, loc, llegada, Day(17, 12, 2026));
    Assign(*p, 102, 0, Day(3, 6, 2027), Day(3, 6, 2027));
    Assign(*p, 103, 77, Day(2, 2, 2025), Day(2, 2, 2025));  // a year without a record
    int escritos = 0;
    p->OnEscrito = [&](TPlanning*) { ++escritos; };
    Write(*p);
    EXPECT_EQ(escritos, 1);
    EXPECT_EQ(p->UltimaEscritura().Codigo, 0);
    EXPECT_TRUE(p->UltimaEscritura().Conflictos.empty());

    HC_RECORD year{};
    struct YearCase {
        const char* name;
        int16_t room;
        uint16_t enero;
        bool stored;
    };
    // The three outcomes for a year record: room 102 loses its only booking of 2027, and a year
    // with no occupied day left is deleted rather than kept full of zeros.
    for (const YearCase& c : {YearCase{"assigned", 101, Day(1, 1, 2026), true},
                              YearCase{"freed on its only day: deleted", 102, Day(1, 1, 2027), false},
                              YearCase{"assigned in a year without a record: added", 103, Day(1, 1, 2025), true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoredYear(c.room, c.enero, year), c.stored);
    }
    for (int32_t room : {101, 102, 103}) ExpectStoredEqualsModel(*p, room);

    struct DayCase {
        const char* name;
        uint16_t fecha;
        int16_t estado;
    };
    // The state depends on the night's place in the stay: 3 on the arrival, 4 on the nights after
    // it.
    for (const DayCase& c : {DayCase{"arrival", llegada, 3}, DayCase{"second night", Day(16, 12, 2026), 4},
                             DayCase{"last night", Day(17, 12, 2026), 4}}) {
        SCOPED_TRACE(c.name);
        HP_RECORD day{};
        ASSERT_TRUE(StoredDay(c.fecha, day));  // the days were missing: created
        // Rooms 101, 102 and 103 take slots 0, 1 and 2, though only 101 has a booking that day.
        // Slot 3 must then be the empty one that ends the list.
        ASSERT_EQ(SlotOf(day, 103), 2);        // with every room of the room table
        EXPECT_EQ(+day.Slots[3].Habitacion, 0);
        const HpSlot& s = day.Slots[SlotOf(day, 101)];
        // EXPECT_EQ takes its arguments by reference; the unary plus hands it a plain value
        // instead of the field itself.
        EXPECT_EQ(+s.Localizador, loc);
        EXPECT_EQ(+s.Estado, c.estado);
        EXPECT_EQ(+s.Llegada, llegada);
        EXPECT_EQ(+s.Salida, salida);
        EXPECT_EQ(+s.Personas, 2);  // the room type's persons
        EXPECT_EQ(+s.TipoHabitacion, 1);
        EXPECT_EQ(s.Nombre.Text(), "Familia Ibáñez de la Torr");  // cut to 25 characters
        EXPECT_EQ(+day.Slots[SlotOf(day, 102)].Localizador, 0);
    }
    HP_RECORD departure{};
    EXPECT_FALSE(StoredDay(salida, departure));  // not a changed day

    // Freeing a night clears its slot.
    Assign(*p, 101, 0, Day(17, 12, 2026), Day(17, 12, 2026));
    Write(*p);
    HP_RECORD last{};
    ASSERT_TRUE(StoredDay(Day(17, 12, 2026), last));
    // The slot stays with its room, and only the booking data in it goes back to zero.
    EXPECT_EQ(+last.Slots[SlotOf(last, 101)].Localizador, 0);
    EXPECT_EQ(+last.Slots[SlotOf(last, 101)].Estado, 0);
    EXPECT_EQ(StoredLoc(101, Day(17, 12, 2026)), 0);
    EXPECT_EQ(StoredLoc(101, Day(16, 12, 2026)), loc);
}

TEST_F(THabWriteThreadTest, AChangeMadeWhileARunGoesWaitsForItAndBothAreStored)
{
    // The two stays share the night of the 16th, so that day's record must end up with changes
    // from both assignments, in different slots.
    const int32_t a = SaveBooking(Day(15, 12, 2026), Day(17, 12, 2026));
    const int32_t b = SaveBooking(Day(16, 12, 2026), Day(19, 12, 2026));
    auto p = OpenPlanning(Day(14, 12, 2026));

    // Must be in place before StartWriter, or the first run could pass its start unheld.
    FirstRunHold hold(*p);
    int escritos = 0;
    p->OnEscrito = [&](TPlanning*) { ++escritos; };

    Assign(*p, 101, a, Day(15, 12, 2026), Day(16, 12, 2026));
    p->StartWriter();
    const int32_t first = p->WriterId();
    hold.WaitStarted();
    Assign(*p, 102, b, Day(16, 12, 2026), Day(18, 12, 2026));
    p->StartWriter();
    // The second StartWriter only leaves a run due; the thread number shows that the held run is
    // still the current one.
    EXPECT_EQ(p->WriterId(), first);  // no second thread while the first run goes
    EXPECT_TRUE(p->Escribiendo());
    hold.Release();
    WaitWriter(*p);

    // One run for each StartWriter, each with its own OnEscrito; the second has a new thread
    // number.
    EXPECT_EQ(hold.Runs(), 2);
    EXPECT_EQ(escritos, 2);
    EXPECT_NE(p->WriterId(), first);
    for (int32_t room : {101, 102, 103}) ExpectStoredEqualsModel(*p, room);
    HP_RECORD day{};
    ASSERT_TRUE(StoredDay(Day(16, 12, 2026), day));
    EXPECT_EQ(+day.Slots[0].Localizador, a);
    EXPECT_EQ(+day.Slots[1].Localizador, b);
    // The 16th is the second night of booking a but the arrival of booking b, hence state 3 in
    // this slot.
    EXPECT_EQ(+day.Slots[1].Estado, 3);
}

TEST_F(THabWriteThreadTest, AMonthChangeAskedForDuringARunWaitsForItsEnd)
{
    const int32_t a = SaveBooking(Day(15, 12, 2026), Day(17, 12, 2026));
    // Lies in the month asked for later, so finding it proves that the reader really ran after the
    // writer.
    const int32_t jan = SaveBooking(Day(5, 1, 2027), Day(7, 1, 2027));
    auto p = OpenPlanning(Day(14, 12, 2026));
    FirstRunHold hold(*p);
    Assign(*p, 101, a, Day(15, 12, 2026), Day(16, 12, 2026));
    p->StartWriter();
    hold.WaitStarted();
    p->SetFecha(Day(1, 1, 2027));
    EXPECT_FALSE(p->Leyendo());  // no reader while the run goes
    // Until the run ends the planning keeps the bookings of the old month.
    EXPECT_NE(FindRes(*p, a), nullptr);
    hold.Release();
    ASSERT_TRUE(PumpUntil([&] { return !p->Escribiendo() && !p->Leyendo(); }));
    EXPECT_EQ(p->FechaMes(), Day(1, 1, 2027));
    EXPECT_NE(FindRes(*p, jan), nullptr);
    // Leaving December did not lose the assignment made there before the change.
    EXPECT_EQ(StoredLoc(101, Day(16, 12, 2026)), a);
}

TEST_F(THabWriteThreadTest, AnotherWorkstationsAssignmentSurvivesAndAConflictingDayIsReportedNotOverwritten)
{
    const int32_t loc = SaveBooking(Day(15, 12, 2026), Day(21, 12, 2026));
    auto p = OpenPlanning(Day(14, 12, 2026));

    // After the planning was read, the second workstation puts booking 777 in room 101 on the 20th.
    std::shared_ptr<TWorkstation> second = SecondWorkstationPtr();
    // The connection is made and used inside this thread. The join below ensures that 777 is
    // stored before the planning writes.
    std::thread other([&] {
        TWorkerConnection connection(second);
        ASSERT_EQ(connection.Status(), 0);
        PutYear(connection.DbCatalog(), 101, Day(20, 12, 2026), 777);
    });
    other.join();

    // The planning read the room before 777 was stored, so its own copy has the 20th free. Writing
    // that whole year back would wipe out 777; only the changed night may go into the stored
    // record.
    Assign(*p, 101, loc, Day(16, 12, 2026), Day(16, 12, 2026));
    Write(*p);
    EXPECT_EQ(p->UltimaEscritura().Codigo, 0);
    EXPECT_TRUE(p->UltimaEscritura().Conflictos.empty());
    EXPECT_EQ(StoredLoc(101, Day(16, 12, 2026)), loc);
    EXPECT_EQ(StoredLoc(101, Day(20, 12, 2026)), 777);  // survives

    int escritos = 0;
    p->OnEscrito = [&](TPlanning*) { ++escritos; };
    // The nights 17 to 19 are free in the store, but one conflicting night is enough to hold back
    // all changes of the room.
    Assign(*p, 101, loc, Day(17, 12, 2026), Day(20, 12, 2026));  // the 20th conflicts
    Write(*p);
    EXPECT_EQ(escritos, 1);
    // A conflict is not a failed run: the code stays 0 and OnEscrito still comes. The room is
    // reported in Conflictos and in the text.
    EXPECT_EQ(p->UltimaEscritura().Codigo, 0);
    EXPECT_THAT(p->UltimaEscritura().Conflictos, testing::ElementsAre(101));
    EXPECT_EQ(p->UltimaEscritura().Texto, "La habitación 101 ha cambiado en otro puesto y no se ha grabado");
    EXPECT_EQ(StoredLoc(101, Day(20, 12, 2026)), 777);  // not overwritten
    EXPECT_EQ(StoredLoc(101, Day(17, 12, 2026)), 0);    // nor any other day of the room
    HP_RECORD day{};
    EXPECT_FALSE(StoredDay(Day(17, 12, 2026), day));  // nor its planning days

    // The window reads the rooms again and sees the other workstation's booking.
    p->LoadHabs();
    ASSERT_TRUE(PumpUntil([&] { return !p->Leyendo(); }));
    EXPECT_EQ(p->FindHab(101)->HAB_LOCALIZADOR[p->DayIndex(Day(20, 12, 2026))], 777);
    // The refused assignment is gone from the window too, since the reload replaced it with what
    // is stored.
    EXPECT_EQ(p->FindHab(101)->HAB_LOCALIZADOR[p->DayIndex(Day(17, 12, 2026))], 0);
}

TEST_F(THabWriteThreadTest, AWriteFailingInTheMiddleOfARunLeavesBothFilesAsTheyWereAndTheNextRunStoresIt)
{
    const int32_t loc = SaveBooking(Day(15, 12, 2026), Day(18, 12, 2026));
    auto p = OpenPlanning(Day(14, 12, 2026));
    // Atomic because the wrapper may be called in the writer's thread. The test only checks it for
    // null, to be sure that the run went through the failing engine.
    std::atomic<FaultEngine*> fault{nullptr};
    ProgramWorkstation()->SetWorkerWrapper([&](std::unique_ptr<recordstore::Engine> real) {
        auto e = std::make_unique<FaultEngine>(std::move(real));
        e->FailAt(2);  // the run's second write
        fault = e.get();
        return e;
    });
    // Two rooms need at least two year records, so the failure comes when one write has already
    // been made.
    Assign(*p, 101, loc, Day(15, 12, 2026), Day(17, 12, 2026));
    Assign(*p, 102, loc, Day(15, 12, 2026), Day(17, 12, 2026));
    Write(*p);
    ASSERT_NE(fault.load(), nullptr);
    EXPECT_NE(p->UltimaEscritura().Codigo, 0);
    EXPECT_THAT(p->UltimaEscritura().Texto, testing::StartsWith("No se ha podido grabar el planning"));
    HC_RECORD year{};
    HP_RECORD day{};
    EXPECT_FALSE(StoredYear(101, Day(1, 1, 2026), year));  // the first write was rolled back
    EXPECT_FALSE(StoredYear(102, Day(1, 1, 2026), year));
    EXPECT_FALSE(StoredDay(Day(15, 12, 2026), day));

    // Without this the next run would get an engine that fails again.
    ProgramWorkstation()->SetWorkerWrapper({});
    Write(*p);  // the flags stayed: the next run stores everything
    EXPECT_EQ(p->UltimaEscritura().Codigo, 0);
    for (int32_t room : {101, 102}) ExpectStoredEqualsModel(*p, room);
    ASSERT_TRUE(StoredDay(Day(15, 12, 2026), day));
    EXPECT_EQ(+day.Slots[1].Localizador, loc);
}

// Pins a room added to the room table after a day was written: its slot was missing, its assignment lost.
TEST_F(THabWriteThreadTest, ARoomAddedAfterADayWasWrittenGetsItsSlotInThatDay)
{
    const int32_t loc = SaveBooking(Day(15, 12, 2026), Day(16, 12, 2026));
    {
        // This planning is closed at the end of the block, before room 104 exists; the second one
        // is opened with four rooms.
        auto p = OpenPlanning(Day(14, 12, 2026));
        Assign(*p, 101, loc, Day(15, 12, 2026), Day(15, 12, 2026));
        Write(*p);
    }
    StoreRoom(104, 2, "Ático");
    auto p = OpenPlanning(Day(14, 12, 2026));
    Assign(*p, 104, loc, Day(15, 12, 2026), Day(15, 12, 2026));
    Write(*p);
    EXPECT_EQ(p->UltimaEscritura().Codigo, 0);
    HP_RECORD day{};
    ASSERT_TRUE(StoredDay(Day(15, 12, 2026), day));
    // The new room goes behind the three slots already stored, and the check of slot 0 below shows
    // that the earlier assignment stays.
    ASSERT_EQ(SlotOf(day, 104), 3);
    EXPECT_EQ(+day.Slots[3].Localizador, loc);
    EXPECT_EQ(+day.Slots[3].Personas, 3);  // a room of type 2
    EXPECT_EQ(+day.Slots[0].Localizador, loc);
}

// The run added HABPLAN days and HABOCU years with no lock: a booking saved at another workstation
// at the same moment could add the same day, and the day had two records.
TEST_F(THabWriteThreadTest, ARunAddsADayOnlyUnderItsKeyLock)
{
    const uint16_t llegada = Day(15, 12, 2026);
    const int32_t loc = SaveBooking(llegada, Day(17, 12, 2026), 1, false, "Ruiz");
    auto p = OpenPlanning(Day(14, 12, 2026));
    Assign(*p, 101, loc, llegada, Day(16, 12, 2026));
    std::chrono::steady_clock::duration waited{};
    {
        const KeyHold hold(SecondWorkstationPtr(), {TKeyLock::Plan(llegada)}, std::chrono::milliseconds(400));
        // If the lock were not held, the time measured below would prove nothing.
        ASSERT_TRUE(hold.Held());
        const auto start = std::chrono::steady_clock::now();
        Write(*p);
        waited = std::chrono::steady_clock::now() - start;
    }
    // The clock starts a little after the hold does, so the wait can be shorter than 400 ms; the
    // limit of 300 leaves room for that.
    EXPECT_GE(waited, std::chrono::milliseconds(300));  // until the other workstation let the day go
    // The run waits for the lock and then finishes normally, instead of giving up.
    EXPECT_EQ(p->UltimaEscritura().Codigo, 0);
    HP_RECORD day{};
    ASSERT_TRUE(StoredDay(llegada, day));
    EXPECT_EQ(+day.Slots[SlotOf(day, 101)].Localizador, loc);
}
