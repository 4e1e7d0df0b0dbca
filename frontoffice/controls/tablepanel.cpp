// TTablePanel, TListBoxTablePanel, TPageGridTablePanel.
#include "frontoffice/controls/tablepanel.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/classlib/tapplication.h"

TTablePanel::TTablePanel(TComponent* owner) : TQPanel(owner) {}

TTablePanel::~TTablePanel()
{
    *alive_ = false;
    // Waits for a running callback, so the table no longer calls into the panel afterwards.
    if (watched_) watched_->SetOnChange({});
}

void TTablePanel::SetupComponent()
{
    TQPanel::SetupComponent();
    PopupMenu = Create<TQPopupMenu>(this);
    PopupMenu->OnClick = [this](TObject* sender) { PopupClick(sender); };
    EditPanel = Create<TModBevel>(this);
    EditPanel->SetParent(this);
    EditPanel->SetBottom(GapWidth());
    EditPanel->OnChange = [this](TObject* sender) { Changed(sender); };
}

// Shows the first record, or a blank one (number 0) when the table is empty and the menu offers
// the new command.
void TTablePanel::DoShow()
{
    if (Table) {
        if (Table->First()) ShowFilling(Table->CurrentKey());
        // An empty table (a fresh install): what is typed there is its first record.
        else if (PopupMenu && PopupMenu->Item(kTableCommandNew)) ShowFilling(0);
        Resize();
    }
    TQPanel::DoShow();
}

void TTablePanel::SetReadOnly(bool readOnly)
{
    TQPanel::SetReadOnly(readOnly);
    PopupMenu->SetReadOnly(readOnly);
}

void TTablePanel::Changed(TObject*)
{
    // Controls filled by the program raise the same event as the user's typing. Filling separates
    // the two, so only real edits set edited_ and reach OnChange.
    if (Filling) return;
    edited_ = true;
    if (OnChange) OnChange(this);
}

void TTablePanel::PopupClick(TObject*)
{
    // Command is set before the hook and the event run, so both can read which command was chosen.
    Command = PopupMenu->Command();
    PopupMenuOnClick(PopupMenu);
    if (OnPopupCommand) OnPopupCommand(this);
}

TQButton* MakeNuevoButton(TExitBar& bar, std::function<void()> click)
{
    auto* button = Create<TQButton>(&bar);
    button->SetParent(&bar);
    button->SetCaption("Nuevo");
    // Stays hidden until ShowNuevoButton finds a page that can take a new record.
    button->SetVisible(false);
    button->OnClick = [click = std::move(click)](TObject*) { click(); };
    return button;
}

void PlaceNuevoButton(TQButton& button) { button.SetBounds(0, 0, TExitBar::ButtonWidth(), TExitBar::ButtonHeight()); }

void ShowNuevoButton(TQButton& button, const TControl* page)
{
    // The cast gives null for a null page as well as for one that is no table panel, and the
    // button is hidden in both cases.
    const auto* table = dynamic_cast<const TTablePanel*>(page);
    button.SetVisible(table && table->PopupMenu && table->PopupMenu->Item(kTableCommandNew) && !table->ReadOnly());
}

// Goes through the menu item, so the button, the Insert key and the menu share one path. False
// means that the command does not exist or the panel is read-only.
bool TTablePanel::NewRecord()
{
    TMenuItem* item = PopupMenu ? PopupMenu->Item(kTableCommandNew) : nullptr;
    if (!item || ReadOnly()) return false;
    PopupMenu->ItemClick(item);
    return true;
}

void TTablePanel::ScanEvent(int& key, int repeat)
{
    // The key is consumed only when a new record was really begun; otherwise the base class still
    // receives Insert.
    if (key == vk::Insert && NewRecord()) key = 0;
    TQPanel::ScanEvent(key, repeat);
}

void TTablePanel::ShowFilling(int32_t recNo)
{
    // The former value is restored because calls nest: FillList may select a line, which comes
    // here through ListClick, and Filling must stay true until FillList ends.
    const bool was = Filling;
    Filling = true;
    ShowRecord(recNo);
    Filling = was;
    edited_ = false;
}

// Stores the record in one of three ways: as new when keptNo is 0 or no longer found, in place
// when the number is unchanged, or as a move when it differs. The result is 0 or the first failing
// status, and CurrentRecNo follows only on success.
int TTablePanel::StoreRecord(int32_t keptNo, const uint8_t* record)
{
    if (!Table) return 0;
    const auto length = static_cast<size_t>(Table->RecLen());
    // The caller's record may lie in the table's own buffer, which the searches and writes below
    // overwrite. The copy lets put() restore it at any time.
    const std::vector<uint8_t> copy(record, record + length);
    const auto put = [&] { std::memcpy(Table->Buffer(), copy.data(), length); };
    int result = 0;
    put();
    // Read right after put(), so this is the number carried by the record to be stored.
    const int32_t newNo = Table->CurrentKey();
    // A record going to a number it does not hold yet is written as never stored (stamp 0.0),
    // which the table writes only to a free number: a number another workstation took meanwhile
    // is refused (9017) instead of having its record replaced.
    const auto addAsNew = [&] {
        put();
        // The stamp is the double that follows the record's first byte, and all zero bytes make it
        // 0.0.
        std::memset(Table->Buffer() + 1, 0, sizeof(double));
        return Table->Update();
    };
    // Searches with a clone, so that the table's buffer, which holds the new record, stays as it
    // is.
    TSyncTable probe;
    Table->Clone(probe);
    if (keptNo == 0 || !probe.Find(keptNo)) {
        result = addAsNew();
    } else if (keptNo == newNo) {
        result = Table->Update();
    } else {
        // Moving a record from 12 to 15 deletes 12 and adds 15 as one group. A failure in either
        // step returns before Commit, so the record is neither lost nor stored twice.
        recordstore::WriteGroup group(DbEngine());
        if (group.Status() != 0) return group.Status();
        if (Table->Find(keptNo)) {
            // The old number goes only as it was read: rewritten first over the stamp it was read
            // with, so that one changed meanwhile at another workstation is refused.
            std::memcpy(Table->Buffer() + 1, copy.data() + 1, sizeof(double));
            result = Table->Update();
            if (result == 0) result = Table->Delete();
        }
        // Also reached when the old number could no longer be found: there is nothing left to
        // delete then, and the record is only added.
        if (result == 0) result = addAsNew();
        if (result != 0) return result;  // the group rolls back
        result = group.Commit();
        if (result == 0) SyncCatalog().WaitForNotices();
    }
    if (result == 0) CurrentRecNo = newNo;
    return result;
}

void TTablePanel::RefreshRecord() { ShowFilling(CurrentRecNo); }

// Lists the free numbers together with recNo itself, by walking the used ones in key order and
// filling the gaps between them. With capacity 6, numbers 2 and 4 in use and recNo 4, the box
// holds 1, 3, 4, 5, 6 and index 2 is selected.
void TTablePanel::FillFreeNumbers(TComboBox& box, int32_t recNo)
{
    box.Items().BeginUpdate();
    box.Items().Clear();
    int selected = -1;
    int32_t n = 1;
    auto add = [&](int32_t number) { box.Items().Add(std::to_string(number)); };
    if (Table) {
        TSyncTable walk;  // a copy of its own: the table's current record stays where it is
        Table->Clone(walk);
        for (bool more = walk.First(); more; more = walk.Next()) {
            const int32_t slot = walk.CurrentKey();
            for (; n < slot; ++n) add(n);
            if (n == recNo) {
                selected = box.Items().Count();
                add(n);
            }
            n = slot + 1;
        }
        for (; n <= Table->Capacity(); ++n) add(n);
    }
    box.Items().EndUpdate();
    // A new record gets the lowest free number proposed. A recNo that is not in the table leaves
    // the box without a selection.
    if (recNo == 0 && box.Items().Count() > 0) selected = 0;
    box.SetItemIndex(selected);
}

void TTablePanel::WatchTable(std::function<void()> fn)
{
    if (!Table) return;
    std::weak_ptr<bool> alive = alive_;
    // Remembered apart from Table, so the destructor unhooks the table that was really watched
    // even if Table points elsewhere by then.
    watched_ = Table;
    Table->SetOnChange([alive, fn = std::move(fn)](int32_t) {
        // The notice is passed on to the main thread, and the flag is tested there just before fn
        // runs. A call still queued when the panel is destroyed therefore does nothing.
        PostToMainThread([alive, fn] {
            const auto living = alive.lock();
            if (living && *living) fn();
        });
    });
}

// --- list box -----------------------------------------------------------------------------------

void TListBoxTablePanel::SetupComponent()
{
    TTablePanel::SetupComponent();
    ListBox = Create<TQListBox>(this);
    ListBox->SetParent(this);
    ListBox->SetLeft(GapWidth());
    ListBox->SetBottom(GapWidth());
    ListBox->OnItemFocus = [this](TObject* sender) { ListClick(sender); };
    ListBox->SetPopupMenu(PopupMenu);
}

// Rebuilds the list by walking the table, which moves the table's current record.
void TListBoxTablePanel::FillList()
{
    if (!Table) return;
    const bool was = Filling;
    Filling = true;
    const int index = ListBox->ItemIndex();
    ListBox->BeginUpdate();
    ListBox->Items().Clear();
    for (bool more = Table->First(); more; more = Table->Next()) AddItem();
    ListBox->EndUpdate();
    // Keeps the selected position, not the record: index 5 in a list shrunk to 4 lines becomes 3.
    if (index >= 0 && ListBox->Items().Count() > 0) ListBox->SetItemIndex(std::min(index, ListBox->Items().Count() - 1));
    Filling = was;
}

void TListBoxTablePanel::WatchTableWithList()
{
    WatchTable([this] { FillList(); });
}

void TListBoxTablePanel::ListClick(TObject*)
{
    const int index = ListBox->ItemIndex();
    // List lines count from 0 and table records from 1, so the list must keep the order of the
    // table.
    if (!Table || index < 0 || !Table->Select(index + 1)) return;
    ShowFilling(Table->CurrentKey());
}

void TListBoxTablePanel::PopupMenuOnClick(TObject*)
{
    Command = PopupMenu->Command();
    if (Command == kTableCommandNew) {
        ShowFilling(0);
    } else if (Command == kTableCommandDelete) {
        const int index = ListBox->ItemIndex();
        // The record is selected again before Delete, because the table's position may have moved
        // since the line was clicked.
        if (!Table || index < 0 || !Table->Select(index + 1)) return;
        if (Table->Delete() != 0) return;  // the cursor layer reported it
        if (index < ListBox->Items().Count()) ListBox->Items().Delete(index);
        const int count = ListBox->Items().Count();
        if (count > 0) {
            // The line that moved up takes the selection; after deleting the last of 5 lines,
            // index 4 becomes 3.
            ListBox->SetItemIndex(std::min(index, count - 1));
            ListClick(ListBox);  // shown also when the list kept that index itself
        }
    }
}

void TListBoxTablePanel::Resize()
{
    if (!ListBox || !EditPanel) return TTablePanel::Resize();
    const int gap = GapWidth();
    // Grows the list up to one gap below the panel's top: height 200 with 50 free above and a gap
    // of 5 becomes 245.
    ListBox->SetHeight(ListBox->Height() + ListBox->TopDistance() - gap);
    EditPanel->SetBounds(RightPlusGap(*ListBox), ListBox->Bottom(), EditPanel->Width(), ListBox->Height());
    ::FitWidth(*EditPanel);
    TTablePanel::Resize();
}

// --- page grid ----------------------------------------------------------------------------------

void TPageGridTablePanel::SetupComponent()
{
    TTablePanel::SetupComponent();
    PageGrid = Create<TPageGrid>(this);
    PageGrid->SetParent(this);
    PageGrid->SetLeft(GapWidth());
    PageGrid->SetBottom(GapWidth());
    PageGrid->SetPopupMenu(PopupMenu);
    PageGrid->OnButtonClick = [this](TObject* sender, int button) { PageButtonClick(sender, button); };
    PageGrid->OnSelectRow = [this](TObject* sender, int row) { RowClick(sender, row); };
}

void TPageGridTablePanel::PageButtonClick(TObject*, int button)
{
    if (!Table) return;
    // Row 0 carries no record, so 11 rows make steps of 10.
    const int32_t perPage = PageGrid->RowCount() - 1;
    if (perPage <= 0) return;
    if (button == 0) {
        if (Offset <= 0) return;
        Offset = std::max(0, Offset - perPage);
    } else if (button == 1) {
        // With 25 records and 10 per page, offset 20 is the last one: 20 + 10 exceeds 25 and the
        // button does nothing.
        if (Offset + perPage > Table->Count()) return;
        Offset += perPage;
    } else {
        return;
    }
    FillPage(0);
}

void TPageGridTablePanel::RowClick(TObject*, int row)
{
    if (!Table) return;
    // Turns the grid row into the record's position in the table: row 3 at offset 20 is record 23.
    const int32_t n = row + Offset;
    if (n < 1) return;
    // A click on a row below the last record: a new, empty record, as "~Introducir" gives it.
    if (n > Table->Count()) {
        // Only a mouse click starts a new record; moving onto an empty row in another way does
        // nothing.
        if (PageGrid->SelectedByMouse()) NewRecord();
        return;
    }
    if (!Table->Select(n)) return;
    ShowFilling(Table->CurrentKey());
}

void TPageGridTablePanel::Resize()
{
    if (!PageGrid || !EditPanel) return TTablePanel::Resize();
    const int rowHeight = PageGrid->RowCount() > 1 ? PageGrid->RowHeight(1) : 0;
    if (rowHeight > 0) {
        // Only whole rows are added: 50 free above rows of 20 gives 2 more.
        const int more = PageGrid->TopDistance() / rowHeight;
        if (more > 0) PageGrid->SetRowCount(PageGrid->RowCount() + more);
    }
    // Filled after the row count is final, and the edit panel is then aligned with the grid's new
    // height.
    FillPage(0);
    EditPanel->SetBounds(RightPlusGap(*PageGrid), PageGrid->Bottom(), EditPanel->Width(), PageGrid->Height());
    ::FitWidth(*EditPanel);
    TTablePanel::Resize();
}
