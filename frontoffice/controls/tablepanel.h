// Table panels: the pages that maintain a small replicated table (TSyncTable). TTablePanel holds
// the table, an edit panel (TModBevel) showing one record, a popup menu and the Filling
// protocol that keeps the edit panel from reporting changes while the panel itself fills it.
// TListBoxTablePanel shows the records as lines of a list box, TPageGridTablePanel a page at a
// time in a page grid. A subclass supplies the record: ShowRecord, SaveRecord, the list line
// or the page. The record number of these tables is the record's key (its slot).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "frontoffice/foundation/windows/qpanel.h"

class TComboBox;
class TControl;
class TExitBar;
class TModBevel;
class TQButton;
class TPageGrid;
class TQListBox;
class TQPopupMenu;
class TSyncTable;

// A page that tells whether its last save stored its record (0) or was refused or failed.
class TStoredResult {
public:
    virtual ~TStoredResult() = default;
    [[nodiscard]] virtual int LastSaveResult() const = 0;
};

constexpr int32_t kTableCommandNew = 2;     // "~Introducir"
constexpr int32_t kTableCommandDelete = 3;  // "~Borrar"

// "Nuevo" at the left of a window's exit bar (placed by PlaceNuevoButton): a page's "~Introducir"
// as a button, hidden until ShowNuevoButton shows it.
TQButton* MakeNuevoButton(TExitBar& bar, std::function<void()> click);
void PlaceNuevoButton(TQButton& button);
// Shown while the page is a table page whose popup offers "~Introducir" (not a read-only one).
void ShowNuevoButton(TQButton& button, const TControl* page);

class TTablePanel : public TQPanel {
public:
    explicit TTablePanel(TComponent* owner);
    ~TTablePanel() override;
    void SetupComponent() override;
    void DoShow() override;
    void SetReadOnly(bool readOnly) override;

    virtual void Changed(TObject* sender);
    virtual void ShowRecord(int32_t recNo) = 0;  // 0: empty fields for a new record
    virtual void PopupMenuOnClick(TObject* sender) = 0;
    virtual void SaveRecord() = 0;
    virtual void RefreshRecord();

    void PopupClick(TObject* sender);
    // The popup's "~Introducir" as its menu item would run it; false while the menu does not offer it.
    bool NewRecord();
    void ScanEvent(int& key, int repeat) override;  // Insert: NewRecord
    // Fills the box with the record numbers a record may take: the free slots up to the table's
    // capacity in ascending order, with recNo in its place and selected (recNo 0: the first).
    void FillFreeNumbers(TComboBox& box, int32_t recNo);
    // ShowRecord with Filling set meanwhile; the record shown is then not edited.
    void ShowFilling(int32_t recNo);
    // The user changed the record shown since it was shown (a page that follows the changes of
    // other workstations shows the stored record again only while this is false).
    bool Edited() const { return edited_; }
    // Stores record (the table's record length, its key already the new number, its stamp the one
    // keptNo was read with) for a record shown as keptNo: added when the table has no record
    // keptNo, updated over the stored one when the number is kept (a stale copy gets 9017),
    // otherwise the old number deleted, only as it was read (changed meanwhile: 9017), and the new
    // one added in one write group. An add to a number that is taken is refused (9017).
    // CurrentRecNo := the new number on success. 0 or the first failing result, reported by the
    // table.
    [[nodiscard]] int StoreRecord(int32_t keptNo, const uint8_t* record);

    TSyncTable* Table = nullptr;  // not owned
    int32_t Offset = 0;
    int32_t CurrentRecNo = 0;
    std::function<void(TObject*)> OnChange;
    bool Filling = false;
    TModBevel* EditPanel = nullptr;
    TQPopupMenu* PopupMenu = nullptr;
    int32_t Command = 0;
    std::function<void(TObject*)> OnPopupCommand;

protected:
    // Makes fn the table's change callback. The table calls it on its notice thread; fn then runs
    // later on the main thread, and never once the panel is gone.
    void WatchTable(std::function<void()> fn);

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    TSyncTable* watched_ = nullptr;
    bool edited_ = false;
};

class TListBoxTablePanel : public TTablePanel {
public:
    using TTablePanel::TTablePanel;
    void SetupComponent() override;
    void Resize() override;
    void PopupMenuOnClick(TObject* sender) override;

    virtual void AddItem() = 0;  // appends the line of the table's current record
    // Rebuilds the list from the table (Filling set meanwhile); the focused line stays where it
    // was as far as the list reaches.
    void FillList();
    // Makes FillList the table's change callback.
    void WatchTableWithList();
    void ListClick(TObject* sender);

    TQListBox* ListBox = nullptr;
};

class TPageGridTablePanel : public TTablePanel {
public:
    using TTablePanel::TTablePanel;
    void SetupComponent() override;
    void Resize() override;

    // Writes the records from position Offset + 1 on into the grid's data rows.
    virtual void FillPage(int32_t row) = 0;
    void PageButtonClick(TObject* sender, int button);
    void RowClick(TObject* sender, int row);

    TPageGrid* PageGrid = nullptr;
};
