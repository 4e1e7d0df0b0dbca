/*
 * Drives the planning window as a user would, with clicks on its grids, and compares what it
 * paints, what its model holds and what is stored. Bookings are saved before the window opens,
 * because opening it reads the month; loads and writer runs then go on in the background, so a
 * test waits for idle before it reads stored rooms. Message boxes and modal dialogs are answered
 * by hooks on Application, which the fixture sets and clears. A second fixture adds a stay that
 * the live rack and the booking's days also hold, for the tests of freeing a room.
 */
#include "frontoffice/booking/planningform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/booking/bookingclasses.h"
#include "frontoffice/booking/habbox.h"
#include "frontoffice/booking/monthbox.h"
#include "frontoffice/booking/newresform.h"
#include "frontoffice/booking/showres.h"
#include "frontoffice/client/records/colores.h"
#include "frontoffice/client/records/fiesta.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/basepanel.h"
#include "frontoffice/masterdata/conceptbox.h"
#include "frontoffice/masterdata/identcl.h"
#include "frontoffice/masterdata/identpanel.h"
#include "frontoffice/masterdata/perspanel.h"
#include "frontoffice/testkit/faultengine.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/userinput.h"
#include "frontoffice/testkit/windowchecks.h"
#include "planningtest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tlistbox.h"
#include "standins.h"

namespace {

// Fixture of the window tests. Cells are addressed by room number and day of the month, so a test
// need not know in which row a room stands.
class TPlanningformTest : public PlanningTest {
protected:
    // Texts of the message boxes in the order they came up; tests clear it before a step whose
    // messages they compare.
    std::vector<std::string> boxes;
    // Answer given to the "Pedir conformidad" dialog: true clicks "Si", false clicks "No". It is
    // read when the dialog opens, so a test can change it between two clicks.
    bool confirmar = true;

    void SetUp() override
    {
        PlanningTest::SetUp();
        ASSERT_EQ(SetColoresDefecto(false), 0);
        // Role 26's default is the grey of days outside a stay: a colour of its own here.
        TSyncTable& colores = SyncCatalog().Table("COLORES");
        // Rec and Update work on the record Find has reached, hence the stop when the role is
        // missing.
        ASSERT_TRUE(colores.Find(26));
        colores.Rec<KL_RECORD>().Color = 0x40E0D0;
        ASSERT_EQ(colores.Update(), 0);
        // Each box is answered with OK at once, so no test stops at one; a refusal is seen by its
        // recorded text.
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
        // The hook runs while the dialog is up and the click that opened it has not yet returned.
        // Dialogs with another caption are left alone.
        Application->OnModalForm = [this](TForm& f) {
            if (f.Caption() == "Pedir conformidad") testhelp::Click(*testhelp::Find(f, confirmar ? "Si" : "No"));
        };
    }
    void TearDown() override
    {
        // The hooks refer to this fixture or to a test's locals, so they go before either can be
        // called again.
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
        // A test that stops early can leave its wrapper installed, and that wrapper refers to the
        // test's own variables.
        if (auto w = ProgramWorkstation()) w->SetWorkerWrapper({});
        ClearOperador();
        PlanningTest::TearDown();
    }

    std::unique_ptr<TPlanningform> OpenForm()
    {
        auto f = CreateUnique<TPlanningform>(nullptr);
        // The form starts reading on creation; without this wait the grids could be examined
        // before their month is there.
        WaitIdle(*f);
        return f;
    }
    void WaitIdle(TPlanningform& f)
    {
        // Reader, writer and month box are separate activities, and all three must have ended.
        // Expecting instead of asserting lets the test go on after the failure is noted.
        EXPECT_TRUE(PumpUntil([&] { return !f.Planning->Leyendo() && !f.Planning->Escribiendo() && !f.MonthBox->Busy(); }));
    }
    // The room's row on the rooms grid (from the first page).
    int RowOf(TPlanningform& f, int32_t room)
    {
        // Row 0 is the title and GetHab counts from 1, so with FirstHab() at 0 row 1 is the first
        // room, and with FirstHab() at 2 it is the third.
        for (int r = 1; r < f.HabGrid->RowCount(); ++r)
            if (f.Planning->GetHab(f.FirstHab() + r)->HAB_NUMERO == room) return r;
        // The failure names the room; the 0 returned after it is the title row, which holds no
        // room.
        ADD_FAILURE() << room;
        return 0;
    }
    // A click on the cell of the room and day of the month shown.
    void ClickCell(TPlanningform& f, int32_t room, int day, TMouseButton b = TMouseButton::Left)
    {
        TAlignGrid& g = f.HabGrid->InnerGrid();
        // Column 0 precedes the days, so the day of the month is the column itself: the 14th is
        // column 14.
        const TRect r = g.CellRect(day, RowOf(f, room));
        // An empty rectangle offers no point to click. The assertion leaves this helper only, and
        // the calling test goes on.
        ASSERT_FALSE(r.Empty()) << room << " " << day;
        testhelp::ClickAt(g, (r.Left + r.Right) / 2, (r.Bottom + r.Top) / 2, b);
    }
    // Cell text without the blanks around it: "  1 " gives "1", and a cell that is empty or all
    // blanks gives "", so both count as showing nothing.
    static std::string Shown(TPageGrid& g, int col, int row)
    {
        std::string s = g.InnerGrid().GetCell(col, row);
        const auto b = s.find_first_not_of(' ');
        return b == std::string::npos ? "" : s.substr(b, s.find_last_not_of(' ') - b + 1);
    }
    TColor DayColor(TPlanningform& f, int32_t room, int day) { return f.HabGrid->CellColor(day, RowOf(f, room)); }
    // Puts the room in the planning in memory and repaints. Both dates are nights held, the last
    // included. The booking's counts are not taken anew here, so it can stay on the pending list,
    // and tests that need the days stored call StartWriter afterwards.
    void PutRoom(TPlanningform& f, int32_t room, int32_t loc, uint16_t from, uint16_t to)
    {
        Assign(*f.Planning, room, loc, from, to);
        f.PaintHabitaciones();
    }
};

TEST_F(TPlanningformTest, ConsecutiveBookingsAlternateTheirColours)
{
    const int32_t a = SaveBooking(Day(28, 11, 2026), Day(5, 12, 2026), 1, false, "Uno");
    const int32_t b = SaveBooking(Day(5, 12, 2026), Day(8, 12, 2026), 1, false, "Dos");
    const int32_t c = SaveBooking(Day(8, 12, 2026), Day(10, 12, 2026), 1, false, "Tres");
    const int32_t d = SaveBooking(Day(20, 12, 2026), Day(22, 12, 2026), 1, false, "Cuatro");
    FI_RECORD fi{};
    fi.Anyo = 26;
    // Days since 1 January, counted from 0: 25 December 2026 is 358.
    const int navidad = Day(25, 12, 2026) - Day(1, 1, 2026);
    // One bit a day, the highest bit first: 358 / 8 is byte 44 and 358 % 8 is 6, so the mask is
    // 128 >> 6 = 2.
    fi.Festivos[navidad / 8] = static_cast<uint8_t>(128 >> (navidad % 8));
    StoreTableRecord("FIESTA", fi);
    // The checks below tell roles apart by colour alone, so two equal colours would let a wrong
    // role pass.
    const std::vector<TColor> roles{GetColorRol(26), GetColorRol(27), GetColorRol(28), GetColorRol(37), GetColorRol(38)};
    for (size_t i = 0; i < roles.size(); ++i)
        for (size_t j = i + 1; j < roles.size(); ++j) ASSERT_NE(roles[i], roles[j]) << i << " " << j;

    auto f = OpenForm();
    PutRoom(*f, 101, a, Day(1, 12, 2026), Day(4, 12, 2026));
    PutRoom(*f, 101, b, Day(5, 12, 2026), Day(7, 12, 2026));
    PutRoom(*f, 101, c, Day(8, 12, 2026), Day(11, 12, 2026));  // the 10th lies outside its stay
    PutRoom(*f, 101, d, Day(21, 12, 2026), Day(21, 12, 2026));
    struct Case {
        int day;
        int32_t rol;  // 0: no colour; -1: grey
    };
    // The colour flips where a new booking begins: a has 26, b 27, c 26 and, after the free days,
    // d 27. The stay of c ends on the 10th, its departure, so its last coloured night is the 9th
    // and the 10th and 11th are grey although the room holds them.
    const Case cases[] = {{1, 26}, {4, 26}, {5, 27}, {7, 27}, {8, 26}, {9, 26}, {10, -1}, {11, -1}, {12, 0}, {21, 27}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.day);
        const TColor want = k.rol == 0 ? 0 : k.rol < 0 ? kGrisFueraEstancia : GetColorRol(k.rol);
        EXPECT_EQ(DayColor(*f, 101, k.day), want);
    }
    // Row 0 carries the days: the holiday stored above has its own colour there, the day before it
    // the plain title colour.
    EXPECT_EQ(f->HabGrid->CellColor(25, 0), GetColorRol(15));
    EXPECT_EQ(f->HabGrid->CellColor(24, 0), kTituloGrid);
    (void)KeepImage(*f->HabGrid, "planning-month");

    // Unconfirmed bookings under "Colores res. sin conf." take the same alternation.
    SetOption(57, true);
    // The flags are changed in the loaded bookings, not in storage, so a repaint is enough to show
    // them.
    FindRes(*f->Planning, a)->SinConfirmar = 0;
    FindRes(*f->Planning, b)->SinConfirmar = 1;
    FindRes(*f->Planning, c)->SinConfirmar = 1;
    f->PaintHabitaciones();
    EXPECT_EQ(DayColor(*f, 101, 1), GetColorRol(26));
    // The booking keeps its place in the alternation: 27 becomes 38 and, for the next one, 26
    // becomes 37.
    EXPECT_EQ(DayColor(*f, 101, 5), GetColorRol(38));  // 27 turned unconfirmed
    EXPECT_EQ(DayColor(*f, 101, 8), GetColorRol(37));
}

TEST_F(TPlanningformTest, SelectingAPendingBookingShowsItsCellsAndSelectingItAgainDeselects)
{
    // Two rooms are asked for and one is given below, so the booking stays pending and can be
    // selected.
    const int32_t loc = SaveBooking(Day(20, 12, 2026), Day(23, 12, 2026), 2);
    auto f = OpenForm();
    PutRoom(*f, 102, loc, Day(20, 12, 2026), Day(22, 12, 2026));
    ASSERT_EQ(f->Planning->PendienteCount(), 1);
    f->SelectPendiente(1);
    ASSERT_EQ(f->Seleccionada(), f->Planning->GetPendiente(1));
    EXPECT_EQ(f->PendGrid->CellColor(0, 1), GetColorRol(26));
    EXPECT_EQ(DayColor(*f, 102, 20), GetColorRol(28));
    // SelectPendiente works as a switch: the position already selected is deselected.
    f->SelectPendiente(1);
    EXPECT_EQ(f->Seleccionada(), nullptr);
    EXPECT_EQ(f->SelectedPos(), 0);
    EXPECT_EQ(f->PendGrid->CellColor(0, 1), 0u);
    EXPECT_EQ(DayColor(*f, 102, 20), GetColorRol(27));  // after a free day
}

TEST_F(TPlanningformTest, AssignmentsThatCannotBeMadeAreRefused)
{
    const int32_t vieja = SaveBooking(Day(10, 12, 2026), Day(16, 12, 2026), 1, false, "Vieja");
    const int32_t nueva = SaveBooking(Day(18, 12, 2026), Day(21, 12, 2026), 1, false, "Nueva");
    auto f = OpenForm();
    // The room is given without a recount, so this booking is still pending and the cases below
    // can select it.
    PutRoom(*f, 101, vieja, Day(10, 12, 2026), Day(15, 12, 2026));
    PutRoom(*f, 103, nueva + 100, Day(20, 12, 2026), Day(20, 12, 2026));  // a stranger's day
    // Llegada is left unset, which makes this the case without an arrival. Dias[17] is the 18th;
    // the room asked for there puts the entry on the pending list.
    auto estancia = std::make_unique<TRes>();
    estancia->Localizador = 999;
    estancia->Nombre = "Estancia";
    estancia->Salida = Day(20, 12, 2026);
    estancia->Dias[17].Pedidas[0] = estancia->Dias[17].TotalPedidas = 1;
    f->Planning->AddRes(std::move(estancia));
    f->PaintPendientes();
    // Finds the position by locator, since the order of the pending list is not fixed here; 0
    // means not pending.
    auto posOf = [&](int32_t l) {
        for (int i = 1; i <= f->Planning->PendienteCount(); ++i)
            if (f->Planning->GetPendiente(i)->Localizador == l) return i;
        return 0;
    };
    struct Case {
        const char* what;
        int32_t select;  // pending booking selected, 0 none
        int32_t room;
        int day;
        const char* message;
    };
    // The arrival counts, not the day clicked: the 14th is the business date, but the stay began
    // on the 10th. A click on a held cell asks to unassign even with a booking selected, hence the
    // third message. In the last case the 18th is free in room 103, but the stay also needs the
    // 20th, which is taken.
    const Case cases[] = {
        {"unassign a past arrival", 0, 101, 14, "Redodid histórica, no se puede desasignar"},
        {"assign a past arrival", vieja, 102, 14, "Redodid histórica, no se puede asignar"},
        {"assign a past arrival over a room", vieja, 101, 12, "Redodid histórica, no se puede desasignar"},
        {"assign without arrival", 999, 102, 18, "Redodid de estancia, asignar en el detalle de la redodid"},
        {"assign over a taken day", nueva, 103, 18, "Habitación ocupada"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Selecting the same entry twice would deselect it, and two cases in a row use the same
        // booking. SelectedPos counts through the whole list and SelectPendiente through the page
        // shown, hence the subtraction.
        if (f->Seleccionada() != nullptr) f->SelectPendiente(f->SelectedPos() - f->FirstPend());
        if (k.select != 0) {
            ASSERT_NE(posOf(k.select), 0);
            f->SelectPendiente(posOf(k.select));
        }
        boxes.clear();
        // A copy, not a reference, so the room's days can be compared after the click.
        const THab before = *f->Planning->FindHab(k.room);
        ClickCell(*f, k.room, k.day);
        EXPECT_EQ(boxes, std::vector<std::string>{k.message});
        // The whole array is compared, so a refusal that had already filled some of the days would
        // show here.
        EXPECT_EQ(
            std::memcmp(before.HAB_LOCALIZADOR, f->Planning->FindHab(k.room)->HAB_LOCALIZADOR, sizeof before.HAB_LOCALIZADOR), 0);
        EXPECT_FALSE(f->Planning->Escribiendo());
    }

    // A read-only operator gets no reaction at all.
    SetOperadorIdentificado(1, true);
    // The last case left this same booking selected; without deselecting it first, the next call
    // would switch it off and the click would have nothing to assign.
    if (f->Seleccionada() != nullptr) f->SelectPendiente(f->SelectedPos() - f->FirstPend());
    f->SelectPendiente(posOf(nueva));
    boxes.clear();
    ClickCell(*f, 102, 18);
    EXPECT_TRUE(boxes.empty());
    // Room 102 is free for the whole stay and the booking is selected, so the operator's read-only
    // state is what keeps the cell empty.
    EXPECT_EQ(f->Planning->FindHab(102)->HAB_LOCALIZADOR[f->Planning->DayIndex(Day(18, 12, 2026))], 0);
}

TEST_F(TPlanningformTest, AStayIntoTheNextMonthIsAssignedWholeAndStored)
{
    const int32_t loc = SaveBooking(Day(30, 12, 2026), Day(2, 1, 2027), 2);
    auto f = OpenForm();
    ASSERT_EQ(f->Planning->PendienteCount(), 1);
    f->SelectPendiente(1);
    // One click on the arrival gives the room for every night, 30 and 31 December and 1 January,
    // though the grid shows December only.
    ClickCell(*f, 101, 30);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(f->ExitBar->Enabled(), !f->Planning->Escribiendo());  // disabled while a run goes (it may have ended)
    WaitIdle(*f);
    EXPECT_TRUE(f->ExitBar->Enabled());
    for (uint16_t d : {Day(30, 12, 2026), Day(31, 12, 2026), Day(1, 1, 2027)}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(StoredLoc(101, d), loc);
        HP_RECORD hp{};
        EXPECT_TRUE(StoredDay(d, hp));
    }
    // The departure day is not a night of the stay and stays free for another booking.
    EXPECT_EQ(StoredLoc(101, Day(2, 1, 2027)), 0);
    // One room of two given: the pending grid shows one missing on the month's nights only.
    ASSERT_EQ(f->Planning->PendienteCount(), 1);
    EXPECT_EQ(f->Seleccionada(), f->Planning->GetPendiente(1));
    EXPECT_EQ(Shown(*f->PendGrid, 30, 1), "1");
    EXPECT_EQ(Shown(*f->PendGrid, 31, 1), "1");
    EXPECT_EQ(Shown(*f->PendGrid, 29, 1), "");
    EXPECT_EQ(f->Seleccionada()->Dias[29].TotalAsignadas, 1);

    // The booking is still selected after its first room, so the second room needs just one more
    // click.
    ClickCell(*f, 102, 30);
    EXPECT_EQ(f->Planning->PendienteCount(), 0);  // fully assigned: off the pending grid
    EXPECT_EQ(f->Seleccionada(), nullptr);
    EXPECT_EQ(f->PendGrid->UsedRows(), 0);
    WaitIdle(*f);
    EXPECT_EQ(StoredLoc(102, Day(1, 1, 2027)), loc);
}

TEST_F(TPlanningformTest, AConfirmedClickOnAnOccupiedCellFreesTheRoom)
{
    const int32_t loc = SaveBooking(Day(20, 12, 2026), Day(23, 12, 2026));
    auto f = OpenForm();
    PutRoom(*f, 103, loc, Day(20, 12, 2026), Day(22, 12, 2026));
    // PutRoom changed the planning in memory only; the days must be stored before a click can be
    // seen to free them.
    f->Planning->StartWriter();
    WaitIdle(*f);
    ASSERT_EQ(StoredLoc(103, Day(21, 12, 2026)), loc);
    confirmar = false;
    // Answering "No" must leave the stored days as they are and start no writer run.
    ClickCell(*f, 103, 21);
    EXPECT_EQ(StoredLoc(103, Day(21, 12, 2026)), loc);
    EXPECT_FALSE(f->Planning->Escribiendo());
    confirmar = true;
    ClickCell(*f, 103, 21);
    WaitIdle(*f);
    // The click was on the 21st, yet all three nights are freed: a room is taken from the booking
    // as a whole.
    for (int d = 20; d <= 22; ++d) EXPECT_EQ(StoredLoc(103, Day(d, 12, 2026)), 0) << d;
    EXPECT_EQ(f->Planning->PendienteCount(), 1);
}

TEST_F(TPlanningformTest, PagingAndMonthsStayInsideTheirLists)
{
    auto f = OpenForm();
    ASSERT_GE(f->HabGrid->RowCount(), 2);
    // The title takes one of the three rows, so a page moves FirstHab by two: from 0 to 2, where
    // the third room stands alone.
    f->HabGrid->SetRowCount(3);  // pages of two rooms over three rooms
    f->HabPage(true);
    EXPECT_EQ(f->FirstHab(), 2);
    f->HabPage(true);
    EXPECT_EQ(f->FirstHab(), 2);  // no page after the last
    f->HabGrid->SetRowCount(4);   // three rows a page now: not a whole number of pages
    // Going back three rows from 2 would give -1; the start is held at 0.
    f->HabPage(false);
    EXPECT_EQ(f->FirstHab(), 0);
    f->HabPage(false);
    EXPECT_EQ(f->FirstHab(), 0);

    TMonthBox& m = *f->MonthBox;
    ASSERT_EQ(m.Lista()->Items().Count(), 36);
    EXPECT_EQ(m.Lista()->Items()[0], "Enero 2025");
    EXPECT_EQ(m.Lista()->Items()[35], "Diciembre 2027");
    // Twelve months of 2025 come first, so December 2026 is 12 + 11 = 23.
    EXPECT_EQ(m.Index(), 23);  // December 2026
    m.SelectMes(35);
    EXPECT_FALSE(f->ExitBar->Enabled());  // disabled while the month loads
    EXPECT_TRUE(m.Busy());
    WaitIdle(*f);
    EXPECT_TRUE(f->ExitBar->Enabled());
    EXPECT_EQ(f->FechaMes(), Day(1, 12, 2027));
    // At either end of the list the step is ignored and the index stays at 35 or at 0.
    m.Siguiente();
    EXPECT_EQ(m.Index(), 35);
    m.SelectMes(0);
    WaitIdle(*f);
    m.Anterior();
    EXPECT_EQ(m.Index(), 0);
    EXPECT_EQ(f->FechaMes(), Day(1, 1, 2025));
    // One column for the room and 31 for the days of January.
    EXPECT_EQ(f->HabGrid->ColCount(), 32);
}

}  // namespace

namespace {

TEST_F(TPlanningformTest, MouseClicksShowABookingOrStartANewOneInTheRoom)
{
    standins::RegisterBookingOnce();
    standins::Install();
    SetOption(16, true);  // "Pre-asignación": the dialog assigns the preset room
    // Shows that the window can be made by its class name; it is dropped before the bookings are
    // saved.
    std::unique_ptr<TObject> made = ClassRegistry().Create("TPlanningform");
    ASSERT_NE(dynamic_cast<TPlanningform*>(made.get()), nullptr);
    made.reset();

    const int32_t loc = SaveBooking(Day(20, 12, 2026), Day(23, 12, 2026), 2);
    auto f = OpenForm();
    PutRoom(*f, 101, loc, Day(20, 12, 2026), Day(22, 12, 2026));
    PutRoom(*f, 103, loc, Day(20, 12, 2026), Day(22, 12, 2026));
    std::vector<int32_t> shown;
    // What the real dialog (made through the registry) was opened with, and the booking it saved.
    struct Asked {
        uint16_t Llegada, Salida;
        int32_t Habitacion;
        bool CerrarAlGuardar;
    };
    std::vector<Asked> asked;
    int32_t nueva = 0;
    bool closed = false;
    // This replaces the fixture's hook, so it must answer the confirmation itself. It runs inside
    // ClickCell, and what a dialog holds is copied out here because the dialog is gone once the
    // click returns.
    Application->OnModalForm = [&](TForm& form) {
        if (auto* s = dynamic_cast<TShowRes*>(&form)) {
            shown = s->HabBox->Habitaciones();
            EXPECT_EQ(s->HabBox->Botones().front()->Caption(), "101");
            testhelp::Click(*s->ExitBar->ExitButton());
        } else if (auto* n = dynamic_cast<TNewResForm*>(&form)) {
            // Taken before anything is typed, so it holds what the planning passed to the dialog.
            asked.push_back({n->Datos().Llegada, n->Datos().Salida, n->Habitacion(), n->CerrarAlGuardar()});
            TypeField(*n->Ident->Cliente->NombreEdit, "Nueva");
            TypeField(*n->Base->Estancia().PersonasEdit(), "1");
            TypeField(*n->Base->Conceptos().CantidadEdit(1), "1");
            TypeField(*n->Base->Conceptos().PrecioEdit(1), "80,00");
            testhelp::Click(*n->ExitBar->AcceptButton());
            nueva = n->UltimoLocalizador();
            closed = n->ModalResult() != mrNone;
        } else if (form.Caption() == "Pedir conformidad") {
            testhelp::Click(*testhelp::Find(form, "No"));  // the same click's cell selection
        }
    };
    // The left click does two things on a held cell: it shows the booking and it asks to free the
    // room, which the hook declines.
    ClickCell(*f, 103, 21);
    // The window lists all rooms of the booking, not just the one clicked.
    EXPECT_EQ(shown, (std::vector<int32_t>{101, 103}));

    ClickCell(*f, 102, 13, TMouseButton::Right);  // a past day: nothing
    EXPECT_TRUE(asked.empty());
    ClickCell(*f, 101, 21, TMouseButton::Right);  // occupied: nothing
    EXPECT_TRUE(asked.empty());
    // The 14th is the business date, the earliest day accepted; the 13th was refused above. The
    // dialog is offered one night, so it departs on the 15th.
    ClickCell(*f, 102, 14, TMouseButton::Right);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Llegada, Day(14, 12, 2026));
    EXPECT_EQ(asked[0].Salida, Day(15, 12, 2026));
    EXPECT_EQ(asked[0].Habitacion, 102);
    EXPECT_TRUE(asked[0].CerrarAlGuardar);
    EXPECT_TRUE(closed);
    ASSERT_NE(nueva, 0);
    EXPECT_EQ(StoredLoc(102, Day(14, 12, 2026)), nueva);  // the dialog pre-assigned the room
    // The planning took in the saved booking without a reload asked for by the test, in its list
    // of bookings as well as in the room's days.
    ASSERT_NE(f->FindRes(nueva), nullptr);
    EXPECT_EQ(f->Planning->FindHab(102)->HAB_LOCALIZADOR[f->Planning->DayIndex(Day(14, 12, 2026))], nueva);
    EXPECT_NE(DayColor(*f, 102, 14), 0u);
    EXPECT_FALSE(f->Planning->IsPendiente(*f->FindRes(nueva)));
}

// Pins a failed writer run reaching the window: the run writes through a worker connection of its
// own, which the fixture's FailNthWrite does not reach; the fault is put on the worker connections.
TEST_F(TPlanningformTest, AFailedWriterRunIsReportedAndTheRoomsAreReadAgain)
{
    const int32_t loc = SaveBooking(Day(20, 12, 2026), Day(22, 12, 2026));
    auto f = OpenForm();
    ASSERT_EQ(f->Planning->PendienteCount(), 1);
    // Atomic because the wrapper can be called on a worker's thread while the test reads the
    // count.
    std::atomic<int> faulty{0};
    ProgramWorkstation()->SetWorkerWrapper([&](std::unique_ptr<recordstore::Engine> real) {
        auto e = std::make_unique<FaultEngine>(std::move(real));
        e->FailAt(1);  // the run's first write
        ++faulty;
        return e;
    });
    f->SelectPendiente(1);
    ClickCell(*f, 101, 20);  // assigned in the grid, and a writer run started
    // The run fails in the background, so its message comes only while events are being pumped,
    // after the click has returned.
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }));
    WaitIdle(*f);
    // Removed while the counter it refers to still exists.
    ProgramWorkstation()->SetWorkerWrapper({});
    // Without this check the test could not tell that the fault was placed on a worker connection
    // at all.
    EXPECT_GT(faulty.load(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_THAT(boxes[0], testing::StartsWith("No se ha podido grabar el planning"));
    EXPECT_THAT(Messages(), testing::Contains(testing::HasSubstr("HABOCU")));  // the worker's write failed
    EXPECT_EQ(StoredLoc(101, Day(20, 12, 2026)), 0);
    // The rooms were read again: the grid shows what is stored, and the exit bar is back.
    EXPECT_EQ(f->Planning->FindHab(101)->HAB_LOCALIZADOR[f->Planning->DayIndex(Day(20, 12, 2026))], 0);
    EXPECT_NE(f->FindRes(loc), nullptr);
    EXPECT_TRUE(f->ExitBar->Enabled());
}

// On a 1280 x 1024 screen the planning opens as a work window, on screen, its month box, grids and
// exit bar inside it and never over each other.
TEST_F(TPlanningformTest, OpensAsAWorkWindowWithItsPartsApart)
{
    // The size is set before the form exists, so the form is laid out for this screen.
    testhelp::TScreenSize screen(1280, 1024);
    auto f = OpenForm();
    f->Show();
    testhelp::ProcessEvents();
    WaitIdle(*f);
    ExpectWorkWindowOnScreen(*f);
    ExpectInsideParents(*f);
    std::vector<TControl*> shown;
    // Hidden controls and those without an area cannot cover anything and are passed over.
    for (int i = 0; i < f->ControlCount(); ++i)
        if (TControl* c = f->Controls(i); c->Visible() && c->Width() > 0 && c->Height() > 0) shown.push_back(c);
    EXPECT_GE(shown.size(), 4u);  // month box, both grids, exit bar
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const TRect a = shown[i]->BoundsRect(), b = shown[j]->BoundsRect();
            // Top is greater than Bottom here. The comparisons are strict, so parts that just
            // touch are apart: with one from 0 to 20 and the other from 20 to 40, 20 < 20 is
            // false.
            const bool overlap = a.Left < b.Right && b.Left < a.Right && a.Bottom < b.Top && b.Bottom < a.Top;
            EXPECT_FALSE(overlap) << shown[i]->Name() << " " << shown[j]->Name();
        }
    KeepImage(*f, "planningform");
    f->Close();
}

TEST_F(TPlanningformTest, TheGridsStandBetweenTheMonthBoxAndTheExitBar)
{
    // With the option on, the pending grid is hidden and the rooms grid has the space to itself,
    // so both layouts are checked.
    for (const bool solo : {false, true}) {
        SCOPED_TRACE(solo);
        SetOption(71, solo);  // "Sólo hab. en planning"
        auto f = OpenForm();
        const int gap = GapWidth();
        // Wider than both grids, taller than the three rooms need.
        f->SetClientWidth(std::max(f->HabGrid->Width(), f->PendGrid->Width()) + 10 * gap);
        f->SetClientHeight(40 * f->HabGrid->RowHeight(0));
        f->Resize();
        WaitIdle(*f);
        // The window has height for some forty rows, but the grid stops at its three rooms.
        EXPECT_EQ(f->HabGrid->RowCount(), 4);  // one row per room and the title, no more
        EXPECT_LE(f->MonthBox->Top(), f->ClientHeight());
        EXPECT_LE(f->HabGrid->Top(), f->MonthBox->Bottom() - gap);  // the frame is y-up
        if (!solo) {
            ASSERT_TRUE(f->PendGrid->Visible());
            EXPECT_EQ(f->HabGrid->Left() + f->HabGrid->Width(), f->ClientWidth() - gap);  // on the right edge
            EXPECT_EQ(f->PendGrid->Left() + f->PendGrid->Width(), f->ClientWidth() - gap);
            EXPECT_LE(f->PendGrid->Top(), f->HabGrid->Bottom() - gap);
            // The pending grid takes the rows left above the exit bar: one more would not fit.
            const int left = f->PendGrid->Bottom() - (f->ExitBar->Top() + gap);
            // The space left under the grid lies between nothing and less than one row, which
            // proves that the grid neither runs over the bar nor wastes a row.
            EXPECT_GE(left, 0);
            EXPECT_LT(left, f->PendGrid->RowHeight(0));
            EXPECT_GT(f->PendGrid->RowCount(), 4);
        } else {
            EXPECT_FALSE(f->PendGrid->Visible());
            EXPECT_EQ(f->HabGrid->Left(), gap);
            EXPECT_GE(f->HabGrid->Bottom(), f->ExitBar->Top() + gap);
        }
        // A window lower than the rooms need: the rooms grid takes the rows that fit, at least one.
        f->SetClientHeight(f->ExitBar->Top() + gap + (f->MonthBox->Height() + 3 * gap) + 2 * f->HabGrid->RowHeight(0) +
                           (solo ? 0 : 3 * f->HabGrid->RowHeight(0) + gap));
        f->Resize();
        // The height set leaves the rooms grid about two rows, the title and one room; without the
        // option, three more rows and a gap are added for the pending grid.
        EXPECT_GE(f->HabGrid->RowCount(), 2);
        EXPECT_LT(f->HabGrid->RowCount(), 4);
        EXPECT_GE(f->HabGrid->Bottom(), f->ExitBar->Top());
    }
}
}  // namespace

namespace {

// Adds a stay in progress, for which freeing the room must change the rack and the booking's days
// besides the planning.
class TPlanningformStayTest : public TPlanningformTest {
protected:
    // Locator of the stay, set by SetUp and read by the helpers below.
    int32_t loc = 0;
    // A stay arriving on the business date in room 101 (an earlier arrival is historical and
    // refused): the planning, the live rack and the booking's days hold it.
    void SetUp() override
    {
        TPlanningformTest::SetUp();
        loc = SaveBooking(Day(14, 12, 2026), Day(17, 12, 2026), 1, false, "Estancia");
        TRedodid r;
        ASSERT_EQ(r.LoadByLocalizador(loc), 0);
        // The booking's days are loaded by a thread of their own, so they are read only after it
        // has ended.
        r.WaitEdThread();
        // The nights of the 14th, 15th and 16th; the departure on the 17th gets no room.
        for (uint32_t d = Day(14, 12, 2026); d < Day(17, 12, 2026); ++d) {
            ED_RECORD e = r.GetEdRecord(static_cast<uint16_t>(d));
            e.Habitacion = 101;
            ASSERT_TRUE(r.PutEdRecord(static_cast<uint16_t>(d), e));
        }
        ASSERT_TRUE(r.Save());
        TSyncTable& rack = SyncCatalog().Table("HABRACK");
        ASSERT_TRUE(rack.Find(101));
        rack.Rec<HR_RECORD>().HR_LOCALIZADOR = loc;
        rack.Rec<HR_RECORD>().HR_ESTADO = 4;
        ASSERT_EQ(rack.Update(), 0);
    }
    // Locator held by the rack for room 101. A missing room gives -1, so it cannot be taken for a
    // freed one, which gives 0.
    int32_t RackLoc()
    {
        TSyncTable t;
        SyncCatalog().Table("HABRACK").Clone(t);
        return t.Find(101) ? t.Rec<HR_RECORD>().HR_LOCALIZADOR : -1;
    }
    // Loads the booking anew on each call, so the answer is what was stored and not what a window
    // holds in memory.
    int16_t DayRoom(uint16_t fecha)
    {
        TRedodid r;
        EXPECT_EQ(r.LoadByLocalizador(loc), 0);
        r.WaitEdThread();
        return r.GetEdRecord(fecha).Habitacion;
    }
};

TEST_F(TPlanningformStayTest, FreeingARoomOfAStayInProgressClearsTheRackAndTheBookingsDays)
{
    auto f = OpenForm();
    PutRoom(*f, 101, loc, Day(14, 12, 2026), Day(16, 12, 2026));
    // A click on the middle night frees the whole stay, including the 14th before it and the 16th
    // after it.
    ClickCell(*f, 101, 15);
    EXPECT_TRUE(boxes.empty());
    WaitIdle(*f);
    EXPECT_EQ(RackLoc(), 0);
    EXPECT_EQ(DayRoom(Day(14, 12, 2026)), 0);
    EXPECT_EQ(DayRoom(Day(15, 12, 2026)), 0);
    EXPECT_EQ(DayRoom(Day(16, 12, 2026)), 0);
    EXPECT_EQ(f->Planning->FindHab(101)->HAB_LOCALIZADOR[f->Planning->DayIndex(Day(15, 12, 2026))], 0);
}

// Pins the ruling that a refused rack write leaves the room held in the grid (read again).
TEST_F(TPlanningformStayTest, ARefusedRackWriteLeavesTheRoomHeld)
{
    auto f = OpenForm();
    PutRoom(*f, 101, loc, Day(14, 12, 2026), Day(16, 12, 2026));
    // Stores the room's days first, so that the check after the refusal has a stored value to
    // compare with.
    f->Planning->StartWriter();
    WaitIdle(*f);
    ASSERT_EQ(StoredLoc(101, Day(15, 12, 2026)), loc);
    ClearMessages();
    // Armed right before the click and disarmed right after it, so that no other write of the test
    // meets the fault.
    FailNthWrite(1);
    ClickCell(*f, 101, 15);
    FailNthWrite(0);
    EXPECT_EQ(boxes, std::vector<std::string>{"No se ha podido desasignar la habitación 101"});
    WaitIdle(*f);
    EXPECT_EQ(RackLoc(), loc);
    EXPECT_EQ(DayRoom(Day(15, 12, 2026)), 101);
    EXPECT_EQ(StoredLoc(101, Day(15, 12, 2026)), loc);
    // The grid must agree with storage again, or the room would look free while the rack and the
    // booking still hold it.
    EXPECT_EQ(f->Planning->FindHab(101)->HAB_LOCALIZADOR[f->Planning->DayIndex(Day(15, 12, 2026))], loc);
}

// Pins: the rack was written before the booking's save in a group of its own, and a failed save
// wrote the entry back with the stamp it then had, over whatever another desk stored meanwhile.
TEST_F(TPlanningformStayTest, AFailedSaveLeavesTheRackAsAnotherDeskStoredIt)
{
    auto f = OpenForm();
    PutRoom(*f, 101, loc, Day(14, 12, 2026), Day(16, 12, 2026));
    f->Planning->StartWriter();
    WaitIdle(*f);
    // The other desk writes from its own thread over a connection to the second workstation; join
    // makes sure its write is done before the test goes on.
    std::thread([&] {
        TWorkerConnection conn(SecondWorkstationPtr());
        TSyncTable& rack = SecondWorkstation().SyncCatalog().Table("HABRACK");
        ASSERT_TRUE(rack.Find(101));
        rack.Rec<HR_RECORD>().HR_PERSONAS = 3;
        ASSERT_EQ(rack.Update(), 0);
    }).join();
    // This workstation must have learned of the other's change before its own table is read.
    SyncCatalog().WaitForNotices();
    auto stored = [] {
        TSyncTable t;
        SyncCatalog().Table("HABRACK").Clone(t);
        return t.Find(101) ? t.Rec<HR_RECORD>() : HR_RECORD{};
    };
    // The record as the other desk left it, the measure for every failed attempt below.
    const HR_RECORD suyo = stored();
    ASSERT_EQ(suyo.HR_PERSONAS, 3);
    // Every write of the unassignment failing in turn: each failure leaves the rack and the days.
    bool done = false;
    // If the click needs three writes, n = 1, 2 and 3 each fail one of them and n = 4 meets no
    // fault and succeeds. The limit of 30 ends the loop should no attempt succeed.
    for (int n = 1; n < 30 && !done; ++n) {
        SCOPED_TRACE(n);
        boxes.clear();
        WaitIdle(*f);
        // Each attempt must begin with the room held; on a free cell the click would not be an
        // unassignment.
        ASSERT_EQ(f->Planning->FindHab(101)->HAB_LOCALIZADOR[f->Planning->DayIndex(Day(15, 12, 2026))], loc);
        FailNthWrite(n);
        ClickCell(*f, 101, 15);
        FailNthWrite(0);
        // No message means that the fault was not reached and the room was freed.
        done = boxes.empty();
        if (done) break;
        EXPECT_EQ(boxes, std::vector<std::string>{"No se ha podido desasignar la habitación 101"});
        WaitIdle(*f);
        SyncCatalog().WaitForNotices();
        const HR_RECORD ahora = stored();
        // Compared byte by byte, so a rack entry written back with just one field changed would
        // fail too.
        EXPECT_EQ(std::memcmp(&ahora, &suyo, sizeof suyo), 0);
        EXPECT_EQ(DayRoom(Day(15, 12, 2026)), 101);
    }
    // Without one success the checks below would say nothing about a completed unassignment.
    ASSERT_TRUE(done);
    WaitIdle(*f);
    EXPECT_EQ(RackLoc(), 0);
    EXPECT_EQ(DayRoom(Day(15, 12, 2026)), 0);
}

}  // namespace
