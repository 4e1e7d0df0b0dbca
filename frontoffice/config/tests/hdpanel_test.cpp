// The rooms page on the embedded database: the extension and its EXTENS entry, a taken number,
// renumbering with the rack row, the type kept as its number, the delete through the planning
// history and the occupation (whole or not at all), the scroll to a saved room, the rebuild of
// EXTENS held back while the page exists, and the read-only picker made by class name.
#include "frontoffice/config/hdpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "configtest.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/keylocks.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/extens.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/config/codetablepages.h"
#include "frontoffice/controls/aligngrid.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/centralita.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/stdctrls.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Works the rooms page against the tables that know a room: HABDEF for the room, HATIPO for its
// type, EXTENS for its extension, HABRACK for the rack row, HABPLAN and HABOCU for planning and
// occupation. A test stores rows with the Add helpers, opens the page on a room with Show, edits
// and calls SaveRecord or DeleteRoom, and after Settle looks at the replicated tables. Modal
// questions are answered by a handler that counts them and returns answer_, so no test waits for a
// user.
class HdPanelTest : public ConfigTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the types below are stored in the database it
        // prepares. The numbers 1, 2 and 4 leave out 3 on purpose: from the third line on, a
        // type's number differs from its position plus one.
        ConfigTest::SetUp();
        Application->OnModalForm = [this](TForm& f) {
            ++confirmations_;
            f.SetModalResult(answer_);
        };
        for (int32_t t : {1, 2, 4}) AddType(t, ("Tipo " + std::to_string(t)).c_str());
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture, so it must be taken off before the fixture
        // goes. The base class is torn down last, while its catalogue is still needed for the line
        // in between.
        Application->OnModalForm = nullptr;
        SyncCatalog().Table("HABDEF").SetOnChange1({});  // what a page gave back stays in this test
        ConfigTest::TearDown();
    }
    void AddType(int32_t n, const char* name)
    {
        HT_RECORD ht{};
        ht.Numero = n;
        ASSERT_TRUE(ht.Descripcion.SetText(name));
        // The colour differs from the number, 6 for type 4, so a test can tell which of the two
        // was copied into a room.
        ht.Color = static_cast<int32_t>(n + 2);
        Store("HATIPO", ht);
    }
    void AddRoom(int32_t n, int32_t tipo, int32_t extension = 0)
    {
        // Writes the room and nothing else: an extension given here has no EXTENS entry and the
        // room has no rack row until a test adds them.
        HD_RECORD hd{};
        hd.Numero = n;
        hd.Tipo = tipo;
        hd.Extension = extension;
        Store("HABDEF", hd);
    }
    static void AddRackRow(int32_t n, int16_t estado, const char* nombre, int32_t localizador = 5001, int32_t saliente = 0)
    {
        // The type is left at zero in the row, so a type found there later was written by the
        // page. By default booking 5001 is in the room and none is leaving it.
        HR_RECORD hr{};
        hr.Estado = ' ';
        hr.HR_NUMERO = n;
        hr.HR_ESTADO = estado;
        hr.HR_LOCALIZADOR = localizador;
        hr.HR_LOCSALIDA = saliente;
        ASSERT_TRUE(hr.HR_NOMBRE.SetText(nombre));
        auto& t = SyncCatalog().Table("HABRACK");
        t.Rec<HR_RECORD>() = hr;
        ASSERT_EQ(t.Add(), 0);
    }
    // A planning day with these rooms in its slots, in order.
    static void AddPlanDay(uint16_t fecha, std::vector<int16_t> rooms)
    {
        // The buffer is cleared first, so the slots after the given rooms stay zero. Rooms 100 and
        // 101 take slots 0 and 1 with bookings 7100 and 7101. The day has 300 slots, which is the
        // most the list may hold.
        TDbIndex& ix = DbCatalog().Index("HPFECHA");
        ix.Clear();
        HP_RECORD& hp = ix.Rec<HP_RECORD>();
        hp.Estado = ' ';
        hp.Fecha = fecha;
        for (size_t i = 0; i < rooms.size(); ++i) {
            hp.Slots[i].Habitacion = rooms[i];
            hp.Slots[i].Localizador = 7000 + rooms[i];
        }
        ASSERT_TRUE(ix.Add());
    }
    static std::vector<int> PlanRooms(uint16_t fecha, size_t count)
    {
        // Gives count rooms and then the one in the last slot, so a day with 100 and 101 asked for
        // 2 yields 100, 101, 0. The extra value shows whether closing a gap has left something at
        // the far end. A day that is not stored gives an empty list.
        TDbIndex& ix = DbCatalog().Index("HPFECHA");
        ix.Clear();
        ix.Rec<HP_RECORD>().Fecha = fecha;
        std::vector<int> rooms;
        if (!ix.Find()) return rooms;
        for (size_t i = 0; i < count; ++i) rooms.push_back(ix.Rec<HP_RECORD>().Slots[i].Habitacion);
        rooms.push_back(ix.Rec<HP_RECORD>().Slots[299].Habitacion);  // the last slot
        return rooms;
    }
    static void AddOcupacion(int16_t habitacion, uint16_t anyo, int dia = 3)
    {
        // One record covers a room for a year: Anyo holds the date of 1 January and dia counts
        // from 0, so 20 December 2026 is entry 353.
        TDbIndex& ix = DbCatalog().Index("HCNUFE");
        ix.Clear();
        HC_RECORD& hc = ix.Rec<HC_RECORD>();
        hc.Estado = ' ';
        hc.Habitacion = habitacion;
        hc.Anyo = anyo;
        hc.Localizador[dia] = 5001;
        ASSERT_TRUE(ix.Add());
    }
    void SetBusinessDate(uint16_t fecha)
    {
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = fecha;
        Store("DETDIA", dt);
    }
    static int Ocupaciones(int16_t habitacion)
    {
        // Goes through the whole index, as a room can have one record for each of several years
        // and a single Find would show only one.
        TDbIndex& ix = DbCatalog().Index("HCNUFE");
        int n = 0;
        ix.Clear();
        for (bool more = ix.First(); more; more = ix.Next())
            if (ix.Rec<HC_RECORD>().Habitacion == habitacion) ++n;
        return n;
    }
    static std::string Cell(THdPanel& page, int col, int row)
    {
        // The grid may pad a cell with blanks on the left, which are dropped. In a cell of blanks
        // alone the search finds nothing and the erase empties the string.
        std::string s = page.PageGrid->InnerGrid().GetCell(col, row);
        s.erase(0, s.find_first_not_of(' '));
        return s;
    }
    THdPanel* Show(int32_t room)
    {
        // Put alone would leave the page on a room of its own choosing; ShowFilling brings up the
        // one the test wants to edit.
        auto* page = Put<THdPanel>();
        page->ShowFilling(room);
        return page;
    }
    int confirmations_ = 0;
    int answer_ = mrYes;
};

TEST_F(HdPanelTest, AnExtensionEqualToTheNumberIsStoredAsZeroAndAnotherGetsItsEntry)
{
    struct Case {
        int16_t typed;
        int32_t stored;
        bool entry;
    };
    AddRoom(101, 1);
    // The three saves run on the same page, so each case starts from what the one before stored.
    auto* page = Show(101);
    // 205 after 101 adds the entry, 101 after 205 removes it again.
    for (const Case& c : {Case{101, 0, false}, Case{205, 205, true}, Case{101, 0, false}}) {
        SCOPED_TRACE(c.typed);
        page->Extension->SetValue(c.typed);
        page->SaveRecord();
        ASSERT_EQ(page->LastSaveResult(), 0);
        Settle();
        HD_RECORD hd{};
        ASSERT_TRUE(Replicated("HABDEF", 101, &hd));
        EXPECT_EQ(int32_t{hd.Extension}, c.stored);
        EX_RECORD ex{};
        // The lookup is for 205 in each case: absent at first, there after the second save and
        // gone after the third, which is how the removal is seen. Under 101 no entry may appear,
        // since a room's own number is stored as 0.
        EXPECT_EQ(Replicated("EXTENS", 205, &ex), c.entry);
        EXPECT_FALSE(Replicated<EX_RECORD>("EXTENS", 101));
        if (c.entry) {
            EXPECT_EQ(int32_t{ex.Habitacion}, 101);
            EXPECT_EQ(int32_t{ex.Salon}, 0);
        }
    }
}

TEST_F(HdPanelTest, ATakenNumberOrExtensionIsRefusedAndTheOldRoomShownAgain)
{
    AddRoom(101, 1);
    AddRoom(102, 2);
    AddRoom(103, 2, 150);
    // Room 103 needs its entry made by hand, because AddRoom does not write one. Room 102 is left
    // without, so that its number can only be found among the rooms.
    AddExtensEntry(150, 103, 0);
    auto* page = Show(101);
    page->Number->SetValue(int16_t{102});
    page->SaveRecord();
    EXPECT_EQ(page->LastSaveResult(), kNumeroOcupado);
    EXPECT_THAT(boxes_, Contains("Número de habitación ya existe 101 102"));
    // A refused save drops what was typed, so the extension cases that follow start from room 101
    // and not from 102.
    EXPECT_EQ(page->Number->GetELongInt(), 101);  // the old room again
    // Another room's extension, by its entry or by its own number.
    for (int16_t extension : {int16_t{150}, int16_t{102}}) {
        SCOPED_TRACE(extension);
        // Both cases produce nearly the same text; without clearing, the second could be satisfied
        // by a message left from the first.
        ClearMessages();
        page->Extension->SetValue(extension);
        page->SaveRecord();
        EXPECT_EQ(page->LastSaveResult(), kExtensionAsignada);
        EXPECT_THAT(Messages(),
                    Contains(HasSubstr("Extensión asignada a habitación " + std::to_string(extension == 150 ? 103 : 102))));
    }
    Settle();
    HD_RECORD hd{};
    ASSERT_TRUE(Replicated("HABDEF", 101, &hd));
    EXPECT_EQ(int32_t{hd.Extension}, 0);
    EXPECT_TRUE(Replicated<HD_RECORD>("HABDEF", 102));
}

TEST_F(HdPanelTest, RenumberingMovesTheRackRowWithItsStateAndLeavesThePlanningAlone)
{
    SetBusinessDate(Day(21, 12, 2026));
    AddRoom(101, 1, 205);
    AddExtensEntry(205, 101, 0);
    AddRackRow(101, 1, "Obras", 0);  // blocked, no booking
    AddPlanDay(Day(20, 12, 2026), {100, 101});
    // The day is entry 353, the night before the business date. Occupation that is already past
    // must not stop the renumbering, or hardly any used room could get a new number.
    AddOcupacion(101, Day(1, 1, 2026), Day(20, 12, 2026) - Day(1, 1, 2026));  // last night's
    auto* page = Show(101);
    page->Number->SetValue(int16_t{102});
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    EXPECT_FALSE(Replicated<HD_RECORD>("HABDEF", 101));
    EXPECT_TRUE(Replicated<HD_RECORD>("HABDEF", 102));
    EXPECT_FALSE(Replicated<HR_RECORD>("HABRACK", 101));
    HR_RECORD hr{};
    ASSERT_TRUE(Replicated("HABRACK", 102, &hr));
    EXPECT_EQ(int{hr.HR_ESTADO}, 1);
    EXPECT_EQ(hr.HR_NOMBRE.Text(), "Obras");
    // AddRackRow left the type at 0, so the 1 shows that the save fills it from the room while it
    // keeps the state and the name.
    EXPECT_EQ(int32_t{hr.HR_TIPO}, 1);
    EXPECT_THAT(PlanRooms(Day(20, 12, 2026), 2), ElementsAre(100, 101, 0));  // the history stays
    EXPECT_EQ(Ocupaciones(101), 1);
    // The extension entry names the room by its new number.
    EX_RECORD ex{};
    ASSERT_TRUE(Replicated("EXTENS", 205, &ex));
    EXPECT_EQ(int32_t{ex.Habitacion}, 102);

    // Only the type changed: the rack row follows, its state kept.
    page->Tipo->SetItemIndex(1);
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    ASSERT_TRUE(Replicated("HABRACK", 102, &hr));
    EXPECT_EQ(int32_t{hr.HR_TIPO}, 2);
    EXPECT_EQ(int{hr.HR_ESTADO}, 1);
}

// Renumbering moved the rack row and left HABOCU and HABPLAN under the old number: a booking
// holding the room from the business date on lost it to a number no room has.
TEST_F(HdPanelTest, ARoomABookingHoldsFromTheBusinessDateOnKeepsItsNumber)
{
    const uint16_t hoy = Day(21, 12, 2026);
    SetBusinessDate(hoy);
    // The cases write to one table each, HABRACK twice, then HABPLAN and HABOCU, so the page has
    // to look in all three. For the guest who leaves today only HR_LOCSALIDA is filled and the
    // row's own booking is 0.
    struct Case {
        const char* name;
        int16_t room;
        std::function<void(int16_t)> hold;
    };
    const Case cases[] = {
        {"staying tonight", 101, [](int16_t r) { AddRackRow(r, 4, "García"); }},
        {"leaving today", 102, [](int16_t r) { AddRackRow(r, 2, "García", 0, 5001); }},
        {"pre-assigned from tomorrow", 103,
         [&](int16_t r) {
             AddPlanDay(static_cast<uint16_t>(hoy + 1), {100, r});
         }},
        {"occupancy on the business date", 104, [&](int16_t r) { AddOcupacion(r, Day(1, 1, 2026), hoy - Day(1, 1, 2026)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case has a room of its own but the same target, 150. That works because each
        // attempt is refused and 150 stays free.
        AddRoom(c.room, 1);
        c.hold(c.room);
        boxes_.clear();
        auto* page = Show(c.room);
        page->Number->SetValue(int16_t{150});
        page->SaveRecord();
        EXPECT_EQ(page->LastSaveResult(), kHabitacionConOcupacion);
        EXPECT_THAT(boxes_, ElementsAre("La habitación tiene ocupación; no se puede cambiar el número"));
        EXPECT_EQ(page->Number->GetELongInt(), c.room);
        Settle();
        EXPECT_TRUE(Replicated<HD_RECORD>("HABDEF", c.room));
        EXPECT_FALSE(Replicated<HD_RECORD>("HABDEF", 150));
        page->Tipo->SetItemIndex(1);  // its other data still change
        // The refusal concerns the number alone and leaves the page usable: with the old number
        // back in the field, the next save goes through.
        page->SaveRecord();
        EXPECT_EQ(page->LastSaveResult(), 0);
    }
}

// A booking that takes the room at the second workstation while the renumbering runs: the
// renumbering waits for the room's occupancy lock, sees the booking and keeps the number.
TEST_F(HdPanelTest, ABookingSavedElsewhereDuringARenumberingKeepsTheRoomsNumber)
{
    const uint16_t hoy = Day(21, 12, 2026);
    SetBusinessDate(hoy);
    AddRoom(101, 1);
    // The page is filled before the other thread starts, so nothing it read then can tell it of
    // the booking.
    auto* page = Show(101);
    std::atomic<bool> holding{false};
    std::thread other([&] {
        // The thread works through a connection of its own to the second workstation, so the lock
        // is held against the page and not shared with it. The locks are declared after the
        // connection and therefore destroyed before it.
        TWorkerConnection connection(SecondWorkstationPtr());
        TKeyLocks locks;  // as a booking's save holds them while it writes the room's occupancy
        ASSERT_TRUE(locks.Lock({TKeyLock::Ocupacion(101, FirstDayOfYear(hoy))}));
        // Set only once the lock is held; the main thread waits for it, so the save cannot get in
        // before the lock.
        holding = true;
        // Gives the save time to start and reach the lock while there is still no booking to find.
        // A page that checked the occupation without waiting would see a free room and renumber
        // it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Entry hoy + 1 minus 1 January is the night after the business date, so the booking holds
        // the room in the future. It is written while the lock is still held.
        AddOcupacion(101, FirstDayOfYear(hoy), hoy + 1 - FirstDayOfYear(hoy));
    });
    while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    page->Number->SetValue(int16_t{150});
    page->SaveRecord();
    // The thread uses local variables of this test and must have ended before an ASSERT can leave
    // the function; destroying a thread that was not joined would end the program.
    other.join();
    EXPECT_EQ(page->LastSaveResult(), kHabitacionConOcupacion);
    Settle();
    EXPECT_TRUE(Replicated<HD_RECORD>("HABDEF", 101));
    EXPECT_FALSE(Replicated<HD_RECORD>("HABDEF", 150));
}

// Pins the type stored as the number of the chosen line, not its position + 1.
TEST_F(HdPanelTest, TheTypeIsTheNumberOfTheChosenLine)
{
    AddRoom(101, 1);
    auto* page = Show(101);
    EXPECT_EQ(page->TypeNumbers, (std::vector<int32_t>{1, 2, 4}));
    // Index 2 is the third line, type 4. Position plus one would store 3, a number that no type
    // has.
    page->Tipo->SetItemIndex(2);
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    HD_RECORD hd{};
    ASSERT_TRUE(Replicated("HABDEF", 101, &hd));
    EXPECT_EQ(int32_t{hd.Tipo}, 4);
    // The 6 is the colour AddType gave type 4, namely 4 + 2.
    EXPECT_EQ(int{hd.Color}, 6);  // without colours per room, the type's colour
    HR_RECORD hr{};
    ASSERT_TRUE(Replicated("HABRACK", 101, &hr));  // a room without a rack row gets one
    EXPECT_EQ(int32_t{hr.HR_TIPO}, 4);
    page->ShowFilling(101);
    EXPECT_EQ(page->Tipo->ItemIndex(), 2);
    EXPECT_EQ(Cell(*page, 1, 1), "Tipo 4");
}

TEST_F(HdPanelTest, DeletingClosesThePlanningGapAndRemovesOccupationRackAndExtensionOrNothing)
{
    AddRoom(100, 1);
    AddRoom(101, 1, 205);
    AddRoom(102, 1);
    AddExtensEntry(205, 101, 0);
    AddRackRow(101, 0, "");
    // Room 101 stands between two others on the first day and is missing on the second, so the
    // delete has to close a gap in one and leave the other as it is. It also has two years of
    // occupation, while the record of 102 must survive.
    AddPlanDay(Day(20, 12, 2026), {100, 101, 102});
    AddPlanDay(Day(21, 12, 2026), {100, 102});
    AddOcupacion(101, Day(1, 1, 2026));
    AddOcupacion(101, Day(1, 1, 2027));
    AddOcupacion(102, Day(1, 1, 2026));
    auto* page = Show(101);
    // Looks at one sign from each of the five tables, so a partial delete shows up whichever of
    // them was written.
    const auto unchanged = [&] {
        EXPECT_THAT(PlanRooms(Day(20, 12, 2026), 3), ElementsAre(100, 101, 102, 0));
        EXPECT_EQ(Ocupaciones(101), 2);
        EXPECT_TRUE(Replicated<HD_RECORD>("HABDEF", 101));
        EXPECT_TRUE(Replicated<HR_RECORD>("HABRACK", 101));
        EXPECT_TRUE(Replicated<EX_RECORD>("EXTENS", 205));
    };
    // Declined: nothing.
    answer_ = mrNo;
    // Goes through the menu, because that is the way that asks; the count of 1 shows the question
    // came up before the refusal took effect.
    ChooseCommand(*page->PopupMenu, kTableCommandDelete);
    EXPECT_EQ(confirmations_, 1);
    Settle();
    unchanged();
    // A write failing anywhere in the middle leaves the five tables as they were.
    answer_ = mrYes;
    for (int n : {1, 2, 3, 5}) {
        SCOPED_TRACE(n);
        // The nth write from here on fails, so the values of n stop the delete at different
        // depths. The 0 afterwards switches this off, before Settle and the checks.
        FailNthWrite(n);
        EXPECT_NE(page->DeleteRoom(), 0);
        FailNthWrite(0);
        Settle();
        unchanged();
    }
    // After several failed attempts the same page must still be able to delete the room, so the
    // failures may leave no lock or half-open work behind.
    ASSERT_EQ(page->DeleteRoom(), 0);
    Settle();
    // 102 moves from slot 2 into slot 1 and the slot it left becomes 0, with the last slot still
    // empty.
    EXPECT_THAT(PlanRooms(Day(20, 12, 2026), 3), ElementsAre(100, 102, 0, 0));
    EXPECT_THAT(PlanRooms(Day(21, 12, 2026), 2), ElementsAre(100, 102, 0));
    EXPECT_EQ(Ocupaciones(101), 0);
    EXPECT_EQ(Ocupaciones(102), 1);
    EXPECT_FALSE(Replicated<HD_RECORD>("HABDEF", 101));
    EXPECT_FALSE(Replicated<HR_RECORD>("HABRACK", 101));
    EXPECT_FALSE(Replicated<EX_RECORD>("EXTENS", 205));
}

TEST_F(HdPanelTest, ASavedRoomOutsideTheRowsShownComesOnTheSecondRow)
{
    for (int32_t n = 1; n <= 24; ++n) AddRoom(n, 1);
    auto* page = Put<THdPanel>(880, 280);
    // One row of the grid is the header, so RowCount less one is what fits. It must be under 25,
    // or room 25 would be visible without scrolling and the test would show nothing.
    ASSERT_LT(page->PageGrid->RowCount() - 1, 25);
    EXPECT_EQ(page->Offset, 0);
    ChooseCommand(*page->PopupMenu, kTableCommandNew);
    page->Number->SetValue(int16_t{25});
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    Settle();
    // Row r shows the room at position Offset + r: with 23, row 1 has room 24 and row 2 the new
    // room, 23 + 2 = 25.
    EXPECT_EQ(page->Offset, 23);
    EXPECT_EQ(Cell(*page, 0, 2), "25");
}

// Pins that the main window's rebuild of EXTENS is held back while the page exists and comes back
// when it goes.
TEST_F(HdPanelTest, ThePageHoldsBackTheRebuildOfExtensionsAndGivesItBack)
{
    SyncCatalog().Table("HABDEF").SetOnChange1([](int32_t) { (void)RebuildExtens(); });  // as the main window
    auto* page = Put<THdPanel>();
    // Storing a room would start the rebuild through the change handler, and the rebuild would
    // write entry 150. Its absence shows that the handler does not run while the page exists.
    AddRoom(102, 1, 150);
    Settle();
    EXPECT_FALSE(Replicated<EX_RECORD>("EXTENS", 150));
    delete page;
    // The handler is back, so this store starts the rebuild. It goes over all rooms and so adds
    // 150 too, which was missed while the page held it back.
    AddRoom(103, 1, 160);
    Settle();
    EXPECT_TRUE(Replicated<EX_RECORD>("EXTENS", 150));
    EXPECT_TRUE(Replicated<EX_RECORD>("EXTENS", 160));
}

TEST_F(HdPanelTest, RowsAndColumnsFollowTheOptions)
{
    SetOptions({});
    Settle();
    auto* page = Put<THdPanel>();
    EXPECT_EQ(page->PageGrid->ColCount(), 3);
    EXPECT_THAT(page->EditPanel->Captions, ElementsAre("Número", "Tipo", "Extensión"));
    // Controls for options that are off are not made at all and their pointers stay null, so code
    // using them has to test for that.
    EXPECT_EQ(page->Nombre, nullptr);
    EXPECT_EQ(page->Color, nullptr);
    // The page takes its columns and fields from the options when it is built; changing them calls
    // for a new page.
    delete page;
    SetOptions({40, 51, 67, 75});
    Settle();
    page = Put<THdPanel>();
    // The grid gains one column while the edit panel goes from three fields to seven, so the two
    // must not be taken to run in step.
    EXPECT_EQ(page->PageGrid->ColCount(), 4);
    EXPECT_THAT(page->EditPanel->Captions,
                ElementsAre("Número", "Nombre habitación", "Tipo", "Extensión", "Color para rack", "Suprimir nº", "^"));
    EXPECT_NE(page->Caracteristicas, nullptr);
    EXPECT_NE(page->Suprimir, nullptr);
}

TEST_F(HdPanelTest, TheBreakdownsFormMakesTheReadOnlyPickerByClassName)
{
    AddRoom(101, 1);
    // The registry returns a plain TObject that the unique_ptr owns, so this page is destroyed at
    // the end of the test and not by a form.
    std::unique_ptr<TObject> made = ClassRegistry().Create("THdPanel");
    auto* page = dynamic_cast<THdPanel*>(made.get());
    ASSERT_NE(page, nullptr);
    auto* area = dynamic_cast<TMenuArea*>(made.get());  // all a folder below this one may include
    ASSERT_NE(area, nullptr);
    area->SetModo('A');
    page->SetReadOnly(true);
    EXPECT_NE(page->PopupMenu->Item(kHdAveriasCommand), nullptr);
    // In read-only use the two commands are missing from the menu, not merely disabled, so Item
    // gives null for them.
    EXPECT_EQ(page->PopupMenu->Item(kTableCommandNew), nullptr);
    EXPECT_EQ(page->PopupMenu->Item(kTableCommandDelete), nullptr);
    // No room was asked for, so the picker has to stand on one by itself; with a single room
    // stored that is 101. The same number is then read through the base class, as a caller that
    // does not know THdPanel would.
    EXPECT_EQ(page->GetNumero(), 101);
    EXPECT_EQ(dynamic_cast<TTablePanel*>(area)->CurrentRecNo, 101);
}

}  // namespace
