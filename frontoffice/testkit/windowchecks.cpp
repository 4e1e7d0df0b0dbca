#include "frontoffice/testkit/windowchecks.h"

#include <gtest/gtest.h>

#include "platform/classlib/tapplication.h"
#include "platform/classlib/tcontrol.h"
#include "platform/classlib/tform.h"

void ExpectWorkWindowOnScreen(const TForm& form)
{
    EXPECT_GE(form.Width(), 1000);
    EXPECT_GE(form.Height(), 650);
    const TRect area = Screen->WorkArea();
    EXPECT_GE(form.Left(), area.Left);
    EXPECT_GE(form.Bottom(), area.Bottom);
    EXPECT_LE(form.Left() + form.Width(), area.Right);
    EXPECT_LE(form.Top(), area.Top);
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
