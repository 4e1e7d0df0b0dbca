// The operators page on the embedded database: what the user's rights allow, the rights masks,
// password expiry, repeated passwords, and the notebook's master-operator check.
#include "frontoffice/config/oppanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "configtest.h"
#include "frontoffice/client/credentials.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/identificacion.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tedit.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Passwords are kept apart from the operator record: they are set with SetClaveOperador and tested
// with CheckCredential, while name, rights and expiry are read from fresh copies of OPERADOR. The
// rights are a bit mask in which -17 has all bits except 16.
class OpPanelTest : public ConfigTest {
protected:
    void AddOperator(int32_t n, const char* name, int32_t rights, const char* clave = "")
    {
        OP_RECORD op{};
        op.Numero = n;
        ASSERT_TRUE(op.Nombre.SetText(name));
        op.Derechos = rights;
        Store("OPERADOR", op);
        // Set once the record is stored. The default empty clave skips this and leaves an operator
        // without a password.
        if (*clave) { ASSERT_EQ(SetClaveOperador(n, clave), 0); }
    }
    // Reads a private clone, so the page's view of the shared table is not moved; a missing
    // operator comes back as a zeroed record.
    static OP_RECORD Stored(int32_t n)
    {
        TSyncTable copy;
        SyncCatalog().Table("OPERADOR").Clone(copy);
        return copy.Find(n) ? copy.Rec<OP_RECORD>() : OP_RECORD{};
    }
    // Operator n shown, as a click on its line does.
    static void ShowOperator(TOpPanel& page, int32_t n) { page.ShowFilling(n); }
    // Row 2 is the name and row 3 the password. The cast to a reference throws if the row holds
    // another kind of control, which fails the test.
    static void Type(TOpPanel& page, int row, const std::string& text) { dynamic_cast<TEdit&>(*page.Field(row)).SetText(text); }
    // Looks at the raw bytes of the whole field, so characters left behind a terminator would be
    // found too.
    static bool Blank(const OP_RECORD& op)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&op.Clave);
        for (size_t i = 0; i < sizeof op.Clave; ++i)
            if (bytes[i] != 0) return false;
        return true;
    }
};

TEST_F(OpPanelTest, CommandsPasswordAndGroupsFollowTheUsersRights)
{
    struct Case {
        const char* name;
        // Rights masks of the user at work and of operator 2, who is stored before the page is put
        // up because the page's commands depend on both.
        int32_t user, other;
        bool introducir, borrar, claveReadOnly, groups;
    };
    // The first and third rows differ only in operator 2: while he holds 16, a master loses the
    // New command and can't type passwords; with 4 he has both. In the last row 17 is 16 + 1, and
    // the group boxes stay disabled as for 16 alone.
    const Case cases[] = {
        {"a master while another holds Prot. datos", -17, 16, false, true, true, true},
        {"a user holding only Prot. datos", 16, 0, true, false, false, false},
        {"a master and nobody with Prot. datos", -17, 4, true, true, false, true},
        // Pins that one group with "Prot. datos" is not taken for master rights.
        {"Facturación with Prot. datos", 17, 0, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Operator(c.user, 16);
        AddOperator(2, "Berta", c.other);
        auto* page = Put<TOpPanel>();
        ASSERT_TRUE(page->WithPasswords());
        EXPECT_EQ(page->PopupMenu->Item(kTableCommandNew) != nullptr, c.introducir);
        EXPECT_EQ(page->PopupMenu->Item(kTableCommandDelete) != nullptr, c.borrar);
        EXPECT_EQ(page->ClaveEdit()->ReadOnly(), c.claveReadOnly);
        EXPECT_TRUE(page->ClaveEdit()->Password());
        for (int i = 0; i < 6; ++i) EXPECT_EQ(page->GroupBox(i)->Enabled(), c.groups) << i;
    }
}

TEST_F(OpPanelTest, TheGroupBoxesMakeTheRightsMask)
{
    struct Case {
        std::vector<int> ticked;
        int32_t mask;
    };
    // Boxes 0 and 2 give 1 + 4 = 5 and box 5 gives 16. Box 4 is the master box and sets all the
    // other bits, -17, so boxes 4 and 5 together give -17 | 16 = -1.
    const Case cases[] = {{{4}, -17}, {{4, 5}, -1}, {{0, 2}, 5}, {{5}, 16}};
    Operator(-17, 16);
    auto* page = Put<TOpPanel>();
    // Starts at 10, clear of the operator the fixture has already set up.
    int32_t n = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        ChooseCommand(*page->PopupMenu, kTableCommandNew);
        const int index = page->Number->Items().IndexOf(std::to_string(n));
        ASSERT_GE(index, 0);
        EXPECT_TRUE(testhelp::ChooseItem(*page->Number, index));
        Type(*page, 2, "Nuevo");
        // Each new operator needs a password of his own, since a missing or repeated one makes the
        // page refuse the save.
        Type(*page, 3, "clave" + std::to_string(n));
        for (int i : c.ticked) page->GroupBox(i)->SetChecked(true);
        page->SaveRecord();
        ASSERT_EQ(page->LastSaveResult(), 0);
        EXPECT_EQ(int32_t{Stored(n).Derechos}, c.mask);
        ++n;
    }
    // Shown again, the boxes say what is stored.
    ShowOperator(*page, 11);
    // Operator 11 comes from the second case, stored as -1, so the master box and the box for 16
    // must both be ticked.
    EXPECT_TRUE(page->GroupBox(4)->Checked());
    EXPECT_TRUE(page->GroupBox(5)->Checked());
}

TEST_F(OpPanelTest, ANewPasswordSetsTheExpiryAndASaveWithoutOneKeepsIt)
{
    Operator(-17, 16, false, {97});
    // An existing GENDAT record is taken over so that only the 90 days change; without one, a
    // zeroed record is the start.
    GD_RECORD gd = SyncCatalog().Table("GENDAT").Find(1) ? SyncCatalog().Table("GENDAT").Rec<GD_RECORD>() : GD_RECORD{};
    gd.CaducidadClave = 90;
    Store("GENDAT", gd);
    SetToday(Day(14, 12, 2026));
    auto* page = Put<TOpPanel>();
    ASSERT_EQ(page->CurrentRecNo, 1);
    EXPECT_TRUE(page->CaducaEdit()->Visible());
    EXPECT_TRUE(page->CaducaEdit()->ReadOnly());
    page->GroupBox(4)->SetChecked(true);
    Type(*page, 3, "nueva");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    // 90 days after 14 December 2026 is 14 March 2027.
    const uint16_t expiry = DateSum(Day(14, 12, 2026), 90);
    EXPECT_EQ(uint16_t{Stored(1).CaducidadClave}, expiry);
    EXPECT_EQ(page->CaducaEdit()->Date(), expiry);
    EXPECT_TRUE(CheckCredential(CredentialOwner::Operator, 1, "nueva"));

    // Six days later, an expiry worked out again would be 20 March 2027, so an unchanged date
    // proves that the save left it alone.
    SetToday(Day(20, 12, 2026));
    Type(*page, 2, "Ana María");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    EXPECT_EQ(uint16_t{Stored(1).CaducidadClave}, expiry);
    EXPECT_EQ(Stored(1).Nombre.Text(), "Ana María");
    EXPECT_TRUE(CheckCredential(CredentialOwner::Operator, 1, "nueva"));  // the empty edit kept it
}

TEST_F(OpPanelTest, APasswordMayNotBeAnotherOperatorsAndNoneCanBeReadBack)
{
    Operator(-17, 16);
    // Operators 3 and 5 get different passwords, so that one can try to take the other's.
    AddOperator(3, "Carlos", 1, "viejo");
    AddOperator(5, "Elena", 2, "secreto");
    auto* page = Put<TOpPanel>();
    ShowOperator(*page, 3);
    page->GroupBox(0)->SetChecked(true);
    Type(*page, 3, "secreto");
    page->SaveRecord();
    EXPECT_EQ(page->LastSaveResult(), kClaveRepetida);
    EXPECT_THAT(boxes_, ElementsAre("Clave ya existe"));
    // The refused save must leave the old password working.
    EXPECT_TRUE(CheckCredential(CredentialOwner::Operator, 3, "viejo"));

    // Upper and lower case make another password; operator 5 may type his own again.
    boxes_.clear();
    Type(*page, 3, "Secreto");
    page->SaveRecord();
    EXPECT_EQ(page->LastSaveResult(), 0);
    ShowOperator(*page, 5);
    page->GroupBox(1)->SetChecked(true);
    // The check for repeats leaves out the operator being saved; otherwise nobody could type the
    // password he already has.
    Type(*page, 3, "secreto");
    page->SaveRecord();
    EXPECT_EQ(page->LastSaveResult(), 0);
    EXPECT_THAT(boxes_, IsEmpty());

    // A 12-character password is kept as its first 10.
    Type(*page, 3, "abcdefghijkl");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    // Checked with the ten characters alone, which shows that the last two were cut.
    EXPECT_TRUE(CheckCredential(CredentialOwner::Operator, 5, "abcdefghij"));

    // The record's own Clave field stays zero, also for 3 and 5, who do have passwords.
    for (int32_t n : {1, 3, 5}) EXPECT_TRUE(Blank(Stored(n))) << n;
    EXPECT_EQ(page->ClaveEdit()->Text(), "");
    ShowOperator(*page, 3);
    // The edit stays empty even for an operator with a password, so an empty edit on saving means
    // no new password, not a removed one.
    EXPECT_EQ(page->ClaveEdit()->Text(), "");
}

TEST_F(OpPanelTest, WithPasswordsAnOperatorWithoutOneCannotBeSaved)
{
    Operator(-17, 16);
    auto* page = Put<TOpPanel>();
    ShowOperator(*page, 1);
    page->GroupBox(4)->SetChecked(true);
    // The password edit was left empty. That is accepted for an operator who already has a
    // password, but operator 1 has none to keep.
    page->SaveRecord();
    EXPECT_EQ(page->LastSaveResult(), kClaveObligatoria);
    EXPECT_THAT(boxes_, ElementsAre("Clave obligatoria"));
    EXPECT_FALSE(HasCredential(CredentialOwner::Operator, 1));
}

// Adds the notebook window, whose exit bar is locked when no master operator is left.
class OpNotebookTest : public OpPanelTest {
protected:
    void TearDown() override
    {
        // The window has to go before the base class takes down what it uses.
        fijos_.reset();
        OpPanelTest::TearDown();
    }
    std::unique_ptr<TFijosForm> fijos_;
};

TEST_F(OpNotebookTest, RemovingTheOnlyMastersRightsLocksTheWindowUntilTheyComeBack)
{
    Operator(-17, 16);
    // Without a password the page would refuse the save, and the test would not get as far as the
    // master check.
    ASSERT_EQ(SetClaveOperador(1, "ana"), 0);
    fijos_ = CreateUnique<TFijosForm>(nullptr);
    fijos_->SetBounds(0, 0, 900, 600);
    fijos_->Show();
    testhelp::ProcessEvents();
    // The tab is found by its kind, so the test does not depend on the order of the pages.
    const int tab = fijos_->TabOfKind(fkOperadores);
    ASSERT_GE(tab, 0);
    EXPECT_TRUE(testhelp::ClickTab(*fijos_->Notebook, tab));
    testhelp::ProcessEvents();
    auto* page = dynamic_cast<TOpPanel*>(fijos_->PageAt(tab));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->CurrentRecNo, 1);

    // A click toggles, so only boxes in the wrong state are clicked. Box 2 alone remains ticked,
    // which makes the mask 4.
    for (int i = 0; i < 6; ++i)
        if (page->GroupBox(i)->Checked() != (i == 2)) testhelp::Click(*page->GroupBox(i));
    testhelp::Click(*fijos_->ExitBar->AcceptButton());
    // The rights are stored even though no master remains; the message and the locked exit bar
    // come in addition to the save, not instead of it.
    EXPECT_EQ(int32_t{Stored(1).Derechos}, 4);
    EXPECT_THAT(boxes_, ElementsAre("No hay usuario con clave maestra"));
    EXPECT_FALSE(fijos_->ExitBar->Enabled());

    testhelp::Click(*page->GroupBox(4));
    testhelp::Click(*fijos_->ExitBar->AcceptButton());
    // Box 2 is still ticked, but its bit 4 is already part of -17, so 4 | -17 is -17 again.
    EXPECT_EQ(int32_t{Stored(1).Derechos}, -17);
    EXPECT_TRUE(fijos_->ExitBar->Enabled());
    // Still the first message: the second save found a master and showed none.
    EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(OpNotebookTest, WithoutOperatorPasswordsASaveKeepsTheRightsAndNeverLocksTheWindow)
{
    // With these options the page works without operator passwords, so it has no group boxes, and
    // New and Delete are offered whatever the rights.
    SetOptions({6});
    AddOperator(1, "Ana", 4);
    auto* page = Put<TOpPanel>();
    ASSERT_FALSE(page->WithPasswords());
    EXPECT_EQ(page->GroupBox(0), nullptr);
    EXPECT_NE(page->PopupMenu->Item(kTableCommandNew), nullptr);
    EXPECT_NE(page->PopupMenu->Item(kTableCommandDelete), nullptr);
    ShowOperator(*page, 1);
    Type(*page, 2, "Ana Sanz");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    // There are no boxes to build a mask from, so the save has to carry over the stored 4 instead
    // of writing 0.
    EXPECT_EQ(int32_t{Stored(1).Derechos}, 4);
    EXPECT_EQ(Stored(1).Nombre.Text(), "Ana Sanz");
    EXPECT_EQ(page->MasterOperators(), 0);
    fijos_ = CreateUnique<TFijosForm>(nullptr);
    // True although MasterOperators is 0: without operator passwords the notebook asks for no
    // master, so nothing is locked and no message appears.
    EXPECT_TRUE(fijos_->HasMasterOperator(page));
    EXPECT_THAT(boxes_, IsEmpty());
}

}  // namespace
