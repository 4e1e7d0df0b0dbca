/*
 * Checks the paged list of intermediaries against the CENTRAL table: what a page shows, how far
 * each page button moves, and how changes reach the grid. Tests fill the table first and then open
 * the list, reading the page back as the numbers in its first column. Changes made after opening
 * arrive through notices and posted events, so those tests poll with Until instead of looking
 * once.
 */
#include "frontoffice/masterdata/csscroll.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/workerconnection.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/csform.h"
#include "frontoffice/testkit/userinput.h"
#include "libraries/recordstore/writegroup.h"
#include "partnertest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TCsScrollTest : public PartnerTest {
protected:
    // The modal handlers set by the tests may capture their local variables by reference, so the
    // handler must be gone once a test has ended.
    void TearDown() override
    {
        Application->OnModalForm = nullptr;
        PartnerTest::TearDown();
    }
    void AddIntermediaries(int first, int last)
    {
        // The adds share one write group, which is committed before the wait for notices, so a
        // list opened afterwards starts with the rows in place.
        recordstore::WriteGroup group(DbEngine());
        for (int n = first; n <= last; ++n) {
            CS_RECORD cs{};
            cs.Estado = ' ';
            cs.Numero = n;
            cs.Nombre.SetTextCut("Canal " + std::to_string(n));
            auto& t = SyncCatalog().Table("CENTRAL");
            t.Rec<CS_RECORD>() = cs;
            ASSERT_EQ(t.Add(), 0);
        }
        ASSERT_EQ(group.Commit(), 0);
        SyncCatalog().WaitForNotices();
        testhelp::ProcessEvents();
    }
    // Starts at row 1 because row 0 is the heading. Padding in front of a number is stripped and
    // blank rows are left out, so a short last page gives only the rows it really has.
    static std::vector<std::string> Numbers(TCsScroll& list)
    {
        std::vector<std::string> v;
        for (int row = 1; row < list.Grid->RowCount(); ++row) {
            std::string cell = list.Grid->InnerGrid().GetCell(0, row);
            while (!cell.empty() && cell.front() == ' ') cell.erase(0, 1);
            if (!cell.empty()) v.push_back(cell);
        }
        return v;
    }
    // The main thread's posted work until the condition holds (false after a minute).
    // The list as big as its grid of ten rows, on the shown test form.
    TCsScroll& Open()
    {
        TCsScroll& list = Place<TCsScroll>();
        list.SetBounds(0, 0, list.Grid->Width() + 2 * GapWidth(), list.Grid->Height() + 2 * GapWidth());
        form_->Show();
        testhelp::ProcessEvents();
        return list;
    }
    template <class Fn> static bool Until(Fn done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            SyncCatalog().WaitForNotices();
            testhelp::ProcessEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The condition is tried once more, so one that comes true during the last pass still
        // counts.
        return done();
    }
};

TEST_F(TCsScrollTest, AnEmptyTableShowsNothingAndADoubleClickDoesNothing)
{
    TCsScroll& list = Open();
    EXPECT_THAT(Numbers(list), IsEmpty());
    int modal = 0;
    Application->OnModalForm = [&](TForm& f) {
        ++modal;
        f.Close();
    };
    DoubleClickGridRow(*list.Grid, 1);
    EXPECT_EQ(modal, 0);
}

TEST_F(TCsScrollTest, PagesInStepsOfItsRowsLessOneAndStopsAtBothEnds)
{
    AddIntermediaries(1, 25);
    TCsScroll& list = Open();
    ASSERT_EQ(list.Grid->RowCount(), 11);
    EXPECT_EQ(Numbers(list).front(), "1");
    ClickPageButton(*list.Grid, true);
    // The grid has a heading and ten rows, RowCount 11, and the step is RowCount less one: 25
    // records give pages at offsets 0, 10 and 20.
    EXPECT_EQ(list.Offset, 10);
    EXPECT_EQ(Numbers(list).front(), "11");
    ClickPageButton(*list.Grid, true);
    EXPECT_EQ(list.Offset, 20);
    EXPECT_THAT(Numbers(list), ElementsAre("21", "22", "23", "24", "25"));
    ClickPageButton(*list.Grid, true);  // the next page would start beyond the last
    EXPECT_EQ(list.Offset, 20);
    // One press more than needed: 20 goes to 10, then to 0, and the third must stay at 0.
    for (int i = 0; i < 3; ++i) ClickPageButton(*list.Grid, false);
    EXPECT_EQ(list.Offset, 0);
    EXPECT_EQ(Numbers(list).front(), "1");
}

TEST_F(TCsScrollTest, MoreRowsFromTheLayoutKeepTheOffsetAndWidenTheNextStep)
{
    AddIntermediaries(1, 40);
    TCsScroll& list = Open();
    ClickPageButton(*list.Grid, true);
    ASSERT_EQ(list.Offset, 10);
    const int rows = list.Grid->RowCount();
    // Five more row heights should give exactly five more rows, while the page still begins at
    // record 11.
    list.SetHeight(list.Grid->Height() + 2 * GapWidth() + 5 * list.Grid->RowHeight(0));
    EXPECT_EQ(list.Grid->RowCount(), rows + 5);
    EXPECT_EQ(list.Offset, 10);
    EXPECT_EQ(Numbers(list).front(), "11");
    EXPECT_EQ(list.Grid->Top(), list.Height() - GapWidth());  // one gap below the panel's top
    ClickPageButton(*list.Grid, true);
    // With 11 rows before, the grid now has 16 and steps by 15, so the offset goes from 10 to 25,
    // still inside the 40 records.
    EXPECT_EQ(list.Offset, 10 + rows + 5 - 1);
}

TEST_F(TCsScrollTest, ChangesFromAnotherWorkstationAndFromTheFormRepaintThePage)
{
    AddIntermediaries(1, 3);
    TCsScroll& list = Open();
    EXPECT_THAT(Numbers(list), ElementsAre("1", "2", "3"));
    // The second workstation works on a thread of its own, with its own connection and its own
    // clone of the table. The join guarantees the record is written before polling starts.
    std::thread other([this] {
        TWorkerConnection connection(SecondWorkstationPtr());
        TSyncTable t;
        SyncCatalog().Table("CENTRAL").Clone(t);
        CS_RECORD cs{};
        cs.Estado = ' ';
        cs.Numero = 4;
        cs.Nombre.SetTextCut("Otro puesto");
        t.Rec<CS_RECORD>() = cs;
        EXPECT_EQ(t.Add(), 0);
        t.FreeRecord();
    });
    other.join();
    EXPECT_TRUE(Until([&] { return Numbers(list).size() == 4; }));

    // Runs in place of the user while the double click has the form open: it renames, saves and
    // closes.
    Application->OnModalForm = [](TForm& f) {
        auto& form = dynamic_cast<TCsForm&>(f);
        TypeField(*form.Fields[1], "Renombrado");
        testhelp::Click(*form.ExitBar->AcceptButton());
        f.Close();
    };
    DoubleClickGridRow(*list.Grid, 2);
    // Record holds the intermediary as it was when picked, so it still carries the old name after
    // the rename; the new one is looked for in the grid.
    EXPECT_EQ(list.Record.Nombre.Text(), "Canal 2");
    EXPECT_TRUE(Until([&] { return list.Grid->InnerGrid().GetCell(1, 2).find("Renombrado") != std::string::npos; }));
}

}  // namespace
