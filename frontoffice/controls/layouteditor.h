// The document layout editors of the replicated layout tables (the invoice layouts, the
// settlement layouts): TLayoutBook, the list of a table's layouts beside a tab set and a notebook
// with one TLayoutSection per section of the layout shown. Each section edits the book's working
// record with accept and cancel buttons of its own; an accept stores the whole layout at once.
// The list follows the table at every workstation: the table's change callback (on the client's
// notice thread) posts the refill to the main thread, where it does nothing once the book is gone.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frontoffice/foundation/windows/qpanel.h"

class TModBevel;
class TNotebook;
class TQListBox;
class TQPopupMenu;
class TSyncTable;
class TTabSet;

// The editor of one section of a layout: the list of the section's elements (none for the
// document's own values) beside a bevel of rows whose buttons stay while the section refuses.
class TLayoutSection : public TQPanel {
public:
    struct Row {
        const char* caption;
        int32_t kind;  // of TModBevel: 2 text, 3 number (type 'L', 5 cells), 4 check box, ...
        int32_t length = 0;
        const char* picture = "";
    };

    explicit TLayoutSection(TComponent* owner);
    void Resize() override;
    void SetReadOnly(bool flag) override;

    // The record's values shown again (the chosen element, the first when none is), never
    // starting an edit.
    virtual void ShowSection() = 0;
    // An element of the list shown.
    virtual void ShowElement(int index) = 0;
    // The shown values into the record: 0, or a refusal already told (the record as it was).
    [[nodiscard]] virtual int StoreSection() = 0;

    TControl* Field(int n) const;  // 1-based, null outside
    bool Editing() const { return editing_; }
    void SetEditing(bool editing);
    // The bevel's buttons: the values stored and OnAccept (a refusal or a failed write keeps the
    // typed values and the buttons); OnCancel, then the record shown again.
    void AcceptClick(TObject* sender);
    void CancelClick(TObject* sender);

    int SectionNumber = 0;
    bool Filling = false;
    TQListBox* ElementList = nullptr;
    TModBevel* EditBevel = nullptr;
    std::function<void(TObject*)> OnChange, OnCancel;
    std::function<int(TObject*)> OnAccept;  // stores the record: 0 or the failure (reported)

protected:
    // The element list of `names` (none when empty; its first row then shows the element's name,
    // read-only) and the bevel's rows.
    void BuildSection(const std::vector<std::string>& names, const std::vector<Row>& rows);

private:
    void FieldChanged(TObject* sender);
    bool editing_ = false;
    std::vector<std::string> captions_;
    std::vector<int32_t> kinds_, lengths_;
    std::vector<TControl*> fields_;
};

class TLayoutBook : public TQPanel {
public:
    explicit TLayoutBook(TComponent* owner);
    ~TLayoutBook() override;
    void Resize() override;
    void DoShow() override;
    void SetReadOnly(bool flag) override;

    // Every section shows the working layout; number 0 clears it first (a new layout). The saved
    // layout becomes the working one.
    void ShowLayout(int32_t number);
    void FillList();
    void ListClick(TObject* sender);
    void PopupClick(TObject* sender);
    void TabChange(TObject* sender);
    void SetEditing(bool editing);
    void SectionChanged(TObject* sender);
    void SectionCancel(TObject* sender);

    TLayoutSection* SectionAt(int section) const;  // 1-based, null outside
    int SectionCount() const { return static_cast<int>(sections_.size()); }

    bool Filling = false;
    bool TabsOnTop = false;  // the tab set above the notebook, else below it
    TSyncTable* Table = nullptr;
    TQListBox* LayoutList = nullptr;
    TNotebook* SectionBook = nullptr;
    TTabSet* SectionTabs = nullptr;
    TQPopupMenu* Popup = nullptr;

protected:
    // The table's popup commands ("~Introducir" and "~Borrar" handled here), the list, one tab
    // and notebook page per section made by `make` (its handlers set here), the list filled and
    // the table watched.
    void SetupBook(const char* table, std::span<const int32_t> commands, std::span<const char* const> tabs,
                   const std::function<TLayoutSection*(int section)>& make);

    // The working and saved records of the derived book.
    virtual int32_t WorkNumber() const = 0;
    virtual std::string LayoutName(TSyncTable& t) const = 0;  // the list line of t's record
    virtual void TakeLayout(TSyncTable& t) = 0;               // working := t's record
    virtual void ClearLayout() = 0;                           // working := a cleared layout
    virtual void KeepLayout() = 0;                            // saved := working
    virtual void RestoreLayout() = 0;                         // working := saved
    // A popup command other than new and delete.
    virtual void OtherCommand(int32_t command);

    void SelectLine(int32_t number);
    // The number of a new layout, the last one + 1; 0 after `full` was told when the table is full.
    int32_t NewNumber(const std::string& full) const;
    // After a store of layout `number`: the stored layout shown, the list filled, editing off.
    void ShowStored(int32_t number);

private:
    void DeleteShown();
    std::vector<TLayoutSection*> sections_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
