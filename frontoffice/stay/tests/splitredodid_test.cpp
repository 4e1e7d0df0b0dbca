// The split window on a booking of three rooms: the boxes, the moves, and the accept with the
// confirmation or the operator, down to the records of both bookings.
#include "frontoffice/stay/splitredodid.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/resheader.h"
#include "frontoffice/redodidtion/tests/redodidtest.h"
#include "frontoffice/stay/splithabpanel.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tlistbox.h"

namespace {

std::vector<std::string> Captions(const THabPanel& box)
{
    std::vector<std::string> out;
    for (const TControl* b : box.Buttons) out.push_back(b->Caption());
    return out;
}

// SplitRedodid shows its window modally, and the OnModalForm hook runs the test's onSplit while
// that window is up. Expectations inside onSplit therefore see the open window, and those after
// the call see its result and the stored records. The forms the split opens in turn come through
// the same hook and are answered by confirmar or onIdentificar.
class SplitFormTest : public RedodidTest {
protected:
    uint16_t hoy = 0;
    int32_t loc = 0;
    // The booking object handed to SplitRedodid. Some tests read it again afterwards, because the
    // split updates it.
    TRedodid r;
    std::function<void(TSplitRedodid&)> onSplit;
    std::function<void(TIdentificar&)> onIdentificar;
    bool confirmar = true;
    std::vector<std::string> modals, boxes;

    void SetUp() override
    {
        RedodidTest::SetUp();
        // The identified operator outlives a test, so it is cleared before and after each one;
        // otherwise the operator identified in one test would still be there in the next.
        ClearOperador();
        hoy = Day(14, 12, 2026);
        // Fills r, so the booking number can be read only after this call.
        ThreeRoomsCheckedIn(r, hoy);
        loc = r.GetLocalizador();
        // One extra on the room that stays and one on a room that gets moved, so a split must
        // divide them between the two bookings.
        for (int32_t room : {101, 103}) AddThrough("FXREFE", Extra(loc, hoy, room));
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
        // The caption is noted before the form is handled, so modals lists the forms in the order
        // they opened, the split window ahead of the questions it asks.
        Application->OnModalForm = [this](TForm& f) {
            modals.push_back(f.Caption());
            if (auto* s = dynamic_cast<TSplitRedodid*>(&f)) {
                if (onSplit) onSplit(*s);
            } else if (auto* id = dynamic_cast<TIdentificar*>(&f)) {
                if (onIdentificar) onIdentificar(*id);
            } else if (f.Caption() == "Pedir conformidad") {
                testhelp::Click(*testhelp::Find(f, confirmar ? "Si" : "No"));
            }
        };
    }
    void TearDown() override
    {
        // The hooks capture this fixture and are removed before the base takes down the rest.
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
        ClearOperador();
        RedodidTest::TearDown();
    }

    // The assertion returns from this function only: a missing button marks the test as failed
    // without being clicked, and the test goes on.
    static void Move(THabPanel& box, int32_t room)
    {
        TControl* b = box.ButtonOf(room);
        ASSERT_NE(b, nullptr) << room;
        testhelp::Click(*b);
    }
    // In the order 101, 102, 103, so {loc, nueva, nueva} means that the first room stayed and the
    // other two went.
    std::vector<int32_t> RackOwners()
    {
        std::vector<int32_t> out;
        for (int32_t room : {101, 102, 103}) out.push_back(+Rack(room).HR_LOCALIZADOR);
        return out;
    }
    std::vector<int32_t> ExtraOwners()
    {
        std::vector<int32_t> out;
        for (const FX_RECORD& x : Stored<FX_RECORD>("FXREFE")) out.push_back(+x.FX_LOCALIZADOR);
        return out;
    }
    // Rooms (code 1) and persons of the stored days of a booking, in date order.
    std::vector<std::pair<int, int>> Days(int32_t l)
    {
        std::vector<std::pair<int, int>> out;
        for (const ED_RECORD& d : StoredDays())
            if (d.Localizador == l) {
                int rooms = 0;
                // Adds up the amounts of all the slots with code 1, so rooms spread over several
                // slots count together. The departure day has none and gives 0.
                for (const ConceptSlot& s : d.Conceptos)
                    if (s.Codigo == 1) rooms += s.Cantidad;
                out.push_back({rooms, +d.Personas});
            }
        return out;
    }
    // Moves 102 and 103 to the new box and presses accept.
    void MoveTwoAndAccept(TSplitRedodid& s)
    {
        Move(*s.Origen, 102);
        Move(*s.Origen, 103);
        testhelp::Click(*s.ExitBar->AcceptButton());
    }
};

TEST_F(SplitFormTest, RoomsMoveBetweenTheBoxesButTheMainRoomStays)
{
    onSplit = [&](TSplitRedodid& s) {
        EXPECT_EQ(s.Caption(), "Dividir redodid");
        EXPECT_EQ(s.Origen->Caption(), "Redodid original");
        EXPECT_EQ(s.NuevaBox->Caption(), "Redodid nueva");
        EXPECT_EQ(s.Header->Localizador->Caption(), std::to_string(loc));
        EXPECT_EQ(s.Header->Grupo->Caption(), "Núñez Peña");
        EXPECT_EQ(Captions(*s.Origen), (std::vector<std::string>{"101", "102", "103"}));
        EXPECT_FALSE(s.ExitBar->Editing());

        // With other rooms still in the box this click brings up a message. Further down, with 101
        // alone, the same click adds no box.
        Move(*s.Origen, 101);  // the main room
        EXPECT_EQ(boxes, (std::vector<std::string>{"Habitación principal no se puede eliminar"}));
        // Moved as 103 and then 102, yet the new box shows 102 first: it sorts its rooms and does
        // not keep the order of the moves.
        Move(*s.Origen, 103);
        Move(*s.Origen, 102);
        EXPECT_EQ(Captions(*s.Origen), (std::vector<std::string>{"101"}));
        EXPECT_EQ(Captions(*s.NuevaBox), (std::vector<std::string>{"102", "103"}));
        EXPECT_TRUE(s.ExitBar->Editing());
        KeepImage(s, "stay-split-form");
        Move(*s.Origen, 101);  // the last room: ignored without a word
        EXPECT_EQ(boxes.size(), 1u);

        Move(*s.NuevaBox, 103);  // back again
        EXPECT_EQ(Captions(*s.Origen), (std::vector<std::string>{"101", "103"}));
        EXPECT_EQ(Captions(*s.NuevaBox), (std::vector<std::string>{"102"}));
        Move(*s.Origen, 103);  // a button used again
        EXPECT_EQ(Captions(*s.NuevaBox), (std::vector<std::string>{"102", "103"}));

        // Cancel only puts the rooms back and ends the editing; the window stays open until the
        // exit button is clicked.
        testhelp::Click(*s.ExitBar->CancelButton());
        EXPECT_EQ(Captions(*s.Origen), (std::vector<std::string>{"101", "102", "103"}));
        EXPECT_TRUE(Captions(*s.NuevaBox).empty());
        EXPECT_FALSE(s.ExitBar->Editing());
        // The boxes sit side by side under the header strip, above the exit bar.
        EXPECT_EQ(s.Origen->Bottom(), s.NuevaBox->Bottom());
        // Left to right is compared with the width added. The two checks after it run upwards, so
        // "under" means the smaller value.
        EXPECT_LT(s.Origen->Left() + s.Origen->Width(), s.NuevaBox->Left());
        EXPECT_LE(s.Origen->Top(), s.Header->Bottom());
        EXPECT_LE(s.ExitBar->Top(), s.Origen->Bottom());
        testhelp::Click(*s.ExitBar->ExitButton());
    };
    // Closed without accepting: the result is false, and the three stored days, two nights and the
    // departure day, are still there.
    EXPECT_FALSE(SplitRedodid(r));
    EXPECT_EQ(modals, (std::vector<std::string>{"Dividir redodid"}));
    EXPECT_EQ(RackOwners(), (std::vector<int32_t>{loc, loc, loc}));
    EXPECT_EQ(Days(loc).size(), 3u);
}

TEST_F(SplitFormTest, ConfirmedAcceptSplitsTheBookingAndCloses)
{
    int32_t nueva = 0;
    onSplit = [&](TSplitRedodid& s) {
        // Switched while the window is open, so one run covers both answers. After "No" the moved
        // rooms stay where they are, and the second accept needs no new moves.
        confirmar = false;
        MoveTwoAndAccept(s);  // "No": nothing happens
        EXPECT_EQ(s.ModalResult(), mrNone);
        EXPECT_EQ(RackOwners(), (std::vector<int32_t>{loc, loc, loc}));
        EXPECT_EQ(s.Nueva(), nullptr);

        confirmar = true;
        testhelp::Click(*s.ExitBar->AcceptButton());
        EXPECT_EQ(s.ModalResult(), mrOk);
        ASSERT_NE(s.Nueva(), nullptr);
        // Copied out here, while the window and the booking it holds can still be reached.
        nueva = s.Nueva()->GetLocalizador();
    };
    EXPECT_TRUE(SplitRedodid(r));
    EXPECT_EQ(modals, (std::vector<std::string>{"Dividir redodid", "Pedir conformidad", "Pedir conformidad"}));
    ASSERT_NE(nueva, 0);
    ASSERT_NE(nueva, loc);
    EXPECT_EQ(RackOwners(), (std::vector<int32_t>{loc, nueva, nueva}));
    // The extra of 101 stays and the one of 103 follows its room.
    EXPECT_EQ(ExtraOwners(), (std::vector<int32_t>{loc, nueva}));
    // Three rooms of two persons: one stays, two go; the departure day holds no room.
    using D = std::vector<std::pair<int, int>>;
    // Day by day the two bookings add up to the old one: 1 + 2 rooms and 2 + 4 persons on each
    // night, and 0 rooms with 2 + 4 persons on the departure day.
    EXPECT_EQ(Days(loc), (D{{1, 2}, {1, 2}, {0, 2}}));
    EXPECT_EQ(Days(nueva), (D{{2, 4}, {2, 4}, {0, 4}}));
    for (const ED_RECORD& d : StoredDays())
        if (d.Localizador == nueva) { EXPECT_EQ(+d.Habitacion, 102); }  // the first room moved
    EXPECT_EQ(r.GetLocalizador(), loc);
    EXPECT_EQ(+r.GetEdRecord(hoy).Personas, 2);  // the caller's booking holds what was stored
}

TEST_F(SplitFormTest, WithMandatoryOperatorTheOperatorIdentifiesInsteadOfConfirming)
{
    SetOption(6, true);  // "Operador obligatorio", list mode
    OP_RECORD op{};
    op.Estado = ' ';
    op.Numero = 3;
    ASSERT_TRUE(op.Nombre.SetText("Ana"));
    StoreTableRecord("OPERADOR", op);
    int identifications = 0;
    onIdentificar = [&](TIdentificar& f) {
        // The first identification is cancelled and must leave the split undone; the second picks
        // an operator.
        if (++identifications == 1) {
            testhelp::Click(*f.CancelButton);  // nobody: the form stays open and is closed unanswered
            return;
        }
        // Row 0 is the operator stored above, as the 3 expected from GetOperador() confirms.
        f.List->SetItemIndex(0);
        testhelp::Click(*f.AcceptButton);
    };
    onSplit = [&](TSplitRedodid& s) {
        MoveTwoAndAccept(s);
        EXPECT_EQ(s.ModalResult(), mrNone);
        EXPECT_EQ(RackOwners(), (std::vector<int32_t>{loc, loc, loc}));
        testhelp::Click(*s.ExitBar->AcceptButton());
        EXPECT_EQ(s.ModalResult(), mrOk);
    };
    EXPECT_TRUE(SplitRedodid(r));
    EXPECT_EQ(identifications, 2);
    EXPECT_EQ(GetOperador(), 3);
    // No "Pedir conformidad" in the list: the identification takes the place of the question.
    EXPECT_EQ(modals, (std::vector<std::string>{"Dividir redodid", "Identificar operador", "Identificar operador"}));
    // The new number is not known out here, so it is enough that 102 has left the old booking and
    // that 103 has the same owner as 102.
    EXPECT_NE(+Rack(102).HR_LOCALIZADOR, loc);
    EXPECT_EQ(+Rack(102).HR_LOCALIZADOR, +Rack(103).HR_LOCALIZADOR);
}

// A failed write leaves nothing written and the window open; accepting again splits.
TEST_F(SplitFormTest, AFailedSplitKeepsTheWindowOpenForAnotherTry)
{
    onSplit = [&](TSplitRedodid& s) {
        // The third write fails after two have gone through, so the unchanged owners and days
        // below show that the earlier writes do not remain either.
        FailNthWrite(3);
        MoveTwoAndAccept(s);
        // Zero ends the failing, so the second accept can write.
        FailNthWrite(0);
        EXPECT_EQ(s.ModalResult(), mrNone);
        EXPECT_EQ(s.Nueva(), nullptr);
        EXPECT_EQ(RackOwners(), (std::vector<int32_t>{loc, loc, loc}));
        EXPECT_EQ(Days(loc).size(), 3u);
        // Still editing, with the rooms in the new box, so accepting again is all it takes.
        EXPECT_TRUE(s.ExitBar->Editing());
        testhelp::Click(*s.ExitBar->AcceptButton());
        EXPECT_EQ(s.ModalResult(), mrOk);
    };
    EXPECT_TRUE(SplitRedodid(r));
    const int32_t nueva = Rack(102).HR_LOCALIZADOR;
    EXPECT_NE(nueva, loc);
    EXPECT_EQ(RackOwners(), (std::vector<int32_t>{loc, nueva, nueva}));
    EXPECT_EQ(Days(nueva).size(), 3u);
}

// A booking changed at another workstation while the window was open is not split: the window
// closes and nothing is written.
TEST_F(SplitFormTest, AStaleBookingClosesTheWindowWithoutWriting)
{
    onSplit = [&](TSplitRedodid& s) {
        // Changed after the window opened, so the split works from a copy that is no longer the
        // stored one.
        RenameElsewhere(loc, "Otro Nombre");
        MoveTwoAndAccept(s);
        // Unlike after a failed write, where the result stays mrNone and the window is kept, the
        // window closes here.
        EXPECT_EQ(s.ModalResult(), mrCancel);
        EXPECT_EQ(s.Nueva(), nullptr);
    };
    // Counted before the split, so a header left behind for a new booking would show up.
    const size_t headers = Stored<EG_RECORD>("EGRE").size();
    EXPECT_FALSE(SplitRedodid(r));
    EXPECT_EQ(RackOwners(), (std::vector<int32_t>{loc, loc, loc}));
    EXPECT_EQ(Stored<EG_RECORD>("EGRE").size(), headers);
    // The caller's booking has been read again and holds the name given at the other workstation.
    EXPECT_EQ(r.GetEgRecord().Nombre.Text(), "Otro Nombre");
}

TEST_F(SplitFormTest, ABookingWithoutRoomsTodayIsRefusedWithoutTheWindow)
{
    TRedodid futura;
    // The stay starts ten days from now, so the booking has no rooms today, and the refusal comes
    // as a message box before any form opens.
    NewBooking(futura, hoy + 10, hoy + 12);
    ASSERT_TRUE(futura.Save());
    EXPECT_FALSE(SplitRedodid(futura));
    EXPECT_TRUE(modals.empty());
    EXPECT_EQ(boxes, (std::vector<std::string>{"Redodid no tiene habitaciones asignadas,\r\nno se puede dividir"}));
}

}  // namespace

// Left by its close box with a room moved and not split yet: "¿Desea guardar los cambios?"; "Sí"
// splits (after the confirmation), "No" leaves the booking whole, "Cancelar" keeps the window with
// the room moved.
TEST_F(SplitFormTest, LeftWithARoomMovedItAsksWhetherToSplit)
{
    // The answer that splits takes 103 out of the booking for good, and each round starts by
    // moving 103, so no round could follow it.
    const SaveAnswer answers[] = {kSaveAnswers[2], kSaveAnswers[1], kSaveAnswers[0]};  // the split last
    for (const SaveAnswer& a : answers) {
        SCOPED_TRACE(a.name);
        bool shown = false, editing = false;
        onSplit = [&](TSplitRedodid& s) {
            Move(*s.Origen, 103);
            ASSERT_TRUE(s.ExitBar->Editing());
            // Drops what earlier rounds left, so that only the questions asked on closing are
            // compared.
            boxes.clear();
            Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
                boxes.push_back(box.Text);
                return a.answer;
            };
            testhelp::PressCloseBox(s);
            shown = s.ModalResult() == mrNone;  // still shown: its loop goes on
            editing = s.ExitBar->Editing();
            // The "--" marks the point where the cancel was clicked. A question asked by the
            // second close would be listed after it and break the comparison below.
            if (shown) {  // cancelled by hand: left without a question
                testhelp::Click(*s.ExitBar->CancelButton());
                boxes.push_back("--");
                testhelp::PressCloseBox(s);
                EXPECT_EQ(s.ModalResult(), mrCancel);
            }
        };
        modals.clear();
        EXPECT_EQ(SplitRedodid(r), a.stored);
        const std::string asked = "¿Desea guardar los cambios?";
        EXPECT_EQ(boxes, (a.closed ? std::vector<std::string>{asked} : std::vector<std::string>{asked, "--"}));
        EXPECT_EQ(shown, !a.closed);
        EXPECT_EQ(editing, !a.closed);
        // Only 103, at index 2, was moved. 102, at index 1, stays with the booking whatever the
        // answer.
        EXPECT_EQ(RackOwners()[2] != loc, a.stored);
        EXPECT_EQ(RackOwners()[1], loc);
    }
}
