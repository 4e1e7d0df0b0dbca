// TUbp: the paged browser over one index (see ubp.h).
#include "frontoffice/helpers/ubp.h"

#include <algorithm>
#include <limits>

#include "libraries/recordstore/resultcodes.h"

namespace {

using recordstore::Key;

bool AllBytes(const Key& k, uint8_t b)
{
    return std::all_of(k.begin(), k.end(), [b](uint8_t x) { return x == b; });
}

}  // namespace

TUbp::~TUbp()
{
    ClearPages();
    Cursor.Done();
    Cursor2.Done();
    Cursor3.Done();
}

void TUbp::SetIndex(const TDbIndex& index)
{
    index.Clone(Cursor);
    RecLen_ = Cursor.RecLen();
}

void TUbp::SetIndex2(const TDbIndex& index)
{
    index.Clone(Cursor2);
    RecLen2_ = Cursor2.RecLen();
}

void TUbp::SetIndex3(const TDbIndex& index)
{
    index.Clone(Cursor3);
    RecLen3_ = Cursor3.RecLen();
}

void TUbp::Select(const TKey& from, const TKey& to, const TKey* start)
{
    direction_ = 'F';
    fromKey_ = from;
    toKey_ = to;
    openStart_ = AllBytes(fromKey_, 0x00);
    openEnd_ = AllBytes(toKey_, 0xFF);
    startKey_ = start ? *start : ReadFromEnd ? toKey_ : fromKey_;
    savedStartKey_ = startKey_;
    startRecNo_ = 0;
    AnchorAt(startKey_, 0);
    ClearPages();
    if (!Cursor.Bound()) return;
    if (ReadFromEnd) ReadLast();
    else Run();
}

void TUbp::NextPage()
{
    direction_ = 'F';
    Run();
}

void TUbp::PrevPage()
{
    direction_ = 'B';
    Run();
}

void TUbp::Reread()
{
    if (rows_.empty()) {
        const TKey start = savedStartKey_;
        Select(fromKey_, toKey_, &start);
        return;
    }
    startKey_ = anchorKey_;
    startRecNo_ = anchorRecNo_;
    direction_ = 'F';
    ClearPages();
    Run();
}

void TUbp::ReadFrom(const TKey& key)
{
    startKey_ = key;
    startRecNo_ = 0;
    AnchorAt(key, 0);
    direction_ = 'F';
    ClearPages();
    Run();
}

const TUbp::Row* TUbp::RowAt(int32_t n) const
{
    if (n < 1 || n > Rows()) return nullptr;
    return &rows_[static_cast<size_t>(n - 1)];
}

uint8_t* TUbp::GetRecord(int32_t n) const
{
    const Row* r = RowAt(n);
    return r ? r->main.Data() : nullptr;
}

uint8_t* TUbp::GetRecord2(int32_t n) const
{
    const Row* r = RowAt(n);
    return r ? r->second.Data() : nullptr;
}

uint8_t* TUbp::GetRecord3(int32_t n) const
{
    const Row* r = RowAt(n);
    return r ? r->third.Data() : nullptr;
}

int32_t TUbp::GetRecNo(int32_t n) const
{
    const Row* r = RowAt(n);
    return r ? r->recNo : 0;
}

const TUbp::TKey* TUbp::GetKey(int32_t n) const
{
    const Row* r = RowAt(n);
    return r ? reinterpret_cast<const TKey*>(r->key.Data()) : nullptr;
}

// ---- rows ----

void TUbp::AddRow(bool atFront)
{
    Row row;
    row.main = helpers::CountedBlock(Cursor.Buffer(), static_cast<size_t>(RecLen_));
    row.key = helpers::CountedBlock(Cursor.Key.data(), Cursor.Key.size());
    row.recNo = Cursor.RecNo;
    if (OnRead2) {
        row.second = helpers::CountedBlock(static_cast<size_t>(RecLen2_));
        OnRead2(Cursor2, row.main.Data(), row.second.Data(), row.recNo2);
        if (OnRead3) {
            row.third = helpers::CountedBlock(static_cast<size_t>(RecLen3_));
            OnRead3(Cursor3, row.main.Data(), row.second.Data(), row.third.Data(), row.recNo3);
        }
    }
    if (atFront) rows_.push_front(std::move(row));
    else rows_.push_back(std::move(row));
}

void TUbp::DropRow(bool atFront)
{
    if (rows_.empty()) return;
    if (atFront) rows_.pop_front();
    else rows_.pop_back();
}

bool TUbp::KeepRecord(bool atFront)
{
    if (!OnValidate || ValidateAfterRead) {
        AddRow(atFront);
    } else if (OnValidate(Cursor.Buffer(), nullptr)) {
        AddRow(atFront);
    } else {
        return false;
    }
    if (OnValidate && ValidateAfterRead) {
        const Row& row = atFront ? rows_.front() : rows_.back();
        if (!OnValidate(row.main.Data(), row.second.Data())) {
            DropRow(atFront);
            return false;
        }
    }
    return true;
}

// ---- positioning ----

void TUbp::Prepare(const TKey& bound)
{
    Cursor.Clear();
    Cursor.Key2 = bound;
}

bool TUbp::AtOrAfter(const TKey& key, int32_t recNo)
{
    if (!AllBytes(key, 0x00)) {
        Cursor.Key = key;
        Cursor.RecNo = recNo;
        return Cursor.SearchRecRef();
    }
    // Nothing sorts below the all-zero key: walk its own entries up to recNo.
    bool ok = Cursor.First();
    while (ok && recNo != 0 && AllBytes(Cursor.Key, 0x00) && Cursor.RecNo < recNo) ok = Cursor.Next();
    return ok;
}

bool TUbp::AtOrBefore(const TKey& key, int32_t recNo)
{
    if (!AllBytes(key, 0x00)) {
        Cursor.Key = key;
        Cursor.RecNo = recNo;
        return Cursor.BSearchRecRef();
    }
    // Only entries of the all-zero key itself with a record number up to recNo qualify.
    if (!Cursor.First()) return false;
    if (!AllBytes(Cursor.Key, 0x00) || Cursor.RecNo > recNo) {
        Cursor.Result = recordstore::kEndOfIndex;
        return false;
    }
    while (Cursor.Next()) {
        if (!AllBytes(Cursor.Key, 0x00) || Cursor.RecNo > recNo) return Cursor.Prev();
    }
    return Cursor.Last();
}

bool TUbp::InRangeForward() const { return openEnd_ || Cursor.Comparison <= 0; }
bool TUbp::InRangeBackward() const { return openStart_ || Cursor.Comparison >= 0; }

void TUbp::AnchorAt(const TKey& key, int32_t recNo)
{
    anchorKey_ = key;
    anchorRecNo_ = recNo;
}

void TUbp::AnchorBeforeCursor()
{
    // Key2 is the range's lower bound here (a backward read).
    if (Cursor.Prev() && InRangeBackward()) AnchorAt(Cursor.Key, Cursor.RecNo);
    else AnchorAt(fromKey_, 0);
}

// ---- page moves ----

void TUbp::Run()
{
    if (!Cursor.Bound()) return;
    const int32_t n = Rows();
    if (direction_ == 'F') {
        if (n == PageSize || n == 0) ReadForward();
    } else if (direction_ == 'B') {
        if (n > 0) ReadBackward();
    }
}

void TUbp::ReadForward()
{
    Prepare(toKey_);
    TKey after = startKey_;
    int32_t afterRecNo = startRecNo_;
    const bool fromStart = rows_.empty();
    if (!fromStart) {
        std::copy_n(rows_.back().key.Data(), after.size(), after.begin());
        afterRecNo = rows_.back().recNo;
    }
    bool ok = AtOrAfter(after, afterRecNo);
    // A row or anchor still there: go past it; deleted or re-keyed: the cursor already stands on
    // its successor. A start key (record number 0) is no entry of its own.
    if (ok && afterRecNo != 0 && Cursor.RecNo == afterRecNo && Cursor.Key == after) ok = Cursor.Next();
    if (!ok || !InRangeForward()) return;
    if (!fromStart) AnchorAt(after, afterRecNo);  // the next page reads on from the old last row
    ClearPages();
    while (Rows() < PageSize && ok && InRangeForward()) {
        KeepRecord(false);
        if (Rows() < PageSize) ok = Cursor.Next();
    }
}

void TUbp::ReadBackward()
{
    Prepare(fromKey_);
    TKey first;
    std::copy_n(rows_.front().key.Data(), first.size(), first.begin());
    const int32_t firstRecNo = rows_.front().recNo;
    bool ok = AtOrBefore(first, firstRecNo);
    if (ok && Cursor.RecNo == firstRecNo) ok = Cursor.Prev();
    if (!ok || !InRangeBackward()) {
        AnchorAt(fromKey_, 0);  // nothing before the page: it starts the range
        return;
    }
    int32_t missing = PageSize;
    while (missing > 0 && ok && InRangeBackward()) {
        if (KeepRecord(true)) --missing;
        if (missing > 0) ok = Cursor.Prev();
    }
    if (missing == 0) AnchorBeforeCursor();
    else AnchorAt(fromKey_, 0);
    // The old rows stay below the new ones; the page keeps its size.
    while (Rows() > std::max<int32_t>(PageSize, 0)) DropRow(false);
}

void TUbp::ReadLast()
{
    constexpr int32_t kEmptyAtBottom = 5;  // a page from the end leaves its last five rows empty
    Prepare(fromKey_);
    bool ok;
    if (openEnd_) {
        ok = Cursor.Last();
    } else if (startKey_ == toKey_) {
        // The upper key is inclusive: the page ends with the last record at or before it.
        ok = AtOrBefore(toKey_, std::numeric_limits<int32_t>::max());
    } else if (AllBytes(startKey_, 0x00)) {
        ok = false;  // nothing lies before the all-zero key
    } else {
        Cursor.Key = startKey_;
        // No entry at or after the start key: the last record of the index is the one before it.
        ok = Cursor.Search() ? Cursor.Prev() : Cursor.Result == recordstore::kEndOfIndex && Cursor.Last();
    }
    ClearPages();
    int32_t free = PageSize;
    while (free > kEmptyAtBottom && ok && InRangeBackward()) {
        if (KeepRecord(true)) --free;
        if (free > kEmptyAtBottom) ok = Cursor.Prev();
    }
    if (free == kEmptyAtBottom && !rows_.empty()) AnchorBeforeCursor();
    else AnchorAt(fromKey_, 0);
}
