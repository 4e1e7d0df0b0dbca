// TSortList: fixed-size records copied into counted memory and sorted by the owner's compare
// (quicksort with the middle item as pivot, ascending); read and removed by index 0 .. Count - 1.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class TSortList {
public:
    // Negative when a sorts before b, zero when they are equal, positive when a sorts after b.
    using TCompare = std::function<int(const void* a, const void* b)>;

    TSortList(std::size_t itemSize, TCompare compare);
    ~TSortList();
    TSortList(const TSortList&) = delete;
    TSortList& operator=(const TSortList&) = delete;

    std::size_t ItemSize() const { return itemSize_; }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }

    // Appends a copy of ItemSize bytes at record; nothing when the item size is 0.
    void AddCopy(const void* record);
    // Ascending by the compare; equal items end in no defined order.
    void Sort();
    // The record at index 0 .. Count - 1; nullptr outside.
    void* Get(int32_t index) const;
    template <class T> T* GetAs(int32_t index) const { return static_cast<T*>(Get(index)); }
    // Frees the record at index; the later ones move down by one. Nothing outside 0 .. Count - 1.
    void Delete(int32_t index);
    void Clear();

private:
    void QuickSort(std::ptrdiff_t lo, std::ptrdiff_t hi);

    std::size_t itemSize_;
    TCompare compare_;
    std::vector<void*> items_;  // each a counted block of itemSize_ bytes
};
