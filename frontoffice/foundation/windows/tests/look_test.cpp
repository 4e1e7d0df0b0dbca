/*
 * Checks on a form how controls are placed and text is measured from the gap and font settings,
 * and which characters TDNIEdit takes. The helpers read settings shared by the whole program, so a
 * change made in one test would otherwise reach the next.
 */
#include "frontoffice/foundation/windows/look.h"

#include <gtest/gtest.h>

#include <memory>

#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qform.h"
#include "platform/classlib/tcanvas.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tfont.h"
#include "platform/classlib/tobject.h"

namespace {

struct LookTest : ::testing::Test {
    void SetUp() override
    {
        form = CreateUnique<TQForm>(nullptr);
        form->SetClientWidth(300);
        form->SetClientHeight(200);
        edit = Create<TQEdit>(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(20, 30, 100, 18);
    }
    // Runs after a failed check too, so the gap of 6 and the font size of 12 do not outlast their
    // test.
    void TearDown() override { ApplyLookSettings(TLookSettings{}); }

    std::unique_ptr<TQForm> form;
    TQEdit* edit = nullptr;
};

}  // namespace

TEST_F(LookTest, NeighboursAndAlignmentsKeepOneGap)
{
    const int gap = GapWidth();
    // Vertical positions grow upwards: the 30 in SetBounds is the lower edge and 30 + 18 the top,
    // which AlignTop then moves to one gap under the form's height of 200.
    EXPECT_EQ(TopPlusGap(*edit), 30 + 18 + gap);
    EXPECT_EQ(RightPlusGap(*edit), 20 + 100 + gap);
    AlignTop(*edit);
    EXPECT_EQ(edit->Top(), 200 - gap);
    AlignRight(*edit);
    EXPECT_EQ(edit->Left() + edit->Width(), 300 - gap);
    // AlignRight has moved the left edge, and FitWidth keeps that edge while it stretches the
    // right one.
    edit->SetLeft(20);
    FitWidth(*edit);
    EXPECT_EQ(edit->Width(), 300 - gap - 20);
}

TEST_F(LookTest, CellsAndTextFollowTheStandardFontAndTheGapSetting)
{
    const TFont font = StandardFont();
    EXPECT_EQ(font.Name(), "MS Sans Serif");
    EXPECT_EQ(font.Size(), 8);
    EXPECT_EQ(CharWidths(3), 3 * (font.AverageCharWidth() + 2));
    EXPECT_EQ(CharHeights(2), 2 * (font.Height() + 2));
    EXPECT_EQ(TextWidth("Salir"), 5 * CharWidths(1));         // no measuring canvas set
    EXPECT_EQ(TextWidth("Nº de niños"), 11 * CharWidths(1));  // characters, not UTF-8 bytes
    SetMeasureCanvas(&form->Canvas());
    EXPECT_EQ(TextWidth("Salir"), form->Canvas().TextWidth("Salir"));
    // The canvas belongs to the form, so it is unset before the form is destroyed.
    SetMeasureCanvas(nullptr);

    TLookSettings look;
    look.GapWidthSetting = 6;
    look.FontSize = 12;
    ApplyLookSettings(look);
    EXPECT_EQ(GapWidth(), 6);
    EXPECT_EQ(StandardFont().Size(), 12);
    EXPECT_EQ(LargeFont().Size(), 12);
    EXPECT_TRUE(FixedFont().FixedPitch());
}

TEST(DNIEdit, TakesDigitsAndLettersOnlyUpToFifteen)
{
    auto form = CreateUnique<TQForm>(nullptr);
    auto* dni = Create<TDNIEdit>(form.get());
    dni->SetParent(form.get());
    form->Show();
    // Eight digits, then ñÑzX and abc make fifteen; dropped characters do not count towards the
    // limit, and ñ counts once despite its two UTF-8 bytes.
    testhelp::TypeText(*dni, "12.345-678 ñÑzX/abcdefghij");
    EXPECT_EQ(dni->Text(), "12345678ñÑzXabc");
}
