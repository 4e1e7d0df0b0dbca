/*
 * Checks three small controls on a bare form: a box of numbered buttons, a sorted list that ties a
 * code to each line, and a combo that lists message files. The fixture makes a fresh form per
 * test, the controls are created with it as owner, and the tests then call their methods or click
 * them directly. The operator's rights and the settings entry are shared state, so a test sets
 * them before it makes the button or box that depends on them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/sortlistbox.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tform.h"

using ::testing::ElementsAre;

namespace {

class SmallControlsTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        form_ = CreateUnique<TForm>(nullptr);
        form_->SetBounds(0, 0, 600, 500);
    }
    void TearDown() override
    {
        // The form goes first, while the base fixture is still up. The operator is cleared so that
        // a read-only one can't reach the next test.
        form_.reset();
        ClearOperador();
        FrontOfficeTest::TearDown();
    }
    // Adds the buttons in the order given, then lays them out with one Resize() at the end. The
    // form owns the box, so the tests don't delete it.
    TButtonBox* Box(const std::vector<int32_t>& numbers)
    {
        auto* box = Create<TButtonBox>(form_.get());
        box->SetParent(form_.get());
        box->SetBounds(10, 10, 150, 300);
        for (int32_t n : numbers) box->AddButton(n);
        box->Resize();
        return box;
    }
    static std::vector<std::string> Captions(const TButtonBox& box)
    {
        std::vector<std::string> v;
        // A hidden button stays in Buttons but no longer has the box as its parent, so the parent
        // tells which ones are on show.
        for (const TQButton* b : box.Buttons)
            if (b->Parent() == &box) v.push_back(b->Caption());
        return v;
    }
    std::unique_ptr<TForm> form_;
};

TEST_F(SmallControlsTest, AReadOnlyOperatorGetsNoModifyingButton)
{
    SetOperadorIdentificado(3, true);
    // 7 is "Borrar", a modifying button, and is left out here; the same number is accepted below
    // once the operator is cleared.
    TButtonBox* box = Box({1, 7, 18, 27, 43, 0, 64, 19});
    EXPECT_THAT(Captions(*box), ElementsAre("Precios", "Imprimir"));
    ClearOperador();
    box->AddButton(7);
    EXPECT_EQ(box->Buttons.back()->Caption(), "Borrar");
}

TEST_F(SmallControlsTest, AClickReportsTheFirstNumberOfItsCaption)
{
    // 16 has the same caption as the lower number 5, so its click reports 5, while 3 reports
    // itself.
    TButtonBox* box = Box({16, 3});
    std::vector<int32_t> clicked;
    box->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, box);
        clicked.push_back(box->Button);
    };
    box->Buttons[0]->Click();
    box->Buttons[1]->Click();
    EXPECT_EQ(clicked, (std::vector<int32_t>{5, 3}));
    EXPECT_EQ(TButtonBox::ButtonCaption(8), "Fact. pendientes");
    EXPECT_EQ(TButtonBox::ButtonCaption(36), "Conexiones");
    EXPECT_EQ(TButtonBox::ButtonCaption(64), "");
}

TEST_F(SmallControlsTest, AHiddenButtonLeavesTheLayoutAndComesBackInItsPlace)
{
    TButtonBox* box = Box({1, 2, 3});
    const int secondBottom = box->Buttons[1]->Bottom();
    box->ShowButton(2, false);
    EXPECT_THAT(Captions(*box), ElementsAre("Precios", "Facturas"));
    EXPECT_EQ(box->Buttons[2]->Bottom(), secondBottom);  // moved up into the free place
    box->ShowButton(2, true);
    EXPECT_THAT(Captions(*box), ElementsAre("Precios", "Calendario", "Facturas"));
    EXPECT_EQ(box->Buttons[1]->Bottom(), secondBottom);
    EXPECT_EQ(box->Buttons[0]->Width(), box->Buttons[2]->Width());
}

TEST_F(SmallControlsTest, UpAndDownMoveAmongTheButtonsAndStopAtTheEnds)
{
    TButtonBox* box = Box({1, 2, 3});
    form_->Show();
    box->Buttons[2]->SetFocus();
    // There is nothing below the last button: the key is still consumed, set to 0, and the focus
    // stays. Return is not handled and comes back unchanged.
    int key = vk::Down;
    box->ButtonKeyPress(box->Buttons[2], key);
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(box->Buttons[2]->Focused());
    key = vk::Up;
    box->ButtonKeyPress(box->Buttons[2], key);
    EXPECT_TRUE(box->Buttons[1]->Focused());
    box->Buttons[0]->SetFocus();
    key = vk::Up;
    box->ButtonKeyPress(box->Buttons[0], key);
    EXPECT_TRUE(box->Buttons[0]->Focused());
    key = vk::Return;
    box->ButtonKeyPress(box->Buttons[0], key);
    EXPECT_EQ(key, vk::Return);
}

TEST_F(SmallControlsTest, ASortedLineKeepsItsOwnCode)
{
    auto* list = Create<TSortListBox>(form_.get());
    list->SetParent(form_.get());
    list->AddItem(2, "Playa");
    list->AddItem(1, "Montaña");
    EXPECT_EQ(list->Items()[0], "Montaña");
    // No line is selected yet, which gives code 0.
    EXPECT_EQ(list->GetCode(), 0);
    list->SetItemIndex(0);
    EXPECT_EQ(list->GetCode(), 1);
    list->SetItemIndex(1);
    EXPECT_EQ(list->GetCode(), 2);
    list->Clear();
    EXPECT_TRUE(list->Codes.empty());
    EXPECT_EQ(list->Items().Count(), 0);
}

// Two lines with one text both gave the code of the first one added.
TEST_F(SmallControlsTest, OfTwoLinesWithOneTextTheSelectedOneGivesItsCode)
{
    auto* list = Create<TSortListBox>(form_.get());
    list->SetParent(form_.get());
    list->AddItem(9, "Pérez");
    list->AddItem(3, "Alba");
    list->AddItem(7, "Pérez");
    ASSERT_EQ(list->Items()[1], "Pérez");
    for (int line : {1, 2}) {
        SCOPED_TRACE(line);
        list->SetItemIndex(line);
        EXPECT_EQ(list->GetCode(), line == 1 ? 9 : 7);  // namesakes keep the order they were added in
    }
    for (int32_t code : {7, 3, 9}) {
        EXPECT_TRUE(list->SelectCode(code));
        EXPECT_EQ(list->GetCode(), code);
    }
    // An unknown code returns false and leaves the selection where it was, on 9.
    EXPECT_FALSE(list->SelectCode(4));
    EXPECT_EQ(list->GetCode(), 9);
    list->Items().Delete(0);  // changed behind the box's back: the first line with the text
    list->SetItemIndex(1);
    EXPECT_EQ(list->GetCode(), 9);
    EXPECT_FALSE(list->SelectCode(3));  // its line is gone
    EXPECT_TRUE(list->SelectCode(7));   // the first line with its text
    EXPECT_EQ(list->ItemIndex(), 0);
    list->Clear();
    list->AddItem(5, "Sola");
    list->SetItemIndex(0);
    EXPECT_EQ(list->GetCode(), 5);
}

TEST_F(SmallControlsTest, TheEmailBoxOffersTheMessagesOfTheFolder)
{
    const std::filesystem::path folder = dir_.Path() / "correo";
    std::filesystem::create_directories(folder);
    // Only the two .eml files are offered, and a leading dot doesn't hide one. The list opens with
    // a blank line, yet FileName() names the first message.
    for (const char* name : {"b.eml", ".oculto.eml", "nota.txt"}) std::ofstream(folder / name) << "x";
    ASSERT_EQ(SetIniEntry(inikey::emaildirectory, (folder / "").string()), 0);
    auto* box = Create<TEmailSelect>(form_.get());
    std::vector<std::string> items;
    for (int i = 0; i < box->Items().Count(); ++i) items.push_back(box->Items()[i]);
    EXPECT_THAT(items, ElementsAre("", ".oculto.eml", "b.eml"));
    EXPECT_EQ(box->FileName(), ".oculto.eml");

    // The folder "nada" is never created, so a new box holds just the blank line.
    ASSERT_EQ(SetIniEntry(inikey::emaildirectory, (folder / "nada" / "").string()), 0);
    auto* empty = Create<TEmailSelect>(form_.get());
    EXPECT_EQ(empty->Items().Count(), 1);
    EXPECT_EQ(empty->FileName(), "");
}

}  // namespace
