/*
 * Checks a box of room buttons placed on a plain form that is built anew for each test. A test
 * hands the box a list of rooms, then adds, removes or clicks rooms and reads back the captions,
 * the positions and the selected room. The box works on the caller's own list, so a room deleted
 * from the box is gone from that list too.
 */
#include "frontoffice/stay/splithabpanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/foundation/longintlist.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/redodidtion/tests/redodidtest.h"
#include "platform/classlib/tform.h"

namespace {

class HabPanelTest : public RedodidTest {
protected:
    void SetUp() override
    {
        RedodidTest::SetUp();
        form = CreateUnique<TForm>(nullptr);
        form->SetBounds(0, 0, 600, 400);
        // The form owns the box, so the plain pointer is valid only while form lives.
        box = Create<THabPanel>(form.get());
        box->SetParent(form.get());
        // Room for three buttons a row.
        box->SetWidth(GapWidth() + 3 * (CharWidths(5) + GapWidth()));
    }
    std::vector<std::string> Captions() const
    {
        std::vector<std::string> out;
        for (const TControl* b : box->Buttons) out.push_back(b->Caption());
        return out;
    }
    std::unique_ptr<TForm> form;
    THabPanel* box = nullptr;
};

TEST_F(HabPanelTest, ButtonsFollowTheListInRowsFromTheTop)
{
    TLongIntList rooms;
    // Added out of order on purpose: the buttons must come out sorted.
    for (int32_t r : {104, 101, 103, 102, 105}) rooms.Add(r);
    box->SetHabitaciones(&rooms);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"101", "102", "103", "104", "105"}));
    const auto& b = box->Buttons;
    EXPECT_EQ(b[0]->Width(), CharWidths(5));
    EXPECT_EQ(b[0]->Bottom(), b[2]->Bottom());  // one row of three
    EXPECT_LT(b[0]->Left(), b[1]->Left());
    EXPECT_EQ(b[3]->Left(), b[0]->Left());  // the fourth starts the second row, below
    // Vertical positions grow upwards, so the lower row has the smaller values.
    EXPECT_LT(b[3]->Top(), b[0]->Bottom());
    EXPECT_GE(box->Height(), b[0]->Top() + GapWidth());
    EXPECT_EQ(b[0]->Color(), GetColorHabitacion(101));

    box->DelHabitacion(102);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"101", "103", "104", "105"}));
    EXPECT_FALSE(rooms.Contains(102));
    box->DelHabitacion(999);  // not in the box: nothing
    EXPECT_EQ(box->Count(), 4);
    int32_t clicked = 0;
    // Habitacion already holds the clicked room when the handler runs.
    box->OnHabClick = [&](THabPanel* p) { clicked = p->Habitacion; };
    box->Buttons[1]->Click();
    EXPECT_EQ(clicked, 103);
}

TEST_F(HabPanelTest, TheFirstRoomAddedToAnEmptyBoxIsSelected)
{
    TLongIntList rooms;
    box->SetHabitaciones(&rooms);
    EXPECT_TRUE(box->Buttons.empty());
    // 102 later sorts in front of 103, but the selection stays with the room added first.
    box->AddHabitacion(103);
    box->AddHabitacion(102);
    EXPECT_EQ(box->Habitacion, 103);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"102", "103"}));
    box->AddHabitacion(102);  // already shown
    EXPECT_EQ(box->Count(), 2);
}

}  // namespace
