/*
 * Works a supplier box the way an operator does: typing a number or tax code, pressing its button,
 * and adding a supplier from the search window. Two suppliers, 5 and 40, are stored through the
 * PVNUMERO index before each test, and results are read from the box, the recorded message boxes
 * and the event count. The search test runs inside a handler for modal forms, which acts as the
 * operator while the button click is still in progress.
 */
#include "frontoffice/masterdata/identpv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/pvform.h"
#include "frontoffice/masterdata/rescrollform.h"
#include "frontoffice/testkit/userinput.h"
#include "partnertest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tmenu.h"

namespace {

// Starts from a zeroed record, so the fields not given here are empty.
PV_RECORD IdentSupplier(int32_t numero, const std::string& nombre, const std::string& cif)
{
    PV_RECORD pv{};
    pv.Estado = ' ';
    pv.Numero = numero;
    pv.Nombre.SetTextCut(nombre);
    pv.Cif.SetTextCut(cif);
    return pv;
}

class TIdentPvTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        TDbIndex& ix = DbCatalog().Index("PVNUMERO");
        for (const PV_RECORD& pv :
             {IdentSupplier(5, "Lavanderia Mino", "B55555555"), IdentSupplier(40, "Panaderia Sil", "B40404040")}) {
            ix.Rec<PV_RECORD>() = pv;
            ASSERT_TRUE(ix.Add()) << ix.Result;
        }
    }
    void TearDown() override
    {
        // The handler refers to local variables of the test that set it, so it must not outlive
        // that test. The operator is cleared as well, or a read-only one would carry over to the
        // next test.
        Application->OnModalForm = nullptr;
        ClearOperador();
        PartnerTest::TearDown();
    }
    TIdentPv& Box()
    {
        TIdentPv& box = PlaceShown<TIdentPv>();
        box.OnChange = [this](TObject*) { ++events_; };
        return box;
    }
    static void Leave(TQEdit& edit, const std::string& text) { Retype(edit, text); }
    // Reads the supplier back from the index, independently of any box. It gives 0 when there is
    // none, so a missing supplier shows up as a plain mismatch.
    static int32_t StoredSupplier(int32_t numero)
    {
        TDbIndex& ix = DbCatalog().Index("PVNUMERO");
        ix.Clear();
        ix.Rec<PV_RECORD>().Numero = numero;
        return ix.Find() ? ix.Rec<PV_RECORD>().Numero : 0;
    }

    int events_ = 0;
};

TEST_F(TIdentPvTest, LeavingTheNumberOrTaxEditLooksTheSupplierUpOrRefusesIt)
{
    // The flag chooses the edit to type into: true for the number, false for the tax code.
    struct Case {
        bool number;
        std::string typed;
        int32_t numero;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {true, "40", 40, {}},
        {true, "41", 0, {"Proveedor no existe"}},
        {false, "B55555555", 5, {}},
        {false, "X1", 0, {"Proveedor no existe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes_.clear();
        events_ = 0;
        // A new box for each case, so no supplier from the case before remains. A refused entry
        // still raises one event and leaves the number at 0.
        TIdentPv& box = Box();
        Leave(c.number ? *box.NumeroEdit : *box.CifEdit, c.typed);
        EXPECT_EQ(box.Numero, c.numero);
        EXPECT_EQ(events_, 1);
        EXPECT_EQ(boxes_, c.boxes);
    }
    TIdentPv& box = Box();
    box.SetProveedor(40);
    // Zeroed after the preset, so that the count covers the typed name alone.
    events_ = 0;
    Leave(*box.NombreEdit, "Otro");  // the name edit looks nothing up
    EXPECT_EQ(box.Numero, 40);
    EXPECT_EQ(events_, 0);
}

TEST_F(TIdentPvTest, ReadOnlyFollowsTheFlagUnlessTheOperatorMayOnlyRead)
{
    TIdentPv& box = Box();
    box.SetReadOnly(true);
    EXPECT_TRUE(box.NumeroEdit->ReadOnly());
    EXPECT_FALSE(box.Buttons[0]->Enabled());
    box.SetReadOnly(false);
    EXPECT_FALSE(box.CifEdit->ReadOnly());
    EXPECT_TRUE(box.Buttons[0]->Enabled());

    // The operator is identified before the second box is made. For this operator
    // SetReadOnly(false) does not open the box.
    SetOperadorIdentificado(3, true);
    TIdentPv& reader = Box();
    reader.SetReadOnly(false);
    EXPECT_TRUE(reader.ReadOnly());
    EXPECT_TRUE(reader.NumeroEdit->ReadOnly());
}

TEST_F(TIdentPvTest, IntroducirInTheSearchProposesTheNextNumberAndReReadsTheList)
{
    TIdentPv& box = Box();
    int lists = 0;
    // Called for each modal form, and nested: command 2 in the search list opens the supplier
    // form, which comes back here while the first call is still waiting.
    Application->OnModalForm = [&](TForm& f) {
        if (auto* pv = dynamic_cast<TPvForm*>(&f)) {
            // The proposed number is one above the highest stored, 40.
            EXPECT_EQ(pv->NumeroEdit->GetELongInt(), 41);
            pv->Fields[1]->SetCaption("Mmm Nueva");
            testhelp::Click(*pv->ExitBar->AcceptButton());
            f.Close();
            return;
        }
        // Counts openings of the search, so the final check of 1 shows that the list was read
        // again in place and not opened anew.
        ++lists;
        auto& form = dynamic_cast<TReScrollForm&>(f);
        WaitForList(*form.List);
        ChooseCommand(*box.Popup, 2);
        // The list is still being read after the command returns, so the row may be chosen only
        // once the wait is over.
        EXPECT_TRUE(form.List->Reading());
        WaitForList(*form.List);
        form.List->Grid()->SetRow(2);  // the page read again holds the new supplier
        ChooseCommand(*box.Popup, 21);
    };
    testhelp::Click(*box.Buttons[0]);
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(StoredSupplier(41), 41);
    EXPECT_EQ(box.Numero, 41);
    EXPECT_EQ(events_, 1);
}

}  // namespace
