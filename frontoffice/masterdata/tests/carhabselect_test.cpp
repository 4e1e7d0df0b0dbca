/*
 * Checks the panel that shows a room's characteristics as check boxes, the popup that lists them
 * and the form around the panel. All three take a bit mask in which characteristic n is bit n - 1.
 * The boxes come from the CARHAB records, so the fixture stores nine of them before a test creates
 * its controls, and a record added later reaches the panel through a change notice. Setting a mask
 * raises no event, while a click on a box changes the mask and raises one.
 */
#include "frontoffice/masterdata/carhabselect.h"

#include <gtest/gtest.h>

#include <string>

#include "codeboxtest.h"
#include "frontoffice/client/records/carhab.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"

namespace {

class CarSelectTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // Nine records are one more than a column holds, so the layout needs a second column.
        for (int32_t code = 1; code <= 9; ++code) {
            CH_RECORD r{};
            r.Numero = code;
            ASSERT_TRUE(r.Descripcion.SetText(code == 3 ? "Vistas al mar" : "Característica " + std::to_string(code)));
            Store("CARHAB", r);
        }
    }
};

TEST_F(CarSelectTest, NineCharacteristicsStandEightInTheFirstColumnAndOneInTheSecond)
{
    auto* select = Put<TCarSelect>();
    ASSERT_EQ(select->Boxes.size(), 9u);
    for (size_t k = 1; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(select->Boxes[k]->Left(), select->Boxes[0]->Left());
        // Vertical positions grow upwards here, so a box further down has the smaller Bottom.
        EXPECT_LT(select->Boxes[k]->Bottom(), select->Boxes[k - 1]->Bottom());  // top to bottom
    }
    // The ninth box opens the second column, one gap to the right of the first column's labels and
    // level with the first box.
    EXPECT_EQ(select->Boxes[8]->Left(), RightPlusGap(*select->Labels[0]));
    EXPECT_EQ(select->Boxes[8]->Bottom(), select->Boxes[0]->Bottom());
    EXPECT_EQ(select->Labels[2]->Caption(), "Vistas al mar");
    EXPECT_EQ(select->Labels[2]->Left(), RightPlusGap(*select->Boxes[2]));
    EXPECT_GE(select->Width(), select->Labels[8]->Left() + select->Labels[8]->Width());
}

// A characteristic defined while a room's page is open gets its box there at once; the mask
// shown stays, a click on the new box changes it.
TEST_F(CarSelectTest, ACharacteristicDefinedMeanwhileGetsItsBox)
{
    auto* select = Put<TCarSelect>();
    select->SetCaracteristicas(1u << 2);
    CH_RECORD r{};
    r.Numero = 10;
    ASSERT_TRUE(r.Descripcion.SetText("Terraza"));
    Store("CARHAB", r);
    // The new record is announced by a notice; it must have arrived, and the events been
    // processed, before the panel can show the box.
    SyncCatalog().WaitForNotices();
    testhelp::ProcessEvents();
    ASSERT_EQ(select->Boxes.size(), 10u);
    // BoxOf and LabelOf go by characteristic number, Boxes and Labels by position from 0, so
    // number 10 is also Boxes[9].
    ASSERT_NE(select->BoxOf[10], nullptr);
    EXPECT_EQ(select->LabelOf[10]->Caption(), "Terraza");
    EXPECT_TRUE(select->BoxOf[3]->Checked());
    EXPECT_EQ(select->Mask, 1u << 2);
    EXPECT_EQ(select->Boxes[9]->Left(), select->Boxes[8]->Left());  // second column, under the ninth
    testhelp::Click(*select->BoxOf[10]);
    EXPECT_EQ(select->Mask, (1u << 2) | (1u << 9));
}

TEST_F(CarSelectTest, AMaskShownRaisesNoChangeAndAClickRaisesOne)
{
    auto* select = Put<TCarSelect>();
    int changes = 0;
    select->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, select);
        ++changes;
    };
    const uint32_t mask = (1u << 2) | (1u << 8) | (1u << 20);  // 3, 9 and 21, which has no record
    select->SetCaracteristicas(mask);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(select->BoxOf[3]->Checked());
    EXPECT_TRUE(select->BoxOf[9]->Checked());
    EXPECT_FALSE(select->BoxOf[1]->Checked());
    testhelp::Click(*select->BoxOf[1]);
    testhelp::ProcessEvents();
    EXPECT_EQ(changes, 1);
    // Bit 20 has no box, yet it must survive the click; otherwise editing would silently drop it
    // from the room.
    EXPECT_EQ(select->Mask, mask | 1u);
    testhelp::Click(*select);  // the panel itself
    EXPECT_EQ(changes, 1);
}

TEST_F(CarSelectTest, ThePopupListsTheCharacteristicsOfAMask)
{
    TCarShowPopup popup;
    popup.SetCaracteristicas(0);
    EXPECT_EQ(popup.Items().Count(), 0);
    // Bits 2, 4 and 31 are characteristics 3, 5 and 32. No record 32 exists, so two items are
    // expected.
    popup.SetCaracteristicas((1u << 2) | (1u << 4) | (1u << 31));
    ASSERT_EQ(popup.Items().Count(), 2);
    EXPECT_EQ(popup.Items().Items(0)->Caption(), "Vistas al mar");
    EXPECT_EQ(popup.ItemOf[5], popup.Items().Items(1));
    EXPECT_EQ(popup.ItemOf[32], nullptr);
    popup.SetCaracteristicas(0);
    EXPECT_EQ(popup.Items().Count(), 0);
    // Emptying the list must also reset ItemOf, or it would still point to an item that is gone.
    EXPECT_EQ(popup.ItemOf[3], nullptr);
}

TEST_F(CarSelectTest, TheFormPassesTheMaskToItsPanelAndBack)
{
    auto form = CreateUnique<TCarSelectForm>(nullptr);
    EXPECT_EQ(form->Caption(), "Características");
    form->SetCaracteristicas(0b110);
    EXPECT_TRUE(form->Select->BoxOf[2]->Checked());
    EXPECT_EQ(form->GetCaracteristicas(), 0b110u);
    // With positions growing upwards, this says that the panel ends above the exit button and does
    // not cover it.
    EXPECT_GT(form->Select->Bottom(), form->ExitButton->Top());
}

}  // namespace
