// The guests window on a booking of three rooms checked in (101 its own room): opened for one
// room, the detail panel's accept and its refusal, the deletion of the main guest and of another.
#include "frontoffice/stay/addicionpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/workerconnection.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/identcl.h"
#include "frontoffice/stay/adddetpanel.h"
#include "frontoffice/stay/addicionform.h"
#include "frontoffice/stay/addicionmodel.h"
#include "frontoffice/stay/tests/gueststest.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/tlistbox.h"

namespace {

// Runs the guests window against stored guests of one booking and answers its message boxes and
// modal forms without a user. A test stores guests, opens the window with Open, picks a row with
// Select and sends commands through the popup menu. It then compares three things: what the panel
// lists, what Links reads back, and the texts collected in boxes and confirmations. Guests must be
// stored before Open, because the window works on the booking as loaded there.
class AddicionPanelTest : public InHouseGuestsTest {
protected:
    void SetUp() override
    {
        InHouseGuestsTest::SetUp();
        // Both handlers are set after the base fixture is ready. They read the members when
        // called, so a test may change confirm or clear boxes between two commands.
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
        Application->OnModalForm = [this](TForm& f) {
            // The confirmation window is told apart by its caption and gets a real click on "Si"
            // or "No". Any other modal form is just closed, so that a test cannot hang in it.
            if (f.Caption() == "Pedir conformidad") {
                confirmations.push_back(f.Caption());
                testhelp::Click(*testhelp::Find(f, confirm ? "Si" : "No"));
            } else {
                f.Close();
            }
        };
    }
    void TearDown() override
    {
        // The form goes first because it holds a plain pointer to the booking in shown_. The
        // handlers capture this fixture and are taken off Application before it ends.
        form_.reset();
        shown_.reset();
        Application->OnMessageBox = nullptr;
        Application->OnModalForm = nullptr;
        InHouseGuestsTest::TearDown();
    }
    // A guest stored in the room.
    DaEntry Stored(int32_t numero, std::string_view apellido, int32_t room)
    {
        DaEntry e = Guest(numero, apellido, loc, room, hoy, hoy + 2);
        // The empty DaEntry as previous state marks a new guest. EXPECT is used since ASSERT
        // cannot leave a function that returns a value. The returned entry also serves as the
        // "before" state in later writes.
        EXPECT_EQ(GrabarHuesped(loc, e, DaEntry{}), 0);
        return e;
    }
    // Room 0 opens the window for the whole booking, any other number for that room alone. The
    // reference returned belongs to form_ and is good until the next Open or TearDown.
    TAddicionPanel& Open(int32_t room)
    {
        form_ = CreateUnique<TAddicionForm>(nullptr);
        shown_ = std::make_unique<TRedodid>();  // as the rack loads it: the guests as stored
        EXPECT_EQ(shown_->LoadByLocalizador(loc), 0);
        // The room is set before the booking is handed over, and the events are processed so that
        // the window has settled before a test clicks in it.
        form_->SetHabitacion(room);
        form_->SetRedodid(shown_.get());
        form_->Show();
        testhelp::ProcessEvents();
        return *form_->Panel;
    }
    // Selects the grid row of the shown entry of that client.
    void Select(TAddicionPanel& panel, int32_t cliente)
    {
        for (int32_t i = 0; i < panel.ShownCount(); ++i)
            if (panel.Shown(i).Enlace.Cliente == cliente) {
                // Row 0 is the heading, so with Offset 0 the second entry (i = 1) is on row 2.
                // There is no paging here: the entry has to be on the page now shown.
                ClickGridRow(*panel.Grid, i - panel.Offset() + 1);
                return;
            }
        ADD_FAILURE() << "client " << cliente << " not shown";
    }
    // "Principal" clicked until it shows the state.
    static void SetPrincipal(TAddDetPanel& det, bool checked)
    {
        // A click toggles the box, so it is clicked only when its state differs from the one
        // wanted.
        if (det.PrincipalBox->Checked() != checked) testhelp::Click(*det.PrincipalBox);
    }

    std::vector<std::string> boxes;
    std::vector<std::string> confirmations;
    // The answer given to the confirmation window: true clicks "Si", false "No".
    bool confirm = true;
    // Declared before form_, so that it is also destroyed after it, as members go in reverse
    // order.
    std::unique_ptr<TRedodid> shown_;
    std::unique_ptr<TAddicionForm> form_;
};

TEST_F(AddicionPanelTest, OpenedForOneRoomItListsThatRoomsGuestsAndFixesTheRoomOfANewOne)
{
    (void)Stored(5, "Ruiz", 102);
    (void)Stored(6, "Gil", 103);
    (void)Stored(7, "Sanz", 102);
    TAddicionPanel& panel = Open(102);
    ASSERT_EQ(panel.ShownCount(), 2);
    // The unary plus hands gtest a plain value instead of a reference to the record's field.
    for (int32_t i = 0; i < panel.ShownCount(); ++i) EXPECT_EQ(+panel.Shown(i).Enlace.Habitacion, 102);

    ChooseCommand(*panel.Popup, TAddicionPanel::kIntroducir);
    TAddDetPanel& det = *panel.Detail;
    EXPECT_TRUE(det.Visible());
    EXPECT_FALSE(panel.Grid->Visible());
    // The window was opened for room 102, so the new guest's room is preset and cannot be changed.
    EXPECT_FALSE(det.HabBox->Enabled());
    ASSERT_GE(det.HabBox->ItemIndex(), 0);
    EXPECT_EQ(det.HabBox->Items().Strings(det.HabBox->ItemIndex()), "102");

    // No client: refused, nothing written, the panel stays open.
    SetPrincipal(det, true);
    testhelp::Click(*det.AcceptButton);
    EXPECT_EQ(boxes, std::vector<std::string>{"Cliente obligatorio"});
    // Still the three guests stored above: 5, 6 and 7.
    EXPECT_EQ(Links().size(), 3u);
    EXPECT_TRUE(det.Visible());

    // With a client: written in the fixed room, the rack names it, the list shows it.
    Add(Client(8, "Vidal", "Eva", "22222222J"));
    TypeField(*det.ClienteBox->NumeroEdit, "8");
    // Ticked for the refused attempt, the box is unticked here, so that client 8 is accepted as an
    // ordinary guest.
    SetPrincipal(det, false);
    testhelp::Click(*det.AcceptButton);
    EXPECT_FALSE(det.Visible());
    EXPECT_TRUE(panel.Grid->Visible());
    ASSERT_EQ(Links().size(), 4u);
    // The booking now has four guests but the list three: 5, 7 and the new 8. Guest 6 is in room
    // 103 and stays out of a list opened for 102.
    EXPECT_EQ(panel.ShownCount(), 3);
    // The new guest is looked up by client, without relying on the order of Links, and counted to
    // show that it was written once.
    int nuevos = 0;
    for (const EL_RECORD& l : Links())
        if (l.Cliente == 8) {
            ++nuevos;
            EXPECT_EQ(+l.Habitacion, 102);
            EXPECT_EQ(+l.Localizador, loc);
        }
    EXPECT_EQ(nuevos, 1);
}

TEST_F(AddicionPanelTest, TheMainGuestIsNotDeletedAnotherIsAndGivesTheRoomBackToTheBookingsName)
{
    DaEntry main = Stored(5, "Ruiz", 101);
    DaEntry other = Stored(6, "Gil", 102);
    // Puts Gil's name on room 102 in the rack. The assertion after it fixes that starting point,
    // without which the last check of the test would prove nothing.
    ASSERT_EQ(ActualizarNombres(r, other, DaEntry{}), 0);
    ASSERT_EQ(RackName(102), GetNombreCliente(other.Cliente));
    main.Marca = 1;
    // Made main guest before Open, so that the booking loaded for the window already has the mark.
    ASSERT_TRUE(HacerPrincipal(r, main, r.GetHuespedes()));
    TAddicionPanel& panel = Open(0);
    ASSERT_EQ(panel.ShownCount(), 2);

    Select(panel, 5);
    ChooseCommand(*panel.Popup, TAddicionPanel::kBorrar);
    // Neither a message nor the confirmation may appear: the main guest is turned down before the
    // question is asked.
    EXPECT_TRUE(boxes.empty() && confirmations.empty()) << "refused without a message";
    EXPECT_EQ(Links().size(), 2u);

    Select(panel, 6);
    confirm = false;
    ChooseCommand(*panel.Popup, TAddicionPanel::kBorrar);
    EXPECT_EQ(Links().size(), 2u) << "not confirmed";
    // The row is not selected again: after the "No" the same guest is still the current one, and
    // the command acts on him.
    confirm = true;
    ChooseCommand(*panel.Popup, TAddicionPanel::kBorrar);
    ASSERT_EQ(Links().size(), 1u);
    EXPECT_EQ(+Links()[0].Cliente, 5);
    EXPECT_EQ(panel.ShownCount(), 1);
    // With Gil gone the rack no longer shows his name on 102 but the name in the booking's general
    // record.
    EXPECT_EQ(RackName(102), shown_->GetEgRecord().Nombre.Text());
}

TEST_F(AddicionPanelTest, AcceptingWithPrincipalMakesTheGuestTheBookingsName)
{
    (void)Stored(6, "Gil", 103);
    TAddicionPanel& panel = Open(0);
    Select(panel, 6);
    ChooseCommand(*panel.Popup, TAddicionPanel::kSeleccionar);
    TAddDetPanel& det = *panel.Detail;
    ASSERT_TRUE(det.Visible());
    // Opened for the whole booking, the editor lets the room be changed, unlike when the window is
    // opened for one room.
    EXPECT_TRUE(det.HabBox->Enabled());
    SetPrincipal(det, true);
    // Leaving is blocked while an edit is pending; it has to be accepted or cancelled first.
    EXPECT_FALSE(det.SalirButton->Enabled()) << "editing";
    testhelp::Click(*det.AcceptButton);

    // A booking loaded anew from the database, so the checks see what was written and not just the
    // copy the window holds.
    TRedodid stored;
    ASSERT_EQ(stored.LoadByLocalizador(loc), 0);
    EXPECT_EQ(+stored.GetEgRecord().Cliente, 6);
    // The guest stays from hoy to hoy + 2, which is two nights. The booking's room must become
    // his, 103, in the day records of both.
    EXPECT_EQ(+stored.GetEdRecord(hoy).Habitacion, 103);
    EXPECT_EQ(+stored.GetEdRecord(hoy + 1).Habitacion, 103);
    ASSERT_EQ(panel.ShownCount(), 1);
    EXPECT_EQ(+panel.Shown(0).Marca, 1);
    EXPECT_NE(form_->Caption(), "");
}

// Pins the lost update: an edit of a guest the second workstation deleted, or a deletion of one it
// changed, after the list was read is refused and reported, and the list is read again.
TEST_F(AddicionPanelTest, AGuestChangedOrDeletedAtTheSecondWorkstationIsNotOverwritten)
{
    // Both entries are kept unchanged as the state the list will have read; the second workstation
    // passes them as the "before" of its own writes.
    const DaEntry gil = Stored(6, "Gil", 102);
    const DaEntry sanz = Stored(7, "Sanz", 103);
    TAddicionPanel& panel = Open(0);
    ASSERT_EQ(panel.ShownCount(), 2);
    DaEntry moved = gil;
    // The other workstation works on a thread and a connection of its own. The join comes at once,
    // so its writes are finished before the panel goes on and nothing runs at the same time; the
    // panel's list is simply out of date by then.
    std::thread([&] {
        TWorkerConnection conn(SecondWorkstationPtr());
        moved.Enlace.Hasta = hoy + 1;
        EXPECT_EQ(GrabarHuesped(loc, moved, gil), 0);
        EXPECT_EQ(BorrarHuesped(sanz), 0);
    }).join();

    Select(panel, 7);
    ChooseCommand(*panel.Popup, TAddicionPanel::kSeleccionar);
    TAddDetPanel& det = *panel.Detail;
    // The arrival moves from hoy to hoy + 1, which is enough to start an edit on a guest who is no
    // longer stored.
    TypeField(*det.LlegadaEdit, ShowDate(hoy + 1));
    ASSERT_TRUE(det.Editing());
    testhelp::Click(*det.AcceptButton);
    EXPECT_EQ(boxes, std::vector<std::string>{"El huésped ya no existe; se muestra la lista actual"});
    ASSERT_EQ(Links().size(), 1u) << "the deleted guest is not written back";
    ASSERT_EQ(panel.ShownCount(), 1);
    // Gil's shorter stay proves that the whole list was read again; dropping only the row of the
    // deleted guest would still show hoy + 2.
    EXPECT_EQ(+panel.Shown(0).Enlace.Hasta, hoy + 1) << "read again: the other workstation's change";

    // The list now holds Gil as changed once; the second workstation changes him again.
    std::thread([&] {
        TWorkerConnection conn(SecondWorkstationPtr());
        // Starts from moved, the state now stored, because the write must name the current state
        // as its "before". The panel read that same state and becomes outdated once more.
        DaEntry again = moved;
        again.Enlace.Desde = hoy + 1;
        EXPECT_EQ(GrabarHuesped(loc, again, moved), 0);
    }).join();
    // Emptied so that the next comparison sees only the message of the deletion.
    boxes.clear();
    Select(panel, 6);
    ChooseCommand(*panel.Popup, TAddicionPanel::kBorrar);
    EXPECT_EQ(boxes, std::vector<std::string>{"El huésped ha sido modificado en otro puesto; se muestra como está ahora"});
    ASSERT_EQ(Links().size(), 1u) << "the changed guest is kept";
    // The arrival written by the second workstation survives, so the refused deletion changed
    // nothing.
    EXPECT_EQ(+Links()[0].Desde, hoy + 1);
    ASSERT_EQ(panel.ShownCount(), 1);
    EXPECT_EQ(+panel.Shown(0).Enlace.Desde, hoy + 1);
}

// A guest the database refused to store was thrown away with the editor closed; the editor now
// keeps the guest as typed, to accept again or cancel.
TEST_F(AddicionPanelTest, AGuestTheDatabaseRefusesStaysInTheEditorAsTyped)
{
    (void)Stored(6, "Gil", 102);
    TAddicionPanel& panel = Open(0);
    Select(panel, 6);
    ChooseCommand(*panel.Popup, TAddicionPanel::kSeleccionar);
    TAddDetPanel& det = *panel.Detail;
    TypeField(*det.LlegadaEdit, ShowDate(hoy + 1));
    ASSERT_TRUE(det.Editing());
    // Makes the first write from here on fail; 0 switches this off again before the second accept,
    // which has to get through.
    FailNthWrite(1);
    testhelp::Click(*det.AcceptButton);
    FailNthWrite(0);
    // Only the start of the message is compared; what follows it is left open.
    EXPECT_THAT(boxes, ::testing::ElementsAre(::testing::StartsWith("No se ha podido grabar el huésped")));
    EXPECT_TRUE(det.Visible());
    EXPECT_TRUE(det.Editing());
    // The field keeps the typed hoy + 1 while the database still has hoy: the failed accept
    // neither reset the editor nor stored a part.
    EXPECT_EQ(det.LlegadaEdit->Date(), hoy + 1);
    ASSERT_EQ(Links().size(), 1u);
    EXPECT_EQ(+Links()[0].Desde, hoy);

    testhelp::Click(*det.AcceptButton);  // accepted again, it is stored
    EXPECT_FALSE(det.Visible());
    ASSERT_EQ(Links().size(), 1u);
    EXPECT_EQ(+Links()[0].Desde, hoy + 1);
}

TEST_F(AddicionPanelTest, AReadOnlyOperatorSeesTheGuestsAndChangesNothing)
{
    (void)Stored(6, "Gil", 102);
    // Set before Open, so that the window is already built for a read-only operator.
    SetOperadorIdentificado(5, true);
    TAddicionPanel& panel = Open(0);
    for (int32_t c : {TAddicionPanel::kIntroducir, TAddicionPanel::kBorrar, TAddicionPanel::kPrincipal}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(panel.Popup->Item(c), nullptr);
    }
    // Looking at a guest stays possible, so this command is still in the menu.
    EXPECT_NE(panel.Popup->Item(TAddicionPanel::kSeleccionar), nullptr);

    // Not in the menu for him: the commands' own guards, which no control reaches.
    panel.DoCommand(TAddicionPanel::kIntroducir);
    EXPECT_FALSE(panel.Detail->Visible());
    // A guest is selected first; otherwise the two commands could do nothing merely for lack of a
    // current row.
    Select(panel, 6);
    panel.DoCommand(TAddicionPanel::kBorrar);
    panel.DoCommand(TAddicionPanel::kPrincipal);
    // The guard comes before the question: the operator is not even asked to confirm.
    EXPECT_TRUE(confirmations.empty());
    EXPECT_EQ(Links().size(), 1u);

    ChooseCommand(*panel.Popup, TAddicionPanel::kSeleccionar);
    TAddDetPanel& det = *panel.Detail;
    ASSERT_TRUE(det.Visible());
    EXPECT_FALSE(det.HabBox->Enabled());
    EXPECT_FALSE(det.PrincipalBox->Enabled());
    EXPECT_FALSE(det.ClienteBox->Enabled());
    EXPECT_FALSE(det.LlegadaEdit->Enabled());  // no date to type
    EXPECT_FALSE(det.Editing());
    EXPECT_EQ(det.LlegadaEdit->Date(), hoy);
    EXPECT_FALSE(testhelp::CanPress(*det.PrincipalBox));  // disabled
    EXPECT_FALSE(testhelp::CanPress(*det.AcceptButton));  // hidden: nothing to accept
    EXPECT_EQ(+Links()[0].Desde, hoy);
    TRedodid stored;
    ASSERT_EQ(stored.LoadByLocalizador(loc), 0);
    // Guest 6 did not become the booking's name, so the direct kPrincipal command had no effect.
    EXPECT_NE(+stored.GetEgRecord().Cliente, 6);
}

TEST_F(AddicionPanelTest, AsAPageTheGridTakesTheRowsThePanelHolds)
{
    (void)Stored(6, "Gil", 102);
    // Declared before host, so that it outlives the page that points to it.
    TRedodid fresh;  // the guests as stored
    ASSERT_EQ(fresh.LoadByLocalizador(loc), 0);
    auto host = CreateUnique<TForm>(nullptr);
    // The panel is used here without its own window, as a page on a plain form that owns it.
    auto* page = Create<TAddicionPanel>(host.get());
    page->SetParent(host.get());
    page->SetBounds(0, 0, 700, 900);
    host->Show();
    testhelp::ProcessEvents();
    page->SetRedodid(&fresh);
    page->Resize();
    EXPECT_GT(page->Grid->RowCount(), 15);
    EXPECT_EQ(page->Height(), 900);
    EXPECT_EQ(page->ShownCount(), 1);
}

TEST_F(AddicionPanelTest, PagingStopsAtTheEndsAndPageUpFromInsideThePageGoesToTheTop)
{
    // Twenty guests, clients 101 to 120, are more than one page and at most two, which the offsets
    // below depend on.
    for (int32_t n = 1; n <= 20; ++n) (void)Stored(100 + n, "Huesped" + std::to_string(n), 102);
    TAddicionPanel& panel = Open(0);
    // One grid row is the heading. With 16 rows, for example, a page is 15 entries: the first
    // PageDown goes to offset 15 and shows the last five, and a second would need offset 30, past
    // the 20 entries.
    const int32_t page = panel.Grid->RowCount() - 1;
    ASSERT_EQ(panel.ShownCount(), 20);
    panel.PageDown();
    EXPECT_EQ(panel.Offset(), page);
    panel.PageDown();
    EXPECT_EQ(panel.Offset(), page) << "no page past the last entry";
    panel.PageUp();
    EXPECT_EQ(panel.Offset(), 0);
    panel.PageUp();
    EXPECT_EQ(panel.Offset(), 0);
}

}  // namespace

namespace {

// Tests the guest editor alone on a plain form, without the list around it.
class AddDetPanelTest : public GuestsTest {
protected:
    void TearDown() override
    {
        // The form and the editor on it go before the base fixture is taken down.
        host_.reset();
        GuestsTest::TearDown();
    }
    TAddDetPanel& Detail(TRedodid& r)
    {
        // Each call replaces the form and so destroys the editor of the call before; a reference
        // from an earlier call must not be used after it.
        host_ = CreateUnique<TForm>(nullptr);
        auto* det = Create<TAddDetPanel>(host_.get());
        det->SetParent(host_.get());
        det->SetRedodid(&r);
        host_->Show();
        testhelp::ProcessEvents();
        return *det;
    }
    std::unique_ptr<TForm> host_;
};

TEST_F(AddDetPanelTest, AFutureStayOffersItsPlannedRoomsOnlyUnderPreAssignment)
{
    TRedodid r;
    EG_RECORD h = Booking(700, hoy + 3, hoy + 6);
    r.LoadEgRecord(h);
    // On the arrival day rooms 101 and 103 are planned for booking 700 and 102 for none.
    Plan(hoy + 3, {{101, 700}, {102, 0}, {103, 700}});
    for (bool pre : {false, true}) {
        SCOPED_TRACE(pre);
        SetOption(kPreAsignacion, pre);
        TAddDetPanel& det = Detail(r);
        // The list skips 102, so it holds 101 and 103, and the second item is "103". Without
        // pre-assignment no planned room is offered.
        EXPECT_EQ(det.HabBox->Items().Count(), pre ? 2 : 0);
        if (pre) { EXPECT_EQ(det.HabBox->Items().Strings(1), "103"); }
        EXPECT_EQ(det.LlegadaEdit->Date(), hoy + 3) << "the stay's arrival";
        // The last arrival allowed is the day before departure: a stay from hoy + 3 to hoy + 6
        // ends its last night on hoy + 6, so hoy + 5 is the limit.
        EXPECT_EQ(det.LlegadaEdit->MaxDate(), hoy + 5);
        EXPECT_EQ(det.SalidaEdit->Date(), hoy + 6);
    }
}

TEST_F(AddDetPanelTest, TheFieldsStandOnTheEditBevelInThreeLinesAndItsButtonsShowAnEdit)
{
    TRedodid r;
    r.LoadEgRecord(Booking(700, hoy, hoy + 6));
    TAddDetPanel& det = Detail(r);
    det.SetBounds(0, 0, 700, 300);
    host_->Show();
    testhelp::ProcessEvents();
    det.SetEntry(DaEntry{});
    TModBevel& bevel = *det.EditPanel;
    EXPECT_EQ(det.HabBox->Parent(), &bevel);
    EXPECT_EQ(det.ClienteBox->Parent(), &bevel);
    EXPECT_EQ(bevel.Label(1)->Caption(), "Habitación");
    EXPECT_EQ(bevel.Label(2)->Caption(), "Principal");
    EXPECT_EQ(bevel.Label(4)->Caption(), "Fecha salida");
    // y-up: the room and "Principal" on the first line, the dates on the second, the client below.
    EXPECT_EQ(det.PrincipalBox->Bottom(), det.HabBox->Bottom());
    // Compares with the right edge of the room box, so the two controls may not overlap.
    EXPECT_GT(det.PrincipalBox->Left(), det.HabBox->Left() + det.HabBox->Width());
    EXPECT_EQ(det.SalidaEdit->Bottom(), det.LlegadaEdit->Bottom());
    EXPECT_LT(det.LlegadaEdit->Bottom(), det.HabBox->Bottom());
    EXPECT_LT(det.ClienteBox->Bottom(), det.LlegadaEdit->Bottom());
    EXPECT_EQ(det.ClienteBox->Left(), bevel.Label(1)->Left()) << "\"^\": at the label column";
    // The client's line has no caption of its own, so its label is hidden.
    EXPECT_FALSE(bevel.Label(5)->Visible());

    KeepImage(*host_, "stay-guest-editor");
    EXPECT_EQ(det.AcceptButton, bevel.AcceptButton);
    // Accept stays hidden until something is edited. The typed date shows it and disables the exit
    // button; Cancel puts both back.
    EXPECT_FALSE(det.AcceptButton->Visible());
    TypeField(*det.LlegadaEdit, ShowDate(hoy + 1));
    EXPECT_TRUE(det.AcceptButton->Visible());
    EXPECT_TRUE(det.CancelButton->Visible());
    EXPECT_FALSE(det.SalirButton->Enabled());
    testhelp::Click(*det.CancelButton);
    EXPECT_FALSE(det.AcceptButton->Visible());
    EXPECT_TRUE(det.SalirButton->Enabled());
}

TEST_F(AddDetPanelTest, MovingOneDatePastTheOtherTakesTheOtherAlong)
{
    TRedodid r;
    r.LoadEgRecord(Booking(700, hoy, hoy + 6));
    TAddDetPanel& det = Detail(r);
    det.SetEntry(DaEntry{});
    // With departure at hoy + 2, an arrival of hoy + 4 pulls it to hoy + 4. Then arrival goes back
    // to hoy + 3, and a departure of hoy + 1 pulls the arrival to hoy + 1.
    TypeField(*det.SalidaEdit, ShowDate(hoy + 2));
    TypeField(*det.LlegadaEdit, ShowDate(hoy + 4));
    EXPECT_EQ(det.SalidaEdit->Date(), hoy + 4) << "arrival past the departure";
    TypeField(*det.LlegadaEdit, ShowDate(hoy + 3));
    TypeField(*det.SalidaEdit, ShowDate(hoy + 1));
    EXPECT_EQ(det.LlegadaEdit->Date(), hoy + 1) << "departure before the arrival";
    EXPECT_TRUE(det.Editing());
}

}  // namespace
