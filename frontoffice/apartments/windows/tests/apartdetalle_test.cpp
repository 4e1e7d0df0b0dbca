// The owners form of one apartment on the embedded database: the 24 rows and their layout, an
// apartment shown once, "~Borrar" after its question, "~Asignar propietario" through the client
// list (adding, changing, the same owner writing nothing), a refused choice kept in editing until
// "Cancelar" (a failed write, another workstation's link), a lost commit showing the stored link,
// and a read-only operator offered nothing.
#include "frontoffice/apartments/windows/apartdetalle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "apartwindowstest.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/masterdata/clform.h"
#include "frontoffice/masterdata/rescroll.h"
#include "frontoffice/masterdata/rescrollform.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/countingengine.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tmenu.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int32_t kDetApartamento = 101;

class ApartDetalleFormTest : public ApartWindowsTest {
protected:
    void SetUp() override
    {
        ApartWindowsTest::SetUp();
        ASSERT_NE(Add(Client(7, "GARCIA", "Ana", "11111111H")), 0);
        ASSERT_NE(Add(Client(8, "LOPEZ", "Luis", "22222222J")), 0);
    }
    static int DetFlag(int32_t numero)
    {
        OwnCursor cl("CLNUMERO");
        cl->Clear();
        cl->Rec<CL_RECORD>().Numero = numero;
        EXPECT_TRUE(cl->Find());
        return cl->Rec<CL_RECORD>().Propietario;
    }
    std::unique_ptr<TApartDetalleForm> DetForm()
    {
        auto form = CreateUnique<TApartDetalleForm>(nullptr);
        form->SetApartamento(kDetApartamento);
        form->Show();
        testhelp::ProcessEvents();
        return form;
    }
    // The client list answers by choosing the row of `row` (1 = the first client by name).
    void DetChooseInList(int row, int* lists = nullptr)
    {
        Application->OnModalForm = [row, lists](TForm& f) {
            auto* form = dynamic_cast<TReScrollForm*>(&f);
            ASSERT_NE(form, nullptr) << f.Caption();
            if (lists) ++*lists;
            (void)testhelp::ProcessEventsUntil([&] { return !form->List->Reading(); });
            DoubleClickGridRow(*form->List->Grid(), row);  // a double click on the row: chosen
        };
    }
    static void DetCommand(TApartDetallePanel& row, int32_t command)
    {
        ASSERT_NE(row.Popup->Item(command), nullptr) << command;
        ChooseCommand(*row.Popup, command);
    }
};

TEST_F(ApartDetalleFormTest, TheRowsShowEachPeriodsOwnerInTwoColumnsAndTheApartmentIsReadOnce)
{
    ASSERT_NE(Add(OwnerLink(7, kDetApartamento, 1)), 0);
    ASSERT_NE(Add(OwnerLink(8, kDetApartamento, 24)), 0);
    ASSERT_NE(Add(OwnerLink(8, kDetApartamento, 0)), 0);
    ASSERT_NE(Add(OwnerLink(7, kDetApartamento, 25)), 0);
    ASSERT_NE(Add(OwnerLink(8, kDetApartamento + 1, 2)), 0);
    auto form = DetForm();
    EXPECT_EQ(form->Caption(), "Propietarios del apartamento");
    EXPECT_EQ(form->Titulo->Caption(), "Propietarios apartamento 101");
    for (int p = 1; p <= kPeriodosAno; ++p) {
        SCOPED_TRACE(p);
        TApartDetallePanel& row = *form->Rows[static_cast<size_t>(p - 1)];
        EXPECT_EQ(row.Image, &form->Images[static_cast<size_t>(p - 1)]);
        EXPECT_EQ(row.PeriodoLabel->Caption(), GetTextoPeriodo(p));
        const int32_t owner = p == 1 ? 7 : p == 24 ? 8 : 0;
        EXPECT_EQ(row.NumeroEdit->GetELongInt(), owner);
        EXPECT_EQ(row.NombreEdit->Text(), owner == 7 ? "GARCIA, Ana" : owner == 8 ? "LOPEZ, Luis" : "");
        EXPECT_TRUE(row.NumeroEdit->ReadOnly());
        EXPECT_TRUE(row.NombreEdit->ReadOnly());
        // Odd periods left, the even one beside it; periods 1 and 2 on the top line.
        if (p % 2 == 0) {
            const TApartDetallePanel& left = *form->Rows[static_cast<size_t>(p - 2)];
            EXPECT_EQ(row.Bottom(), left.Bottom());
            EXPECT_GT(row.Left(), left.Left() + left.Width() - 1);
        }
        if (p > 2) { EXPECT_LT(row.Top(), form->Rows[static_cast<size_t>(p - 3)]->Bottom() + 1); }
    }
    EXPECT_GE(form->PropietariosBox->Top(), form->Rows[0]->Top());
    EXPECT_GT(form->ApartamentoBox->Bottom(), form->PropietariosBox->Top() - 1);
    EXPECT_FALSE(form->ExitBar->Editing());
    KeepImage(*form, "apartdetalleform");

    EngineCounts().Reset();
    form->SetApartamento(kDetApartamento);  // shown already: not read again
    EXPECT_EQ(EngineCounts().ReadsOf("MPHDPE").seeks, 0);
    form->SetApartamento(kDetApartamento + 1);
    EXPECT_EQ(form->Titulo->Caption(), "Propietarios apartamento 102");
    EXPECT_EQ(form->Rows[1]->NombreEdit->Text(), "LOPEZ, Luis");
    EXPECT_EQ(form->Rows[0]->NombreEdit->Text(), "");  // no name left from the last apartment
}

TEST_F(ApartDetalleFormTest, AssigningChangingAndRemovingAnOwnerThroughTheRowCommands)
{
    auto form = DetForm();
    TApartDetallePanel& row = *form->Rows[2];  // period 3

    int lists = 0;
    DetChooseInList(1, &lists);  // GARCIA (7)
    DetCommand(row, kCommandAsignarPropietario);
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(row.Popup->Item(kTableCommandNew), nullptr);  // offered only while the list is open
    EXPECT_EQ(+form->Images[2].Propietario, 7);
    EXPECT_NE(+form->Images[2].Sello, 0.0);
    EXPECT_EQ(row.NombreEdit->Text(), "GARCIA, Ana");
    EXPECT_EQ(DetFlag(7), 1);

    // The owner already there: nothing written.
    EngineCounts().Reset();
    DetChooseInList(1);
    DetCommand(row, kCommandAsignarPropietario);
    EXPECT_THAT(EngineCounts().Writes(), IsEmpty());

    // Another owner: the same record, 7's flag cleared with his last link.
    DetChooseInList(2);  // LOPEZ (8)
    DetCommand(row, kCommandAsignarPropietario);
    const auto links = StoredInKeyOrder<MP_RECORD>("MPHDPE");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(+links[0].Propietario, 8);
    EXPECT_EQ(DetFlag(7), 0);
    EXPECT_EQ(DetFlag(8), 1);
    EXPECT_EQ(row.NombreEdit->Text(), "LOPEZ, Luis");

    // "~Borrar": asked first; "No" keeps the link, "Si" deletes it.
    std::vector<std::string> asked;
    for (int answer : {static_cast<int>(mrNo), static_cast<int>(mrYes)}) {
        Application->OnModalForm = [&asked, answer](TForm& f) {
            asked.push_back(f.Caption());
            f.SetModalResult(answer);
        };
        DetCommand(row, kTableCommandDelete);
    }
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_THAT(StoredInKeyOrder<MP_RECORD>("MPHDPE"), IsEmpty());
    EXPECT_EQ(+form->Images[2].Apartamento, kDetApartamento);
    EXPECT_EQ(+form->Images[2].Periodo, 3);
    EXPECT_EQ(+form->Images[2].Propietario, 0);
    EXPECT_EQ(row.NombreEdit->Text(), "");
    EXPECT_EQ(DetFlag(8), 0);

    // On a period without an owner "~Borrar" asks nothing.
    asked.clear();
    DetCommand(row, kTableCommandDelete);
    EXPECT_THAT(asked, IsEmpty());
    EXPECT_THAT(Messages(), IsEmpty());
}

// "~Introducir" in the client list: the client form on the last number + 1; the new client is
// saved but not flagged as an owner, and no link is written until one is chosen.
TEST_F(ApartDetalleFormTest, IntroducirInTheListSavesANewClientWithoutAnOwnerFlag)
{
    auto form = DetForm();
    TApartDetallePanel& row = *form->Rows[0];
    int clientForms = 0;
    Application->OnModalForm = [&](TForm& f) {
        if (auto* cl = dynamic_cast<TClForm*>(&f)) {
            ++clientForms;
            EXPECT_EQ(cl->NumeroEdit->GetELongInt(), 9);
            TypeField(*cl->Field(TClForm::kFieldApellido1), "NUEVO");
            TypeField(*cl->Field(TClForm::kFieldNombre), "ANA");
            testhelp::Click(*cl->ExitBar->AcceptButton());
            return;
        }
        auto& list = dynamic_cast<TReScrollForm&>(f);
        (void)testhelp::ProcessEventsUntil([&] { return !list.List->Reading(); });
        ASSERT_NE(row.Popup->Item(kTableCommandNew), nullptr);
        ChooseCommand(*row.Popup, kTableCommandNew);
    };
    DetCommand(row, kCommandAsignarPropietario);
    EXPECT_EQ(clientForms, 1);
    EXPECT_EQ(row.Popup->Item(kTableCommandNew), nullptr);
    EXPECT_EQ(DetFlag(9), 0);
    EXPECT_THAT(StoredInKeyOrder<MP_RECORD>("MPHDPE"), IsEmpty());
}

// A write refused (one that fails) keeps the chosen owner in editing, nothing stored; "Aceptar"
// writes it again and "Cancelar" shows the stored link. A commit whose answer a lost server cut
// off shows the link as stored then, and says so.
TEST_F(ApartDetalleFormTest, AFailedWriteKeepsTheChoiceInEditingAndALostCommitShowsTheStoredLink)
{
    ASSERT_NE(Add(OwnerLink(7, kDetApartamento, 4)), 0);
    auto form = DetForm();
    TApartDetallePanel& row = *form->Rows[3];
    FailNthWrite(2);     // the new owner's flag, after the link
    DetChooseInList(2);  // LOPEZ (8)
    DetCommand(row, kCommandAsignarPropietario);
    FailNthWrite(0);
    EXPECT_FALSE(Messages().empty());
    EXPECT_TRUE(form->ExitBar->Editing());
    EXPECT_EQ(row.NombreEdit->Text(), "LOPEZ, Luis");
    auto links = StoredInKeyOrder<MP_RECORD>("MPHDPE");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(+links[0].Propietario, 7);
    EXPECT_EQ(DetFlag(8), 0);

    // Refused again, then "Cancelar": the stored owner, browsing.
    FailNthWrite(1);
    testhelp::Click(*form->ExitBar->AcceptButton());
    FailNthWrite(0);
    EXPECT_TRUE(form->ExitBar->Editing());
    EXPECT_EQ(row.NombreEdit->Text(), "LOPEZ, Luis");
    testhelp::Click(*form->ExitBar->CancelButton());
    EXPECT_FALSE(form->ExitBar->Editing());
    EXPECT_EQ(+form->Images[3].Propietario, 7);
    EXPECT_EQ(row.NombreEdit->Text(), "GARCIA, Ana");

    // Chosen again and cut off after its commit: stored, shown as stored and said.
    LoseNextCommit();
    DetChooseInList(2);
    DetCommand(row, kCommandAsignarPropietario);
    FailNthWrite(0);
    EXPECT_THAT(boxes_, ElementsAre(kGrabacionIncierta));
    EXPECT_FALSE(form->ExitBar->Editing());
    EXPECT_EQ(+form->Images[3].Propietario, 8);
    EXPECT_EQ(row.NombreEdit->Text(), "LOPEZ, Luis");
    links = StoredInKeyOrder<MP_RECORD>("MPHDPE");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(+links[0].Propietario, 8);
}

// A link added or changed at the second workstation after the form was shown: the choice is
// refused with the message and kept in editing, the other desk's link stays; "Cancelar" shows it
// and a choice made after that is written.
TEST_F(ApartDetalleFormTest, ALinkChangedAtTheSecondWorkstationRefusesTheChoiceUntilCancelShowsIt)
{
    ASSERT_NE(Add(Client(9, "MARTIN", "Eva", "33333333P")), 0);
    struct Case {
        const char* what;
        int32_t periodo;
        int32_t shown;  // the owner when the form read the period
        int row, mine;  // the client chosen (its row in the list by name) and his number
    };
    const Case cases[] = {{"added there", 5, 0, 1, 7}, {"changed there", 6, 7, 3, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.shown != 0) { ASSERT_NE(Add(OwnerLink(c.shown, kDetApartamento, c.periodo)), 0); }
        auto form = DetForm();
        TApartDetallePanel& row = *form->Rows[static_cast<size_t>(c.periodo - 1)];
        std::thread other([&c, second = SecondWorkstationPtr()] {
            TWorkerConnection connection(second);
            MP_RECORD old = LeerEnlace(kDetApartamento, c.periodo);
            MP_RECORD rec = old;
            rec.Propietario = 8;
            EXPECT_EQ(GrabarEnlace(rec, old), 0);
        });
        other.join();
        const auto stored = [&c] {
            int32_t owner = 0;
            for (const MP_RECORD& mp : StoredInKeyOrder<MP_RECORD>("MPHDPE"))
                if (mp.Periodo == c.periodo) owner = mp.Propietario;
            return owner;
        };
        ClearMessages();
        EngineCounts().Reset();
        DetChooseInList(c.row);
        DetCommand(row, kCommandAsignarPropietario);
        EXPECT_THAT(EngineCounts().Writes(), IsEmpty());
        EXPECT_THAT(Messages(), ElementsAre("El propietario del periodo ha sido modificado en otro puesto; no se ha grabado"));
        EXPECT_TRUE(form->ExitBar->Editing());
        EXPECT_EQ(row.NumeroEdit->GetELongInt(), c.mine);
        EXPECT_EQ(stored(), 8);

        // "Cancelar" shows the other desk's owner; the choice made after it is written.
        testhelp::Click(*form->ExitBar->CancelButton());
        EXPECT_FALSE(form->ExitBar->Editing());
        EXPECT_EQ(row.NombreEdit->Text(), "LOPEZ, Luis");
        DetChooseInList(2);  // MARTIN (9): the list starts at the name shown, LOPEZ
        DetCommand(row, kCommandAsignarPropietario);
        EXPECT_FALSE(form->ExitBar->Editing());
        EXPECT_EQ(stored(), 9);
        EXPECT_EQ(row.NumeroEdit->GetELongInt(), 9);
        EXPECT_EQ(DetFlag(9), 1);
        EXPECT_EQ(DetFlag(8), 0);
    }
}

TEST_F(ApartDetalleFormTest, AReadOnlyOperatorIsOfferedNeitherCommand)
{
    ASSERT_NE(Add(OwnerLink(7, kDetApartamento, 1)), 0);
    ApartOperator(true);
    auto form = DetForm();
    for (TApartDetallePanel* row : form->Rows) {
        EXPECT_EQ(row->Popup->Item(kTableCommandDelete), nullptr);
        EXPECT_EQ(row->Popup->Item(kCommandAsignarPropietario), nullptr);
    }
    // A command reaching the row anyway changes nothing (the menu offers none: called directly).
    form->Rows[0]->PopupClick(nullptr);
    EXPECT_EQ(StoredInKeyOrder<MP_RECORD>("MPHDPE").size(), 1u);
}

}  // namespace
