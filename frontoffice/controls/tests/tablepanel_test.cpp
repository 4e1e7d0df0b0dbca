/*
 * Drives the two kinds of table panel, list box and page grid, against real synchronized tables.
 * Two small subclasses supply what a screen would: one edits room types through a number box and a
 * text, the other only records which keys and records it was asked to show. A write to a table
 * raises a notice, the notice posts a rebuild of the list, and the rebuild runs when messages are
 * processed. Tests that check the list after a write therefore call Settle() first.
 */
#include "frontoffice/controls/tablepanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// The room types maintained as a real screen does: a number box and a description.
class TRoomTypePanel : public TListBoxTablePanel {
public:
    using TListBoxTablePanel::TListBoxTablePanel;
    // The base call comes first because it provides the EditPanel and PopupMenu used below. Table
    // must be set before FillList(), which goes through AddItem() and so reads Table's record.
    void SetupComponent() override
    {
        TListBoxTablePanel::SetupComponent();
        Table = &SyncCatalog().Table("HATIPO");
        PopupMenu->AddCommand(kTableCommandNew);
        PopupMenu->AddCommand(kTableCommandDelete);
        Number = Create<TQComboBox>(EditPanel);
        Number->SetParent(EditPanel);
        // The number box is supplied ready made; the null slot is filled by CreateFields(), which
        // writes through Fields into fields_. That is why Text can be taken from fields_[1]
        // afterwards, and why fields_ must not be resized in between.
        fields_ = {Number, nullptr};
        EditPanel->Captions = {"Número", "Descripción"};
        EditPanel->Kinds = kinds_;
        EditPanel->Fields = fields_;
        EditPanel->MaxLengths = lengths_;
        EditPanel->CreateFields(2);
        Text = dynamic_cast<TQEdit*>(fields_[1]);
        FillList();
        WatchTableWithList();
    }
    // Adds the line for the record Table stands on, such as "1 Doble".
    void AddItem() override
    {
        const auto& r = Table->Rec<HT_RECORD>();
        ListBox->Items().Add(std::to_string(r.Numero) + " " + r.Descripcion.Text());
    }
    // Record 0 means a new one: kept_ is then blank with Estado ' '. For a stored record kept_
    // holds the whole of it, so fields without a control survive the next save.
    void ShowRecord(int32_t recNo) override
    {
        kept_ = {};
        kept_.Estado = ' ';
        if (recNo != 0) {
            // Find() changes what Rec() returns, and AddItem() reads Table's Rec(), so the lookup
            // runs on a clone.
            TSyncTable copy;
            Table->Clone(copy);
            if (copy.Find(recNo)) kept_ = copy.Rec<HT_RECORD>();
        }
        FillFreeNumbers(*Number, recNo);
        Text->SetText(kept_.Descripcion.Text());
        CurrentRecNo = recNo;
    }
    // Lays the two edited fields over kept_ and hands the record over with the number it was
    // loaded under. CurrentRecNo 0 adds a record, an equal number updates it and a different one
    // renumbers it. The number box must hold a number, since std::stoi throws on other text.
    void SaveRecord() override
    {
        HT_RECORD r = kept_;
        r.Numero = std::stoi(Number->Caption());
        (void)r.Descripcion.SetText(Text->Text());
        result = StoreRecord(CurrentRecNo, reinterpret_cast<const uint8_t*>(&r));
        // Without the reload a second save would send the old stamp. After a failure nothing is
        // reloaded, so the typed values stay.
        if (result == 0) RefreshRecord();  // the stored record with its new stamp
    }

    TQComboBox* Number = nullptr;
    TQEdit* Text = nullptr;
    // Starts at -1 so that a test can't take a save that never ran for a success.
    int result = -1;

private:
    HT_RECORD kept_{};
    std::vector<TControl*> fields_;
    const std::vector<int32_t> kinds_{19, 2};
    const std::vector<int32_t> lengths_{0, 25};
};

// A page of keys: position and key of every record shown, as FillPage writes them.
class TKeyPagePanel : public TPageGridTablePanel {
public:
    using TPageGridTablePanel::TPageGridTablePanel;
    void SetupComponent() override
    {
        TPageGridTablePanel::SetupComponent();
        PageGrid->AddColumn("Clave", "Z9");
    }
    // The title row takes one grid row, so a page holds RowCount() - 1 records: with 7 rows and
    // Offset 6 it covers positions 7 to 12. The table may still be unset, as the test assigns it
    // only after creating the panel.
    void FillPage(int32_t) override
    {
        shown.clear();
        if (!Table) return;
        for (int32_t pos = Offset + 1; pos <= Table->Count() && pos <= Offset + PageGrid->RowCount() - 1; ++pos)
            if (Table->Select(pos)) shown.push_back(Table->CurrentKey());
    }
    // Only notes the call, so a test can see which records were asked for and how often.
    void ShowRecord(int32_t recNo) override { showRecords.push_back(recNo); }
    void PopupMenuOnClick(TObject*) override {}
    void SaveRecord() override {}

    std::vector<int32_t> shown, showRecords;
};

class TablePanelTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        form_ = CreateUnique<TForm>(nullptr);
        form_->SetBounds(0, 0, 800, 400);
    }
    void TearDown() override
    {
        form_.reset();
        ClearOperador();
        FrontOfficeTest::TearDown();
    }
    // Fills the record as raw bytes, which lets one helper serve both HATIPO and TARIFA: the key
    // goes at offset 9 and the text at 13. The text is copied without its ending zero, which the
    // cleared buffer supplies. A failed assertion leaves this helper but not the calling test.
    static void AddKey(TSyncTable& t, int32_t key, const char* text = "")
    {
        std::memset(t.Buffer(), 0, static_cast<size_t>(t.RecLen()));
        t.Buffer()[0] = ' ';
        std::memcpy(t.Buffer() + 9, &key, 4);
        std::memcpy(t.Buffer() + 13, text, std::strlen(text));
        ASSERT_EQ(t.Add(), 0);
    }
    // The notices applied and the list rebuilds they posted run.
    static void Settle()
    {
        // The order matters: waiting lets the notices post their rebuilds, and processing messages
        // then runs them. The other way round a rebuild could still be pending on return.
        SyncCatalog().WaitForNotices();
        Application->ProcessMessages();
    }
    TRoomTypePanel* RoomTypes()
    {
        auto* panel = Create<TRoomTypePanel>(form_.get());
        panel->SetParent(form_.get());
        panel->SetBounds(0, 0, 700, 300);
        return panel;
    }

    std::unique_ptr<TForm> form_;
};

TEST_F(TablePanelTest, FreeNumbersListTheFreeSlotsWithTheRecordsOwnNumberInItsPlace)
{
    auto& t = SyncCatalog().Table("HATIPO");  // capacity 10
    for (int32_t key : {1, 2, 4}) AddKey(t, key);
    TRoomTypePanel* panel = RoomTypes();
    struct Case {
        int32_t recNo;
        std::vector<std::string> lines;
        std::string selected;
    };
    // With 1, 2 and 4 taken, record 2 sees its own number ahead of the free ones, and record 4
    // sees 4 between 3 and 5 and selects it although 3 comes first. A new record, 0, gets only
    // free numbers and selects the lowest, 3.
    const Case cases[] = {
        {2, {"2", "3", "5", "6", "7", "8", "9", "10"}, "2"},
        {0, {"3", "5", "6", "7", "8", "9", "10"}, "3"},
        {4, {"3", "4", "5", "6", "7", "8", "9", "10"}, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recNo);
        panel->FillFreeNumbers(*panel->Number, c.recNo);
        EXPECT_EQ(Lines(*panel->Number), c.lines);
        EXPECT_EQ(panel->Number->Caption(), c.selected);
    }
}

TEST_F(TablePanelTest, ShowingARecordNeverReportsAChangeButTypingDoes)
{
    auto& t = SyncCatalog().Table("HATIPO");
    AddKey(t, 1, "Doble");
    AddKey(t, 3, "Suite");
    TRoomTypePanel* panel = RoomTypes();
    int changes = 0;
    panel->OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, panel);
        ++changes;
    };
    form_->Show();
    EXPECT_EQ(panel->CurrentRecNo, 1);
    EXPECT_EQ(panel->Text->Text(), "Doble");
    // Line index 1 is record 3: the panel goes by the record's number, not by its place in the
    // list.
    panel->ListBox->SetItemIndex(1);
    EXPECT_EQ(panel->CurrentRecNo, 3);
    panel->RefreshRecord();
    EXPECT_EQ(changes, 0);
    panel->Text->SetText("Suite real");
    EXPECT_EQ(changes, 1);
    // Filling is down again after the fills, otherwise later typing would go unreported.
    EXPECT_FALSE(panel->Filling);
}

TEST_F(TablePanelTest, ARenumberedRecordExistsOnceUnderItsNewNumber)
{
    auto& t = SyncCatalog().Table("HATIPO");
    AddKey(t, 1, "Doble");
    AddKey(t, 2, "Triple");
    TRoomTypePanel* panel = RoomTypes();
    form_->Show();
    panel->ListBox->SetItemIndex(1);
    // Picks the line by its text, because the position of "5" depends on which numbers are free.
    panel->Number->SetItemIndex(panel->Number->Items().IndexOf("5"));
    panel->SaveRecord();
    ASSERT_EQ(panel->result, 0);
    Settle();
    EXPECT_EQ(panel->CurrentRecNo, 5);
    EXPECT_FALSE(t.Find(2));
    ASSERT_TRUE(t.Find(5));
    EXPECT_EQ(t.Rec<HT_RECORD>().Descripcion.Text(), "Triple");
    EXPECT_EQ(t.Count(), 2);
    EXPECT_THAT(Lines(*panel->ListBox), ElementsAre("1 Doble", "5 Triple"));

    panel->Text->SetText("Triple grande");  // kept number: an update
    panel->SaveRecord();
    ASSERT_EQ(panel->result, 0);
    panel->ShowFilling(0);  // a new record takes the first free number
    panel->Text->SetText("Suite");
    panel->SaveRecord();
    ASSERT_EQ(panel->result, 0);
    Settle();
    EXPECT_THAT(Lines(*panel->ListBox), ElementsAre("1 Doble", "2 Suite", "5 Triple grande"));
}

// Pins that a renumbering whose add fails leaves the old record in place.
TEST_F(TablePanelTest, ARenumberingThatFailsHalfWayChangesNothing)
{
    auto& t = SyncCatalog().Table("HATIPO");
    AddKey(t, 2, "Triple");
    TRoomTypePanel* panel = RoomTypes();
    form_->Show();
    panel->ListBox->SetItemIndex(0);
    EXPECT_EQ(panel->CurrentRecNo, 2);
    panel->Number->SetItemIndex(panel->Number->Items().IndexOf("6"));
    // The first write of the save goes through and the second fails. Record 2 must still be found
    // afterwards and 6 must not.
    FailNthWrite(2);
    panel->SaveRecord();
    // Reset as soon as the save is over, before the checks read the table.
    FailNthWrite(0);
    EXPECT_NE(panel->result, 0);
    Settle();
    EXPECT_EQ(panel->CurrentRecNo, 2);
    EXPECT_TRUE(t.Find(2));
    EXPECT_FALSE(t.Find(6));
}

TEST_F(TablePanelTest, BorrarDeletesTheLineAndSelectsTheNewLastOneAndIsMissingWhenReadOnly)
{
    auto& t = SyncCatalog().Table("HATIPO");
    for (int32_t key : {1, 2, 3}) AddKey(t, key, "T");
    TRoomTypePanel* panel = RoomTypes();
    form_->Show();
    testhelp::ProcessEvents();
    ASSERT_TRUE(testhelp::ClickListLine(*panel->ListBox, 0));
    std::vector<int32_t> commands;
    panel->OnPopupCommand = [&](TObject*) { commands.push_back(panel->Command); };
    ASSERT_TRUE(testhelp::ClickListLine(*panel->ListBox, 2));
    ChooseCommand(*panel->PopupMenu, kTableCommandDelete);
    EXPECT_FALSE(t.Find(3));
    // Checked before Settle(): the panel takes the line out at once, without waiting for the
    // notice. The rebuild that follows must then arrive at the same two lines.
    EXPECT_EQ(panel->ListBox->Items().Count(), 2);
    EXPECT_EQ(panel->ListBox->ItemIndex(), 1);
    EXPECT_EQ(panel->CurrentRecNo, 2);
    Settle();
    EXPECT_THAT(Lines(*panel->ListBox), ElementsAre("1 T", "2 T"));
    EXPECT_EQ(commands, std::vector<int32_t>{kTableCommandDelete});

    // Deleting record 3 freed its number, so the new record is offered 3 again.
    ChooseCommand(*panel->PopupMenu, kTableCommandNew);
    EXPECT_EQ(panel->CurrentRecNo, 0);
    EXPECT_EQ(panel->Number->Caption(), "3");

    panel->SetReadOnly(true);
    EXPECT_EQ(panel->PopupMenu->Item(kTableCommandDelete), nullptr);
    EXPECT_EQ(panel->PopupMenu->Item(kTableCommandNew), nullptr);
}

// Pins that a change notice arriving after the panel is gone touches nothing.
TEST_F(TablePanelTest, AChangeAfterThePanelIsGoneCallsNothing)
{
    auto& t = SyncCatalog().Table("HATIPO");
    TRoomTypePanel* panel = RoomTypes();
    AddKey(t, 1, "Doble");
    SyncCatalog().WaitForNotices();  // the rebuild is posted, not yet run
    // Deleted ahead of its owner, with one rebuild still waiting in the message queue; the next
    // AddKey() then raises a notice with no panel left to receive it.
    delete panel;
    AddKey(t, 2, "Triple");
    Settle();
    EXPECT_EQ(t.Count(), 2);
}

TEST_F(TablePanelTest, APageGridPanelPagesThroughTheRecordsAndIgnoresEmptyRows)
{
    auto& t = SyncCatalog().Table("TARIFA");
    for (int32_t key = 1; key <= 12; ++key) AddKey(t, key * 10);
    auto* panel = Create<TKeyPagePanel>(form_.get());
    panel->SetParent(form_.get());
    panel->Table = &t;
    panel->PageGrid->SetRowCount(7);  // 6 records a page
    // Gives the keys expected for a range of positions: page(7, 12) is 70, 80 and so on up to 120.
    const auto page = [](int32_t from, int32_t to) {
        std::vector<int32_t> v;
        for (int32_t k = from; k <= to; ++k) v.push_back(k * 10);
        return v;
    };
    panel->FillPage(0);
    form_->Show();
    testhelp::ProcessEvents();
    EXPECT_EQ(panel->shown, page(1, 6));
    EXPECT_EQ(panel->showRecords, std::vector<int32_t>{10});  // the first record, shown with the page
    panel->showRecords.clear();
    ClickPageButton(*panel->PageGrid, true);
    EXPECT_EQ(panel->shown, page(7, 12));
    // The 12 records fill two pages exactly, and one more step is allowed: Offset becomes 12 and
    // the page is empty. From an empty page the next click goes no further.
    ClickPageButton(*panel->PageGrid, true);
    EXPECT_TRUE(panel->shown.empty());
    EXPECT_EQ(panel->Offset, 12);
    ClickPageButton(*panel->PageGrid, true);
    EXPECT_EQ(panel->Offset, 12);

    ClickGridRow(*panel->PageGrid, 1);  // an empty row
    EXPECT_TRUE(panel->showRecords.empty());
    panel->Offset = 4;  // a page that starts off the pages' steps
    ClickPageButton(*panel->PageGrid, false);
    // Going back 6 from 4 stops at 0 instead of -2.
    EXPECT_EQ(panel->Offset, 0);
    ClickPageButton(*panel->PageGrid, false);
    EXPECT_EQ(panel->Offset, 0);
    ClickGridRow(*panel->PageGrid, 2);
    EXPECT_EQ(panel->showRecords, std::vector<int32_t>{20});
}

}  // namespace
