// TUpt: an in-memory list shown a page at a time (see upt.h).
#include "frontoffice/helpers/upt.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// The size is fixed once the first item is in, because each stored block was made with the size of
// that moment and Get and Put copy that many bytes to or from it.
void TUpt::SetItemSize(int32_t size)
{
    if (items_.empty() && size >= 0) itemSize_ = size;
}

void TUpt::Paint()
{
    if (!OnPaintRow) return;
    if (Grid) Grid->BeginUpdate();
    auto it = items_.begin();
    // Deletions leave firstShown_ as it was, so it can exceed the count; the clamp keeps advance
    // from running past end().
    std::advance(it, std::min<int32_t>(firstShown_, Count()));
    int32_t row = 1;
    for (; row <= PageSize && it != items_.end(); ++row, ++it) OnPaintRow(it->Data(), row);
    // row is now the first grid row without an item: with 3 items on a page of 10 it is 4, so rows
    // 4 onward are emptied.
    ClearRowsFrom(row);
    if (Grid) Grid->EndUpdate();
}

void TUpt::ClearRowsFrom(int32_t row)
{
    if (Grid) Grid->ClearFrom(row);
}

void TUpt::PageMove(int32_t down)
{
    if (down == 0) {
        if (firstShown_ <= 0) return;
        firstShown_ = std::max<int32_t>(firstShown_ - PageSize, 0);
    } else {
        // With 20 items and pages of 10, 10 + 10 >= 20 keeps the second page; a 21st item allows a
        // move to a page with one row.
        if (firstShown_ + PageSize >= Count()) return;
        firstShown_ += PageSize;
    }
    Paint();
}

TUpt::Items::iterator TUpt::At(int32_t position)
{
    if (position < 1 || position > Count()) return items_.end();
    return std::next(items_.begin(), position - 1);
}

TUpt::Items::const_iterator TUpt::At(int32_t position) const
{
    if (position < 1 || position > Count()) return items_.end();
    return std::next(items_.begin(), position - 1);
}

void TUpt::Insert(int32_t position, const void* item)
{
    // At gives end() for a position outside 1 .. Count, and inserting before end() is what
    // appends.
    items_.insert(At(position), helpers::CountedBlock(item, static_cast<size_t>(itemSize_)));
}

void TUpt::InsertRow(int32_t row, const void* item) { Insert(RowPosition(row), item); }

void TUpt::Delete(int32_t position)
{
    if (auto it = At(position); it != items_.end()) items_.erase(it);
}

void TUpt::DeleteRow(int32_t row) { Delete(RowPosition(row)); }

int32_t TUpt::Get(int32_t position, void* item) const
{
    const auto it = At(position);
    if (it == items_.end()) {
        if (itemSize_ > 0) std::memset(item, 0, static_cast<size_t>(itemSize_));
        return -1;
    }
    if (itemSize_ > 0) std::memcpy(item, it->Data(), static_cast<size_t>(itemSize_));
    return 0;
}

int32_t TUpt::GetRow(int32_t row, void* item) const { return Get(RowPosition(row), item); }

void TUpt::Put(int32_t position, const void* item)
{
    if (auto it = At(position); it != items_.end() && itemSize_ > 0)
        std::memcpy(it->Data(), item, static_cast<size_t>(itemSize_));
}

void TUpt::PutRow(int32_t row, const void* item) { Put(RowPosition(row), item); }
