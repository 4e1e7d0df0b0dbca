// TScrollBase: what the two list bases share, TScrollPanel (a panel inside another screen) and
// TScrollForm (a whole window). A list shows one page of records in its TQPageGrid, has them read
// by a reader thread into a TUbp page buffer, carries a TQPopupMenu of numbered commands and
// ignores every user action (page buttons, double click, Enter, search, popup commands) while a
// page is being read. A subclass supplies its reader (StartReader creating its thread and calling
// StartThread), ShowRecord, and what a double click, a popup command or the search does.
//
// The page buffer is the reader's while it runs: Pages() is null then, so nothing on the main
// thread can read a half-read page; the end handler (main thread) takes it back and fills the grid.
#pragma once
#include <cstdint>
#include <memory>

#include "frontoffice/controls/listreadthread.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/helpers/ubp.h"

class TExitBar;
class TForm;

inline constexpr char kFilaVacia[] = "La fila elegida está vacía";

template <class Base> class TScrollBase : public Base {
public:
    explicit TScrollBase(TComponent* owner);
    // A read under way is waited for (its thread needs nothing of this thread) and its page
    // buffer released here, so its cursors never outlive the database.
    ~TScrollBase() override;
    void SetupComponent() override;

    bool Reading() const { return reading_; }
    TQPageGrid* Grid() const { return grid_; }
    TQPopupMenu* PopupMenu() const { return popupMenu_; }
    // Null before the first read and while a reader runs.
    TUbp* Pages() const { return pages_.get(); }
    int32_t ReaderId() const { return readerId_; }
    TListReadThread* ReaderThread() const { return readerThread_; }

    // The records of the row being acted on (they point into the page buffer, not owned).
    uint8_t* MainRecord = nullptr;
    uint8_t* SecondRecord = nullptr;
    uint8_t* ThirdRecord = nullptr;
    // Set by a subclass's action: shown modally and freed by RefreshCurrent.
    std::unique_ptr<TForm> EditForm;
    // The exit bar made inactive while reading; may be null.
    TExitBar* ExitBar = nullptr;
    // The search reads from the first record: the cursor's record is cleared before its key is taken.
    bool SearchFromStart = false;

    virtual void GridDblClick(TObject* sender);                          // base: RefreshCurrent when not reading
    virtual void PopupMenuOnClick(TObject* sender);                      // base: RefreshCurrent; PopupMenu()->Command()
    virtual void StartReader(char command, const TUbp::TKey* startKey);  // base: no reader
    virtual void ShowRecord(int row) = 0;                                // MainRecord, SecondRecord, ThirdRecord into grid row
    virtual void AfterRead() {}                                          // after a page was shown, Reading() still true
    // Base: a read from the key of the page buffer's current record ('U'), or of none
    // (SearchFromStart); ignored while reading.
    virtual void SearchButtonOnClick(TObject* sender);

    // True when the selected row holds a record to act on; else the user is told
    // kFilaVacia and the result is false.
    bool FilaElegida() const;

    // For search fields: Enter, when not reading, is consumed and runs the search.
    void EnterKey(TObject* sender, int& key);
    // The end of an action: EditForm shown and freed, the selected row redrawn from its record.
    void RefreshCurrent();
    void FillGrid();
    // The grid's rows changed: the page is read again at its new size (after a read under way).
    void RowsChanged();
    void PageButtonClick(TObject* sender, int button);
    void PopupClick(TObject* sender);
    void DblClickRow(TObject* sender);

protected:
    // The base part of StartReader: fills the thread's common fields, hands it the page buffer,
    // sets Reading, makes the exit bar inactive and starts the thread through the thread manager.
    // A request while a read is under way is dropped (the thread is freed unstarted).
    void StartThread(TListReadThread* thread, char command, const TUbp::TKey* startKey);
    void ReaderDone(const std::shared_ptr<TListReadRun>& run);
    // The selected row's records into MainRecord, SecondRecord, ThirdRecord (null when empty).
    void TakeSelectedRecords();

private:
    bool reading_ = false;
    bool rowsChanged_ = false;  // while a read was under way
    TQPageGrid* grid_ = nullptr;
    TQPopupMenu* popupMenu_ = nullptr;
    std::unique_ptr<TUbp> pages_;
    std::shared_ptr<TListReadRun> run_;  // of the read under way
    TListReadThread* readerThread_ = nullptr;
    int32_t readerId_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
