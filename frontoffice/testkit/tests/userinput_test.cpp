/*
 * Drives the typing helpers against real edit and memo controls on a shown form. The refused cases
 * expect one intercepted test failure per call and an unchanged text; the accepted case expects
 * the old text to be replaced and then removed.
 */
#include "frontoffice/testkit/userinput.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

namespace {

// Typing and emptying reach only a field the user can type into: a hidden, disabled or read-only
// one is refused with a test failure and keeps its text.
TEST(UserInput, AFieldTheUserCannotTypeIntoIsRefusedAndKeepsItsText)
{
    struct Case {
        const char* what;
        std::function<void(TEdit&, TMemo&)> make;
        const char* refusal;
    };
    // Hidden and disabled share one message because a single condition refuses both; read-only is
    // checked after them and has its own.
    const Case cases[] = {
        {"oculto", [](TEdit& e, TMemo& m) { e.SetVisible(false), m.SetVisible(false); }, "no se puede teclear"},
        {"deshabilitado", [](TEdit& e, TMemo& m) { e.SetEnabled(false), m.SetEnabled(false); }, "no se puede teclear"},
        {"solo lectura", [](TEdit& e, TMemo& m) { e.SetReadOnly(true), m.SetReadOnly(true); }, "solo lectura"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = CreateUnique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        auto* edit = Create<TEdit>(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(10, 150, 100, 21);
        auto* memo = Create<TMemo>(form.get());
        memo->SetParent(form.get());
        memo->SetBounds(10, 10, 200, 100);
        edit->SetCaption("antes");
        memo->SetCaption("antes");
        form->Show();
        testhelp::ProcessEvents();
        // Applied after the form is shown and its events are handled, so the refusal comes from
        // this state and not from a form not yet on the screen.
        c.make(*edit, *memo);
        // Each macro needs exactly one failure with this text: a helper that reported twice, or
        // went on silently, would not pass.
        EXPECT_NONFATAL_FAILURE(TypeField(*edit, "después"), c.refusal);
        EXPECT_NONFATAL_FAILURE(EmptyField(*edit), c.refusal);
        EXPECT_NONFATAL_FAILURE(TypeLines(*memo, {"después"}), c.refusal);
        EXPECT_EQ(edit->Caption(), "antes");
        EXPECT_EQ(memo->Caption(), "antes");
    }
}

TEST(UserInput, AFieldTheUserCanTypeIntoIsTypedOverAndEmptied)
{
    auto form = CreateUnique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    auto* edit = Create<TEdit>(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 150, 100, 21);
    edit->SetCaption("antes");
    form->Show();
    testhelp::ProcessEvents();
    // The old text is selected before typing, so the result is "después" and not "antesdespués".
    TypeField(*edit, "después");
    EXPECT_EQ(edit->Caption(), "después");
    EmptyField(*edit);
    EXPECT_EQ(edit->Caption(), "");
}

}  // namespace
