/*
 * Checks how panels, boxes and forms hand the read-only state down to their fields and size
 * themselves around them, and how check and combo boxes answer clicks and selection. The controls
 * are built on a fresh form in each test, and most checks need no visible window; the one that
 * clicks shows its form first.
 */
#include "frontoffice/foundation/windows/qpanel.h"

#include <gtest/gtest.h>

#include <memory>

#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "platform/classlib/testhelp.h"

namespace {

// Makes the same control both owner and parent, so a field created on a nested box is found by
// walking down from the panel.
template <class T> T* Child(TControl* parent)
{
    T* c = Create<T>(parent);
    c->SetParent(parent);
    return c;
}

}  // namespace

TEST(QPanel, ReadOnlyReachesEveryFieldByItsClassNestedBoxesIncluded)
{
    auto form = CreateUnique<TQForm>(nullptr);
    auto* panel = Child<TQPanel>(form.get());
    auto* edit = Child<TQEdit>(panel);
    auto* number = Child<TNEdit>(panel);
    auto* combo = Child<TQComboBox>(panel);
    auto* check = Child<TQCheckBox>(panel);
    auto* box = Child<TQGroupBox>(panel);
    auto* date = Child<TDEdit>(box);

    panel->SetReadOnly(false);  // does nothing
    EXPECT_FALSE(edit->ReadOnly());
    panel->SetReadOnly(true);
    EXPECT_TRUE(panel->ReadOnly());
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_TRUE(number->ReadOnly());
    EXPECT_TRUE(combo->ReadOnly());
    EXPECT_FALSE(combo->Enabled());
    EXPECT_TRUE(check->ReadOnly());
    EXPECT_TRUE(box->ReadOnly());
    EXPECT_TRUE(date->ReadOnly());
    // Read-only is a one-way switch on a container: false neither clears the state here nor
    // restores the fields.
    panel->SetReadOnly(false);
    EXPECT_TRUE(edit->ReadOnly());
}

TEST(QPanel, AReadOnlyFormMakesItsOwnFieldsReadOnlyAndFalseChangesNothing)
{
    auto form = CreateUnique<TQForm>(nullptr);
    auto* edit = Child<TQEdit>(form.get());
    auto* panel = Child<TQPanel>(form.get());
    form->SetReadOnly(false);
    EXPECT_FALSE(edit->ReadOnly());
    form->SetReadOnly(true);
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_TRUE(panel->ReadOnly());
}

TEST(QPanel, AReadOnlyCheckBoxIgnoresClicks)
{
    auto form = CreateUnique<TQForm>(nullptr);
    auto* check = Child<TQCheckBox>(form.get());
    check->SetBounds(5, 5, 80, 20);
    int clicks = 0;
    check->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    check->SetReadOnly(true);
    testhelp::Click(*check);
    EXPECT_FALSE(check->Checked());
    EXPECT_EQ(clicks, 0);
    // On a single field false does lift the state, unlike on a panel or form, so the second click
    // counts.
    check->SetReadOnly(false);
    testhelp::Click(*check);
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(clicks, 1);
    check->SetChecked(false);  // by program: no click
    EXPECT_EQ(clicks, 1);
}

TEST(QPanel, SizesLeaveOneGapAroundTheControlAndACaptionRowInABox)
{
    auto form = CreateUnique<TQForm>(nullptr);
    form->SetClientWidth(400);
    form->SetClientHeight(300);
    auto* panel = Child<TQPanel>(form.get());
    panel->SetBounds(10, 10, 50, 50);
    auto* edit = Child<TQEdit>(panel);
    edit->SetBounds(5, 7, 100, 20);
    const int gap = GapWidth();
    panel->FitWidth(edit);
    panel->FitHeight(edit);
    // The edit ends at 5 + 100 = 105 across and 7 + 20 = 27 up, and one gap is added to each.
    EXPECT_EQ(panel->Width(), 105 + gap);
    EXPECT_EQ(panel->Height(), 27 + gap);
    // Without a control to fit, the panel stretches to one gap from the form's far edges: with a
    // gap of 3, 400 - 3 - 10 = 387 wide and 287 high.
    panel->FitWidth();
    panel->FitHeight();
    EXPECT_EQ(panel->Width(), 400 - gap - 10);
    EXPECT_EQ(panel->Height(), 300 - gap - 10);

    auto* box = Child<TQGroupBox>(form.get());
    auto* inner = Child<TQEdit>(box);
    inner->SetBounds(5, 7, 100, 20);
    box->FitHeight(inner);
    EXPECT_EQ(box->Height(), 27 + gap);
    box->SetCaption("Datos generales");
    box->FitHeight(inner);
    // A caption adds one text row and one pixel; the empty caption above added nothing.
    EXPECT_EQ(box->Height(), 27 + gap + CharHeights(1) + 1);
}

TEST(QComboBox, ARequiredBoxIsRecolouredWhenAnItemIsChosen)
{
    auto form = CreateUnique<TQForm>(nullptr);
    auto* combo = Child<TQComboBox>(form.get());
    combo->Items().Add("Contado");
    combo->Items().Add("Crédito");
    // Starts at a value that matches neither the index expected below nor the usual -1 for no
    // selection, so a handler that is not called shows up.
    int selected = -2;
    combo->OnItemSelect = [&](TObject*, int index) { selected = index; };
    combo->SetRequired(true);
    EXPECT_EQ(combo->Color(), RequiredEmptyColor());
    // Choosing by program raises OnItemSelect, whereas SetChecked on a check box raises no
    // OnClick.
    combo->SetItemIndex(1);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(combo->Color(), RequiredFilledColor());
    combo->ItemSelect(5);  // out of range: the edit part is left empty
    EXPECT_EQ(combo->Caption(), "");
}
