// TSortList: one counted block per record; sorting moves only the pointers.
#include "frontoffice/foundation/sortlist.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "frontoffice/foundation/countedmem.h"

TSortList::TSortList(std::size_t itemSize, TCompare compare) : itemSize_(itemSize), compare_(std::move(compare))
{
    if (!compare_) throw std::invalid_argument("TSortList: no compare");
}

TSortList::~TSortList() { Clear(); }

void TSortList::AddCopy(const void* record)
{
    if (itemSize_ == 0 || !record) return;
    void* copy = GetCountedMem(itemSize_);
    if (!copy) return;
    std::memcpy(copy, record, itemSize_);
    items_.push_back(copy);
}

void TSortList::Sort()
{
    if (items_.size() > 1) QuickSort(0, static_cast<std::ptrdiff_t>(items_.size()) - 1);
}

// Hoare partition around the middle record. The records stay where they are, so the pivot
// pointer remains valid while pointers swap. The shorter part recurses, the longer one loops,
// so the stack stays logarithmic. A compare that is no order (the pivot not equal to itself)
// could run a scan off the end or leave a part as long as the whole: the guards stop the first
// and shrink the part by one, so every pass ends.
void TSortList::QuickSort(std::ptrdiff_t lo, std::ptrdiff_t hi)
{
    while (lo < hi) {
        const void* pivot = items_[static_cast<std::size_t>(lo + (hi - lo) / 2)];
        std::ptrdiff_t i = lo, j = hi;
        while (i <= j) {
            while (i <= hi && compare_(items_[static_cast<std::size_t>(i)], pivot) < 0) ++i;
            while (j >= lo && compare_(items_[static_cast<std::size_t>(j)], pivot) > 0) --j;
            if (i <= j) {
                std::swap(items_[static_cast<std::size_t>(i)], items_[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        }
        if (j >= hi) j = hi - 1;
        if (i <= lo) i = lo + 1;
        if (j - lo < hi - i) {
            QuickSort(lo, j);
            lo = i;
        } else {
            QuickSort(i, hi);
            hi = j;
        }
    }
}

void* TSortList::Get(int32_t index) const
{
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

void TSortList::Delete(int32_t index)
{
    if (index < 0 || index >= Count()) return;
    const auto at = items_.begin() + index;
    FreeCountedMem(*at, itemSize_);
    items_.erase(at);
}

void TSortList::Clear()
{
    for (void*& item : items_) FreeCountedMem(item, itemSize_);
    items_.clear();
}
