#include "frontoffice/testkit/windowchecks.h"

#include <gtest/gtest.h>

#include <string>

#include "frontoffice/foundation/windows/qform.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tcontrol.h"
#include "platform/classlib/tform.h"

void ExpectWorkWindowOnScreen(const TForm& form)
{
    const TRect area = Screen->WorkArea();
    if (area.Width() >= TQForm::kWorkWidth && area.Height() >= TQForm::kWorkHeight) {
        EXPECT_GE(form.Width(), TQForm::kWorkWidth);
        EXPECT_GE(form.Height(), TQForm::kWorkHeight);
    } else {
        EXPECT_EQ(form.WindowState(), TWindowState::Maximized);
    }
    const std::string bounds = "left " + std::to_string(form.Left()) + ", bottom " + std::to_string(form.Bottom()) + ", " +
                               std::to_string(form.Width()) + " x " + std::to_string(form.Height());
    EXPECT_GE(form.Left(), area.Left) << bounds;
    EXPECT_GE(form.Bottom(), area.Bottom) << bounds;
    EXPECT_LE(form.Left() + form.Width(), area.Right) << bounds;
    EXPECT_LE(form.Top(), area.Top) << bounds;
}

void ExpectInsideParents(const TControl& root)
{
    for (int i = 0; i < root.ControlCount(); ++i) {
        const TControl& c = *root.Controls(i);
        if (!c.Visible()) continue;
        EXPECT_GE(c.Left(), 0) << c.Name();
        EXPECT_GE(c.Bottom(), 0) << c.Name();
        EXPECT_LE(c.Left() + c.Width(), root.ClientWidth()) << c.Name();
        EXPECT_LE(c.Top(), root.ClientHeight()) << c.Name();
    }
}
