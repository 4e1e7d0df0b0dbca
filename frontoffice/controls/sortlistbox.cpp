// TSortListBox and TEmailSelect.
#include "frontoffice/controls/sortlistbox.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/look.h"

TSortListBox::TSortListBox(TComponent* owner) : TQListBox(owner) {}

void TSortListBox::SetupComponent()
{
    TQListBox::SetupComponent();
    SetSorted(true);
}

// Codes and Texts grow in the order of adding, while shown_ follows the sorted lines. Adding 7
// "Pera" and then 3 "Ana" gives Codes {7, 3} and shown_ {1, 0}.
void TSortListBox::AddItem(int32_t code, const std::string& text)
{
    const int at = Items().Add(text);
    // A position that does not fit is not recorded. The sizes then differ, and lookups go by text.
    if (static_cast<size_t>(at) <= shown_.size()) shown_.insert(shown_.begin() + at, Codes.size());
    Codes.push_back(code);
    Texts.push_back(text);
}

int32_t TSortListBox::GetCode() const
{
    auto& self = const_cast<TSortListBox&>(*this);
    const int index = ItemIndex();
    if (index < 0 || index >= self.Items().Count()) return 0;
    const std::string& text = self.Items()[index];
    const auto line = static_cast<size_t>(index);
    // The index is used only when the line counts agree and the text at that place matches, which
    // detects lines changed directly through Items().
    if (shown_.size() == static_cast<size_t>(self.Items().Count()) && shown_[line] < Texts.size() && Texts[shown_[line]] == text)
        return Codes[shown_[line]];
    const auto it = std::find(Texts.begin(), Texts.end(), text);
    return it == Texts.end() ? 0 : Codes[static_cast<size_t>(it - Texts.begin())];
}

// The reverse way of GetCode: from the code to its place in Codes, then to the line showing that
// place.
bool TSortListBox::SelectCode(int32_t code)
{
    const auto added = std::find(Codes.begin(), Codes.end(), code);
    if (added == Codes.end()) return false;
    const auto place = static_cast<size_t>(added - Codes.begin());
    int line = -1;
    if (shown_.size() == static_cast<size_t>(Items().Count())) {
        const auto it = std::find(shown_.begin(), shown_.end(), place);
        if (it != shown_.end() && Items()[static_cast<int>(it - shown_.begin())] == Texts[place])
            line = static_cast<int>(it - shown_.begin());
    }
    if (line < 0) line = Items().IndexOf(Texts[place]);  // lines changed behind the box's back
    if (line < 0) return false;
    SetItemIndex(line);
    return true;
}

void TSortListBox::Clear()
{
    Codes.clear();
    Texts.clear();
    shown_.clear();
    Items().Clear();
}

TEmailSelect::TEmailSelect(TComponent* owner) : TQComboBox(owner) {}

void TEmailSelect::SetupComponent()
{
    TQComboBox::SetupComponent();
    SetWidth(CharWidths(25));
    Items().Add("");
    // The setting names a folder; its entries ending in ".eml" are offered, files and folders.
    const std::string folder = GetIniEntry(inikey::emaildirectory);
    std::vector<std::string> names;
    std::error_code error;
    if (!folder.empty()) {
        // With the error_code overloads an unreadable folder ends the loop instead of throwing,
        // and names found until then are kept.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            // A file named just ".eml" is left out, and the ending must be in lower case.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".eml") == 0) names.push_back(name);
        }
    }
    // Directory order is unspecified, so the names are sorted to make the preselected first one
    // predictable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) Items().Add(name);
    if (Items().Count() > 1) SetItemIndex(1);
}

std::string TEmailSelect::FileName() const
{
    auto& self = const_cast<TEmailSelect&>(*this);
    // The blank line at index 0 is a real choice and gives an empty name. Only a box with no
    // selection falls back to the first file.
    if (ItemIndex() >= 0) return self.Items()[ItemIndex()];
    return self.Items().Count() > 1 ? self.Items()[1] : std::string();
}
