/*
 * Checks the company box: lookup by number or tax number, the layout of its rows and buttons, the
 * search list, the rights of the operator, storing and restoring, and entering a new company. The
 * tests act through the edits and buttons, then compare the box's number, record and shown texts
 * with the companies in the table. An event is expected when the company may have changed, and
 * none when the same one is entered or chosen again or the stored one restored. Modal lists and
 * forms are answered by a handler that must be set before the click.
 */
#include "frontoffice/masterdata/identem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/emform.h"
#include "frontoffice/masterdata/rescrollform.h"
#include "frontoffice/testkit/userinput.h"
#include "partnertest.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tmenu.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Companies 7 and 9 leave a gap at 8, which serves as the number that does not exist.
class TIdentEmTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        AddCompany(Company(7, "Hierros Lugo", "B11111111"));
        AddCompany(Company(9, "Maderas Sil", "B22222222"));
    }
    void TearDown() override
    {
        Application->OnModalForm = nullptr;
        // The identified operator is not part of the box; without this, the read-only one set in a
        // test would carry over to those that follow.
        ClearOperador();
        PartnerTest::TearDown();
    }
    // The handler checks the sender and counts into the fixture, where the count goes on from one
    // box to the next.
    TIdentEm& Box()
    {
        TIdentEm& box = PlaceShown<TIdentEm>();
        box.OnChange = [this, &box](TObject* sender) {
            EXPECT_EQ(sender, &box);
            ++events_;
        };
        return box;
    }
    static void Leave(TQEdit& edit, const std::string& text) { Retype(edit, text); }

    int events_ = 0;
};

TEST_F(TIdentEmTest, LeavingTheNumberOrTaxEditLooksTheCompanyUpOrRefusesIt)
{
    struct Case {
        bool number;
        std::string typed;
        int32_t numero;
        std::string nombre;
        std::vector<std::string> boxes;
    };
    // Unlike a client's unknown document, an unknown tax number leaves nothing behind: number,
    // record and name are emptied and a message is shown. That counts as a change too, so the
    // refused cases also expect one event.
    const Case cases[] = {
        {true, "7", 7, "Hierros Lugo", {}},
        {true, "8", 0, "", {"Empresa no existe"}},
        {false, "B22222222", 9, "Maderas Sil", {}},
        {false, "B99999999", 0, "", {"Empresa no existe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes_.clear();
        events_ = 0;
        TIdentEm& box = Box();
        Leave(c.number ? *box.NumeroEdit : *box.CifEdit, c.typed);
        EXPECT_EQ(box.Numero, c.numero);
        // The record has to follow the number; after a refusal both are 0.
        EXPECT_EQ(+box.Record.Numero, c.numero);
        EXPECT_EQ(box.NombreEdit->Caption(), c.nombre);
        EXPECT_EQ(events_, 1);
        EXPECT_EQ(boxes_, c.boxes);
    }
    TIdentEm& box = Box();
    events_ = 0;
    Leave(*box.NumeroEdit, "9");
    Leave(*box.NumeroEdit, "9");  // the number shown: no lookup, no event
    EXPECT_EQ(events_, 1);
    EXPECT_EQ(box.CifEdit->Caption(), "B22222222");
}

// Positions are measured upwards from the bottom edge: the tax number is the lowest row, one gap
// up, and each row above starts a gap over the top of the one below. A control added to the box
// shifts these sums.
TEST_F(TIdentEmTest, TheRowsStackFromTheBottomAndTheButtonsStandAtTheRightEdge)
{
    TIdentEm& box = Box();
    const int gap = GapWidth();
    EXPECT_EQ(box.CifEdit->Bottom(), gap);
    EXPECT_EQ(box.NombreEdit->Bottom(), TopPlusGap(*box.CifEdit));
    EXPECT_EQ(box.NumeroEdit->Bottom(), TopPlusGap(*box.NombreEdit));
    // Labels of equal width make the edits beside them begin in one column.
    EXPECT_EQ(box.NumeroLabel->Width(), box.CifLabel->Width());
    EXPECT_EQ(box.NombreEdit->Left(), RightPlusGap(*box.NombreLabel));
    TQButton* buscar = box.Buttons[0];
    TQButton* nueva = box.Buttons[1];
    // The buttons are placed from the right edge inwards, the new-company button last and the
    // search button to its left.
    EXPECT_EQ(RightPlusGap(*nueva), box.Width());
    EXPECT_EQ(RightPlusGap(*buscar), nueva->Left());
    // Not an exact position: a wider box leaves free space between the name and the buttons, but
    // they may not overlap.
    EXPECT_GE(buscar->Left(), RightPlusGap(*box.NombreEdit));
    EXPECT_EQ(nueva->Bottom(), gap);
    EXPECT_EQ(nueva->Height(), buscar->Height());
}

TEST_F(TIdentEmTest, ElegirFillsTheBoxAndReportsOnceAfterTheListClosed)
{
    TIdentEm& box = Box();
    Leave(*box.NombreEdit, "Maderas");
    // A typed name is taken over as it is, without a lookup; it becomes the text at which the list
    // opens.
    EXPECT_EQ(box.Nombre, "Maderas");
    int eventsWhileOpen = 0;
    box.OnChange = [&](TObject*) {
        ++events_;
        // Adds one if the event arrives while the list is still open, which would let the receiver
        // act under a modal form.
        eventsWhileOpen += box.SearchForm != nullptr;
    };
    Application->OnModalForm = [&](TForm& f) {
        auto& form = dynamic_cast<TReScrollForm&>(f);
        ASSERT_NE(form.List, nullptr);
        WaitForList(*form.List);
        EXPECT_EQ(form.List->TextoBuscado, "Maderas");
        // The list begins at "Maderas", so the first row is company 9.
        form.List->Grid()->SetRow(1);
        ASSERT_NE(box.Popup->Item(21), nullptr);
        ChooseCommand(*box.Popup, 21);
    };
    testhelp::Click(*box.Buttons[0]);
    EXPECT_EQ(box.SearchForm, nullptr);
    EXPECT_EQ(events_, 1);
    EXPECT_EQ(eventsWhileOpen, 0);
    EXPECT_EQ(box.Numero, 9);
    EXPECT_EQ(box.NombreEdit->Caption(), "Maderas Sil");
    EXPECT_EQ(box.CifEdit->Caption(), "B22222222");

    Application->OnModalForm = [&](TForm& f) {  // the same company chosen again: no event
        auto& form = dynamic_cast<TReScrollForm&>(f);
        WaitForList(*form.List);
        form.List->Grid()->SetRow(1);
        ChooseCommand(*box.Popup, 21);
    };
    testhelp::Click(*box.Buttons[0]);
    EXPECT_EQ(events_, 1);
}

// A read-only operator still gets command 1, but neither 2, which would add a company, nor 21,
// which would change the one in the box.
TEST_F(TIdentEmTest, AnOperatorWhoMayOnlyReadIsOfferedNeitherIntroducirNorElegir)
{
    // Identified before the box is placed and searched, so the menu is built for this operator.
    SetOperadorIdentificado(4, true);
    TIdentEm& box = Box();
    std::vector<bool> offered;
    Application->OnModalForm = [&](TForm& f) {
        for (int32_t command : {1, 2, 21}) offered.push_back(box.Popup->Item(command) != nullptr);
        auto& form = dynamic_cast<TReScrollForm&>(f);
        WaitForList(*form.List);
        f.Close();
    };
    testhelp::Click(*box.Buttons[0]);
    EXPECT_THAT(offered, ElementsAre(true, false, false));
    EXPECT_EQ(events_, 0);
}

TEST_F(TIdentEmTest, StoreAChangeAndRestoreShowTheStoredCompanyWithoutAnEvent)
{
    TIdentEm& box = Box();
    box.SetEmRecord(StoredCompany(7));
    box.Store();
    // Moves the box to company 9, so that the restore must bring back number, name and tax number
    // together.
    Leave(*box.CifEdit, "B22222222");
    EXPECT_EQ(box.Numero, 9);
    events_ = 0;
    box.Restore();
    EXPECT_EQ(events_, 0);
    EXPECT_EQ(box.Numero, 7);
    EXPECT_EQ(box.NombreEdit->Caption(), "Hierros Lugo");
    EXPECT_EQ(box.CifEdit->Caption(), "B11111111");
}

TEST_F(TIdentEmTest, NuevaTakesTheCompanySavedInTheForm)
{
    TIdentEm& box = Box();
    Application->OnModalForm = [](TForm& f) {
        auto& form = dynamic_cast<TEmForm&>(f);
        EXPECT_EQ(+form.Record.Numero, 10);  // last + 1
        // Fields are addressed by index: 2 holds the name and 8 the tax number.
        form.Fields[2]->SetCaption("Pizarras Valdeorras");
        form.Fields[8]->SetCaption("B33333337");
        testhelp::Click(*form.ExitBar->AcceptButton());
        f.Close();
    };
    testhelp::Click(*box.Buttons[1]);
    EXPECT_EQ(events_, 1);
    EXPECT_EQ(box.Numero, 10);
    EXPECT_EQ(box.NombreEdit->Caption(), "Pizarras Valdeorras");
    // The company is in the table as well, not just in the box.
    EXPECT_EQ(StoredCompany(10).Nombre.Text(), "Pizarras Valdeorras");

    Application->OnModalForm = [](TForm& f) { f.Close(); };  // nothing saved: the box is emptied
    testhelp::Click(*box.Buttons[1]);
    // Closing the form without saving still raises an event, because the box changes from company
    // 10 to none.
    EXPECT_EQ(events_, 2);
    EXPECT_EQ(box.Numero, 0);
    EXPECT_THAT(box.NombreEdit->Caption(), IsEmpty());
}

}  // namespace
