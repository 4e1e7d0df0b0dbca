#include "frontoffice/testkit/windowchecks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tcanvas.h"
#include "platform/classlib/tform.h"

namespace {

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
        auto* box = Create<TGroupBox>(form.get());
        box->SetParent(form.get());
        box->SetCaption(c.caption);
        box->SetBounds(10, 10, 200, 150);
        auto* inner = Create<TPanel>(form.get());
        inner->SetParent(box);
        const int strip = box->Canvas().TextHeight("Cobros");
        inner->SetBounds(5, 5, 100, box->Height() - 5 - c.belowTop * strip);
        form->Show();
        EXPECT_EQ(Names(LayoutFaults(*form), "lies over its group box's caption"), c.fault);
    }
}

}  // namespace
