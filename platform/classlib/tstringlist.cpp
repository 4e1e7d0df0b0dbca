// TStringList: checked indexes, optional sorted insertion, change notification.
#include "platform/classlib/tstringlist.h"

#include <QString>
#include <algorithm>

namespace {

// Holds strings in a vector and reports edits through Changed, which calls OnItemsChanged and then
// OnChange. The vector is modified first, so handlers see the new content. Add, Assign and
// SetSorted apply the case-insensitive order of Less, while Insert and SetStrings use the index
// given, leaving the order to the caller.
bool Less(const std::string& a, const std::string& b)
{
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) < 0;
}

}  // namespace

TStringList::TStringList(std::initializer_list<std::string> items) : items_(items) {}

void TStringList::Check(int i, bool allowEnd) const
{
    // With three items, index 3 is valid for Insert, which may append, but not for reading,
    // setting or deleting.
    if (i < 0 || i > Count() || (i == Count() && !allowEnd))
        throw EListError("List index out of bounds (" + std::to_string(i) + ")");
}

void TStringList::Changed(const TListChange& c)
{
    // The details of a suspended change are dropped; EndUpdate later reports everything as
    // changed.
    if (updating_ > 0) {
        pending_ = true;
        return;
    }
    if (OnItemsChanged) OnItemsChanged(c);
    if (OnChange) OnChange(this);
}

const std::string& TStringList::Strings(int i) const
{
    Check(i);
    return items_[i];
}

void TStringList::SetStrings(int i, const std::string& s)
{
    Check(i);
    items_[i] = s;
    Changed({TListChange::Set, i});
}

int TStringList::Add(const std::string& s)
{
    int i = Count();
    // The upper bound places a new string after its equals: adding "B" to "a", "B", "b" gives
    // index 3. The search relies on the list already being in order.
    if (sorted_) i = static_cast<int>(std::upper_bound(items_.begin(), items_.end(), s, Less) - items_.begin());
    items_.insert(items_.begin() + i, s);
    Changed({TListChange::Insert, i});
    return i;
}

void TStringList::Insert(int i, const std::string& s)
{
    Check(i, true);
    items_.insert(items_.begin() + i, s);
    Changed({TListChange::Insert, i});
}

void TStringList::Delete(int i)
{
    Check(i);
    items_.erase(items_.begin() + i);
    Changed({TListChange::Delete, i});
}

void TStringList::Clear()
{
    items_.clear();
    Changed({TListChange::Reset, -1});
}

int TStringList::IndexOf(const std::string& s) const
{
    // The match is exact, including case, unlike the sort order.
    auto it = std::find(items_.begin(), items_.end(), s);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TStringList::Assign(const TStringList& other) { Assign(other.items_); }

void TStringList::Assign(const std::vector<std::string>& items)
{
    items_ = items;
    if (sorted_) std::stable_sort(items_.begin(), items_.end(), Less);
    Changed({TListChange::Reset, -1});
}

std::string TStringList::Text() const
{
    std::string out;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (i) out += "\r\n";
        out += items_[i];
    }
    return out;
}

void TStringList::SetText(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Accepts both "\n" and "\r\n". "a\r\n\r\nb\r\n" gives "a", "" and "b": inner empty lines
    // stay, while a final line break adds none.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    Assign(lines);
}

void TStringList::SetSorted(bool s)
{
    sorted_ = s;
    // Turning sorting off keeps the present order and notifies nobody.
    if (s) {
        std::stable_sort(items_.begin(), items_.end(), Less);
        Changed({TListChange::Reset, -1});
    }
}

void TStringList::BeginUpdate() { ++updating_; }

void TStringList::EndUpdate()
{
    // Calls nest, and the count must reach zero before Changed runs, or the Reset would be held
    // back too. An unmatched call is ignored.
    if (updating_ > 0 && --updating_ == 0 && pending_) {
        pending_ = false;
        Changed({TListChange::Reset, -1});
    }
}
