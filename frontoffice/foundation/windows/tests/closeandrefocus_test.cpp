/*
 * Checks CloseAndRefocus with two shown forms, one carrying an edit and the other held in a unique
 * pointer as the form that edit opened, first with the form held and then with the pointer already
 * empty.
 */
#include "frontoffice/foundation/windows/closeandrefocus.h"

#include <gtest/gtest.h>

#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qform.h"
#include "platform/classlib/testhelp.h"

namespace {

TEST(CloseAndRefocus, FreesTheHeldFormAndGivesTheControlBackItsFocus)
{
    auto form = CreateUnique<TQForm>(nullptr);
    form->SetClientWidth(200);
    form->SetClientHeight(60);
    auto* edit = Create<TQEdit>(form.get());
    edit->SetParent(form.get());
    form->Show();
    testhelp::ProcessEvents();

    auto held = CreateUnique<TQForm>(nullptr);  // the form the control opened
    held->Show();
    testhelp::ProcessEvents();
    edit->SetEnabled(true);

    CloseAndRefocus(*edit, held);
    testhelp::ProcessEvents();
    // The call empties the caller's own pointer, which is what lets the second call below start
    // with nothing held.
    EXPECT_EQ(held, nullptr);
    EXPECT_TRUE(edit->Enabled());
    EXPECT_TRUE(edit->Focused());

    CloseAndRefocus(*edit, held);  // nothing held: only the focus
    EXPECT_TRUE(edit->Enabled());
}

}  // namespace
