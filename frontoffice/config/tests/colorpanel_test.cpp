// The colour page: a role's colour in the swatches, arrows, fields and sample, editing by arrows
// and typed components, saving into the role's own record, the required-field colours, the
// defaults and the tariff roles named after their seasons.
#include "frontoffice/config/colorpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configtest.h"
#include "frontoffice/client/records/colores.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/sortlistbox.h"
#include "frontoffice/foundation/windows/lookvalues.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/keepimage.h"
#include "platform/classlib/tbutton.h"

namespace {

// Exercises the colour page against a COLORES table filled with the default colours. Open builds
// the page and counts its OnChange calls, Choose picks a role by name, and the tests then edit
// through arrows or fields and compare the controls with the stored colour. The two required-field
// colours live outside the table and outlast a page, so SetUp keeps them and TearDown puts them
// back. Dialogs are answered by a handler in Application->OnModalForm, which has to be set before
// the click that opens one.
class ColorPanelTest : public ConfigTest {
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        filled_ = RequiredFilledColor();
        empty_ = RequiredEmptyColor();
        ASSERT_EQ(SetColoresDefecto(true), 0);  // as the start of the program leaves the table
        Settle();
    }
    void TearDown() override
    {
        // Handlers may capture locals of a test by reference, so none may stay installed after it.
        Application->OnModalForm = nullptr;
        SetRequiredFilledColor(filled_);
        SetRequiredEmptyColor(empty_);
        ConfigTest::TearDown();
    }
    TColorPanel* Open()
    {
        auto* page = Put<TColorPanel>();
        // Attached once the page is built, so changes_ counts only what happens afterwards. It is
        // not reset when a test opens a second page.
        page->OnChange = [this](TObject*) { ++changes_; };
        return page;
    }
    static void Choose(TColorPanel& page, const std::string& name)
    {
        const int line = page.List->Items().IndexOf(name);
        ASSERT_GE(line, 0) << name;
        page.List->SetItemIndex(line);
    }
    void SetColour(int32_t role, uint32_t colour)
    {
        KL_RECORD kl{};
        kl.Numero = static_cast<uint32_t>(role);
        kl.Color = static_cast<int32_t>(colour);
        Store("COLORES", kl);
    }
    static uint32_t Stored(int32_t role)
    {
        // Lets pending notices arrive first, so that the colour read is the one after the save.
        Settle();
        return GetColorRol(role);
    }
    // Components as the arrows, the fields, the swatches and the sample show them.
    static std::vector<uint32_t> Shown(TColorPanel& page)
    {
        // Ten values in a fixed order: three arrow positions, three fields, three swatches, then
        // the sample. Within each three the order is red, green, blue, and a swatch carries only
        // its own component, such as 0xAB00 for green.
        std::vector<uint32_t> v;
        for (int k = 0; k < 3; ++k) v.push_back(static_cast<uint32_t>(page.UpDowns[k]->Position()));
        for (int k = 0; k < 3; ++k) v.push_back(static_cast<uint32_t>(page.Edits[k]->GetELongInt()));
        for (int k = 0; k < 3; ++k) v.push_back(page.Swatches[k]->Color());
        v.push_back(page.Sample->Color());
        return v;
    }

    int changes_ = 0;
    uint32_t filled_ = 0, empty_ = 0;
};

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using ::testing::Not;
using ::testing::SizeIs;

TEST_F(ColorPanelTest, ChoosingARoleShowsItsStoredColourInEveryControlWithoutAChange)
{
    // Three different components, 0x12 = 18, 0xAB = 171 and 0x07 = 7, so that swapped channels
    // would show.
    SetColour(22, 0x12AB07);
    auto* page = Open();
    Choose(*page, "Días especiales");
    EXPECT_THAT(Shown(*page), ElementsAre(255, 0, 0, 255, 0, 0, 0xFF0000, 0, 0, 0xFF0000));
    EXPECT_EQ(page->Sample->Caption(), "255 0 0");

    Choose(*page, "Diferencia asignación");
    EXPECT_THAT(Shown(*page), ElementsAre(0x12, 0xAB, 0x07, 0x12, 0xAB, 0x07, 0x120000, 0xAB00, 0x07, 0x12AB07));
    EXPECT_EQ(page->Sample->Caption(), "18 171 7");
    // Showing a role is not an edit: no OnChange, and the list stays usable.
    EXPECT_EQ(changes_, 0);
    EXPECT_TRUE(page->List->Enabled());
    KeepImage(*page, "colorpanel");
}

TEST_F(ColorPanelTest, TypedComponentsAndArrowsEditTheColourAndHoldTheRoleUntilCancel)
{
    auto* page = Open();
    Choose(*page, "Días especiales");
    // 300 - 256 = 44, which is 0x2C in the red byte.
    page->Edits[0]->SetText("300");  // taken modulo 256
    EXPECT_EQ(page->GetColor(), 0x2C0000u);
    EXPECT_EQ(page->UpDowns[0]->Position(), 44);
    EXPECT_EQ(page->Sample->Caption(), "44 0 0");
    EXPECT_EQ(page->Edits[0]->Text(), "300");  // the field keeps what was typed
    EXPECT_EQ(changes_, 1);
    // The list is locked during an edit, so the pending colour cannot end up under another role.
    EXPECT_FALSE(page->List->Enabled());

    page->UpDowns[2]->Press(TUDBtnType::Up);
    page->UpDowns[2]->Press(TUDBtnType::Up);
    page->UpDowns[1]->Press(TUDBtnType::Down);  // already 0
    EXPECT_EQ(page->GetColor(), 0x2C0002u);
    EXPECT_EQ(page->Edits[2]->GetELongInt(), 2);
    EXPECT_EQ(page->Swatches[2]->Color(), 0x02u);
    // One typed text and three presses make 4. The press at 0 leaves the colour as it was but
    // still counts.
    EXPECT_EQ(changes_, 4);

    page->RefreshRecord();  // "Cancelar"
    EXPECT_THAT(Shown(*page), ElementsAre(255, 0, 0, 255, 0, 0, 0xFF0000, 0, 0, 0xFF0000));
    EXPECT_TRUE(page->List->Enabled());
    // Role 15 is "Días especiales"; the cancelled edit never reached its record.
    EXPECT_EQ(Stored(15), 0xFF0000u);
}

TEST_F(ColorPanelTest, SavingTheFilledRequiredRoleRecoloursRequiredFieldsAtOnce)
{
    // Starts from a colour other than the one saved below, so the check after the save can only
    // pass if the save itself set it.
    SetRequiredFilledColor(0xFFFFC0);
    auto* page = Open();
    Choose(*page, "Campos obligatorios rellenos");
    page->Edits[0]->SetText("16");
    page->Edits[1]->SetText("32");
    page->Edits[2]->SetText("48");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    // Has to come before Stored, which settles and would let a notice do the work.
    EXPECT_EQ(RequiredFilledColor(), 0x102030u);  // before any notice comes back
    EXPECT_EQ(Stored(46), 0x102030u);
    EXPECT_TRUE(page->List->Enabled());

    Choose(*page, "Campos obligatorios vacíos");
    // One step down takes red from 0xFF to 0xFE; the green and blue of 0xFEFF80 are those the role
    // already had.
    page->UpDowns[0]->Press(TUDBtnType::Down);
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    EXPECT_EQ(RequiredEmptyColor(), 0xFEFF80u);
    EXPECT_EQ(RequiredFilledColor(), 0x102030u);
}

// Pins saving into the r-th record of the table: with a role missing, that is another role's.
TEST_F(ColorPanelTest, ASaveChangesOnlyTheChosenRoleWhenTheRecordsAreNotInRoleOrder)
{
    TSyncTable& colores = SyncCatalog().Table("COLORES");
    // With record 3 gone, every later role sits one place earlier: the 15th record now belongs to
    // role 16. Saving by position would overwrite that one, so roles 14 and 16 are checked as
    // well.
    ASSERT_TRUE(colores.Find(3));
    ASSERT_EQ(colores.Delete(), 0);
    Settle();
    auto* page = Open();
    Choose(*page, "Días especiales");
    page->Edits[1]->SetText("255");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    EXPECT_EQ(Stored(15), 0xFFFF00u);
    EXPECT_EQ(Stored(16), ColorRolDefecto(16));
    EXPECT_EQ(Stored(14), ColorRolDefecto(14));

    // A role without record gets one under its own number.
    Choose(*page, "Color 3 habitaciones");
    page->Edits[2]->SetText("9");
    page->SaveRecord();
    ASSERT_EQ(page->LastSaveResult(), 0);
    // Only blue was typed, so red and green stood at 0 for the role without a record.
    EXPECT_EQ(Stored(3), 0x000009u);
    // The added record brings the table back to one per role.
    EXPECT_EQ(SyncCatalog().Table("COLORES").Count(), kColorRoles);
}

TEST_F(ColorPanelTest, DefaultColoursAnsweredNoChangeNothingAndSiRestoreEveryRole)
{
    SetColour(1, 0x010101);
    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("COLORES");  // changed elsewhere
    // Find loads the record, so that Update writes it back with only the colour changed.
    ASSERT_TRUE(theirs.Find(47));
    theirs.Rec<KL_RECORD>().Color = 0x020202;
    ASSERT_EQ(theirs.Update(), 0);
    Settle();
    // Set by hand to the stored value, so that "No" can be seen to leave it alone and "Si" to
    // reset it.
    SetRequiredEmptyColor(0x020202);
    auto* page = Open();

    Application->OnModalForm = [](TForm& f) { testhelp::Click(*testhelp::Find(f, "No")); };
    testhelp::Click(*page->DefaultButton);
    EXPECT_EQ(Stored(1), 0x010101u);
    EXPECT_EQ(Stored(47), 0x020202u);
    EXPECT_EQ(RequiredEmptyColor(), 0x020202u);

    Application->OnModalForm = [](TForm& f) { testhelp::Click(*testhelp::Find(f, "Si")); };
    testhelp::Click(*page->DefaultButton);
    Settle();
    for (int32_t role = 1; role <= kColorRoles; ++role) {
        SCOPED_TRACE(role);
        EXPECT_EQ(GetColorRol(role), ColorRolDefecto(role));
    }
    EXPECT_EQ(RequiredEmptyColor(), ColorRolDefecto(47));
    EXPECT_EQ(RequiredFilledColor(), ColorRolDefecto(46));
    // Restoring the defaults writes to the table directly and does not count as an edit of the
    // page.
    EXPECT_EQ(changes_, 0);
}

TEST_F(ColorPanelTest, AReadOnlyPageIgnoresTheArrowsAndTheDefaultButton)
{
    // A colour other than the default, so that an unwanted restore would show in the table.
    SetColour(1, 0x010101);
    auto* page = Open();
    page->SetReadOnly(true);
    Choose(*page, "Días especiales");
    page->UpDowns[0]->Press(TUDBtnType::Down);
    EXPECT_EQ(page->UpDowns[0]->Position(), 255);
    EXPECT_EQ(page->GetColor(), 0xFF0000u);
    bool asked = false;
    // Answers "Si" if a dialog does appear: the flag then shows the question was asked, and role 1
    // whether the defaults were written.
    Application->OnModalForm = [&](TForm& f) {
        asked = true;
        testhelp::Click(*testhelp::Find(f, "Si"));
    };
    testhelp::Click(*page->DefaultButton);
    EXPECT_FALSE(asked);
    EXPECT_EQ(Stored(1), 0x010101u);
    EXPECT_EQ(changes_, 0);
}

TEST_F(ColorPanelTest, TheTariffRolesAreNamedAfterTheirSeasons)
{
    StoreSeasonNames({"Normal", "Baja", "Alta", "Promoción"});
    Settle();
    auto* page = Open();
    EXPECT_THAT(Lines(*page->List), AllOf(SizeIs(kColorRoles), IsSupersetOf({"Tarifa normal", "Tarifa baja", "Tarifa alta",
                                                                             "Tarifa promoción", "Días especiales"})));

    // Only seasons 1 and 2 are stored again; 3 keeps "Alta", which the name of role 13 relies on
    // below.
    StoreSeasonNames({"Normal", "ECONÓMICA"});
    Settle();
    // A new page is opened to pick up the new names. Season 2 belongs to role 12, and its name is
    // put in lower case, accented letter included.
    page = Open();
    Choose(*page, "Tarifa económica");
    EXPECT_EQ(page->List->GetCode(), 12);
    EXPECT_THAT(Lines(*page->List), AllOf(SizeIs(kColorRoles), Contains("Tarifa económica"), Not(Contains("Tarifa baja"))));
    EXPECT_EQ(ColorPanelRoleName(13), "Tarifa alta");
    // Roles not tied to a season keep their fixed names.
    EXPECT_EQ(ColorPanelRoleName(46), "Campos obligatorios rellenos");
}

}  // namespace
