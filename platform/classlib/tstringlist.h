// TStringList: an ordered list of UTF-8 strings with change notification; TList: an owning list.
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/classlib/tobject.h"

// The list-index error.
class EListError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// What changed, for a control that shows the list (index -1: everything).
struct TListChange {
    enum Kind { Insert, Delete, Set, Reset } What;
    int Index;
};

class TStringList : public TObject {
public:
    TStringList() = default;
    TStringList(std::initializer_list<std::string> items);

    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& Strings(int i) const;
    const std::string& operator[](int i) const { return Strings(i); }
    void SetStrings(int i, const std::string& s);
    int Add(const std::string& s);  // the new index (its sorted place when Sorted)
    void Insert(int i, const std::string& s);
    void Delete(int i);
    void Clear();
    int IndexOf(const std::string& s) const;  // -1 when absent
    void Assign(const TStringList& other);
    void Assign(const std::vector<std::string>& items);
    const std::vector<std::string>& Items() const { return items_; }
    std::string Text() const;  // lines joined by "\r\n"
    void SetText(const std::string& text);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool s);  // sorts now, case-insensitive, and keeps order on Add

    // Suspends notifications; the last EndUpdate sends one Reset.
    void BeginUpdate();
    void EndUpdate();

    std::function<void(TObject*)> OnChange;                  // after every change
    std::function<void(const TListChange&)> OnItemsChanged;  // for the control that shows it

protected:
    virtual void Changed(const TListChange& c);

private:
    void Check(int i, bool allowEnd = false) const;
    std::vector<std::string> items_;
    bool sorted_ = false;
    int updating_ = 0;
    bool pending_ = false;
};

// List of owned objects: Delete and Clear free them.
template <class T> class TList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    T* Items(int i) const { return items_.at(Check(i)).get(); }
    T* operator[](int i) const { return Items(i); }
    int Add(std::unique_ptr<T> item)
    {
        items_.push_back(std::move(item));
        return Count() - 1;
    }
    void Insert(int i, std::unique_ptr<T> item)
    {
        if (i != Count()) Check(i);
        items_.insert(items_.begin() + i, std::move(item));
    }
    void Delete(int i) { items_.erase(items_.begin() + Check(i)); }
    std::unique_ptr<T> Extract(int i)
    {
        auto p = std::move(items_.at(Check(i)));
        items_.erase(items_.begin() + i);
        return p;
    }
    void Clear() { items_.clear(); }
    int IndexOf(const T* item) const
    {
        for (int i = 0; i < Count(); ++i)
            if (items_[i].get() == item) return i;
        return -1;
    }

private:
    int Check(int i) const
    {
        if (i < 0 || i >= Count()) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
        return i;
    }
    std::vector<std::unique_ptr<T>> items_;
};
