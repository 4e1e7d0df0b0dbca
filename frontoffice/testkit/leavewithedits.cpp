/*
 * Plays one round per entry of kSaveAnswers against a window. Each round opens it, types, presses
 * the close box and answers through a replaced Application->OnMessageBox, which logs the question
 * and returns the round's answer. The window, its exit bar and the stored value are then compared
 * with what that answer calls for. The stored value carries over from round to round, so their
 * order matters.
 */
#include "frontoffice/testkit/leavewithedits.h"

#include <gmock/gmock.h>

#include <vector>

#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

namespace {

TExitBar* BarOf(const TForm& form)
{
    for (int i = 0; i < form.ControlCount(); ++i)
        if (auto* bar = dynamic_cast<TExitBar*>(form.Controls(i))) return bar;
    return nullptr;
}

}  // namespace

void ExpectLeavingAsksToSave(const LeavingCase& c)
{
    // Puts the handler back on every return, the early ones of the ASSERT macros included; the
    // replacement refers to locals of this function and must not outlive them.
    struct Restore {
        decltype(Application->OnMessageBox) kept = Application->OnMessageBox;
        ~Restore() { Application->OnMessageBox = kept; }
    } restore;
    std::vector<std::string> asked;
    int answer = mrCancel;
    Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
        asked.push_back(box.Text);
        return answer;
    };
    // Each round first requires the stored value to be c.before. A storing answer leaves c.typed
    // there, so a round after it would stop at that check.
    std::vector<SaveAnswer> answers;  // those that store nothing first
    for (const SaveAnswer& a : kSaveAnswers)
        if (!a.stored) answers.push_back(a);
    for (const SaveAnswer& a : kSaveAnswers)
        if (a.stored) answers.push_back(a);
    for (const SaveAnswer& a : answers) {
        SCOPED_TRACE(c.name + ", " + a.name);
        ASSERT_EQ(c.stored(), c.before);
        TForm& form = c.open();
        TExitBar* bar = BarOf(form);
        ASSERT_NE(bar, nullptr);
        c.type(form);
        testhelp::ProcessEvents();
        ASSERT_TRUE(bar->Editing());
        EXPECT_FALSE(bar->ExitButton()->Visible());
        asked.clear();
        answer = a.answer;
        testhelp::PressCloseBox(form);
        testhelp::ProcessEvents();
        EXPECT_THAT(asked, ::testing::ElementsAre("¿Desea guardar los cambios?"));
        EXPECT_EQ(form.Visible(), !a.closed);
        EXPECT_EQ(bar->Editing(), !a.closed);
        EXPECT_EQ(c.stored(), a.stored ? c.typed : c.before);
        if (!a.closed) {  // cancelled by hand: left without a question
            testhelp::Click(*bar->CancelButton());
            testhelp::ProcessEvents();
            asked.clear();
            testhelp::PressCloseBox(form);
            testhelp::ProcessEvents();
            EXPECT_THAT(asked, ::testing::IsEmpty());
            EXPECT_FALSE(form.Visible());
            EXPECT_EQ(c.stored(), c.before);
        }
    }
}
