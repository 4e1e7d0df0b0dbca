/*
 * Drives the agency box the way an operator does: typing in its edits, storing and restoring, and
 * opening its search list. What is compared is the agency the box holds, the texts it shows, the
 * message boxes and the number of change events. The search list is a modal form, so its steps run
 * inside the application's modal handler while the click on the button is still being processed.
 */
#include "frontoffice/masterdata/identag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/masterdata/rescrollform.h"
#include "frontoffice/testkit/userinput.h"
#include "partnertest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tmenu.h"

namespace {

// Two agencies whose names share the first word in different capitals, so that a search by the
// start of a name has to ignore case and still tell them apart.
class TIdentAgTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        ASSERT_NE(Add(Agency(12, "VIAJES NORTE", "A12121212")), 0);
        ASSERT_NE(Add(Agency(30, "Viajes Sur", "A30303030")), 0);
    }
    // Places a new box and counts its events. The counter belongs to the fixture and outlives the
    // box, so a test that places several must set it to zero itself.
    TIdentAg& Box()
    {
        TIdentAg& box = PlaceShown<TIdentAg>();
        box.OnChange = [this](TObject*) { ++events_; };
        return box;
    }
    static void Leave(TQEdit& edit, const std::string& text) { Retype(edit, text); }

    int events_ = 0;
};

TEST_F(TIdentAgTest, LeavingTheNumberOrNameEditFollowsTheAgencyRules)
{
    struct Case {
        bool number;
        std::string typed;
        int32_t numero;
        std::string nombre;
        int events;
        std::vector<std::string> boxes;
    };
    // A typed name is matched by its beginning: "viajes n" finds agency 12. "Viajes P" sorts
    // before "Viajes Sur", which does not begin with it, and so brings the message. A typed name
    // raises the event even when no agency is found; an unknown number does not.
    const Case cases[] = {
        {true, "30", 30, "Viajes Sur", 1, {}},
        {true, "0", 0, "", 0, {}},
        {true, "31", 31, "", 0, {}},        // an unknown number stays, with the empty record, silently
        {true, "99999", 99999, "", 0, {}},  // beyond 16 bits: not wrapped onto another agency
        {false, "viajes n", 12, "VIAJES NORTE", 1, {}},
        {false, "Viajes P", 0, "Viajes P", 1, {"Agencia no existe"}},
        {false, "ZZZ", 0, "ZZZ", 1, {}},  // no name follows: silent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes_.clear();
        events_ = 0;
        TIdentAg& box = Box();
        Leave(c.number ? *box.NumeroEdit : *box.NombreEdit, c.typed);
        EXPECT_EQ(box.Numero, c.numero);
        EXPECT_EQ(box.NombreEdit->Caption(), c.nombre);
        EXPECT_EQ(events_, c.events);
        EXPECT_EQ(boxes_, c.boxes);
    }
}

TEST_F(TIdentAgTest, SettersRaiseNoEventAndRestoreBringsBackTheTaxId)
{
    TIdentAg& box = Box();
    EXPECT_TRUE(box.SetAgencia(12));
    EXPECT_EQ(box.CifEdit->Caption(), "A12121212");
    box.Store();
    Leave(*box.NumeroEdit, "30");
    // Shows that the box really moved to agency 30, so the restore below has something to undo.
    EXPECT_EQ(box.Cif, "A30303030");
    // Leaving the edit with a known number raised an event; only those of the restore are to be
    // counted.
    events_ = 0;
    box.Restore();
    EXPECT_EQ(events_, 0);
    EXPECT_EQ(box.Numero, 12);
    EXPECT_EQ(box.CifEdit->Caption(), "A12121212");
    EXPECT_EQ(box.NombreEdit->Caption(), "VIAJES NORTE");
    box.SetRequired(true);
    EXPECT_TRUE(box.NumeroEdit->Required());
}

TEST_F(TIdentAgTest, TheSearchOffersPricesAndAllotmentsOnlyWithTheAllotmentOption)
{
    for (const bool cupos : {false, true}) {
        SCOPED_TRACE(cupos);
        SetGendat(cupos ? std::vector<int>{54} : std::vector<int>{});
        TIdentAg& box = Box();
        std::vector<bool> offered;
        Application->OnModalForm = [&](TForm& f) {
            // The menu is read while the list is open. Of these commands only 9 depends on option
            // 54.
            for (int32_t command : {1, 2, 8, 9, 21}) offered.push_back(box.Popup->Item(command) != nullptr);
            auto& form = dynamic_cast<TReScrollForm&>(f);
            WaitForList(*form.List);
            form.List->Grid()->SetRow(1);
            ChooseCommand(*box.Popup, 8);  // offered without an action: the list stays
            EXPECT_EQ(box.SearchForm, &form);
            f.Close();
        };
        testhelp::Click(*box.Buttons[0]);
        // The handler refers to the locals of this pass, so it must go before they do.
        Application->OnModalForm = nullptr;
        EXPECT_EQ(offered, (std::vector<bool>{true, true, true, cupos, true}));
        EXPECT_EQ(events_, 0);
    }
}

}  // namespace
