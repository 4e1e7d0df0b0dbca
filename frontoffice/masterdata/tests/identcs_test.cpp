/*
 * Checks that the intermediary box tells an operator's choice from a value set by the program.
 * Setting or restoring an intermediary updates the code box and the record in silence; a choice in
 * the code box that changes the number raises one event.
 */
#include "frontoffice/masterdata/identcs.h"

#include <gtest/gtest.h>

#include <string>

#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "partnertest.h"
#include "platform/classlib/stdctrls.h"

namespace {

class TIdentCsTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        // Number 5 is left out, so that the test can ask for one that does not exist.
        for (int32_t n : {3, 8}) {
            CS_RECORD cs{};
            cs.Numero = n;
            cs.Nombre.SetTextCut("Canal " + std::to_string(n));
            Store("CENTRAL", cs);
        }
    }
};

TEST_F(TIdentCsTest, OnlyAChoiceThatChangesTheIntermediaryRaisesTheEvent)
{
    TIdentCs& box = Place<TIdentCs>();
    int events = 0;
    box.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &box);
        ++events;
    };
    box.SetIntermediario(3);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(box.Box->GetCode(), 3);
    EXPECT_EQ(box.Record.Nombre.Text(), "Canal 3");
    box.Store();

    box.Box->SetCode(8);  // the operator's choice
    EXPECT_EQ(events, 1);
    EXPECT_EQ(box.Numero, 8);
    EXPECT_EQ(box.Record.Nombre.Text(), "Canal 8");
    // The code is already 8, so nothing changes and no event follows.
    box.Box->SetCode(8);
    EXPECT_EQ(events, 1);

    // Restore goes back to the 3 held when Store was called, before the choice of 8.
    box.Restore();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(box.Numero, 3);
    EXPECT_EQ(box.Box->GetCode(), 3);
    EXPECT_EQ(box.Record.Nombre.Text(), "Canal 3");

    box.SetIntermediario(5);  // no such intermediary: zeros
    EXPECT_EQ(+box.Record.Numero, 0);
    EXPECT_EQ(box.Box->Left(), box.Label->Left() + box.Label->Width() + GapWidth());
}

}  // namespace
