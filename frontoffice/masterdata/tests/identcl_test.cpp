/*
 * Exercises the client box: finding a client by number or document, keeping a walk-in who is not
 * on file, searching in a list, entering a new client and reading an identity card. Each way in
 * ends in the same state, the box's number, name and document, and most tests also count the
 * change events it raises. Lists and client forms are modal, so a handler set before the click
 * plays the operator and has to bring the form to its end. The scanner tests add a prepared
 * document folder and a running scanner to the same fixture.
 */
#include "frontoffice/masterdata/identcl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/scannerstart.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/masterdata/clform.h"
#include "frontoffice/masterdata/clscroll.h"
#include "frontoffice/masterdata/rescrollform.h"
#include "frontoffice/testkit/userinput.h"
#include "libraries/testkit/testpaths.h"
#include "partnertest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tmenu.h"
#include "platform/scankit/bmpimage.h"

namespace {

using ::testing::ElementsAre;

// Client 7 has two surnames and client 9 only one, so both shapes of the displayed name occur:
// "GARCIA LOPEZ, Ana" and "ZAPATA, Luis".
class TIdentClTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        CL_RECORD cl = Client(7, "GARCIA", "Ana", "11111111H");
        cl.Apellido2.SetTextCut("LOPEZ");
        ASSERT_NE(Add(cl), 0);
        ASSERT_NE(Add(Client(9, "ZAPATA", "Luis", "22222222J")), 0);
    }
    void TearDown() override
    {
        // The tests' handlers hold references to their local variables, which are gone by now; a
        // form opened later must not reach them.
        Application->OnModalForm = nullptr;
        PartnerTest::TearDown();
    }
    // Places a new box whose events are counted in the fixture, and checks that the box names
    // itself as the sender. The handler refers to the box, so it serves this box alone.
    TIdentCl& Box()
    {
        TIdentCl& box = PlaceShown<TIdentCl>();
        box.OnChange = [this, &box](TObject* sender) {
            EXPECT_EQ(sender, &box);
            ++events_;
        };
        return box;
    }
    static void Leave(TQEdit& edit, const std::string& text) { Retype(edit, text); }

    int events_ = 0;
};

TEST_F(TIdentClTest, LeavingTheEditsFindsTheClientOrLeavesAWalkIn)
{
    struct Case {
        int edit;  // 0 number, 2 document
        std::string typed;
        int32_t numero;
        std::string nombre;
        std::vector<std::string> boxes;
        // One exit, one event, unless the case says otherwise.
        int events = 1;
    };
    const Case cases[] = {
        {0, "7", 7, "GARCIA LOPEZ, Ana", {}},
        // The Tab took the focus to the name, brought back to the number after the message: the
        // name's exit reports too.
        {0, "8", 0, "", {"Cliente no existe"}, 2},
        {2, "22222222J", 9, "ZAPATA, Luis", {}},
        {2, "X999", 0, "Walk In", {}},  // no client with it: a walk-in with the typed name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes_.clear();
        events_ = 0;
        TIdentCl& box = Box();
        // A name already in the box tells the outcomes apart: a client found replaces it, an
        // unknown number clears it, and an unknown document keeps it as the walk-in's name.
        box.NombreEdit->SetCaption("Walk In");
        // The cast gives both branches the common type TQEdit.
        Leave(c.edit == 0 ? static_cast<TQEdit&>(*box.NumeroEdit) : *box.CifEdit, c.typed);
        EXPECT_EQ(box.Numero, c.numero);
        EXPECT_EQ(box.Nombre, c.nombre);
        EXPECT_EQ(events_, c.events);
        EXPECT_EQ(boxes_, c.boxes);
    }
}

// A D.N.I. typed with a letter that does not correspond is said where it is typed and not taken;
// corrected, it is.
TEST_F(TIdentClTest, ADniWithAWrongLetterIsNotTaken)
{
    TIdentCl& box = Box();
    Leave(*box.CifEdit, "12345678A");
    // The letter follows from the number's remainder by 23: 12345678 leaves 14, which stands for
    // Z.
    EXPECT_THAT(boxes_, ElementsAre("La letra del DNI no corresponde; debería ser Z"));
    EXPECT_EQ(box.Cif, "");
    EXPECT_EQ(box.Numero, 0);
    // The focus is back in the document edit, so the operator can correct the letter at once.
    EXPECT_TRUE(box.CifEdit->Focused());
    boxes_.clear();
    Leave(*box.CifEdit, "12345678Z");
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(box.Cif, "12345678Z");
}

// A document that finds a client marks the next click to be ignored: the click that took the focus
// away was not yet meant for a search. The mark is used up by one click, so the second opens the
// list.
TEST_F(TIdentClTest, TheClickThatLeftTheDocumentAfterAHitIsSwallowedAndTheNextWorks)
{
    TIdentCl& box = Box();
    EXPECT_EQ(box.CarneButton, nullptr);  // no scanner: only "Buscar" and "Nuevo"
    EXPECT_EQ(box.Buttons.size(), 2u);
    int searches = 0;
    Application->OnModalForm = [&](TForm& f) {
        ++searches;
        f.Close();
    };
    Leave(*box.CifEdit, "11111111H");
    EXPECT_TRUE(box.SwallowClick);
    testhelp::Click(*box.BuscarButton);
    EXPECT_EQ(searches, 0);
    testhelp::Click(*box.BuscarButton);
    EXPECT_EQ(searches, 1);
}

// With the client unchanged, the list is opened at both surnames joined by a plus sign, not at the
// displayed "GARCIA LOPEZ, Ana". Once the name has been retyped, the text is searched as it
// stands.
TEST_F(TIdentClTest, ASearchFromAnUnchangedClientStartsAtBothSurnames)
{
    TIdentCl& box = Box();
    std::vector<std::string> searched;
    Application->OnModalForm = [&](TForm& f) {
        auto& form = dynamic_cast<TReScrollForm&>(f);
        ASSERT_NE(dynamic_cast<TClScroll*>(form.List), nullptr);
        WaitForList(*form.List);
        searched.push_back(form.List->TextoBuscado);
        f.Close();
    };
    box.SetCliente(7);
    testhelp::Click(*box.BuscarButton);
    Leave(*box.NombreEdit, "ZAP");
    testhelp::Click(*box.BuscarButton);
    EXPECT_THAT(searched, ElementsAre("GARCIA+LOPEZ", "ZAP"));
}

TEST_F(TIdentClTest, ElegirFillsTheBoxAndReportsOnceAfterTheListClosed)
{
    TIdentCl& box = Box();
    int eventsWhileOpen = 0;
    // Replaces the handler set by Box() to note as well whether the list was still open when the
    // event came; the search form pointer is null once it has closed.
    box.OnChange = [&](TObject*) {
        ++events_;
        eventsWhileOpen += box.SearchForm != nullptr;
    };
    Leave(*box.NombreEdit, "ZAPATA");
    // Leaving the name edit may have reported already; the count starts with the search.
    events_ = 0;
    Application->OnModalForm = [&](TForm& f) {
        auto& form = dynamic_cast<TReScrollForm&>(f);
        WaitForList(*form.List);
        form.List->Grid()->SetRow(1);
        // Choosing ends the list by itself, so this handler does not close the form.
        ChooseCommand(*box.Popup, 21);
    };
    testhelp::Click(*box.BuscarButton);
    EXPECT_EQ(events_, 1);
    EXPECT_EQ(eventsWhileOpen, 0);
    EXPECT_EQ(box.Numero, 9);
    EXPECT_EQ(box.NombreEdit->Caption(), "ZAPATA, Luis");
    EXPECT_EQ(box.CifEdit->Caption(), "22222222J");
}

// Two modal forms are nested here. The handler runs first for the list, whose command 2 opens the
// client form, and then again, inside that call, for the form. Saving there ends both, and the box
// takes the new client with a single event.
TEST_F(TIdentClTest, IntroducirSavesANewClientThatTheListHandsToTheBox)
{
    TIdentCl& box = Box();
    int lists = 0;
    bool listClosedBySave = false;
    Application->OnModalForm = [&](TForm& f) {
        if (auto* cl = dynamic_cast<TClForm*>(&f)) {
            // The highest number stored is 9, so the new client is offered 10.
            EXPECT_EQ(cl->NumeroEdit->GetELongInt(), 10);
            EXPECT_TRUE(cl->CloseAfterSave);
            cl->Field(TClForm::kFieldApellido1)->SetCaption("NUEVO");
            cl->Field(TClForm::kFieldNombre)->SetCaption("ANA");
            testhelp::Click(*cl->ExitBar->AcceptButton());  // saved: the form closes itself
            return;
        }
        ++lists;
        auto& form = dynamic_cast<TReScrollForm&>(f);
        WaitForList(*form.List);
        ChooseCommand(*box.Popup, 2);
        // Read after the nested form has saved and returned: the box still refers to this same
        // list at that moment.
        listClosedBySave = box.SearchForm == &form;
    };
    testhelp::Click(*box.BuscarButton);
    // The list is not opened a second time after the save.
    EXPECT_EQ(lists, 1);
    EXPECT_TRUE(listClosedBySave);
    EXPECT_EQ(box.Numero, 10);
    EXPECT_EQ(box.Nombre, "NUEVO, ANA");
    EXPECT_EQ(events_, 1);
}

TEST_F(TIdentClTest, RestoreShowsTheStoredWalkInWithoutAnEvent)
{
    TIdentCl& box = Box();
    box.NombreEdit->SetCaption("Pepe Paso");
    // No client has this document, so the box holds a walk-in: number 0 with the typed name and
    // document. There is no record to read him back from, so Restore has to bring back the texts
    // themselves.
    Leave(*box.CifEdit, "X123");
    ASSERT_EQ(box.Numero, 0);
    box.Store();
    box.SetCliente(7);
    events_ = 0;
    box.Restore();
    EXPECT_EQ(events_, 0);
    EXPECT_EQ(box.Numero, 0);
    EXPECT_EQ(box.NombreEdit->Caption(), "Pepe Paso");
    EXPECT_EQ(box.CifEdit->Caption(), "X123");
    box.SetPropietario(true);
    EXPECT_EQ(box.Caption(), "Propietario");
}

// A Spanish identity card on the scanner stand-in, its second surname left out: the traveller
// data are incomplete until the operator adds it.
class TIdentClScanTest : public TIdentClTest {
protected:
    // Writes the scanned document and its two pictures into a folder of their own and names that
    // folder in the settings before the scanner starts. The base fixture goes first, because the
    // data directory and the clients come from it.
    void SetUp() override
    {
        TIdentClTest::SetUp();
        const std::filesystem::path folder = DataDir() / "escaner";
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(DataDir() / "local");
        ASSERT_EQ(SetIniEntry(inikey::localdata, (DataDir() / "local").string() + "/"), 0);
        std::ifstream sample(std::filesystem::path(TestPath("scankit-samples")) / "dni" / "document.txt");
        std::ofstream document(folder / "document.txt");
        for (std::string line; std::getline(sample, line);)
            if (line.rfind("31=", 0) != 0) document << line << "\n";  // without the second surname
        const BmpImage side = MakeBmp24(4, 3, [](int32_t, int32_t) { return 0xFFFFFFu; });
        ASSERT_TRUE(WriteBmp(folder / "front.bmp", side));
        ASSERT_TRUE(WriteBmp(folder / "back.bmp", side));
        ASSERT_EQ(SetIniEntry(inikey::lectordocumentos, folder.string()), 0);
        ASSERT_TRUE(StartScanner(TestPath("scankit")));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the scanner stops before the base fixture is taken
        // down.
        StopScanner();
        TIdentClTest::TearDown();
    }
};

TEST_F(TIdentClScanTest, AScannedCardIsStoredAndTheFormOpensOnlyForMissingTravellerData)
{
    TIdentCl& box = Box();
    // A running scanner gives the box its card button and raises the number of buttons from two to
    // four.
    ASSERT_NE(box.CarneButton, nullptr);
    EXPECT_EQ(box.Buttons.size(), 4u);
    int forms = 0;
    // Opens because the card came without a second surname; the handler supplies it and saves.
    Application->OnModalForm = [&](TForm& f) {
        auto& cl = dynamic_cast<TClForm&>(f);
        ++forms;
        cl.Field(TClForm::kFieldApellido2)->SetCaption("LOPEZ");
        testhelp::Click(*cl.ExitBar->AcceptButton());
        f.Close();
    };
    testhelp::Click(*box.CarneButton);
    EXPECT_EQ(forms, 1);
    EXPECT_EQ(events_, 1);
    ASSERT_NE(box.Numero, 0);
    EXPECT_EQ(box.Cif, "12345678Z");
    EXPECT_EQ(box.Record.Apellido2.Text(), "LOPEZ");  // the box keeps the completed record
    EXPECT_EQ(box.NombreEdit->Caption(), "ESPAÑOLA LOPEZ, MARÍA JOSÉ");
    // The second reading must find the client stored by the first and not add another. It still
    // raises an event, though the client is the same.
    const int32_t numero = box.Numero;

    testhelp::Click(*box.CarneButton);  // the same card again: complete now, no form
    EXPECT_EQ(forms, 1);
    EXPECT_EQ(events_, 2);
    EXPECT_EQ(box.Numero, numero);
}

}  // namespace
