/*
 * Shows a TUpdateMsg without an owner and checks its caption and its two labels: the text, red
 * colour, large font, centring, width and position of each. Expected sizes come from LargeFont()
 * and GapWidth(), not from fixed pixels.
 */
#include "frontoffice/booking/updatemsg.h"

#include <gtest/gtest.h>

#include <memory>

#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/types.h"

namespace {

class TUpdateMsgTest : public FrontOfficeTest {};

TEST_F(TUpdateMsgTest, TwoRedLinesInTheLargeFontOneUnderTheOther)
{
    std::unique_ptr<TUpdateMsg> msg(Create<TUpdateMsg>(nullptr));
    msg->Show();
    EXPECT_EQ(msg->Caption(), "Aviso");
    ASSERT_EQ(testhelp::Find(*msg, "Actualizando cupos"), msg->Actualizando);
    ASSERT_EQ(testhelp::Find(*msg, "Por favor, espere"), msg->Espere);
    // Both labels go through the same checks, with the caption in the trace to tell which one
    // failed. The width follows the font: an average character 8 pixels wide would give 200.
    for (TLabel* label : {msg->Actualizando, msg->Espere}) {
        SCOPED_TRACE(label->Caption());
        EXPECT_EQ(label->Font().Color(), clRed);
        EXPECT_EQ(label->Font().Size(), LargeFont().Size());
        EXPECT_EQ(label->Alignment(), TAlignment::Center);
        EXPECT_EQ(label->Width(), LargeFont().AverageCharWidth() * 25);
    }
    EXPECT_EQ(msg->Actualizando->Bottom() - msg->Espere->Top(), 3 * GapWidth());
    EXPECT_EQ(msg->Actualizando->Left(), msg->Espere->Left());
    EXPECT_GE(msg->ClientWidth(), msg->Actualizando->Left() + msg->Actualizando->Width());
    EXPECT_GE(msg->ClientHeight(), msg->Actualizando->Top());
}

}  // namespace
