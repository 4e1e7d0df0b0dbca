/*
 * Tests the price editor through its grid as a user would: clicking cells, typing, turning pages,
 * saving and cancelling. Each editor is opened for the same agency and day, so a second one with
 * the same letter reads back what the first one stored. That is how the tests check what reached
 * the table. Message boxes are answered and collected by the fixture, which lets a refusal be
 * checked by its text.
 */
#include "frontoffice/controls/upr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

using ::testing::ElementsAre;

namespace {

class UPrTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        // Answers OK at once, so that no test waits on a dialog, and keeps the text.
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes_.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
        auto& t = SyncCatalog().Table("HATIPO");
        // Ten room types, of which only code 2 is named DOBLE and has Clase 1; the expected
        // captions of row 2 rest on these two values.
        for (int32_t code = 1; code <= 10; ++code) {
            t.Rec<HT_RECORD>() = HT_RECORD{};
            t.Rec<HT_RECORD>().Estado = ' ';
            t.Rec<HT_RECORD>().Numero = code;
            t.Rec<HT_RECORD>().Clase = code == 2 ? 1 : 0;
            ASSERT_TRUE(t.Rec<HT_RECORD>().Descripcion.SetText(code == 2 ? "DOBLE" : "Tipo"));
            ASSERT_EQ(t.Add(), 0);
        }
        form_ = CreateUnique<TForm>(nullptr);
        form_->SetBounds(0, 0, 900, 600);
    }
    void TearDown() override
    {
        // The editor goes before the form because its destructor still touches the grid, which
        // belongs to the form. The message handler captures this fixture and is removed last.
        editor_.reset();
        form_.reset();
        Application->OnMessageBox = nullptr;
        FrontOfficeTest::TearDown();
    }
    // Replaces the editor of an earlier call, so a reference returned before is no longer valid.
    // The old grid stays with the form, its handlers detached.
    UPr& Editor(char letter)
    {
        editor_ = std::make_unique<UPr>(form_.get());
        editor_->OwnerKind = 'T';
        editor_->SetTipo(letter);
        editor_->SetAgencia(3);
        editor_->SetFecha(9000);
        editor_->Editable = true;
        editor_->Refresh();
        form_->Show();
        testhelp::ProcessEvents();
        return *editor_;
    }
    // Opens the cell, types the value and commits it.
    static void Type(UPr& e, int col, int row, int32_t value)
    {
        // Type() takes column then row, while ClickGridRow() takes row then column.
        ClickGridRow(*e.Grid, row, col);
        ASSERT_NE(e.Editor, nullptr);
        TypeField(*e.Editor, std::to_string(value));
        e.EndEdit();  // as the screen's accept or a click on the next cell ends it
    }
    // Reads what the grid shows in one of its own rows, whatever page is open, unlike
    // RowCaption(), which counts through the whole segment.
    std::string Caption(int row) const { return editor_->Grid->InnerGrid().GetCell(0, row); }

    std::unique_ptr<TForm> form_;
    std::unique_ptr<UPr> editor_;
    std::vector<std::string> boxes_;
};

TEST_F(UPrTest, ASegmentPagesThroughItsRowsInPagesOfTwelve)
{
    UPr& e = Editor('G');
    EXPECT_EQ(e.NumRows, 25);
    EXPECT_EQ(e.RowCaption(2), "Alojamiento en doble");
    EXPECT_EQ(e.RowCaption(11), "Desayuno");
    ClickPageButton(*e.Grid, true);
    ClickPageButton(*e.Grid, true);
    // Pages start at 0, 12 and 24; the last holds only row 25. Another step would start at 36,
    // past the 25 rows, so it is refused.
    EXPECT_EQ(e.FirstRow, 24);
    EXPECT_EQ(Caption(1), e.RowCaption(25));
    EXPECT_EQ(Caption(2), "");
    ClickPageButton(*e.Grid, true);
    EXPECT_EQ(e.FirstRow, 24);
    e.FirstRow = 12;  // a page that starts off the pages' steps
    ClickPageButton(*e.Grid, false);
    EXPECT_EQ(e.FirstRow, 0);

    e.SetTipo('P');  // a second letter is ignored
    EXPECT_EQ(e.Kind, 'G');
    UPr& p = Editor('X');
    EXPECT_EQ(p.Kind, ' ');
}

TEST_F(UPrTest, PricesEqualToSeasonOneAreNotStoredAndAllZeroDeletesTheRecord)
{
    UPr& e = Editor('P');
    EXPECT_EQ(e.RowCaption(2), "Apartamento doble");
    Type(e, 1, 11, 1500);  // Desayuno
    Type(e, 2, 11, 1500);
    Type(e, 3, 11, 1700);
    // Grid row 11 on the first page is Rows[10]. The stored numbers are compared with each other,
    // not with 1500, so the test doesn't depend on the edit's scaling.
    const auto typed = e.Rows[10].Precio;
    EXPECT_NE(typed[0], 0);
    EXPECT_EQ(typed[1], typed[0]);
    EXPECT_NE(typed[2], typed[0]);
    ASSERT_EQ(e.Save(), 0);
    // Season 2 equals season 1 and season 4 is zero, which leaves two entries. On reading back,
    // season 2 is therefore 0.
    EXPECT_EQ(+e.Detail.Entradas, 2);

    UPr& again = Editor('P');
    EXPECT_THAT(again.Rows[10].Precio, ElementsAre(typed[0], 0, typed[2], 0));
    Type(again, 1, 11, 0);
    Type(again, 3, 11, 0);
    ASSERT_EQ(again.Save(), 0);
    UPr& empty = Editor('P');
    EXPECT_FALSE(empty.Found);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(UPrTest, CellsOpenOnlyOnPricesOfExistingRowsAndPagingWaitsForAChangedCell)
{
    UPr& e = Editor('A');  // 11 rows
    ClickGridRow(*e.Grid, 1, 0);
    EXPECT_EQ(e.Editor, nullptr);
    // The grid has a row 12, but this segment ends at 11.
    ClickGridRow(*e.Grid, 12, 1);
    EXPECT_EQ(e.Editor, nullptr);
    e.Editable = false;
    ClickGridRow(*e.Grid, 1, 1);
    EXPECT_EQ(e.Editor, nullptr);

    UPr& g = Editor('G');
    int changes = 0;
    g.OnChange = [&](TObject*) { ++changes; };
    ClickGridRow(*g.Grid, 1, 1);
    ASSERT_NE(g.Editor, nullptr);
    EXPECT_EQ(changes, 0);  // the starting value is no change
    TypeField(*g.Editor, "12");
    EXPECT_EQ(changes, 2);  // a change at each key typed
    // The typed text sets Changed, so the page doesn't turn. Cancel() then drops the edit without
    // storing 12.
    ClickPageButton(*g.Grid, true);
    EXPECT_EQ(g.FirstRow, 0);
    g.Cancel();
    EXPECT_EQ(g.Editor, nullptr);
    EXPECT_EQ(g.Rows[0].Precio[0], 0);
}

// Pins that a 'G' segment with more prices than a record holds is refused, not cut.
TEST_F(UPrTest, MoreThanSeventyFivePricesAreRefusedWithAMessage)
{
    UPr& e = Editor('G');
    // Four different prices in each of 25 rows make 100 entries, over the limit of 75.
    for (auto& row : e.Rows) row.Precio = {1, 2, 3, 4};
    // Writing to Rows directly bypasses EndEdit(), and without this flag Save() would return 0 at
    // once.
    e.Modified = true;
    EXPECT_EQ(e.Save(), -1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_THAT(boxes_[0], ::testing::HasSubstr("75"));
    EXPECT_TRUE(e.Modified);
    UPr& again = Editor('G');
    EXPECT_FALSE(again.Found);
}

}  // namespace
