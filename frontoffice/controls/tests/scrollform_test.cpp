/*
 * Drives a list window whose pages are read by a background thread, over invoices the tests add
 * themselves. The form starts a reader with a command letter and perhaps a start key, the reader
 * selects one booking's invoices, and the form then copies each record's number into the grid. A
 * gate shared by test and reader can hold the thread in mid-page, which lets the tests look at the
 * form while it is reading. Outside those cases, a test waits for the read to end before it looks
 * at the grid.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/facturas.h"
#include "frontoffice/controls/factpanel.h"
#include "frontoffice/controls/scrollpanel.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/testkit/userinput.h"
#include "liststest.h"

using ::testing::ElementsAreArray;

namespace {

// Both ends are included: 61 and 80 give twenty texts, one full page.
std::vector<std::string> Numbers(int32_t first, int32_t last)
{
    std::vector<std::string> v;
    for (int32_t n = first; n <= last; ++n) v.push_back(std::to_string(n));
    return v;
}

class TInvoiceReader : public TListReadThread {
public:
    // Both fields are set before the thread starts, as the reader uses them from its own thread.
    int32_t Localizador = 0;
    ReaderGate* Gate = nullptr;

protected:
    void NewSelection(TUbp& pages) override
    {
        // With a gate, the reader passes it each time a record is validated, so a closed gate
        // stops the thread in mid-page. Returning true keeps the record, so the gate changes the
        // timing and not the selection.
        if (Gate)
            pages.OnValidate = [gate = Gate](const uint8_t*, const uint8_t*) {
                gate->Pass();
                return true;
            };
        SelectBookingInvoices(pages, Localizador);
    }
};

// A list window of one booking's invoices, 20 a page, showing each invoice's number.
class TInvoiceForm : public TScrollForm {
public:
    using TScrollForm::TScrollForm;
    void SetupComponent() override
    {
        TScrollForm::SetupComponent();
        SetBounds(0, 0, 700, 560);
        // Twenty records and the heading in row 0, which is why Shown starts at row 1.
        Grid()->SetRowCount(21);
        Grid()->SetListKind(20);
        Grid()->SetupColumns();
        Grid()->RecalcSize();
        PopupMenu()->AddCommand(43);
    }
    void StartReader(char command, const TUbp::TKey* startKey) override
    {
        auto* thread = new TInvoiceReader();
        thread->Localizador = Localizador;
        thread->Gate = Gate;
        StartThread(thread, command, startKey);
    }
    void ShowRecord(int row) override
    {
        FA_RECORD fa;
        std::memcpy(&fa, MainRecord, sizeof fa);
        Grid()->SetFieldValue(0, row, std::to_string(fa.Numero));
    }
    // Noted before the base class acts, so an empty list proves that the click never got this far.
    void PopupMenuOnClick(TObject* sender) override
    {
        commands.push_back(PopupMenu()->Command());
        TScrollForm::PopupMenuOnClick(sender);
    }
    void GridDblClick(TObject*) override
    {
        // The record starts zeroed, so a double click on a row without a record is noted as
        // invoice 0.
        FA_RECORD fa{};
        if (MainRecord) std::memcpy(&fa, MainRecord, sizeof fa);
        doubleClicked.push_back(int32_t{fa.Numero});
    }

    int32_t Localizador = 0;
    ReaderGate* Gate = nullptr;
    std::vector<int32_t> commands, doubleClicked;
};

class ScrollFormTest : public ListsTest {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        form_ = CreateUnique<TInvoiceForm>(nullptr);
        form_->Show();
    }
    void TearDown() override
    {
        // The form is destroyed before the base fixture takes down what its reader works on.
        form_.reset();
        ListsTest::TearDown();
    }
    // The numbers the grid shows, down to the first empty row.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> v;
        for (int row = 1; row < form_->Grid()->RowCount(); ++row) {
            const std::string text = form_->Grid()->InnerGrid().GetCell(0, row);
            if (text.empty()) break;
            v.push_back(text);
        }
        return v;
    }
    // Returns once the read has ended, so the grid can be checked straight away. Tests that need a
    // read in progress call StartReader directly.
    void Read(char command, const TUbp::TKey* key = nullptr)
    {
        form_->StartReader(command, key);
        WaitForRead(*form_);
    }
    // A button of 1 pages forward, any other value back.
    void Page(int button)
    {
        ClickPageButton(*form_->Grid(), button == 1);
        WaitForRead(*form_);
    }

    std::unique_ptr<TInvoiceForm> form_;
};

TEST_F(ScrollFormTest, PagesForwardAndBackOverThousandsOfRecordsAndStaysInItsSelection)
{
    // Bookings 6 and 8 lie on either side of 7, so a read that runs past its selection at either
    // end would show up as extra numbers.
    AddInvoices(6, 1, 50);
    AddInvoices(7, 1, 3000);
    AddInvoices(8, 1, 50);
    form_->Localizador = 7;
    Read('S');
    EXPECT_THAT(Shown(), ElementsAreArray(Numbers(1, 20)));
    EXPECT_EQ(form_->Grid()->Row(), 1);
    // Three pages on from 1 to 20 is 61 to 80; two back from there is 21 to 40.
    for (int i = 0; i < 3; ++i) Page(1);
    EXPECT_THAT(Shown(), ElementsAreArray(Numbers(61, 80)));
    Page(0);
    Page(0);
    EXPECT_THAT(Shown(), ElementsAreArray(Numbers(21, 40)));
    Page(0);
    Page(0);  // the first page has nothing before it
    EXPECT_THAT(Shown(), ElementsAreArray(Numbers(1, 20)));

    // The start key is made from a record: the cursor's buffer is cleared, booking and number are
    // filled in, and RecKey writes the key from them.
    TUbp::TKey key{};
    form_->Pages()->Cursor.Clear();
    form_->Pages()->Cursor.Rec<FA_RECORD>().Localizador = 7;
    form_->Pages()->Cursor.Rec<FA_RECORD>().Numero = 2995;
    form_->Pages()->Cursor.RecKey(key);
    // Reading starts at the key itself, so 2995 is included and six invoices remain before the
    // booking ends.
    Read('U', &key);
    EXPECT_THAT(Shown(), ElementsAreArray(Numbers(2995, 3000)));  // booking 8 stays out
    EXPECT_EQ(form_->Grid()->UsedRows(), 6);
    EXPECT_EQ(form_->Grid()->InnerGrid().GetCell(0, 7), "");
    ClickGridRow(*form_->Grid(), 10);  // an empty row: a form asks for the next page all the same
    ClickPageButton(*form_->Grid(), true);
    EXPECT_TRUE(form_->Reading());
    WaitForRead(*form_);
    EXPECT_THAT(Shown(), ElementsAreArray(Numbers(2995, 3000)));
    Read('R');
    EXPECT_THAT(Shown(), ElementsAreArray(Numbers(2995, 3000)));
}

TEST_F(ScrollFormTest, WhileAPageIsReadTheOldPageStaysWholeAndEveryActionIsIgnored)
{
    AddInvoices(7, 1, 100);
    ReaderGate gate;
    form_->Localizador = 7;
    // The gate is still open for the first read, so a complete page is on show before the next one
    // is held up.
    form_->Gate = &gate;
    Read('S');
    ASSERT_THAT(Shown(), ElementsAreArray(Numbers(1, 20)));

    gate.Close();
    ClickPageButton(*form_->Grid(), true);
    // Without this wait the checks below could run before the thread had reached its first record.
    ASSERT_TRUE(gate.WaitForReader());  // the reader stands in the middle of the next page
    EXPECT_TRUE(form_->Reading());
    EXPECT_EQ(form_->Pages(), nullptr);  // the buffer is the reader's
    EXPECT_NE(form_->ReaderId(), 0);
    EXPECT_TRUE(form_->ExitBar->ExitInactive());
    TListReadThread* reader = form_->ReaderThread();
    // Several rounds of events give a half-read page the chance to be drawn, if anything were to
    // draw it.
    for (int i = 0; i < 20; ++i) testhelp::ProcessEvents();
    EXPECT_THAT(Shown(), ElementsAreArray(Numbers(1, 20)));

    ClickPageButton(*form_->Grid(), false);
    form_->StartReader('B', nullptr);  // a second reader is never started
    // What a command, a double click, the search button and Enter would reach while it reads.
    EXPECT_EQ(form_->ReaderThread(), reader);
    form_->PopupMenu()->Item(43)->Click();  // a popup command would read the reader's buffer
    form_->DblClickRow(nullptr);
    form_->SearchButtonOnClick(nullptr);
    int key = vk::Return;
    form_->EnterKey(nullptr, key);
    EXPECT_EQ(key, vk::Return);  // not consumed while reading
    EXPECT_TRUE(form_->commands.empty());
    EXPECT_TRUE(form_->doubleClicked.empty());

    // Only the first forward click counts: the page that appears is 21 to 40, so the back click
    // made meanwhile was dropped and not kept for later.
    gate.Open();
    WaitForRead(*form_);
    EXPECT_THAT(Shown(), ElementsAreArray(Numbers(21, 40)));
    EXPECT_FALSE(form_->ExitBar->ExitInactive());
    EXPECT_EQ(form_->ReaderId(), 0);
    // The same actions work again once the read is over. Row 2 of a page that starts at 21 holds
    // invoice 22.
    ClickGridRow(*form_->Grid(), 2);
    ChooseCommand(*form_->PopupMenu(), 43);
    DoubleClickGridRow(*form_->Grid(), 2);
    EXPECT_EQ(form_->commands, std::vector<int32_t>{43});
    EXPECT_EQ(form_->doubleClicked, std::vector<int32_t>{22});
}

TEST_F(ScrollFormTest, AnEmptySelectionShowsNoRowsAndSelectsNone)
{
    AddInvoices(7, 1, 30);
    form_->Localizador = 7;
    Read('S');
    // Row 3 is chosen on a full page to show that the empty read neither moves the row nor fails
    // on it.
    form_->Grid()->SetRow(3);
    form_->Localizador = 99;
    Read('S');
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(form_->Grid()->UsedRows(), 0);
    EXPECT_EQ(form_->Grid()->Row(), 3);
    // The buffer is back with the form after the read, even though nothing was found.
    EXPECT_NE(form_->Pages(), nullptr);
    form_->DblClickRow(nullptr);  // an empty row has no record
    EXPECT_EQ(form_->doubleClicked, std::vector<int32_t>{0});
    form_->RefreshCurrent();  // nothing to redraw on an empty row
    EXPECT_TRUE(Shown().empty());
}

// A list closed while its reader runs used to leave the reader's cursors to outlive the database.
TEST_F(ScrollFormTest, AFormClosedWhileReadingWaitsForItsReaderAndReleasesItsPage)
{
    AddInvoices(7, 1, 100);
    ReaderGate gate;
    form_->Localizador = 7;
    form_->Gate = &gate;
    // Closed before the reader starts, so the thread is certain to be in the middle of its read
    // when the form goes.
    gate.Close();
    form_->StartReader('S', nullptr);
    ASSERT_TRUE(gate.WaitForReader());
    // Opened before the form is destroyed, because a form that waits for its reader would
    // otherwise wait on a thread stuck at the gate.
    gate.Open();
    form_.reset();  // before the end handler could run
    // The wait has a limit, so a thread that never ends fails the test instead of hanging it. It
    // also keeps the gate, a local of this test, alive while the reader may still use it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (ThreadManager().Count() > 0 && std::chrono::steady_clock::now() < deadline) testhelp::ProcessEvents();
    EXPECT_EQ(ThreadManager().Count(), 0);  // the thread ended and freed itself
}

}  // namespace
