// TLongIntList: items in a counted block that grows by 1,024 entries.
#include "frontoffice/foundation/longintlist.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "frontoffice/foundation/countedmem.h"

namespace {

// Keeps 32-bit values in one contiguous counted block, either sorted without duplicates or in the
// order of insertion. Add finds the place and Insert does the storing for both modes, calling
// MakeRoom first. Changing operations report through ok_ instead of throwing. The sorted flag also
// decides whether lookups search by halves and whether Delete takes a value or a position.
std::size_t Bytes(int32_t entries) { return static_cast<std::size_t>(entries) * sizeof(int32_t); }

}  // namespace

TLongIntList::TLongIntList() = default;

TLongIntList::~TLongIntList() { FreeCountedMem(items_, Bytes(capacity_)); }

void TLongIntList::MakeRoom()
{
    if (count_ < capacity_) return;
    auto* grown = static_cast<int32_t*>(GetCountedMem(Bytes(capacity_ + kGrowth)));
    // The old block stays in place when memory runs out; Insert notices because count_ still
    // equals capacity_.
    if (!grown) return;
    if (count_ > 0) std::memcpy(grown, items_, Bytes(count_));
    // Freed only after the copy, and with the old capacity, since the counted memory is given the
    // block's size on release.
    FreeCountedMem(items_, Bytes(capacity_));
    items_ = grown;
    capacity_ += kGrowth;
}

int32_t TLongIntList::LowerBound(int32_t value) const
{
    // Valid only while the items ascend; SetSorted changes the flag without reordering anything.
    return static_cast<int32_t>(std::lower_bound(items_, items_ + count_, value) - items_);
}

void TLongIntList::Add(int32_t value)
{
    if (!sorted_) {
        Insert(count_ + 1, value);
        return;
    }
    const int32_t pos = LowerBound(value);
    ok_ = !(pos < count_ && items_[pos] == value);
    if (!ok_) return;
    // Insert refuses sorted lists, so the flag is lowered for this one call; pos already keeps the
    // order.
    sorted_ = false;
    Insert(pos + 1, value);
    sorted_ = true;
}

void TLongIntList::Insert(int32_t index, int32_t value)
{
    ok_ = !sorted_ && index >= 1 && index <= count_ + 1;
    if (!ok_) return;
    MakeRoom();
    ok_ = count_ < capacity_;
    if (!ok_) return;
    const int32_t pos = index - 1;
    // Opens a gap, with memmove because the ranges overlap: inserting at index 2 of 3 items moves
    // 2 entries up from position 1.
    std::memmove(items_ + pos + 1, items_ + pos, Bytes(count_ - pos));
    items_[pos] = value;
    ++count_;
}

int32_t TLongIntList::Get(int32_t index) const { return index >= 1 && index <= count_ ? items_[index - 1] : 0; }

bool TLongIntList::Contains(int32_t value) const
{
    if (sorted_) {
        const int32_t pos = LowerBound(value);
        return pos < count_ && items_[pos] == value;
    }
    return std::find(items_, items_ + count_, value) != items_ + count_;
}

void TLongIntList::RemoveAt(int32_t pos)
{
    // Removing position 1 of 5 moves the 3 entries behind it down; capacity is not reduced.
    std::memmove(items_ + pos, items_ + pos + 1, Bytes(count_ - pos - 1));
    --count_;
}

void TLongIntList::Delete(int32_t indexOrValue)
{
    if (sorted_) {
        const int32_t pos = LowerBound(indexOrValue);
        ok_ = pos < count_ && items_[pos] == indexOrValue;
        if (ok_) RemoveAt(pos);
        return;
    }
    ok_ = indexOrValue >= 1 && indexOrValue <= count_;
    if (ok_) RemoveAt(indexOrValue - 1);
}

void TLongIntList::Exchange(int32_t index1, int32_t index2)
{
    ok_ = !sorted_ && index1 >= 1 && index1 <= count_ && index2 >= 1 && index2 <= count_;
    if (ok_) std::swap(items_[index1 - 1], items_[index2 - 1]);
}

int32_t TLongIntList::First()
{
    walk_ = 1;
    return Get(walk_);
}

int32_t TLongIntList::Next()
{
    // The walk stops at count_ + 1, where Get gives 0. A stored 0 looks the same, so lists that
    // may hold one should be walked by Count.
    if (walk_ <= count_) ++walk_;
    return Get(walk_);
}

void TLongIntList::Clear()
{
    FreeCountedMem(items_, Bytes(capacity_));
    capacity_ = 0;
    count_ = 0;
    walk_ = 0;
    // The sorted flag is left as the owner set it.
    ok_ = true;
}
