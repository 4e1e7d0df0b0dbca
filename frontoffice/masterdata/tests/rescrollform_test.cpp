/*
 * Checks the search form that makes its list from a kind letter, and the layout that fits the form
 * round that list. The tests call SetTipo first, since it creates the list that the layout
 * measures. Vertical positions grow upwards: a control's Bottom is compared with the top edge of
 * the one below it.
 */
#include "frontoffice/masterdata/rescrollform.h"

#include <gtest/gtest.h>

#include <memory>

#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/agscroll.h"
#include "frontoffice/masterdata/emscroll.h"
#include "frontoffice/masterdata/pvscroll.h"
#include "frontoffice/masterdata/rebevel.h"
#include "partnertest.h"
#include "platform/classlib/testhelp.h"

namespace {

class TReScrollFormTest : public PartnerTest {};

// For 'C' none of the three casts may succeed, yet a list must exist; only 'X' leaves the pointer
// null.
TEST_F(TReScrollFormTest, EachKindLetterMakesItsListAndOthersNone)
{
    for (const char letter : {'A', 'E', 'P', 'C', 'X'}) {
        SCOPED_TRACE(letter);
        auto form = CreateUnique<TReScrollForm>(nullptr);
        form->SetTipo(letter);
        EXPECT_EQ(form->Caption(), "Localizar");
        EXPECT_EQ(form->Tipo, letter);
        EXPECT_EQ(dynamic_cast<TAgScroll*>(form->List) != nullptr, letter == 'A');
        EXPECT_EQ(dynamic_cast<TEmScroll*>(form->List) != nullptr, letter == 'E');
        EXPECT_EQ(dynamic_cast<TPvScroll*>(form->List) != nullptr, letter == 'P');
        EXPECT_EQ(form->List == nullptr, letter == 'X');
    }
}

TEST_F(TReScrollFormTest, TheLayoutRunsOnceAndASideControlAddsItsHeightAndAGap)
{
    auto form = CreateUnique<TReScrollForm>(nullptr);
    form->SetTipo('P');
    const int gap = GapWidth();
    const int before = form->Layouts;
    form->Resize();
    EXPECT_EQ(form->Layouts, before + 1);  // the list's and the form's own resizes inside are ignored
    TReScroll& list = *form->List;
    EXPECT_EQ(list.Left(), gap);
    EXPECT_EQ(list.Bottom(), TopPlusGap(*form->ExitButton));
    EXPECT_EQ(form->ClientWidth(), list.Left() + list.Width() + gap);
    EXPECT_EQ(form->ClientHeight(), TopPlusGap(list));  // one gap above the list
    EXPECT_EQ(form->ExitButton->Left() + form->ExitButton->Width(), form->ClientWidth() - gap);
    const int height = form->ClientHeight();

    auto* side = Create<TEmBevel>(form.get());
    side->SetParent(form.get());
    // Set before Resize, which then puts this control between the list and the upper edge and
    // gives it the list's width; the form grows by its height and one gap.
    form->SideControl = side;
    form->Resize();
    EXPECT_EQ(form->ClientHeight(), height + side->Height() + gap);
    EXPECT_EQ(side->Width(), list.Width());
    EXPECT_EQ(side->Left(), gap);
    EXPECT_EQ(side->Bottom(), TopPlusGap(list));
}

}  // namespace
