/*
 * Moves mailing lists between the two sides of a form by double-click and checks the bit mask it
 * edits. Side 0 shows the lists chosen in the mask and side 1 the rest. SetMask fills both sides,
 * each move changes the mask, and the tests compare mask, lines and selection afterwards. A list
 * with code n has bit n - 1, so list 3 is 1u << 2.
 */
#include "frontoffice/masterdata/listascorreo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/mailing.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "partnertest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TListasDeCorreoFormTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        for (int32_t code : {1, 2, 3, 4, 5, 40}) {  // 40 has no bit: on neither side
            ML_RECORD ml{};
            ml.Numero = code;
            ASSERT_TRUE(ml.Nombre.SetText("Lista " + std::to_string(code)));
            Store("MAILING", ml);
        }
        // Made after the lists are stored, so they are there for the form to read.
        form_ = CreateUnique<TListasDeCorreoForm>(nullptr);
    }
    void TearDown() override
    {
        // The form goes first, while the fixture it was made in is still standing.
        form_.reset();
        ClearOperador();
        PartnerTest::TearDown();
    }

    std::vector<std::string> Side(int s) const { return form_->Lists[static_cast<size_t>(s)]->Items().Items(); }
    // The item is a line position on that side, counted from 0, not a list code. Earlier moves
    // shift it.
    void DoubleClick(int s, int item)
    {
        if (!form_->Visible()) {  // shown as its opener left it
            form_->Show();
            testhelp::ProcessEvents();
        }
        EXPECT_TRUE(testhelp::DoubleClickListLine(*form_->Lists[static_cast<size_t>(s)], item)) << s << " " << item;
    }

    std::unique_ptr<TListasDeCorreoForm> form_;
};

TEST_F(TListasDeCorreoFormTest, FromAnEmptyMaskMovingListThreeSetsOnlyItsBit)
{
    form_->SetMask(0);
    EXPECT_THAT(Side(0), IsEmpty());
    EXPECT_THAT(Side(1), ElementsAre("Lista 1", "Lista 2", "Lista 3", "Lista 4", "Lista 5"));
    DoubleClick(1, 2);
    EXPECT_EQ(form_->Mask, 1u << 2);
    EXPECT_THAT(Side(0), ElementsAre("Lista 3"));
    EXPECT_EQ(form_->Lists[0]->ItemIndex(), 0);
    EXPECT_EQ(form_->Lists[1]->ItemIndex(), 2);  // the following item
}

TEST_F(TListasDeCorreoFormTest, AListMovedBackReturnsToCodeOrder)
{
    form_->SetMask((1u << 0) | (1u << 4));
    EXPECT_THAT(Side(0), ElementsAre("Lista 1", "Lista 5"));
    EXPECT_THAT(Side(1), ElementsAre("Lista 2", "Lista 3", "Lista 4"));
    DoubleClick(0, 0);
    EXPECT_EQ(form_->Mask, 1u << 4);
    EXPECT_THAT(Side(1), ElementsAre("Lista 1", "Lista 2", "Lista 3", "Lista 4"));
    EXPECT_THAT(form_->Codes[1], ElementsAre(1, 2, 3, 4));
}

TEST_F(TListasDeCorreoFormTest, MovingTheLastItemSelectsTheNewLastItem)
{
    form_->SetMask(0);
    DoubleClick(1, 4);
    EXPECT_EQ(form_->Lists[1]->ItemIndex(), 3);
    EXPECT_EQ(form_->Mask, 1u << 4);
    DoubleClick(1, 3);
    DoubleClick(0, 1);  // the last of the chosen side goes back
    EXPECT_EQ(form_->Lists[0]->ItemIndex(), 0);
    EXPECT_EQ(form_->Mask, 1u << 4);
}

TEST_F(TListasDeCorreoFormTest, AReadOnlyOperatorMovesNothing)
{
    form_->SetMask(1u << 1);
    SetOperadorIdentificado(3, true);
    // Both directions are tried, since taking out and putting in must each be refused.
    DoubleClick(0, 0);
    DoubleClick(1, 0);
    EXPECT_EQ(form_->Mask, 1u << 1);
    EXPECT_THAT(Side(0), ElementsAre("Lista 2"));
}

TEST_F(TListasDeCorreoFormTest, AMaskBitWithoutListDropsOutAtTheFirstMove)
{
    form_->SetMask((1u << 2) | (1u << 20));  // list 21 does not exist
    EXPECT_THAT(Side(0), ElementsAre("Lista 3"));
    EXPECT_EQ(form_->Mask, (1u << 2) | (1u << 20));  // untouched until a move
    DoubleClick(1, 0);
    EXPECT_EQ(form_->Mask, (1u << 2) | (1u << 0));
}

}  // namespace
