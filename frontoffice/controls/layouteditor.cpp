// TLayoutBook and TLayoutSection.
#include "frontoffice/controls/layouteditor.h"

#include <algorithm>

#include "frontoffice/client/database.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/ttabset.h"

// --- TLayoutSection ------------------------------------------------------------------------------

TLayoutSection::TLayoutSection(TComponent* owner) : TQPanel(owner) {}

// Meant to run once per section: captions, kinds and lengths are appended to the members, so a
// second call would double them.
void TLayoutSection::BuildSection(const std::vector<std::string>& names, const std::vector<Row>& rows)
{
    if (!names.empty()) {
        ElementList = Create<TQListBox>(this);
        ElementList->SetParent(this);
        ElementList->SetWidth(CharWidths(25));
        ElementList->BeginUpdate();
        for (const std::string& name : names) ElementList->Items().Add(name);
        ElementList->EndUpdate();
        ElementList->OnItemFocus = [this](TObject*) {
            // Moving through the list loads an element only when the user does it and no edit is
            // open; otherwise the typed values would be overwritten by those of another element.
            if (Filling || editing_ || ElementList->ItemIndex() < 0) return;
            ShowElement(ElementList->ItemIndex());
        };
    }
    for (const Row& r : rows) {
        captions_.emplace_back(r.caption);
        kinds_.push_back(r.kind);
        lengths_.push_back(r.length);
    }
    // One slot per row must exist before CreateFields runs, since the loop below and Field read
    // the controls from fields_.
    fields_.assign(rows.size(), nullptr);
    EditBevel = Create<TModBevel>(this);
    EditBevel->SetParent(this);
    EditBevel->CaptionArray = captions_;
    EditBevel->Kinds = kinds_;
    EditBevel->MaxLengths = lengths_;
    EditBevel->Fields = fields_;
    EditBevel->CreateFields(static_cast<int32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows of another kind give null in the cast and keep the settings the bevel gave them.
        if (auto* number = dynamic_cast<TNEdit*>(fields_[i])) {
            number->SetEType('L');
            number->SetEMask(rows[i].picture);
            number->SetWidth(CharWidths(5));
        }
    }
    if (ElementList)
        if (auto* caption = dynamic_cast<TEdit*>(Field(1))) caption->SetReadOnly(true);
    EditBevel->OnChange = [this](TObject* sender) { FieldChanged(sender); };
    EditBevel->OnAccept = [this](TObject* sender) { AcceptClick(sender); };
    EditBevel->OnCancel = [this](TObject* sender) { CancelClick(sender); };
}

TControl* TLayoutSection::Field(int n) const
{
    // A null result can go straight into a dynamic_cast, which gives null again, so callers need a
    // single test. With three rows Field(3) is fields_[2] and Field(4) is null.
    return n >= 1 && n <= static_cast<int>(fields_.size()) ? fields_[static_cast<size_t>(n - 1)] : nullptr;
}

void TLayoutSection::Resize()
{
    const int gap = GapWidth();
    int left = gap;
    // Held at zero for a panel smaller than its two gaps: a height of 10 with gaps of 8 would give
    // -6.
    const int height = std::max(0, Height() - 2 * gap);
    if (ElementList) {
        ElementList->SetBounds(gap, gap, ElementList->Width(), height);
        left = RightPlusGap(*ElementList);
    }
    if (EditBevel) EditBevel->SetBounds(left, gap, std::max(0, Width() - left - gap), height);
    TQPanel::Resize();
}

void TLayoutSection::SetReadOnly(bool flag)
{
    TQPanel::SetReadOnly(flag);
    // Lifting read-only must not open the element's name for typing, so row 1 is locked again
    // after the base class has run.
    if (!flag && ElementList)
        if (auto* caption = dynamic_cast<TEdit*>(Field(1))) caption->SetReadOnly(true);
}

void TLayoutSection::FieldChanged(TObject*)
{
    // Values set by the program while Filling is on are not edits. For a real one the section
    // locks its own list first, then OnChange lets the book lock the list of layouts.
    if (Filling) return;
    SetEditing(true);
    if (OnChange) OnChange(this);
}

void TLayoutSection::SetEditing(bool editing)
{
    editing_ = editing;
    if (ElementList) ElementList->SetEnabled(!editing);
    if (EditBevel) EditBevel->ShowButtons(editing);
}

void TLayoutSection::AcceptClick(TObject*)
{
    // StoreSection must come first because OnAccept writes the record it fills. Either one
    // returning nonzero leaves the edit open; without an OnAccept a successful StoreSection is
    // enough to end it.
    int result = StoreSection();
    if (result == 0 && OnAccept) result = OnAccept(this);
    if (result == 0) SetEditing(false);
}

void TLayoutSection::CancelClick(TObject*)
{
    // OnCancel goes first: the book puts the working record back there, and ShowSection then shows
    // what that record holds.
    if (OnCancel) OnCancel(this);
    ShowSection();
    SetEditing(false);
}

// --- TLayoutBook ---------------------------------------------------------------------------------

TLayoutBook::TLayoutBook(TComponent* owner) : TQPanel(owner) {}

// The flag turns false first, so a refill already queued for the main thread finds it and does
// nothing.
TLayoutBook::~TLayoutBook()
{
    *alive_ = false;
    // Waits for a running callback, so the table no longer calls into the book afterwards.
    if (Table) Table->SetOnChange({});
}

// Called by the derived book once it is constructed: FillList below uses LayoutName and
// WorkNumber, which are pure virtual here.
void TLayoutBook::SetupBook(const char* table, std::span<const int32_t> commands, std::span<const char* const> tabs,
                            const std::function<TLayoutSection*(int section)>& make)
{
    Table = &SyncCatalog().Table(table);
    Popup = Create<TQPopupMenu>(this);
    for (int32_t command : commands) Popup->AddCommand(command);
    Popup->OnClick = [this](TObject* sender) { PopupClick(sender); };
    LayoutList = Create<TQListBox>(this);
    LayoutList->SetParent(this);
    LayoutList->SetWidth(CharWidths(25));
    LayoutList->OnItemFocus = [this](TObject* sender) { ListClick(sender); };
    LayoutList->SetPopupMenu(Popup);

    SectionTabs = Create<TTabSet>(this);
    SectionTabs->SetParent(this);
    SectionBook = Create<TNotebook>(this);
    SectionBook->SetParent(this);
    // Sections count from 1 and tabs from 0. Tab and page are added in pairs, so TabChange can use
    // one index for both. OnAccept is not set here and is left to whoever makes the section.
    for (size_t s = 1; s <= tabs.size(); ++s) {
        SectionTabs->Tabs().Add(tabs[s - 1]);
        TControl* page = SectionBook->AddPage(tabs[s - 1]);
        TLayoutSection* section = make(static_cast<int>(s));
        section->SetParent(page);
        section->OnChange = [this](TObject* sender) { SectionChanged(sender); };
        section->OnCancel = [this](TObject* sender) { SectionCancel(sender); };
        sections_.push_back(section);
    }
    SectionTabs->OnChange = [this](TObject* sender) { TabChange(sender); };
    SectionTabs->SetTabIndex(0);
    SectionBook->SetPageIndex(0);

    FillList();
    if (LayoutList->Items().Count() > 0) LayoutList->SetItemIndex(0);
    // The callbacks hold the flag weakly and test it before using this. A failed lock means the
    // book's members are gone, a false value that its destructor has begun; in both cases the
    // refill is dropped.
    std::weak_ptr<bool> alive = alive_;
    Table->SetOnChange([this, alive](int32_t) {
        PostToMainThread([this, alive] {
            const auto living = alive.lock();
            if (living && *living) FillList();
        });
    });
}

TLayoutSection* TLayoutBook::SectionAt(int section) const
{
    return section >= 1 && section <= SectionCount() ? sections_[static_cast<size_t>(section - 1)] : nullptr;
}

void TLayoutBook::Resize()
{
    if (!LayoutList || !SectionTabs || !SectionBook) return TQPanel::Resize();
    const int gap = GapWidth();
    const int height = std::max(0, Height() - 2 * gap);
    LayoutList->SetBounds(gap, gap, LayoutList->Width(), height);
    const int left = RightPlusGap(*LayoutList);
    const int width = std::max(0, Width() - left - gap);
    const int tabsHeight = SectionTabs->Height();
    // The notebook gets what the tabs leave. With a height of 400, gaps of 8 and tabs of 20 it is
    // 364 high; tabs below then start at 372, just where the notebook ends.
    const int bookHeight = std::max(0, height - tabsHeight);
    if (TabsOnTop) {
        SectionTabs->SetBounds(left, gap, width, tabsHeight);
        SectionBook->SetBounds(left, gap + tabsHeight, width, bookHeight);
    } else {
        SectionTabs->SetBounds(left, std::max(0, Height() - gap - tabsHeight), width, tabsHeight);
        SectionBook->SetBounds(left, gap, width, bookHeight);
    }
    for (int s = 1; s <= SectionCount(); ++s) {
        TControl* page = SectionBook->Page(s - 1);
        if (page) SectionAt(s)->SetBounds(0, 0, page->ClientWidth(), page->ClientHeight());
    }
    TQPanel::Resize();
}

void TLayoutBook::SetReadOnly(bool flag)
{
    TQPanel::SetReadOnly(flag);
    for (TLayoutSection* section : sections_) section->SetReadOnly(flag);
    Popup->SetReadOnly(flag);
}

void TLayoutBook::DoShow()
{
    // Every showing starts from the table's first layout; edits not accepted are dropped.
    for (TLayoutSection* section : sections_) section->SetEditing(false);
    SetEditing(false);
    TSyncTable walk;
    Table->Clone(walk);
    // A table without layouts shows a cleared one, ready to be filled in as new.
    if (walk.First()) {
        TakeLayout(walk);
        ShowLayout(WorkNumber());
    } else {
        ShowLayout(0);
    }
    SelectLine(WorkNumber());
    TQPanel::DoShow();
}

void TLayoutBook::SelectLine(int32_t number)
{
    // The earlier value is put back at the end, not false, because FillList and others may call
    // this with Filling already on.
    const bool was = Filling;
    Filling = true;
    LayoutList->SetItemIndex(number != 0 ? Table->FindRecNo(number) - 1 : -1);
    Filling = was;
}

void TLayoutBook::FillList()
{
    // Filling keeps the list's focus events from loading a layout while the lines are cleared and
    // added. The working record is not touched, so a refill caused by another workstation leaves
    // an open edit as it is.
    const bool was = Filling;
    Filling = true;
    TSyncTable walk;
    Table->Clone(walk);
    LayoutList->BeginUpdate();
    LayoutList->Items().Clear();
    // One line per record in the order of the walk; ListClick and SelectLine depend on this to
    // turn a line into a record and back.
    for (bool more = walk.First(); more; more = walk.Next()) LayoutList->Items().Add(LayoutName(walk));
    LayoutList->EndUpdate();
    Filling = was;
    SelectLine(WorkNumber());
}

void TLayoutBook::ListClick(TObject*)
{
    if (Filling) return;
    const int index = LayoutList->ItemIndex();
    TSyncTable walk;
    Table->Clone(walk);
    if (index < 0 || !walk.Select(index + 1)) return;
    TakeLayout(walk);
    ShowLayout(WorkNumber());
}

// Does not load the record of that number: a nonzero number shows whatever the working record
// holds, so callers run TakeLayout first. KeepLayout comes after the clearing, so the saved copy
// matches what is shown and RestoreLayout can return to it.
void TLayoutBook::ShowLayout(int32_t number)
{
    const bool was = Filling;
    Filling = true;
    if (number == 0) ClearLayout();
    KeepLayout();
    for (TLayoutSection* section : sections_) section->ShowSection();
    Filling = was;
}

void TLayoutBook::TabChange(TObject*) { SectionBook->SetPageIndex(SectionTabs->TabIndex()); }

// Only the list is locked, so that no other layout can be loaded over values still being edited.
void TLayoutBook::SetEditing(bool editing) { LayoutList->SetEnabled(!editing); }

void TLayoutBook::SectionChanged(TObject*)
{
    if (!Filling) SetEditing(true);
}

void TLayoutBook::SectionCancel(TObject*)
{
    // A stored layout as stored now (a save refused as changed elsewhere kept the copy read before).
    if (const int32_t number = WorkNumber(); number != 0 && Table->Find(number)) TakeLayout(*Table);
    else RestoreLayout();
    // With number 0 ShowLayout clears the working record again, so cancelling a new layout ends
    // with an empty one.
    ShowLayout(WorkNumber());
    SetEditing(false);
}

int32_t TLayoutBook::NewNumber(const std::string& full) const
{
    TSyncTable probe;
    Table->Clone(probe);
    if (probe.Count() >= probe.Capacity()) {
        BeepMessage(full);
        return 0;
    }
    // Gaps are not filled: after 1, 2 and 5 the next number is 6. If 5 is deleted first, the next
    // is 3. An empty table starts at 1.
    return probe.Last() ? probe.CurrentKey() + 1 : 1;
}

// The record is read back from the table so that the working copy holds what was stored. FillList
// follows because it selects the line of the working number.
void TLayoutBook::ShowStored(int32_t number)
{
    if (Table->Find(number)) TakeLayout(*Table);
    ShowLayout(number);
    FillList();
    SetEditing(false);
}

void TLayoutBook::PopupClick(TObject*)
{
    const int32_t command = Popup->Command();
    if (command == kTableCommandNew) {
        // Nothing is written to the table yet. The selection is taken off because no line stands
        // for a new layout.
        ShowLayout(0);
        SelectLine(0);
    } else if (command == kTableCommandDelete) {
        DeleteShown();
    } else {
        OtherCommand(command);
    }
}

void TLayoutBook::OtherCommand(int32_t) {}

void TLayoutBook::DeleteShown()
{
    // A new layout, or one no longer in the table, deletes nothing.
    if (WorkNumber() == 0 || !Table->Find(WorkNumber())) return;
    // Deletes the record that the Find above made current, so no other move of Table may come
    // between them.
    if (Table->Delete() != 0) return;  // reported by the table
    const int index = LayoutList->ItemIndex();
    // Cleared before the refill, so FillList does not look for the line of the deleted layout.
    ClearLayout();
    FillList();
    const int count = LayoutList->Items().Count();
    if (count == 0) {
        ShowLayout(0);
        return;
    }
    LayoutList->SetItemIndex(std::clamp(index, 0, count - 1));
    ListClick(LayoutList);
}
