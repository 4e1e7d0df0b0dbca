/*
 * Drives THabNumBox, a box that shows a list of rooms as pages of tiles with counters per room
 * type, through its public calls and through clicks on its controls. Before each test the fixture
 * stores rooms in HABDEF and HABRACK, and Box then builds a box in a fresh host form. A test hands
 * the box the address of its own TLongIntList; the box filters and pages that list and also adds
 * and removes rooms in it, so both the list and the box's getters are checked. Options live in
 * GENDAT and are stored before the box is built.
 */
#include "frontoffice/stay/habpagebox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/carhab.h"
#include "frontoffice/foundation/longintlist.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/masterdata/carhabselect.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tmenu.h"
#include "racktest.h"

namespace {

// Number of the GENDAT option that turns on filtering by characteristics; while it is off, a
// required mask leaves the filtered list as it was.
constexpr int kCaracteristicasHabitaciones = 67;

// The host form owns the box, so the fixture keeps one owning pointer to the form and a plain
// pointer to the box.
class HabNumBoxTest : public RackTest {
protected:
    void SetUp() override
    {
        RackTest::SetUp();
        // Type 1: 101..108; type 2: 201..204 (201 and 203 with characteristic bits 1 and 2).
        for (int32_t n = 101; n <= 108; ++n) AddTyped(n, 1, 0);
        // All type 2 rooms have bit 0x1, so mask 0x1 cannot tell them apart while mask 0x2 can:
        // 201 and 203 get 0x3, 202 and 204 get 0x1.
        for (int32_t n = 201; n <= 204; ++n) AddTyped(n, 2, n % 2 == 1 ? 0x3u : 0x1u);
    }
    void TearDown() override
    {
        // The box dies with its host, so the pointer is cleared first, and the form goes before
        // the base fixture takes down what it set up.
        box_ = nullptr;
        host_.reset();
        RackTest::TearDown();
    }
    // Stores one room in both tables, because the box needs both: without a HABDEF record a room
    // is not counted, and without a HABRACK record it cannot be moved in. A failing ASSERT_EQ
    // leaves this helper alone, not the test that called it.
    static void AddTyped(int32_t numero, int32_t tipo, uint32_t caracteristicas)
    {
        TSyncTable& def = SyncCatalog().Table("HABDEF");
        // The table's record buffer is reused from call to call, so it is blanked first; otherwise
        // fields of the previous room would be stored with this one.
        def.Rec<HD_RECORD>() = HD_RECORD{};
        def.Rec<HD_RECORD>().Estado = ' ';
        def.Rec<HD_RECORD>().Numero = numero;
        def.Rec<HD_RECORD>().Tipo = tipo;
        def.Rec<HD_RECORD>().Caracteristicas = caracteristicas;
        ASSERT_EQ(def.Add(), 0);
        TSyncTable& rack = SyncCatalog().Table("HABRACK");
        rack.Rec<HR_RECORD>() = HR_RECORD{};
        rack.Rec<HR_RECORD>().Estado = ' ';
        rack.Rec<HR_RECORD>().HR_NUMERO = numero;
        rack.Rec<HR_RECORD>().HR_TIPO = tipo;
        rack.Rec<HR_RECORD>().HR_LIMPIA = 1;
        ASSERT_EQ(rack.Add(), 0);
    }
    // GENDAT's record 1 with the option switched (added the first time).
    static void SetOption(int n, bool on)
    {
        TSyncTable& t = SyncCatalog().Table("GENDAT");
        // The stored record is copied out, changed and written back, so other options set earlier
        // in record 1 survive. Whether it was found also decides between Update and Add.
        const bool found = t.Find(1);
        GD_RECORD gd = found ? t.Rec<GD_RECORD>() : GD_RECORD{};
        gd.Estado = ' ';
        gd.Numero = 1;
        ::SetOpcion(gd, n, on);
        t.Rec<GD_RECORD>() = gd;
        ASSERT_EQ(found ? t.Update() : t.Add(), 0);
    }
    // A box in a plain host window, tall enough for the counters and a few rows of tiles.
    THabNumBox& Box(int height = 260)
    {
        // A second call within one test destroys the earlier form and its box, so a reference
        // returned by the previous call must not be used any more.
        host_ = CreateUnique<TForm>(nullptr);
        host_->SetBounds(0, 0, 420, height + 40);
        box_ = Create<THabNumBox>(host_.get());
        box_->SetParent(host_.get());
        box_->SetBounds(0, 0, 400, height);
        host_->Show();
        // Lets the messages caused by Show run, so that a test starts with a box that is already
        // laid out.
        testhelp::ProcessEvents();
        return *box_;
    }
    // Copies a list into a vector that gtest can compare and print. TLongIntList counts from 1, so
    // the loop runs from 1 up to and including Count().
    static std::vector<int32_t> Items(const TLongIntList& list)
    {
        std::vector<int32_t> out;
        for (int32_t i = 1; i <= list.Count(); ++i) out.push_back(list.Get(i));
        return out;
    }
    static void Fill(TLongIntList& list, const std::vector<int32_t>& rooms)
    {
        for (int32_t r : rooms) list.Add(r);
    }

    std::unique_ptr<TForm> host_;
    // Not owned; valid as long as host_ holds the form made by the same Box call.
    THabNumBox* box_ = nullptr;
};

TEST_F(HabNumBoxTest, CountsPerTypeAndFiltersByType)
{
    THabNumBox& box = Box();
    TLongIntList rooms;
    Fill(rooms, {101, 102, 103, 201, 202, 999});  // 999 has no HABDEF record: not counted
    box.SetHabitaciones(&rooms);
    // Three rooms of type 1 and two of type 2 make 5, although the list has six entries.
    EXPECT_EQ(box.GetNumHabitaciones(0), 5);
    EXPECT_EQ(box.GetNumHabitaciones(1), 3);
    EXPECT_EQ(box.GetNumHabitaciones(2), 2);
    // CounterText takes the row, then the column: row 0 counts the rooms in the list, row 1 the
    // requested ones. Column 0 is the total and column n is room type n.
    EXPECT_EQ(box.CounterText(0, 0), "5");
    EXPECT_EQ(box.CounterText(0, 2), "2");

    box.TipoFilter()->SetItemIndex(2);  // the second HATIPO record
    EXPECT_EQ(Items(box.Filtradas()), (std::vector<int32_t>{201, 202}));
    EXPECT_EQ(box.Shown(), (std::vector<int32_t>{201, 202}));
    EXPECT_EQ(box.GetNumHabitaciones(0), 5);  // the counters are of the whole list
    box.TipoFilter()->SetItemIndex(0);        // "Todos"
    EXPECT_EQ(box.TipoFilter()->Items()[0], "Todos");
    EXPECT_EQ(box.Filtradas().Count(), 6);  // "Todos" lists even a room without HABDEF record
}

TEST_F(HabNumBoxTest, RequiredCharacteristicsFilterOnlyWithTheOption)
{
    struct Case {
        bool option;
        uint32_t required;
        std::vector<int32_t> rooms;
    };
    // With the option on, 201 and 203 pass mask 0x2 because 0x3 & 0x2 is not zero, while 202 and
    // 204 fail because 0x1 & 0x2 is zero. No room has 0x4, so that list comes out empty, and a
    // zero mask demands nothing.
    const Case cases[] = {
        {false, 0x2, {201, 202, 203, 204}},
        {true, 0, {201, 202, 203, 204}},
        {true, 0x1, {201, 202, 203, 204}},
        {true, 0x2, {201, 203}},
        {true, 0x4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.option) + " " + std::to_string(c.required));
        // The option is stored before the box is created, and each case gets a new box, so no mask
        // is carried over from the case before.
        SetOption(kCaracteristicasHabitaciones, c.option);
        THabNumBox& box = Box();
        TLongIntList rooms;
        Fill(rooms, {201, 202, 203, 204});
        box.SetHabitaciones(&rooms);
        box.SetCaracteristicas(c.required);
        EXPECT_EQ(Items(box.Filtradas()), c.rooms);
    }
}

// MoveHabitacion edits the caller's list, adding on true and removing on false. The counters may
// change only if the list did, or they would drift away from it after a repeated or refused move.
TEST_F(HabNumBoxTest, MovesCountOnlyWhatTheListReallyTookOrGave)
{
    THabNumBox& box = Box();
    TLongIntList rooms;
    Fill(rooms, {101});
    box.SetHabitaciones(&rooms);
    box.MoveHabitacion(201, true);
    box.MoveHabitacion(201, true);  // already there: counted once
    EXPECT_EQ(Items(rooms), (std::vector<int32_t>{101, 201}));
    EXPECT_EQ(box.GetNumHabitaciones(0), 2);
    EXPECT_EQ(box.GetNumHabitaciones(2), 1);
    box.MoveHabitacion(102, false);  // not in the list
    box.MoveHabitacion(999, true);   // no rack record: nothing
    EXPECT_EQ(Items(rooms), (std::vector<int32_t>{101, 201}));
    EXPECT_EQ(box.GetNumHabitaciones(0), 2);
    // Taking out 101 leaves 201 alone: the total falls from 2 to 1, type 1 falls to 0, and the
    // tiles follow without a call to Refresh.
    box.MoveHabitacion(101, false);
    EXPECT_EQ(box.GetNumHabitaciones(0), 1);
    EXPECT_EQ(box.GetNumHabitaciones(1), 0);
    EXPECT_EQ(box.Shown(), (std::vector<int32_t>{201}));

    box.Loading = true;  // a whole list being attached: single moves do not refresh
    box.MoveHabitacion(202, true);
    EXPECT_EQ(box.Shown(), (std::vector<int32_t>{201}));
    box.Loading = false;
    // The list already holds 202 from the move made during loading; Refresh brings the tiles and
    // the counter texts into line with it.
    box.Refresh();
    EXPECT_EQ(box.Shown(), (std::vector<int32_t>{201, 202}));
    EXPECT_EQ(box.CounterText(0, 0), "2");
}

TEST_F(HabNumBoxTest, AClickedTileLeavesOnlyWhenTheMoveIsAllowed)
{
    THabNumBox& box = Box();
    TLongIntList rooms;
    Fill(rooms, {101, 102});
    box.SetHabitaciones(&rooms);
    ASSERT_GE(box.TileCount(), 2);
    bool allow = false;
    std::vector<int32_t> moved;
    // The handler reads allow by reference, so the same handler refuses the first click and
    // permits the second.
    box.OnCanMove = [&](int32_t, THabNumBox* from) { return from == &box && allow; };
    box.OnMoved = [&](int32_t room, THabNumBox*) {
        EXPECT_TRUE(rooms.Contains(room));  // told before the room leaves
        moved.push_back(room);
        return true;
    };
    // Tiles count from 0, so this is the second one, room 102. A refusal must stop the click
    // before OnMoved is called and before the list changes.
    box.Tile(1)->Click();
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(Items(rooms), (std::vector<int32_t>{101, 102}));
    allow = true;
    box.Tile(1)->Click();
    EXPECT_EQ(moved, (std::vector<int32_t>{102}));
    EXPECT_EQ(Items(rooms), (std::vector<int32_t>{101}));
    EXPECT_EQ(box.GetNumHabitaciones(0), 1);
    // The tile object stays but is hidden, since one room is left and it sits in tile 0.
    EXPECT_FALSE(box.Tile(1)->Visible());
}

TEST_F(HabNumBoxTest, PagesForwardAndBackByWholePages)
{
    THabNumBox& box = Box(150);
    TLongIntList rooms;
    Fill(rooms, {101, 102, 103, 104, 105, 106, 107, 108, 201, 202, 203, 204});
    box.SetHabitaciones(&rooms);
    // The page size follows from the box's height and is read back rather than assumed, so the
    // checks below hold for any size from 1 to 11.
    const int page = box.TilesPerPage();
    ASSERT_GT(page, 0);
    ASSERT_LT(page, 12) << "the box must be small enough to page";
    std::vector<int32_t> all = Items(rooms);
    EXPECT_EQ(box.Shown(), std::vector<int32_t>(all.begin(), all.begin() + page));
    box.Retroceder();  // already on the first page
    EXPECT_EQ(box.FirstShown(), 0);
    int pages = 1;
    // Ends on the page that reaches the twelfth room. With 5 tiles a page the starts are 0, 5 and
    // 10, and 10 + 5 is no longer below 12.
    while (box.FirstShown() + page < 12) {
        box.Avanzar();
        ++pages;
        const auto shown = box.Shown();
        ASSERT_FALSE(shown.empty());
        // FirstShown is a position in the list counted from 0, so it has to name the room on the
        // first tile.
        EXPECT_EQ(shown.front(), all[static_cast<size_t>(box.FirstShown())]);
    }
    const int last = box.FirstShown();
    box.Avanzar();  // on the last page
    EXPECT_EQ(box.FirstShown(), last);
    // Division rounded up, so that a partly filled last page counts: for 5 tiles, (12 + 5 - 1) / 5
    // is 3.
    EXPECT_EQ(pages, (12 + page - 1) / page);
    box.Retroceder();
    // Going back moves by a full page even from a short last one, for instance from 10 to 5, so
    // the starts stay multiples of the page size.
    EXPECT_EQ(box.FirstShown(), last - page);
}

TEST_F(HabNumBoxTest, CaptionsFollowModeAndDate)
{
    struct Case {
        int32_t modo;
        uint16_t fecha;
        const char* group;
        const char* row0;
        const char* row1;
    };
    const auto ayer = static_cast<uint16_t>(today_ - 1), manana = static_cast<uint16_t>(today_ + 1);
    // A past date turns both assignment modes into "Histórico", but the first row's caption
    // changes only for kPreAsignadas. Date 0 does not count as past, and kDisponibles ignores the
    // date and leaves the second row without a caption.
    const Case cases[] = {
        {THabNumBox::kAsignadas, 0, "Asignadas", "Asignadas", "Redodiddas"},
        {THabNumBox::kAsignadas, ayer, "Histórico", "Asignadas", "Redodiddas"},
        {THabNumBox::kPreAsignadas, manana, "Pre-asignadas", "Pre-asignadas", "Redodiddas"},
        {THabNumBox::kPreAsignadas, ayer, "Histórico", "Históricos", "Redodiddas"},
        {THabNumBox::kDisponibles, ayer, "Disponibles", "Libres", ""},
    };
    THabNumBox& box = Box();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group + std::string(" ") + std::to_string(c.fecha));
        // One box serves all cases, so each starts again from the business date; otherwise the
        // date of the previous case would decide what SetFecha crosses.
        box.SetFecha(today_);
        box.SetModo(c.modo);
        box.SetFecha(c.fecha);  // crossing the business date re-captions
        EXPECT_EQ(box.Caption(), c.group);
        EXPECT_EQ(box.RowCaptions()[0]->Caption(), c.row0);
        EXPECT_EQ(box.RowCaptions()[1]->Caption(), c.row1);
    }
}

TEST_F(HabNumBoxTest, RequestedCountsAndTheCheckInButton)
{
    THabNumBox& box = Box();
    // The count comes first and the room type second; type 0 is the total column.
    box.SetRedodiddas(2, 1);
    box.SetRedodiddas(3, 0);
    // The 7 replaces the 3 stored before it instead of adding up to 10, and the total is not
    // computed from the counts per type.
    box.SetRedodiddas(7, 9);  // no such room type: the total column
    EXPECT_EQ(box.GetRedodiddas(1), 2);
    EXPECT_EQ(box.GetRedodiddas(0), 7);
    EXPECT_EQ(box.CounterText(1, 1), "2");
    EXPECT_EQ(box.CounterText(1, 0), "7");

    box.SetModo(THabNumBox::kPreAsignadas);
    EXPECT_FALSE(box.CheckInButton()->Visible());
    // The button stays hidden in this mode until it is switched on explicitly.
    box.SetCheckInVisible(true);
    int calls = 0;
    box.OnCheckIn = [&](THabNumBox* b) {
        EXPECT_EQ(b->Modo(), THabNumBox::kAsignadas);  // switched before the handler runs
        ++calls;
    };
    box.CheckInButton()->Click();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(box.Caption(), "Asignadas");
}

TEST_F(HabNumBoxTest, TheCharacteristicsFormFiltersAtOnceAndATileShowsItsRoomsCharacteristics)
{
    SetOption(kCaracteristicasHabitaciones, true);
    // Records 1 and 2 name the characteristics that the room masks hold as bits 0x1 and 0x2.
    for (int32_t n : {1, 2}) {
        TSyncTable& t = SyncCatalog().Table("CARHAB");
        t.Rec<CH_RECORD>() = CH_RECORD{};
        t.Rec<CH_RECORD>().Estado = ' ';
        t.Rec<CH_RECORD>().Numero = n;
        ASSERT_TRUE(t.Rec<CH_RECORD>().Descripcion.SetText(n == 1 ? "Vistas" : "Terraza"));
        ASSERT_EQ(t.Add(), 0);
    }
    THabNumBox& box = Box();
    TLongIntList rooms;
    Fill(rooms, {201, 202, 203, 204});
    box.SetHabitaciones(&rooms);
    ASSERT_NE(box.CaractButton(), nullptr);
    std::vector<std::vector<int32_t>> whileOpen;
    // The click on the button comes back only after the modal form has closed, so whatever must be
    // seen while it is open happens in this hook.
    Application->OnModalForm = [&](TForm& f) {
        auto* form = dynamic_cast<TCarSelectForm*>(&f);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(box.CarForm(), form);
        ASSERT_NE(form->Select->BoxOf[2], nullptr);
        // Ticking characteristic 2 sets mask 0x2, which leaves 201 and 203 in the filtered list at
        // once.
        testhelp::Click(*form->Select->BoxOf[2]);
        whileOpen.push_back(Items(box.Filtradas()));  // filtered before the form closes
    };
    box.CaractButton()->Click();
    // Application is global and the hook refers to locals of this test, so it must not stay
    // installed after them.
    Application->OnModalForm = nullptr;
    EXPECT_EQ(whileOpen, (std::vector<std::vector<int32_t>>{{201, 203}}));
    EXPECT_EQ(box.Caracteristicas(), 0x2u);
    EXPECT_EQ(box.CarForm(), nullptr);

    ASSERT_GE(box.TileCount(), 1);
    ASSERT_EQ(box.Tile(0)->Habitacion(), 201);
    // A mouse click near the tile's corner opens the menu of characteristics, unlike Click(),
    // which asks for the room to be moved.
    testhelp::ClickAt(*box.Tile(0), 2, 2);
    testhelp::ProcessEvents();
    ASSERT_NE(box.CarPopup(), nullptr);
    EXPECT_NE(box.CarPopup()->ItemOf[1], nullptr);  // room 201 has both characteristics
    EXPECT_NE(box.CarPopup()->ItemOf[2], nullptr);
    box.CarPopup()->CloseMenu();
}

}  // namespace
