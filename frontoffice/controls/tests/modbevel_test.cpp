/*
 * Checks a panel that builds rows of labels and fields from parallel lists of captions, kinds and
 * maximum lengths. The fixture fills those lists, has the panel create the controls and lays them
 * out on a shown form; tests then compare positions, control types and focus. The first character
 * of a caption decides where its field goes, and the kind decides which control is made. Later
 * tests follow an edit through the accept and cancel buttons, where a screen's own handlers take
 * over the default behaviour, and a last one covers the colour chooser.
 */
#include "frontoffice/controls/modbevel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/testkit/filetext.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

using ::testing::HasSubstr;

namespace {

class ModBevelTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        form_ = CreateUnique<TForm>(nullptr);
        form_->SetBounds(0, 0, 900, 500);
        bevel_ = Create<TModBevel>(form_.get());
        bevel_->SetParent(form_.get());
        bevel_->SetBounds(0, 0, 200, 100);
    }
    void TearDown() override
    {
        // The form and its controls go first, while what the base fixture set up still exists.
        form_.reset();
        FrontOfficeTest::TearDown();
    }
    // Builds the rows and lays them out.
    void Build(std::vector<std::string> captions, std::vector<int32_t> kinds, std::vector<int32_t> lengths = {})
    {
        kinds_ = std::move(kinds);
        lengths_ = std::move(lengths);
        // Sized before it is given to the bevel, because CreateFields puts the controls it makes
        // into this vector and the tests read them from here. Resizing it afterwards could leave
        // the bevel with a stale address.
        fields_.assign(kinds_.size(), nullptr);
        bevel_->Captions = std::move(captions);
        bevel_->Kinds = kinds_;
        bevel_->Fields = fields_;
        bevel_->MaxLengths = lengths_;
        bevel_->CreateFields(static_cast<int32_t>(kinds_.size()));
        form_->Show();
        bevel_->Resize();
    }
    static int Right(const TControl* c) { return c->Left() + c->Width(); }

    std::unique_ptr<TForm> form_;
    TModBevel* bevel_ = nullptr;
    std::vector<int32_t> kinds_, lengths_;
    // Controls made by the bevel, which are not owned here; an entry stays null where the kind
    // makes none.
    std::vector<TControl*> fields_;
};

TEST_F(ModBevelTest, ADashCaptionContinuesTheLineAndAPlainOneStartsTheNext)
{
    Build({"Teléfono", "-Fax", "Fecha expedición"}, {2, 2, 6});
    const int gap = GapWidth();
    // Labels are counted from 1 and fields_ from 0, so Label(2) belongs to fields_[1]. The dash is
    // an instruction and is not part of the caption shown.
    TLabel* fax = bevel_->Label(2);
    EXPECT_EQ(fax->Caption(), "Fax");
    // On a continued line the label starts three gaps after the previous field, and its own field
    // follows one gap after the label.
    EXPECT_EQ(fax->Left(), Right(fields_[0]) + 3 * gap);
    EXPECT_EQ(fax->Bottom(), fields_[0]->Bottom());
    EXPECT_EQ(fields_[1]->Bottom(), fields_[0]->Bottom());
    EXPECT_EQ(fields_[1]->Left(), fax->Left() + fax->Width() + gap);
    EXPECT_EQ(bevel_->Label(3)->Left(), gap);
    EXPECT_EQ(fields_[2]->Top(), fields_[0]->Bottom() - gap);
    EXPECT_EQ(fields_[0]->Left(), fields_[2]->Left());  // one field column for both lines
    EXPECT_EQ(bevel_->Height() - fields_[0]->Top(), gap);
    EXPECT_GE(bevel_->Width() - Right(fields_[1]), gap);
}

TEST_F(ModBevelTest, EmptyCaretAndTildeCaptionsHideTheLabelAndPlaceTheFieldByTheirRule)
{
    // An empty caption continues the line, four gaps after the previous field. A caret puts the
    // field at the left margin, one gap in, where a label would start. A tilde puts it in the
    // common field column, under the first one.
    Build({"Nombre", "", "^Notas", "~Código"}, {2, 3, 2, 3});
    const int gap = GapWidth();
    EXPECT_FALSE(bevel_->Label(2)->Visible());
    EXPECT_EQ(fields_[1]->Bottom(), fields_[0]->Bottom());
    EXPECT_EQ(fields_[1]->Left(), Right(fields_[0]) + 4 * gap);
    EXPECT_FALSE(bevel_->Label(3)->Visible());
    EXPECT_EQ(fields_[2]->Left(), gap);
    EXPECT_FALSE(bevel_->Label(4)->Visible());
    EXPECT_EQ(fields_[3]->Left(), fields_[0]->Left());
}

TEST_F(ModBevelTest, AlignedDashCaptionsShareOneColumn)
{
    // Set before Build, since the layout made there depends on it.
    bevel_->AlignDashes = true;
    // The third field, 20 characters long, pushes its dash label far to the right. The first
    // line's dash label has to move to the same column, so it ends up more than the usual three
    // gaps after its short field.
    Build({"A", "-Fax", "Nombre largo", "-Móvil"}, {2, 2, 2, 2}, {3, 3, 20, 3});
    EXPECT_EQ(bevel_->Label(2)->Left(), bevel_->Label(4)->Left());
    EXPECT_EQ(fields_[1]->Left(), fields_[3]->Left());
    EXPECT_GT(bevel_->Label(2)->Left(), Right(fields_[0]) + 3 * GapWidth());
}

TEST_F(ModBevelTest, AKindMakesItsControlAndATextEditIsAsWideAsItsMaximumLength)
{
    // The lists run in parallel: the third row, for example, has caption "c", kind 2 and length
    // 12, and so becomes a text edit that accepts 12 characters.
    Build({"a", "b", "c", "d", "e", "f", "g", "h"}, {1, 2, 2, 3, 4, 6, 16, 19}, {0, 8, 12, 0, 0, 0, 0, 0});
    EXPECT_NE(dynamic_cast<TQComboBox*>(fields_[0]), nullptr);
    EXPECT_EQ(fields_[1]->Width(), CharWidths(9));
    EXPECT_EQ(fields_[2]->Width(), CharWidths(12));
    EXPECT_EQ(dynamic_cast<TEdit*>(fields_[2])->MaxLength(), 12);
    EXPECT_NE(dynamic_cast<TNEdit*>(fields_[3]), nullptr);
    EXPECT_EQ(fields_[4]->Width(), 2 * fields_[4]->Height());
    EXPECT_NE(dynamic_cast<TDNIEdit*>(fields_[6]), nullptr);
    EXPECT_EQ(fields_[7], nullptr);  // kind 19: the screen's own control, none made
    // Stops before the eighth entry, which is null. Tab order follows the order of the rows.
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(fields_[i]->TabOrder(), static_cast<int>(i));
}

// Pins that a box of the master data missing from the factory still gives a usable field.
TEST_F(ModBevelTest, ABoxMissingFromTheFactoryIsAPlainEditAndSaysSo)
{
    // Registered only when missing, so that running the test again in the same process does not
    // register the name twice.
    if (!FieldBoxFactories().Contains("TSexoBox"))  // the registry lives as long as the program
        RegisterFieldBox("TSexoBox", [] { return std::unique_ptr<TControl>(CreateUnique<TQComboBox>(nullptr)); });
    EXPECT_THROW(RegisterFieldBox("TQEdit", [] { return std::unique_ptr<TControl>(); }), std::logic_error);
    // Kind 12 finds its box under TSexoBox. Kind 10 asks for TNacionBox, which must stay
    // unregistered in this test program, and gets a plain TQEdit while the missing name goes to
    // the debug log.
    Build({"Sexo", "Nación"}, {12, 10});
    EXPECT_NE(dynamic_cast<TQComboBox*>(fields_[0]), nullptr);
    EXPECT_EQ(fields_[0]->Parent(), bevel_);
    EXPECT_NE(dynamic_cast<TQEdit*>(fields_[1]), nullptr);
    const std::string log = FileText(DebugFile("DEBUG.FIL"));
    EXPECT_THAT(log, HasSubstr("TNacionBox"));
    int changes = 0;
    // A box made by a factory must be connected to the bevel's events like a built-in field:
    // selecting an item gives one change, and adding it gives none.
    bevel_->OnChange = [&](TObject*) { ++changes; };
    dynamic_cast<TQComboBox*>(fields_[0])->Items().Add("Mujer");
    dynamic_cast<TQComboBox*>(fields_[0])->ItemSelect(0);
    EXPECT_EQ(changes, 1);
}

TEST_F(ModBevelTest, AnEditShowsTheButtonsUnlessTheScreenHandlesTheChange)
{
    Build({"Nombre"}, {2});
    auto* edit = dynamic_cast<TEdit*>(fields_[0]);
    // With no OnChange handler, an edit makes the bevel show its own buttons.
    edit->SetText("Ana");
    EXPECT_TRUE(bevel_->AcceptButton->Visible());
    EXPECT_TRUE(bevel_->CancelButton->Visible());
    testhelp::Click(*bevel_->AcceptButton);  // nobody takes the accept: the buttons go
    EXPECT_FALSE(bevel_->AcceptButton->Visible());

    // A screen that takes the accept ends the editing itself; one it refuses keeps the buttons.
    edit->SetText("Ana María");
    bool refuse = true;
    int accepted = 0;
    // Once a handler is set, the bevel leaves hiding the buttons to it. The handler reads refuse
    // on each click, so the first click counts but keeps them, and the second one hides them.
    bevel_->OnAccept = [&](TObject*) {
        ++accepted;
        if (!refuse) bevel_->ShowButtons(false);
    };
    testhelp::Click(*bevel_->AcceptButton);
    EXPECT_EQ(accepted, 1);
    EXPECT_TRUE(bevel_->AcceptButton->Visible());
    EXPECT_TRUE(bevel_->CancelButton->Visible());
    refuse = false;
    testhelp::Click(*bevel_->AcceptButton);  // accepted again
    EXPECT_EQ(accepted, 2);
    EXPECT_FALSE(bevel_->AcceptButton->Visible());

    std::vector<TObject*> senders;
    // With this handler set, the bevel passes on the field that changed and no longer shows the
    // buttons itself.
    bevel_->OnChange = [&](TObject* sender) { senders.push_back(sender); };
    edit->SetText("Eva");
    EXPECT_EQ(senders, std::vector<TObject*>{edit});
    EXPECT_FALSE(bevel_->AcceptButton->Visible());
}

TEST_F(ModBevelTest, EnterMovesToTheNextFieldAndFromTheLastOneToAceptarOnlyWhenShown)
{
    Build({"Uno", "Dos"}, {2, 2});
    // Passed by reference: the bevel sets it to 0 when it has used the key, so it must be loaded
    // again before each call. A key it does not handle, such as the letter below, keeps its value.
    int key = vk::Return;
    bevel_->FieldKeyPress(fields_[0], key);
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(fields_[1]->Focused());
    key = vk::Return;
    bevel_->FieldKeyPress(fields_[1], key);
    EXPECT_TRUE(fields_[1]->Focused());  // buttons hidden: the focus stays
    bevel_->ShowButtons(true);
    key = vk::Return;
    bevel_->FieldKeyPress(fields_[1], key);
    EXPECT_TRUE(bevel_->AcceptButton->Focused());
    key = vk::Letter('A');
    bevel_->FieldKeyPress(fields_[0], key);
    EXPECT_EQ(key, vk::Letter('A'));
}

TEST_F(ModBevelTest, TheColourChooserStaysWithinItsRolesAndReportsOnlyChanges)
{
    auto* select = Create<TColorSelect>(form_.get());
    select->SetParent(form_.get());
    int changes = 0;
    select->OnChange = [&](TObject*) { ++changes; };
    select->SetColorRole(10);
    // Role 11 is past the upper end and is ignored, so the role stays 10. Neither direct call
    // raises OnChange, nor does the Up click at the limit.
    select->SetColorRole(11);
    EXPECT_EQ(select->Role(), 10);
    select->UpDownClick(select->UpDown, TUDBtnType::Up);
    EXPECT_EQ(select->Role(), 10);
    EXPECT_EQ(changes, 0);
    select->UpDownClick(select->UpDown, TUDBtnType::Down);
    EXPECT_EQ(select->Role(), 9);
    EXPECT_EQ(changes, 1);
    // The position runs against the role: one step down from 10 gives role 9 and position 1.
    EXPECT_EQ(select->UpDown->Position(), 1);
    // Read-only blocks the click itself, so neither the role nor the change count moves.
    select->ReadOnly = true;
    select->UpDownClick(select->UpDown, TUDBtnType::Down);
    EXPECT_EQ(select->Role(), 9);
    EXPECT_EQ(changes, 1);
}

}  // namespace
