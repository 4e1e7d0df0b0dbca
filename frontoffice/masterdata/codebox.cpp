/*
 * Keeps a drop-down list and the code it stands for in step. GetCode and SetCode choose their
 * mapping by the same tests, first Sorted, then Table, then ItemCodes, so a change to one needs
 * the matching change in the other. While filling, AddCoded and AddPositioned also record each
 * item's code, which lets Refill recover the choice after the table underneath has changed. Typed
 * characters, Backspace and the arrow keys share one search text, and Walk turns that text into a
 * selection.
 */
#include "frontoffice/masterdata/codebox.h"

#include <stdexcept>

#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/texthelpers.h"
#include "frontoffice/foundation/windows/tablewatch.h"
#include "libraries/settings/codepage.h"
#include "platform/classlib/types.h"

bool SearchTextBelow(const std::string& a, const std::string& b)
{
    const std::string x = Utf8ToCp850(UpperCaseAscii(a));
    const std::string y = Utf8ToCp850(UpperCaseAscii(b));
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes from 0x80 up, where code page 850 has its accented
        // letters, rank above the ASCII letters instead of below them.
        const auto cx = static_cast<unsigned char>(x[i]);
        const auto cy = static_cast<unsigned char>(y[i]);
        if (cx != cy) return cx < cy;
    }
    return x.size() < y.size();
}

namespace {

// Drops the last UTF-8 character of the text.
void DropLastCharacter(std::string& text)
{
    if (text.empty()) return;
    // Steps back over UTF-8 continuation bytes to the lead byte. "Peñ" is four bytes: the position
    // goes from 3 to 2 and the erase leaves "Pe", not half a letter.
    size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    text.erase(at);
}

}  // namespace

// ItemCodes must keep insertion order, because its entry i belongs to item i.
TTdBox::TTdBox(TComponent* owner) : TQComboBox(owner, TComboStyle::DropDownList) { ItemCodes.SetSorted(false); }

TTdBox::~TTdBox() = default;

void TTdBox::SetupComponent()
{
    TQComboBox::SetupComponent();
    Items().BeginUpdate();
    Items().Add("");
    Fill();
    Items().EndUpdate();
    SetStyle(TComboStyle::DropDownList);
}

void TTdBox::AddCoded(const std::string& text, int32_t code)
{
    Items().Add(text);
    ItemCodes.Add(code);
    // A sorted list reorders its items, so the texts are also kept in insertion order; FilledCode
    // finds a code through them.
    codedTexts_.push_back(text);
}

void TTdBox::AddPositioned(const std::string& text, int32_t key)
{
    Items().Add(text);
    positioned_.push_back(key);
}

void TTdBox::Follow(const char* table)
{
    // One watch serves the box for its whole life. Fill calls Follow again at every refill, and a
    // box may follow several tables.
    if (!watch_) watch_ = std::make_unique<TTableWatch>([this] { Refill(); });
    watch_->Follow(SyncCatalog().Table(table));
}

// Prefers what was recorded at fill time over the table, which may already have changed when
// Refill asks. ItemCodes counts from 1 and positioned_ from 0, so item 3 is ItemCodes entry 3 but
// positioned_[2].
int32_t TTdBox::FilledCode(int index)
{
    if (index <= 0) return 0;
    if (Sorted()) {
        const std::string& text = Items().Strings(index);
        for (size_t i = 0; i < codedTexts_.size(); ++i)
            if (codedTexts_[i] == text) return ItemCodes.Get(static_cast<int32_t>(i) + 1);
        return CodeOfText(text);
    }
    if (ItemCodes.Count() > 0) return index <= ItemCodes.Count() ? ItemCodes.Get(index) : 0;
    if (!positioned_.empty())
        return static_cast<size_t>(index) <= positioned_.size() ? positioned_[static_cast<size_t>(index - 1)] : 0;
    return index;
}

void TTdBox::Refill()
{
    const int index = ItemIndex();
    // Read before the lists are cleared, since FilledCode depends on them. With no item selected,
    // the kept code is carried over instead.
    const int32_t code = index < 0 ? code_ : FilledCode(index);
    // The owner hears nothing: the choice stays what it was.
    auto onSelect = std::move(OnItemSelect);
    auto onChange = std::move(OnChange);
    refilling_ = true;
    Items().BeginUpdate();
    Items().Clear();
    ItemCodes.Clear();
    codedTexts_.clear();
    positioned_.clear();
    Items().Add("");
    Fill();
    Items().EndUpdate();
    // A box with nothing selected stays so, even if the new items include its kept code.
    if (index < 0) {
        SetItemIndex(-1);
        code_ = code;
    } else {
        SetCode(code);
    }
    refilling_ = false;
    OnItemSelect = std::move(onSelect);
    OnChange = std::move(onChange);
}

int32_t TTdBox::CodeOfText(const std::string&)
{
    throw std::logic_error("TTdBox::CodeOfText: a sorted box needs its own mapping");
}

std::string TTdBox::TextOfCode(int32_t) { throw std::logic_error("TTdBox::TextOfCode: a sorted box needs its own mapping"); }

int32_t TTdBox::GetCode()
{
    const int index = ItemIndex();
    if (index < 0) return code_;
    if (index == 0) code_ = 0;
    else if (Sorted()) code_ = CodeOfText(Items().Strings(index));
    else if (Table && ItemCodes.Count() > 0) {
        // The Find that follows is called for its effect: the chosen record becomes the table's
        // current one, which owners read after GetCode.
        code_ = ItemCodes.Get(index);
        (void)Table->Find(code_);
    } else if (Table) {
        code_ = Table->Select(index) ? Table->CurrentKey() : 0;
    } else code_ = index;
    return code_;
}

void TTdBox::SetCode(int32_t code)
{
    if (Sorted()) {
        const std::string text = TextOfCode(code);
        // Item positions in a sorted list say nothing about codes, so the item is found by its
        // text. If no item has it, nothing is selected and the code is still kept.
        int found = -1;
        for (int i = 0; i < Items().Count() && found < 0; ++i)
            if (Items().Strings(i) == text) found = i;
        code_ = code;  // before the selection: its notification may read the code
        SetItemIndex(found);
    } else if (Table && ItemCodes.Count() > 0) {
        int found = -1;
        for (int32_t i = 1; i <= ItemCodes.Count() && found < 0; ++i)
            if (ItemCodes.Get(i) == code) found = i;
        code_ = found < 0 ? 0 : code;
        if (found >= 0) (void)Table->Find(code);
        SetItemIndex(found);
    } else if (Table) {
        // Deleted replicated records are not kept, so table positions run 1..n like the items.
        code_ = code;
        SetItemIndex(Table->FindRecNo(code));
    } else {
        code_ = code;
        SetItemIndex(code);
    }
}

void TTdBox::Walk(int from)
{
    const int last = Items().Count() - 1;
    if (last < 0) return;
    // Stops at the first item not below the search text, even if that item does not begin with it:
    // among "", "Ana", "Luis" and "Pedro", the text "M" selects "Pedro". The search therefore
    // relies on the items being in alphabetical order.
    int index = from < 0 ? 0 : from;
    while (index < last && SearchTextBelow(Items().Strings(index), searchText_)) ++index;
    SetItemIndex(index);
}

void TTdBox::CharEvent(char32_t& key, int repeat)
{
    if (key < 0x20) {  // control characters are keys, not search text
        TQComboBox::CharEvent(key, repeat);
        return;
    }
    std::string typed;
    for (int i = 0; i < std::max(repeat, 1); ++i) AppendUtf8(typed, key);
    int from = 0;
    if (!DroppedDown()) {
        SetDroppedDown(true);
        searchText_ = typed;
    } else {
        searchText_ += typed;
        // Items below the shorter text are below the longer one too, so the walk can go on from
        // the selected item.
        from = ItemIndex() < 0 ? 0 : ItemIndex();
    }
    Walk(from);
    key = 0;  // consumed: the list's own search must not move the selection again
    TQComboBox::CharEvent(key, repeat);
}

void TTdBox::ScanEvent(int& key, int repeat)
{
    const int code = key & vk::CodeMask;
    const bool plain = !(key & (vk::CtrlFlag | vk::AltFlag));
    if (plain && code == vk::Return) {
        if (DroppedDown()) SetDroppedDown(false);
        // The Shift flag is carried over, so Shift+Enter acts as Shift+Tab.
        key = vk::Tab | (key & vk::ShiftFlag);
    } else if (plain && code == vk::Back && !searchText_.empty()) {
        DropLastCharacter(searchText_);
        // A shorter text may fit an earlier item, so the walk restarts at the top. Once the text
        // is empty nothing is below it and item 0 is selected.
        Walk(0);
        key = 0;
        return;
    } else if (plain && code == vk::Up) {
        if (!DroppedDown()) SetDroppedDown(true);
        if (ItemIndex() > 0) {
            SetItemIndex(ItemIndex() - 1);
            // The search text becomes the text of the item stepped to, so letters typed or erased
            // next continue from there.
            searchText_ = Items().Strings(ItemIndex());
        }
    } else if (plain && code == vk::Down) {
        if (!DroppedDown()) SetDroppedDown(true);
        if (ItemIndex() < Items().Count() - 1) {
            SetItemIndex(ItemIndex() + 1);
            searchText_ = Items().Strings(ItemIndex());
        }
    }
    TQComboBox::ScanEvent(key, repeat);
}
