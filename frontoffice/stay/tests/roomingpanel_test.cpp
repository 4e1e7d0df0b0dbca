// The rooming list window of a group in house in rooms 101 and 103: the rows and their rebuild,
// a typed name, printing, and the check-out refused with a balance and made without one.
#include "frontoffice/stay/roomingpanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/stay/roomingmodel.h"
#include "frontoffice/stay/tests/gueststest.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/listingrecorder.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

namespace {

// Each test starts with rooms 101 and 103 held by booking 500. The hooks set in SetUp answer
// message boxes, modal forms and balance questions at once, so no test waits for a person, and
// they record what was shown, asked or confirmed for the expectations.
class RoomingPanelTest : public GuestsTest {
protected:
    const int32_t loc = 500;
    // From yesterday to three days later, so today falls inside the stay. The check-out tests
    // replace it with a booking that leaves today.
    EG_RECORD grupo = Booking(loc, hoy - 1, hoy + 2);

    void SetUp() override
    {
        GuestsTest::SetUp();
        Occupy(101, loc, "Uno");
        Occupy(103, loc, "Tres");
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
        Application->OnModalForm = [this](TForm& f) {
            // The confirmation is answered with "Si"; another modal form is just closed, so that
            // its loop ends.
            if (f.Caption() == "Pedir conformidad") {
                ++confirmations;
                // Set before "Si" is clicked: the first balance question has been answered by
                // then, and only the one after the confirmation sees the charge.
                if (cargoMientras) pendiente = true;  // another desk charges a room meanwhile
                testhelp::Click(*testhelp::Find(f, "Si"));
            } else {
                f.Close();
            }
        };
        // Answers inside the call, so a click on a check-out button has run to its end when Click
        // returns.
        RegisterSaldosPendientes([this](int32_t localizador, std::function<void(bool)> done) {
            asked.push_back(localizador);
            done(pendiente);
        });
    }
    void TearDown() override
    {
        // The window goes first, while the hooks it may call are still in place. The hooks capture
        // this fixture, so they are taken down before it is destroyed.
        form_.reset();
        RegisterSaldosPendientes(nullptr);
        Application->OnMessageBox = nullptr;
        Application->OnModalForm = nullptr;
        GuestsTest::TearDown();
    }
    // Starts from the stored record, so the fields not set here keep their values. Occupy(101, 0,
    // "Uno", 500) gives a room without a booking, with HR_ESTADO 2 and 500 in HR_LOCSALIDA;
    // Occupy(101, 500, "Uno") gives HR_ESTADO 4 and HR_LOCSALIDA 0.
    void Occupy(int32_t room, int32_t booking, const std::string& name, int32_t leaving = 0)
    {
        HR_RECORD e = Rack(room);
        e.HR_LOCALIZADOR = booking;
        e.HR_LOCSALIDA = leaving;
        e.HR_ESTADO = booking != 0 ? 4 : 2;
        e.HR_NOMBRE.SetTextCut(name);
        StoreTableRecord("HABRACK", e);
        // Waits for the notices of the write, so that they do not arrive in the middle of the next
        // step of a test.
        SyncCatalog().WaitForNotices();
    }
    // The fixture owns the window, and the returned panel lives only as long as form_ holds it: a
    // second call or a reset frees it.
    TRoomingPanel& Open()
    {
        form_ = CreateUnique<TRoomingForm>(nullptr);
        form_->SetEgRecord(grupo);
        form_->Show();
        testhelp::ProcessEvents();
        return *form_->Panel;
    }
    // Keeps the panel's own order, so comparing the result checks the order of the rooms too.
    static std::vector<int32_t> Rooms(const TRoomingPanel& panel)
    {
        std::vector<int32_t> out;
        for (const THabEntry& h : panel.HabEntries()) out.push_back(h.NUMERO);
        return out;
    }

    std::vector<std::string> boxes;
    // The booking number of each balance question, in order; its size tells how far a check-out
    // got.
    std::vector<int32_t> asked;
    int confirmations = 0;
    bool pendiente = false;
    bool cargoMientras = false;  // the confirmation finds a charge made meanwhile
    std::unique_ptr<TRoomingForm> form_;
};

TEST_F(RoomingPanelTest, ARebuildKeepsTheRowsStillHeldDropsTheOldRoomAndInsertsTheNewInOrder)
{
    TRoomingPanel& panel = Open();
    EXPECT_EQ(form_->Caption(), "Roominglist");
    ASSERT_EQ(Rooms(panel), (std::vector<int32_t>{101, 103}));
    // Kept as a pointer because the rebuild must reuse this very object; equal contents would not
    // show that.
    TRoomingEntry* first = panel.Entries[0];
    EXPECT_EQ(first->GetNombre(), "Uno");

    Occupy(103, 0, "");
    Occupy(102, loc, "Dos");
    // Giving the panel the same booking again is what rebuilds the rows: 103 is no longer held and
    // 102 now is, so {101, 103} becomes {101, 102}.
    panel.SetEgRecord(grupo);
    ASSERT_EQ(Rooms(panel), (std::vector<int32_t>{101, 102}));
    EXPECT_EQ(panel.Entries[0], first) << "the row still held is kept";
    EXPECT_EQ(panel.Entries[1]->GetNombre(), "Dos");
}

TEST_F(RoomingPanelTest, ATypedNameIsStoredWhenTheEditIsLeft)
{
    TRoomingPanel& panel = Open();
    TRoomingEntry& row = *panel.Entries[1];
    TypeField(*row.NombreEdit, "Ana Ruiz");
    // Both copies are checked, the stored record and the name the row keeps for itself.
    EXPECT_EQ(RackName(103), "Ana Ruiz");
    EXPECT_EQ(row.Nombre, "Ana Ruiz");
    EXPECT_TRUE(boxes.empty());
}

// Pins the lost update: a name typed over a room the second workstation changed after the row was
// shown is refused, and the rows show the room as it now is; typed again, it is stored.
TEST_F(RoomingPanelTest, ANameTypedOverARoomChangedAtTheSecondWorkstationIsRefused)
{
    TRoomingPanel& panel = Open();
    // Done after the window opened, so the row still works from the copy it was shown with.
    ChangeRackElsewhere(103, [](HR_RECORD& e) { e.HR_NOMBRE.SetTextCut("Otro"); });
    TRoomingEntry& row = *panel.Entries[1];
    TypeField(*row.NombreEdit, "Ana Ruiz");
    EXPECT_EQ(RackName(103), "Otro");
    // One box: the table's word on the stale copy, then the room's.
    EXPECT_EQ(boxes, std::vector<std::string>{"Los datos han sido modificado en otro puesto\n10:00:00\n"
                                              "Habitación cambiada en otro puesto, no se ha modificado: 103"});
    EXPECT_TRUE(Messages().empty());
    // The rows are read from the panel again here and in the loop, because the refusal refreshes
    // them and the reference taken before need not be the current row.
    ASSERT_EQ(panel.Entries.size(), 2u);
    EXPECT_EQ(panel.Entries[1]->GetNombre(), "Otro");

    for (const char* name : {"Ana Ruiz", "Ana Gil"}) {  // the second over the stamp the first left
        SCOPED_TRACE(name);
        TypeField(*panel.Entries[1]->NombreEdit, name);
        EXPECT_EQ(RackName(103), name);
    }
    // Still the one box from the refusal, so neither of the two later names was refused.
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(RoomingPanelTest, AReadOnlyOperatorTypesNoNameAndChecksNoGroupOut)
{
    // Set before the window opens, because the edits are expected to be read-only as soon as the
    // rows exist.
    SetOperadorIdentificado(5, true);
    TRoomingPanel& panel = Open();
    TRoomingEntry& row = *panel.Entries[1];
    EXPECT_TRUE(row.NombreEdit->ReadOnly());
    row.NombreEdit->SetFocus();  // keys typed on the read-only name change nothing
    testhelp::TypeText(*row.NombreEdit, "Ana Ruiz");
    testhelp::PressKey(*row.NombreEdit, vk::Tab);
    EXPECT_EQ(row.GetNombre(), "Tres");
    EXPECT_EQ(RackName(103), "Tres");

    // The group now leaves today and 101 names it as the booking that left, so the day and the
    // room would allow a check-out and only the operator stands in the way.
    grupo = Booking(loc, hoy - 2, hoy);
    Occupy(101, 0, "Uno", loc);
    panel.SetEgRecord(grupo);
    // The button constants count from 1 and Buttons from 0, hence the minus one. Neither click
    // gets as far as asking for the balances.
    for (int button : {TRoomingPanel::kDarSalida, TRoomingPanel::kLiberar}) testhelp::Click(*panel.Buttons[button - 1]);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(RackName(101), "Uno");
}

TEST_F(RoomingPanelTest, ManyRoomsScrollInsideThePanel)
{
    // 25 rooms, 201 to 225, on top of the two from SetUp make the 27 rows expected below. The
    // notices are waited for once, after the last write.
    for (int32_t room = 201; room <= 225; ++room) {
        HR_RECORD e{};
        e.HR_NUMERO = room;
        e.HR_TIPO = 1;
        e.HR_LOCALIZADOR = loc;
        e.HR_ESTADO = 4;
        e.HR_NOMBRE.SetTextCut("Huésped " + std::to_string(room));
        StoreTableRecord("HABRACK", e);
    }
    SyncCatalog().WaitForNotices();
    TRoomingPanel& panel = Open();
    ASSERT_EQ(panel.Entries.size(), 27u);
    KeepImage(*form_, "stay-rooming-list");
    EXPECT_EQ(panel.Entries.back()->Parent(), panel.Inner);
    ASSERT_NE(panel.Inner->Parent(), nullptr);
    // The rows' container may sit directly in the scroll box or one level deeper; both count as
    // inside it.
    EXPECT_TRUE(panel.Inner->Parent() == panel.Scroll || panel.Inner->Parent()->Parent() == panel.Scroll);
    EXPECT_GT(panel.Inner->Height(), panel.Scroll->Height()) << "the rows scroll";
    // Vertical positions grow upwards in this class library, so a row further down has the smaller
    // Bottom.
    for (size_t i = 1; i < panel.Entries.size(); ++i) EXPECT_LT(panel.Entries[i]->Bottom(), panel.Entries[i - 1]->Bottom());
    EXPECT_LT(panel.Scroll->Height(), 27 * panel.Entries[0]->Height());
}

// The same panel is tried in both of its places: as a page it keeps the 600 by 500 it was given,
// while in its own window it shrinks to less than 500 for two rows.
TEST_F(RoomingPanelTest, AsAPageThePanelFillsItsParentAndInTheWindowFitsItsRows)
{
    auto host = CreateUnique<TForm>(nullptr);
    auto* page = Create<TRoomingPanel>(host.get());
    page->SetParent(host.get());
    page->SetBounds(0, 0, 600, 500);
    host->Show();
    page->SetEgRecord(grupo);
    ASSERT_EQ(page->Entries.size(), 2u);
    EXPECT_EQ(page->Height(), 500);
    EXPECT_EQ(page->Width(), 600);

    TRoomingPanel& body = Open();
    EXPECT_EQ(body.Modo, 'R');
    EXPECT_LT(body.Height(), 500) << "two rows and the buttons";
}

// Pins a use after free: a balance answer that comes after the window was freed does nothing.
TEST_F(RoomingPanelTest, ABalanceAnswerAfterTheWindowWasFreedDoesNothing)
{
    grupo = Booking(loc, hoy - 2, hoy);
    Occupy(101, 0, "Uno", loc);
    std::function<void(bool)> later;
    // Keeps the callback instead of calling it, so the check-out stays waiting while the window is
    // freed. The late answer is false, nothing pending, which is the one that would otherwise lead
    // on to the confirmation.
    RegisterSaldosPendientes([&later](int32_t, std::function<void(bool)> done) { later = std::move(done); });
    testhelp::Click(*Open().Buttons[TRoomingPanel::kDarSalida - 1]);
    ASSERT_TRUE(later);
    form_.reset();
    later(false);
    EXPECT_EQ(confirmations, 0);
    EXPECT_EQ(RackName(101), "Uno");
}

TEST_F(RoomingPanelTest, ImprimirHandsTheRoomsAndNamesToTheRoomingList)
{
    // Installed before the click, so the listing is recorded and its values can be read back.
    TListingRecorder::Install("TRoomingList");
    TRoomingPanel& panel = Open();
    testhelp::Click(*panel.Buttons[TRoomingPanel::kImprimir - 1]);
    const auto runs = TListingRecorder::Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].caption, "Imprimir roominglist");
    EXPECT_TRUE(runs[0].preview);
    EXPECT_EQ(runs[0].values.at("habitaciones"), 2);
    // The rooms are numbered from 1 in row order, so the second row, room 103, arrives as
    // "numero2" and "nombre2".
    EXPECT_EQ(runs[0].values.at("numero2"), 103);
    EXPECT_EQ(runs[0].texts.at("nombre2"), "Tres");
    EXPECT_EQ(+runs[0].Record<EG_RECORD>("redodid").Localizador, loc);
}

TEST_F(RoomingPanelTest, TheCheckOutIsRefusedWithABalanceMadeWithoutOneAndIgnoredOnOtherDays)
{
    grupo = Booking(loc, hoy - 2, hoy);
    Occupy(101, 0, "Uno", loc);
    Occupy(103, 0, "Tres", loc);
    TRoomingPanel& panel = Open();
    // Both rooms carry the group only in HR_LOCSALIDA, so the panel has no entries for them, yet
    // the check-out below still empties both.
    ASSERT_EQ(Rooms(panel), std::vector<int32_t>{}) << "a group that left: from the planning, none stored";

    pendiente = true;
    testhelp::Click(*panel.Buttons[TRoomingPanel::kDarSalida - 1]);
    EXPECT_EQ(boxes, std::vector<std::string>{"Hay habitaciones con cargos pendientes\r\n No se puede dar salida"});
    EXPECT_EQ(RackName(101), "Uno");
    EXPECT_EQ(confirmations, 0);

    pendiente = false;
    testhelp::Click(*panel.Buttons[TRoomingPanel::kDarSalida - 1]);
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(RackName(101), "");
    EXPECT_EQ(RackName(103), "");
    // One question for the refused attempt and two for the one that was made, before and after the
    // confirmation.
    EXPECT_EQ(asked, (std::vector<int32_t>{loc, loc, loc})) << "asked again after the question";

    // The business date no longer matches the group's departure, so the button stops before the
    // balances are asked and the count stays at three.
    SetBusinessDate(hoy - 1);
    testhelp::Click(*panel.Buttons[TRoomingPanel::kLiberar - 1]);
    EXPECT_EQ(asked.size(), 3u) << "another day: nothing";
}

// A room charged at another workstation while "¿Está seguro?" is up: the balances asked again
// refuse the check-out, and nothing is written.
TEST_F(RoomingPanelTest, ACheckOutIsRefusedWhenARoomWasChargedWhileItsQuestionWasUp)
{
    grupo = Booking(loc, hoy - 2, hoy);
    Occupy(101, 0, "Uno", loc);
    cargoMientras = true;
    testhelp::Click(*Open().Buttons[TRoomingPanel::kDarSalida - 1]);
    EXPECT_EQ(confirmations, 1);
    // The first answer, false, let the confirmation come up; the second, true after the charge,
    // stopped the check-out before the room was written.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(boxes, std::vector<std::string>{"Hay habitaciones con cargos pendientes\r\n No se puede dar salida"});
    EXPECT_EQ(RackName(101), "Uno");
}

}  // namespace
