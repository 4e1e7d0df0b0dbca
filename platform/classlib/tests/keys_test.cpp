// Key dispatch: OnScan before ScanEvent, bubbling to the parent, swallowing, characters, Tab order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libraries/settings/codepage.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/tlistbox.h"

namespace {

// A panel that notes every key reaching it and handles F3.
class TKeyPanel : public TPanel {
public:
    using TPanel::TPanel;
    // Key codes in order of arrival, with flags such as Shift still in them. Keys consumed below
    // the panel never get here.
    std::vector<int> keys;
    std::string chars;
    void ScanEvent(int& key, int repeat) override
    {
        keys.push_back(key);
        // F1 + 2 is F3. Setting the key to 0 marks it as handled, after it has been noted, so the
        // tests still see it in the list.
        if (key == vk::F1 + 2) key = 0;
        TPanel::ScanEvent(key, repeat);
    }
    void CharEvent(char32_t& ch, int repeat) override
    {
        AppendUtf8(chars, ch);
        TPanel::CharEvent(ch, repeat);
    }
};

// An edit that takes only digits.
class TDigitEdit : public TEdit {
public:
    using TEdit::TEdit;
    void CharEvent(char32_t& ch, int repeat) override
    {
        // A character set to 0 is dropped: the base class is still called but types nothing.
        if (ch < U'0' || ch > U'9') ch = 0;
        TEdit::CharEvent(ch, repeat);
    }
};

class KeysTest : public ::testing::Test {
protected:
    // Leaves each test with the form shown, the first edit focused and the queue empty of that
    // work. Handlers attached later therefore miss the first edit's initial Enter.
    void SetUp() override
    {
        form = CreateUnique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        panel = Create<TKeyPanel>(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(0, 0, 300, 200);
        for (int i = 0; i < 3; ++i) {
            edits[i] = Create<TEdit>(form.get());
            edits[i]->SetParent(panel);
            edits[i]->SetName("e" + std::to_string(i));
            // The edits stand one below the other, at 150, 120 and 90, and are created in the Tab
            // order e0, e1, e2.
            edits[i]->SetBounds(10, 150 - 30 * i, 100, 21);
        }
        form->Show();
        edits[0]->SetFocus();
        testhelp::ProcessEvents();
    }
    std::unique_ptr<TForm> form;
    // The form owns the panel and the edits, so these pointers hold only while it lives.
    TKeyPanel* panel = nullptr;
    TEdit* edits[3] = {};
};

}  // namespace

TEST_F(KeysTest, OnScanSeesTheKeyBeforeTheControlAndCanSwallowIt)
{
    std::vector<int> seen;
    edits[0]->OnScan = [&](TObject*, int& key) {
        seen.push_back(key);
        if (key == vk::Return) key = 0;
    };
    testhelp::PressKey(*edits[0], vk::Return);
    testhelp::PressKey(*edits[0], vk::F1 + 3);
    EXPECT_EQ(seen, (std::vector<int>{vk::Return, vk::F1 + 3}));
    EXPECT_EQ(panel->keys, (std::vector<int>{vk::F1 + 3}));  // Enter was swallowed, F4 went up
}

TEST_F(KeysTest, AKeyTheEditDoesNotHandleBubblesToTheParent)
{
    testhelp::PressKey(*edits[0], vk::F1 + 2);
    testhelp::PressKey(*edits[0], vk::Left);  // the edit moves its cursor: consumed
    testhelp::PressKey(*edits[0], vk::Escape | vk::ShiftFlag);
    // Left is missing because the edit used it, while F3 is present although the panel then
    // swallowed it.
    EXPECT_EQ(panel->keys, (std::vector<int>{vk::F1 + 2, vk::Escape | vk::ShiftFlag}));
}

TEST_F(KeysTest, CharactersReachCharEventAndASwallowedCharacterIsNotTyped)
{
    auto* digits = Create<TDigitEdit>(form.get());
    digits->SetParent(panel);
    testhelp::TypeText(*digits, "a1b2ñ3");
    EXPECT_EQ(digits->Text(), "123");
    // A scan handler that swallows a letter keeps its character from being typed.
    edits[1]->OnScan = [](TObject*, int& key) {
        // The Shift flag is part of the key code, so the small and the capital letter need a
        // comparison each.
        if (key == vk::Letter('X') || key == (vk::Letter('X') | vk::ShiftFlag)) key = 0;
    };
    testhelp::TypeText(*edits[1], "xaX");
    EXPECT_EQ(edits[1]->Text(), "a");
}

TEST_F(KeysTest, CtrlASelectsTheWholeTextSoTypingReplacesIt)
{
    // A template so that each control keeps its own type; SetValue and SetRange below need the
    // real class of the spin edit.
    const auto make = [this]<typename T>(T* c) {
        c->SetParent(panel);
        c->SetBounds(150, 20, 120, 60);
        return c;
    };
    auto* masked = make(Create<TMaskEdit>(form.get()));
    auto* memo = make(Create<TMemo>(form.get()));
    auto* spin = make(Create<TSpinEdit>(form.get()));
    auto* combo = make(Create<TComboBox>(form.get(), TComboStyle::DropDown));
    masked->SetCaption("43A0000");
    memo->SetCaption("uno\r\ndos");
    spin->SetRange(0, 999);
    spin->SetValue(123);
    combo->SetCaption("antes");
    edits[1]->SetCaption("B12345675");
    const auto retype = [](TControl& c, const std::string& text) {
        c.SetFocus();
        testhelp::ProcessEvents();
        // End leaves the cursor after the old text with nothing selected. If Ctrl+A then did
        // nothing, the typing would be added to the old text: 45 typed after 123 would not leave
        // 45.
        testhelp::PressKey(c, vk::End);
        testhelp::PressKey(c, vk::Letter('A') | vk::CtrlFlag);
        testhelp::TypeText(c, text);
    };
    retype(*edits[1], "B12345");
    retype(*masked, "430");
    retype(*memo, "tres");
    retype(*spin, "45");
    retype(*combo, "luego");
    EXPECT_EQ(edits[1]->Text(), "B12345");
    EXPECT_EQ(masked->Text(), "430");
    EXPECT_EQ(memo->Caption(), "tres");
    EXPECT_EQ(spin->Value(), 45);
    EXPECT_EQ(combo->Caption(), "luego");
    EXPECT_EQ(panel->keys, std::vector<int>{});  // taken by the controls, none went up
}

TEST_F(KeysTest, ACharacterARreadOnlyEditIgnoresGoesToTheParent)
{
    edits[2]->SetReadOnly(true);
    testhelp::TypeText(*edits[2], "S");
    EXPECT_EQ(edits[2]->Text(), "");
    // The edit passes the character itself up the parents, not just the key that produced it.
    EXPECT_EQ(panel->chars, "S");
}

TEST_F(KeysTest, TabMovesTheFocusInTabOrderAndShiftTabBack)
{
    // Taking place 0 pushes the other two edits back by one.
    edits[2]->SetTabOrder(0);  // order now e2, e0, e1
    edits[2]->SetFocus();
    testhelp::ProcessEvents();
    std::vector<std::string> visited;
    // PressKeyInFocus returns the control that received the key, so the names show where the focus
    // was before each Tab, beginning with e2.
    for (int i = 0; i < 3; ++i) visited.push_back(testhelp::PressKeyInFocus(*form, vk::Tab)->Name());
    EXPECT_EQ(visited, (std::vector<std::string>{"e2", "e0", "e1"}));
    EXPECT_EQ(testhelp::FocusedControl(*form), edits[2]);  // wrapped round
    testhelp::PressKeyInFocus(*form, vk::Tab | vk::ShiftFlag);
    EXPECT_EQ(testhelp::FocusedControl(*form), edits[1]);
}

TEST_F(KeysTest, EnterRewrittenToTabMovesTheFocusOn)
{
    edits[0]->OnScan = [](TObject*, int& key) {
        // The handler has the key by reference, so what follows sees Tab and never Enter.
        if (key == vk::Return) key = vk::Tab;
    };
    testhelp::PressKey(*edits[0], vk::Return);
    EXPECT_EQ(testhelp::FocusedControl(*form), edits[1]);
}

TEST_F(KeysTest, EnterAndExitFollowTheFocus)
{
    std::string log;
    for (auto* e : edits) {
        e->OnEnter = [&log](TObject* s) { log += "+" + static_cast<TControl*>(s)->Name(); };
        e->OnExit = [&log](TObject* s) { log += "-" + static_cast<TControl*>(s)->Name(); };
    }
    testhelp::PressKey(*edits[0], vk::Tab);
    // The old field's exit comes before the new field's entry.
    EXPECT_EQ(log, "-e0+e1");
}

// A panel taken out of its window, then freed, while one of its fields holds the window's focus
// and another window has the keyboard: back in the window, the next field focused gets its Enter
// and nothing is sent to the freed one.
TEST_F(KeysTest, AFocusedFieldsPanelTakenOutAndFreedLeavesTheWindowSound)
{
    form->Show();
    auto* other = Create<TPanel>(form.get());
    other->SetParent(form.get());
    other->SetBounds(150, 0, 150, 100);
    // Owned by the panel, not by the form, so it is freed along with the panel.
    auto* field = Create<TEdit>(other);
    field->SetParent(other);
    field->SetBounds(5, 5, 100, 21);
    std::string log;
    field->OnExit = [&log](TObject*) { log += "-campo"; };
    edits[1]->OnEnter = [&log](TObject*) { log += "+e1"; };
    field->SetFocus();
    testhelp::ProcessEvents();
    auto dialog = CreateUnique<TForm>(nullptr);
    auto* e = Create<TEdit>(dialog.get());
    e->SetParent(dialog.get());
    dialog->Show();
    e->SetFocus();
    testhelp::ProcessEvents();
    // Detached first and deleted next, while the dialog has the keyboard but the field is still
    // the one last focused in the form.
    other->SetParent(nullptr);
    delete other;
    dialog->Hide();
    form->SetFocus();
    edits[1]->SetFocus();
    testhelp::ProcessEvents();
    // No exit from the freed field, and a single entry into the next one.
    EXPECT_EQ(log, "+e1");
}

TEST_F(KeysTest, AnExitHandlerCanKeepTheFocusOnAFieldThatFailsItsCheck)
{
    int exits = 0;
    edits[0]->OnExit = [&](TObject*) {
        // The focus is taken back on the first exit only; a handler that did so each time would
        // never let the second Tab through.
        if (++exits == 1) edits[0]->SetFocus();  // the first time the check fails
    };
    testhelp::PressKey(*edits[0], vk::Tab);
    EXPECT_EQ(testhelp::FocusedControl(*form), edits[0]);
    testhelp::PressKey(*edits[0], vk::Tab);
    EXPECT_EQ(testhelp::FocusedControl(*form), edits[1]);
}

TEST_F(KeysTest, AnotherWindowTakingTheKeyboardFiresNoExit)
{
    std::string log;
    edits[0]->OnExit = [&](TObject*) { log += "-e0"; };
    edits[0]->OnEnter = [&](TObject*) { log += "+e0"; };
    auto other = CreateUnique<TForm>(nullptr);
    auto* e = Create<TEdit>(other.get());
    e->SetParent(other.get());
    other->Show();
    e->SetFocus();
    testhelp::ProcessEvents();
    other->Hide();
    form->SetFocus();
    // The edit was still the form's focused control, so focusing it again is no new entry.
    edits[0]->SetFocus();
    testhelp::ProcessEvents();
    EXPECT_EQ(log, "");
    // Shows that the handlers do work and that the log was empty because the focus within the form
    // had not moved.
    testhelp::PressKey(*edits[0], vk::Tab);
    EXPECT_EQ(log, "-e0");
}
