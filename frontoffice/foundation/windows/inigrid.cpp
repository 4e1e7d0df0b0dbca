// Settings grid model.
#include "frontoffice/foundation/windows/inigrid.h"

#include <algorithm>

// Holds settings rows in memory between loading and saving, reaching the settings only through the
// functions given to Load. Load keeps those functions for Save and drops earlier rows together
// with their unsaved changes. SetValue marks rows, and Save writes the marked ones.
void TIniGrid::Load(const TIniKeyAccess& keys, int first, int last)
{
    keys_ = keys;
    rows_.clear();
    for (int n = first; n <= last; ++n) {
        std::string name = keys_.Name(n);
        if (name.empty()) continue;
        rows_.push_back({n, std::move(name), keys_.Get(n), false});
    }
}

int TIniGrid::Find(const std::string& name) const
{
    auto it = std::find_if(rows_.begin(), rows_.end(), [&](const TIniGridRow& r) { return r.Name == name; });
    return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

void TIniGrid::SetValue(int row, const std::string& value)
{
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    TIniGridRow& r = rows_[row];
    if (r.Value == value) return;
    r.Value = value;
    // The mark stays until Save or Load, even if the earlier value is typed back.
    r.Changed = true;
}

bool TIniGrid::AnyChanged() const
{
    return std::any_of(rows_.begin(), rows_.end(), [](const TIniGridRow& r) { return r.Changed; });
}

bool TIniGrid::Save()
{
    if (!AnyChanged()) return false;
    for (TIniGridRow& r : rows_) {
        if (!r.Changed) continue;
        if (r.Value.empty()) keys_.Delete(r.Number);
        else keys_.Set(r.Number, r.Value);
        r.Changed = false;
    }
    // Written once, after every changed row has been set or deleted.
    keys_.WriteFile();
    return true;
}
