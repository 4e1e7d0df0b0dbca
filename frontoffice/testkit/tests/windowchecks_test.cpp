#include "frontoffice/testkit/windowchecks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tcanvas.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/ttabset.h"

namespace {

// A control of the form's put on parent at those bounds.
template <class T> T* Put(TForm& form, TControl& parent, int left, int bottom, int width, int height)
{
    auto* c = Create<T>(&form);
    c->SetParent(&parent);
    c->SetBounds(left, bottom, width, height);
    return c;
}

bool Names(const std::vector<std::string>& faults, const std::string& what)
{
    for (const std::string& fault : faults)
        if (fault.find(what) != std::string::npos) return true;
    return false;
}

// A control in a group box reaching into the strip its caption is drawn in hides part of the
// caption; below the strip, or in a box without caption, it hides nothing.
TEST(LayoutFaults, AControlOverItsGroupBoxsCaptionIsAFault)
{
    struct Case {
        const char* caption;
        int belowTop;  // the control's top under the box's top, in caption heights
        bool fault;
    };
    const Case cases[] = {
        {"Cobros", 0, true},
        {"Cobros", 1, false},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + ", " + std::to_string(c.belowTop));
        auto form = CreateUnique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        auto* box = Put<TGroupBox>(*form, *form, 10, 10, 200, 150);
        box->SetCaption(c.caption);
        const int strip = box->Canvas().TextHeight("Cobros");
        Put<TPanel>(*form, *box, 5, 5, 100, box->Height() - 5 - c.belowTop * strip);
        form->Show();
        EXPECT_EQ(Names(LayoutFaults(*form), "lies over its group box's caption"), c.fault);
    }
}

// A notebook shows its chosen page only: what lies on the others is not on the screen. Both page
// stacks, with and without tabs.
template <class Notebook> void ChecksTheChosenPageOnly()
{
    SCOPED_TRACE(typeid(Notebook).name());
    auto form = CreateUnique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    auto* notebook = Put<Notebook>(*form, *form, 10, 10, 280, 180);
    notebook->AddPage("Uno");
    Put<TPanel>(*form, *notebook->AddPage("Otra"), 0, 0, 1000, 20);  // out of its page
    form->Show();
    notebook->SetPageIndex(0);
    EXPECT_FALSE(Names(LayoutFaults(*form), "reaches out of its parent"));
    notebook->SetPageIndex(1);
    EXPECT_TRUE(Names(LayoutFaults(*form), "reaches out of its parent"));
}

TEST(LayoutFaults, OnlyTheChosenPageOfANotebookIsChecked)
{
    ChecksTheChosenPageOnly<TTabbedNotebook>();
    ChecksTheChosenPageOnly<TNotebook>();
}

}  // namespace
