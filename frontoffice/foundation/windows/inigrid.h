// The settings grid of the program-information form: one row per settings key of a key
// set (number, name, value), edited in memory and written back on request.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct TIniGridRow {
    int Number = 0;
    std::string Name;
    std::string Value;
    bool Changed = false;
};

struct TIniKeyAccess {
    std::function<std::string(int)> Name;  // empty for a number without name
    std::function<std::string(int)> Get;   // value, empty when absent
    std::function<void(int, const std::string&)> Set;
    std::function<void(int)> Delete;
    std::function<void()> WriteFile;
};

class TIniGrid {
public:
    // Rows for the key numbers First..Last that have a name.
    void Load(const TIniKeyAccess& keys, int first, int last);
    const std::vector<TIniGridRow>& Rows() const { return rows_; }
    int Find(const std::string& name) const;  // row index, -1 when none
    void SetValue(int row, const std::string& value);
    bool AnyChanged() const;
    // Writes the changed rows (an empty value removes the key) and then the file; false
    // when nothing had changed.
    bool Save();

private:
    TIniKeyAccess keys_;
    std::vector<TIniGridRow> rows_;
};
