/*
 * Checks in-place editing of grid cells from the first key to the stored text. The fixture sends
 * characters and keys to whichever control would receive them, the grid while no editor is up and
 * the editor's control afterwards. Results are read in three places: the editor's own text, the
 * cell in the grid and the list of writes reported to the owner. Keeping them apart shows that
 * typing changes the editor alone, and that cell and owner learn of the text when the edit is
 * committed by Enter or by leaving the row.
 */
#include "frontoffice/controls/gridedit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/controls/grid.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

namespace {

// An editable 5 x 4 string grid on a shown form, cell (1, 1) selected, writes recorded.
class GridEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form_ = CreateUnique<TForm>(nullptr);
        form_->SetBounds(0, 0, 600, 400);
        grid_ = Create<TAStringGrid>(form_.get());
        grid_->SetParent(form_.get());
        grid_->SetBounds(10, 10, 340, 120);
        grid_->SetOptions(grid_->Options() | ogEditing);
        // A write is recorded as "col,row=text", so 7 entered in cell (1, 1) gives "1,1=7". The
        // two SetCell calls below leave no entry, since tests rely on the list starting empty.
        grid_->OnSetEditText = [this](TObject*, int col, int row, const std::string& text) {
            writes_.push_back(std::to_string(col) + "," + std::to_string(row) + "=" + text);
        };
        form_->Show();
        grid_->SetFocus();
        grid_->SetCell(1, 1, "uno");
        grid_->SetCell(2, 1, "dos");
        ASSERT_TRUE(grid_->SelectCell(1, 1));
    }
    void Type(char32_t ch)
    {
        // Looked up again for every character, because the one before may have opened or closed
        // the editor.
        TControl& target = grid_->EditorVisible() ? grid_->Editor()->Control() : static_cast<TControl&>(*grid_);
        target.DispatchChar(ch);
    }
    void Key(int key)
    {
        TControl& target = grid_->EditorVisible() ? grid_->Editor()->Control() : static_cast<TControl&>(*grid_);
        target.DispatchKey(key);
    }
    std::unique_ptr<TForm> form_;
    // Created with form_ as owner, hence a plain pointer that must not be used once form_ is gone.
    TAStringGrid* grid_ = nullptr;
    std::vector<std::string> writes_;
};

TEST_F(GridEditTest, ATypedCharacterReplacesTheTextAndEnterWritesIt)
{
    Type(U'7');
    ASSERT_TRUE(grid_->EditorVisible());
    EXPECT_EQ(grid_->Editor()->GetText(), "7");
    EXPECT_EQ(grid_->GetCell(1, 1), "uno");  // nothing written while editing
    Key(vk::Return);
    EXPECT_FALSE(grid_->EditorVisible());
    EXPECT_EQ(grid_->GetCell(1, 1), "7");
    EXPECT_EQ(writes_, std::vector<std::string>{"1,1=7"});
}

TEST_F(GridEditTest, TheEditorCommitsOnlyWhenItsRowIsLeft)
{
    Key(vk::Return);  // Enter opens the editor on the selected cell
    ASSERT_TRUE(grid_->EditorVisible());
    EXPECT_EQ(grid_->Editor()->GetText(), "uno");
    grid_->Editor()->SetText("once");
    grid_->SetCol(2);  // another column of the same row: the editor stays where it is
    EXPECT_TRUE(grid_->EditorVisible());
    EXPECT_EQ(grid_->Col(), 1);
    EXPECT_TRUE(writes_.empty());
    grid_->SetRow(2);  // leaving the row commits
    EXPECT_EQ(grid_->GetCell(1, 1), "once");
    EXPECT_EQ(grid_->Row(), 2);
    EXPECT_FALSE(grid_->EditorVisible());
    EXPECT_EQ(writes_, std::vector<std::string>{"1,1=once"});
}

TEST_F(GridEditTest, AnUnchangedTextIsNotWrittenAgain)
{
    int stores = 0;
    // Set after SetUp has filled the cells, so those stores are not counted. The first Enter opens
    // the editor on "uno" and the second closes it with the same text, which must reach neither
    // event.
    grid_->OnSetCell = [&stores](TObject*, int, int, std::string&) { ++stores; };
    Key(vk::Return);
    Key(vk::Return);
    EXPECT_FALSE(grid_->EditorVisible());
    EXPECT_TRUE(writes_.empty());
    EXPECT_EQ(stores, 0);
}

TEST_F(GridEditTest, EditingNeedsTheOptionAndTheOwnersConsent)
{
    // Refuses column 1, the selected one. The handler is removed before the option is switched
    // off, so that each refusal has a single cause.
    grid_->OnCanEdit = [](TObject*, int col, int, bool& can) { can = col != 1; };
    Type(U'x');
    EXPECT_FALSE(grid_->EditorVisible());
    grid_->OnCanEdit = nullptr;
    grid_->SetOptions(grid_->Options() & ~ogEditing);
    Key(vk::Return);
    EXPECT_FALSE(grid_->EditorVisible());
    EXPECT_EQ(grid_->GetCell(1, 1), "uno");
}

TEST_F(GridEditTest, TheDefaultEditorFollowsTheMask)
{
    grid_->OnShowEditor = [](TObject*, int, int) -> const TEditorClass* { return nullptr; };  // nil: the default
    std::string mask;
    // Reads the captured variable on each call, so assigning mask between two edits is enough to
    // change the control used for the next one.
    grid_->OnGetEditMask = [&mask](TInplaceEdit*, int, int, std::string& m) { m = mask; };
    Key(vk::Return);
    ASSERT_NE(grid_->Editor(), nullptr);
    EXPECT_NE(dynamic_cast<TDefaultEdit*>(grid_->Editor()), nullptr);
    EXPECT_EQ(dynamic_cast<TMaskEdit*>(&grid_->Editor()->Control()), nullptr);
    Key(vk::Return);
    mask = "99";
    grid_->SetRow(2);
    Key(vk::Return);
    ASSERT_TRUE(grid_->EditorVisible());
    auto* masked = dynamic_cast<TMaskEdit*>(&grid_->Editor()->Control());
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->EditMask(), "99");
    // The editor's place is compared with the cell's rectangle, one pixel right of its left edge
    // and three above its top, so row and column sizes do not matter here.
    const TRect cell = grid_->CellRect(1, 2);
    EXPECT_EQ(grid_->Editor()->Control().Left(), cell.Left + 1);
    EXPECT_EQ(grid_->Editor()->Control().Top(), cell.Top - 3);
}

TEST_F(GridEditTest, AnOwnersErrorReachesTheCaller)
{
    // Leaving the row commits the typed 9, which calls this handler. The exception must come out
    // of SetRow, and the cell must still hold its old text.
    grid_->OnSetEditText = [](TObject*, int, int, const std::string&) { throw std::runtime_error("mal"); };
    Type(U'9');
    EXPECT_THROW(grid_->SetRow(2), std::runtime_error);
    EXPECT_EQ(grid_->GetCell(1, 1), "uno");
}

}  // namespace
