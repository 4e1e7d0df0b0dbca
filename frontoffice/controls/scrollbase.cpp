// TScrollBase: the reading, paging and acting of the scrolling lists, for TScrollPanel and
// TScrollForm (instantiated below for their two bases).
#include "frontoffice/controls/scrollbase.h"

#include <type_traits>

#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "platform/classlib/tform.h"

namespace {

// Lets the shared code choose between form and panel at compile time.
template <class Base> constexpr bool kIsForm = std::is_base_of_v<TQForm, Base>;

}  // namespace

template <class Base> TScrollBase<Base>::TScrollBase(TComponent* owner) : Base(owner) {}

template <class Base> TScrollBase<Base>::~TScrollBase()
{
    *alive_ = false;
    // The cleared flag already turns a completion still to come into a no-op. The thread's end
    // handler shares the run, so the page buffer is released explicitly here and does not wait for
    // the last reference.
    if (run_) {
        run_->WaitUntilDone();
        run_->pages.reset();
    }
}

template <class Base> void TScrollBase<Base>::SetupComponent()
{
    Base::SetupComponent();
    grid_ = Create<TQPageGrid>(this);
    grid_->SetParent(this);
    grid_->OnButtonClick = [this](TObject* sender, int button) { PageButtonClick(sender, button); };
    grid_->OnDblClick = [this](TObject* sender) { DblClickRow(sender); };
    // Made after the grid, so it goes first and unhooks itself from a living grid.
    popupMenu_ = Create<TQPopupMenu>(this);
    popupMenu_->OnClick = [this](TObject* sender) { PopupClick(sender); };
    grid_->SetGridPopupMenu(popupMenu_);
    if constexpr (kIsForm<Base>) {
        ExitBar = Create<TExitBar>(this);
        ExitBar->SetParent(this);
        // On a form the grid is shifted by the height of the exit bar and a gap on either side of
        // it.
        grid_->SetBounds(GapWidth(), TExitBar::ButtonHeight() + 2 * GapWidth(), grid_->Width(), grid_->Height());
    }
}

template <class Base> void TScrollBase<Base>::StartReader(char, const TUbp::TKey*) {}

// Takes over the thread: it is either deleted here or passed to the thread manager. Everything the
// reader needs is set before AddThread, as it may run from then on.
template <class Base> void TScrollBase<Base>::StartThread(TListReadThread* thread, char command, const TUbp::TKey* startKey)
{
    if (reading_) {  // one reader at a time
        delete thread;
        return;
    }
    thread->Owner = this;
    thread->Command = command;
    // Row 0 holds no record, so a grid of 21 rows asks for 20.
    thread->PageSize = grid_->RowCount() - 1;
    if (startKey) thread->StartKey = *startKey;
    else thread->StartKey.fill(0);
    run_ = thread->Run;
    run_->pages = std::move(pages_);
    readerThread_ = thread;
    reading_ = true;
    if (ExitBar) ExitBar->SetExitInactive(true);
    // The weak flag keeps the handler from touching a list that is gone, while the strong
    // reference keeps the run itself alive until the handler has finished.
    thread->OnTerminate = [this, alive = std::weak_ptr<bool>(alive_), run = run_](TObject*) {
        if (auto a = alive.lock(); a && *a) ReaderDone(run);
    };
    readerId_ = ThreadManager().AddThread(thread, "");
}

// Takes the buffer back and shows it while reading_ is still true, so that events raised by
// filling the grid or by AfterRead start no action. A run that is not the current one is ignored.
template <class Base> void TScrollBase<Base>::ReaderDone(const std::shared_ptr<TListReadRun>& run)
{
    if (run != run_) return;
    pages_ = std::move(run->pages);
    run_.reset();
    FillGrid();
    readerThread_ = nullptr;
    readerId_ = 0;
    AfterRead();
    if (ExitBar) ExitBar->SetExitInactive(false);
    reading_ = false;
    // Must come after reading_ is cleared, as StartThread would drop the request otherwise.
    if (rowsChanged_) RowsChanged();
}

template <class Base> void TScrollBase<Base>::RowsChanged()
{
    // During a read this only notes the wish, so several size changes end in a single new read.
    // Otherwise it clears the note and reads at once, provided a first page was ever read.
    rowsChanged_ = reading_;
    if (!reading_ && pages_) StartReader('R', nullptr);
}

template <class Base> void TScrollBase<Base>::FillGrid()
{
    grid_->BeginUpdate();
    int row = 1;
    // Ends at the first missing record. With 4 records row stops at 5 and the grid is cleared from
    // there; with none it is cleared from row 1 and the selection stays untouched.
    for (; row < grid_->RowCount() && pages_ && pages_->GetRecord(row); ++row) {
        MainRecord = pages_->GetRecord(row);
        SecondRecord = pages_->GetRecord2(row);
        ThirdRecord = pages_->GetRecord3(row);
        ShowRecord(row);
    }
    grid_->ClearFrom(row);
    grid_->EndUpdate();
    if (row > 1) {
        grid_->SetRow(1);
        if (grid_->CanFocus()) grid_->SetFocus();
    }
}

template <class Base> void TScrollBase<Base>::TakeSelectedRecords()
{
    const int row = grid_->Row();
    MainRecord = pages_ ? pages_->GetRecord(row) : nullptr;
    SecondRecord = pages_ ? pages_->GetRecord2(row) : nullptr;
    ThirdRecord = pages_ ? pages_->GetRecord3(row) : nullptr;
}

template <class Base> void TScrollBase<Base>::PageButtonClick(TObject*, int button)
{
    if (reading_) return;
    if (button == 0) {
        StartReader('B', nullptr);
    } else if (button == 1) {
        // A panel takes a page whose selected row is empty for the last one.
        if constexpr (!kIsForm<Base>) {
            if (!pages_ || !pages_->GetRecord(grid_->Row())) return;
        }
        StartReader('F', nullptr);
    }
}

template <class Base> void TScrollBase<Base>::DblClickRow(TObject* sender)
{
    if (reading_) return;
    // Drops a form left from an earlier action, so that RefreshCurrent shows only one set by this
    // double click.
    EditForm.reset();
    TakeSelectedRecords();
    GridDblClick(sender);
}

template <class Base> void TScrollBase<Base>::PopupClick(TObject* sender)
{
    if (reading_) return;  // the page buffer is the reader's
    TakeSelectedRecords();
    EditForm.reset();
    PopupMenuOnClick(sender);
}

template <class Base> void TScrollBase<Base>::GridDblClick(TObject*)
{
    if (!reading_) RefreshCurrent();
}

template <class Base> void TScrollBase<Base>::PopupMenuOnClick(TObject*) { RefreshCurrent(); }

template <class Base> void TScrollBase<Base>::RefreshCurrent()
{
    // The modal window comes first. The reading state and the selected row are looked at only
    // after it closes, since both may have changed meanwhile.
    if (EditForm) {
        EditForm->ShowModal();
        EditForm.reset();
    }
    // Also on a form: an empty row has no record to redraw.
    if (!reading_ && pages_ && pages_->GetRecord(grid_->Row())) {
        TakeSelectedRecords();
        grid_->BeginUpdate();
        ShowRecord(grid_->Row());
        grid_->EndUpdate();
    }
    if (this->CanFocus()) this->SetFocus();
}

template <class Base> void TScrollBase<Base>::SearchButtonOnClick(TObject*)
{
    if (reading_ || !pages_ || !pages_->Cursor.Bound()) return;
    if (SearchFromStart) pages_->Cursor.Clear();
    TUbp::TKey key{};
    // The key is taken from the cursor's current record, so that record's fields decide where the
    // search begins.
    pages_->Cursor.RecKey(key);
    StartReader('U', &key);
}

template <class Base> void TScrollBase<Base>::EnterKey(TObject* sender, int& key)
{
    // While a page is being read the key is left as it is, neither consumed nor acted on.
    if (key != vk::Return || reading_) return;
    key = 0;
    SearchButtonOnClick(sender);
}

template <class Base> bool TScrollBase<Base>::FilaElegida() const
{
    // Relies on TakeSelectedRecords having run for the action, as DblClickRow and PopupClick do.
    // Without pages_ the buffer is away with the reader, and MainRecord may not be used even if it
    // is set.
    if (MainRecord && pages_) return true;
    BeepMessage(kFilaVacia);
    return false;
}

// The member definitions live in this source file, so other files can link against these two bases
// only.
template class TScrollBase<TQPanel>;
template class TScrollBase<TQForm>;
