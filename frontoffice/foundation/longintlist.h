// TLongIntList: a growable list of signed 32-bit values, 1-based, held in counted memory.
#pragma once
#include <cstdint>

class TLongIntList {
public:
    // A new list is sorted: ascending, without duplicates. Owners that want insertion order with
    // duplicates clear the flag right after creation.
    TLongIntList();
    ~TLongIntList();
    TLongIntList(const TLongIntList&) = delete;
    TLongIntList& operator=(const TLongIntList&) = delete;

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted) { sorted_ = sorted; }
    int32_t Count() const { return count_; }
    // Whether the last Add, Insert, Delete or Exchange did what it was asked.
    bool OK() const { return ok_; }

    // Appends; a sorted list inserts in order and refuses a value it already holds.
    void Add(int32_t value);
    // Before the 1-based position (Count + 1 appends); unsorted lists only.
    void Insert(int32_t index, int32_t value);
    // 0 outside 1 .. Count.
    int32_t Get(int32_t index) const;
    bool Contains(int32_t value) const;
    // By 1-based position in an unsorted list, by value in a sorted one.
    void Delete(int32_t indexOrValue);
    // Swaps two positions of an unsorted list.
    void Exchange(int32_t index1, int32_t index2);
    // A walk: the first value, then each next one; 0 when there is none.
    int32_t First();
    int32_t Next();
    void Clear();

private:
    static constexpr int32_t kGrowth = 1024;

    void MakeRoom();
    // Position (0-based) of the first item not below value in a sorted list.
    int32_t LowerBound(int32_t value) const;
    void RemoveAt(int32_t pos);

    int32_t* items_ = nullptr;
    int32_t capacity_ = 0;
    int32_t count_ = 0;
    int32_t walk_ = 0;
    bool sorted_ = true;
    bool ok_ = true;
};
