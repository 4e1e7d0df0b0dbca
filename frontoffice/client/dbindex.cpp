// TDbIndex: index cursor requests over the record-store engine, read-ahead blocks included.
#include "frontoffice/client/dbindex.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "frontoffice/client/catalogue.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/resultcodes.h"

namespace {

using recordstore::Key;
using recordstore::Position;

// Walks and edits records through one index, keeping the cursor's place in the public Key and
// RecNo. Reads go through Take, which passes the result to the thread's read watches and moves the
// place only on success. With ReadAhead set, Search fetches a block of rows and Next and Prev are
// served from it; requests that reposition or write drop the block, which returns the cursor to
// single reads. Requests are serialised by the cursor's mutex, and the private helpers expect it
// to be held already.
bool AllZero(const Key& k)
{
    return std::all_of(k.begin(), k.end(), [](uint8_t b) { return b == 0; });
}

int32_t Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// The innermost watch of this thread; outer ones are reached through outer_.
thread_local TReadWatch* tReadWatch = nullptr;

// The end of a block or a missing record is a normal answer, not a failure.
bool IsReadFailure(int rc) { return rc != 0 && rc != recordstore::kEndOfBlock && !IsNoRecord(rc); }

}  // namespace

// Puts this watch on top of the thread's chain and remembers the one below.
TReadWatch::TReadWatch(std::function<void(int rc)> onFailedRead) : onFailedRead_(std::move(onFailedRead)), outer_(tReadWatch)
{
    tReadWatch = this;
}

// Watches must end on the thread that made them and in reverse order, as local objects do, or the
// chain would point to a dead watch.
TReadWatch::~TReadWatch() { tReadWatch = outer_; }

void NoteRead(int rc)
{
    if (!IsReadFailure(rc)) return;
    for (TReadWatch* w = tReadWatch; w; w = w->outer_) {
        // 0 means no failure so far, so later codes do not replace the first.
        if (w->first_ == 0) w->first_ = rc;
        if (w->onFailedRead_) w->onFailedRead_(rc);
    }
}

struct TDbIndex::ReadAheadState {
    recordstore::Block rows;
    size_t at = 0;
    // Copied at the search, so changing Key2 or the second buffer during the walk does not move
    // its end.
    recordstore::Key upper{};
    bool last = false;  // no block follows the current one
};

TDbIndex::TDbIndex(recordstore::Engine& engine, const recordstore::FileDef& file, const recordstore::IndexDef& index)
    : engine_(&engine), file_(&file), index_(&index), buffer_(file.recordSize), buffer2_(file.recordSize)
{
    if (int rc = engine.OpenCursor(index.name, cursor_); rc != 0)
        throw std::logic_error("index " + index.name + " not in the database: " + std::to_string(rc));
}

TDbIndex::TDbIndex() = default;
// Defined here because the header only declares the cursor and ReadAheadState, and unique_ptr
// needs the complete types to delete them.
TDbIndex::~TDbIndex() = default;

// Leaves ReadAhead and BlockSize as set, so a cleared cursor keeps its reading mode.
void TDbIndex::Clear()
{
    std::lock_guard lock(mutex_);
    std::fill(buffer_.begin(), buffer_.end(), 0);
    std::fill(buffer2_.begin(), buffer2_.end(), 0);
    Key.fill(0);
    Key2.fill(0);
    RecNo = 0;
    Comparison = 0;
    Result = 0;
    DropBlock();
}

recordstore::Key TDbIndex::BufferKey(const std::vector<uint8_t>& rec)
{
    recordstore::Key k{};
    if (int rc = recordstore::BuildKey(*index_, rec, k); rc != 0) Result = rc;
    return k;
}

// A successful read leaves the found key in Key, and that wins over the buffer. To search by newly
// set record fields, Key must first be zeroed, for instance with Clear.
recordstore::Key TDbIndex::SearchKey() { return AllZero(Key) ? BufferKey(buffer_) : Key; }

// Takes the outcome of a positioning request whose record already stands in the buffer.
bool TDbIndex::Take(int rc, const Position& at)
{
    NoteRead(rc);
    Result = rc;
    // Returning here keeps RecNo, Key and Comparison at the last good place, so a walk can go on
    // from it.
    if (rc != 0) return false;
    RecNo = at.recno;
    Key = at.key;
    Comparison = Sign(recordstore::CompareKeys(Key, Key2));
    return true;
}

bool TDbIndex::Find()
{
    std::lock_guard lock(mutex_);
    DropBlock();
    Position at;
    // The key is built by value before the engine overwrites the buffer, and Take receives the
    // position by reference, so it sees what the find wrote.
    return Take(cursor_->Find(BufferKey(buffer_), at, buffer_), at);
}

bool TDbIndex::FindLockRec()
{
    std::lock_guard lock(mutex_);
    lockReported_ = false;
    DropBlock();
    Position at;
    if (!Take(cursor_->Find(BufferKey(buffer_), at, buffer_), at)) return false;
    // The cursor already stands on the found record here, so a refused lock still leaves its key,
    // number and contents in place.
    Result = engine_->LockRecord(file_->name, RecNo, recordstore::LockWait::Wait);
    if (Result != 0) {
        lockReported_ = true;
        ReportLockFailure(Result, file_->name, engine_->LastMessage());
        return false;
    }
    // The record may have changed between the find and the lock: hand back the stored one.
    Result = engine_->GetRec(file_->name, RecNo, buffer_);
    return Result == 0;
}

bool TDbIndex::Search()
{
    std::lock_guard lock(mutex_);
    if (ReadAhead) return SearchBlock();
    DropBlock();
    Position at;
    return Take(cursor_->Search(SearchKey(), at, buffer_), at);
}

bool TDbIndex::Next()
{
    std::lock_guard lock(mutex_);
    // The block's presence decides, not the ReadAhead flag: after Find or First, Next reads single
    // entries even with the flag set.
    if (block_) return NextInBlock();
    // The start is taken from the public fields, so a caller that changes RecNo or Key changes
    // where the walk continues.
    Position at{RecNo, Key};
    return Take(cursor_->Next(at, buffer_), at);
}

bool TDbIndex::Prev()
{
    std::lock_guard lock(mutex_);
    if (block_) return PrevInBlock();
    Position at{RecNo, Key};
    return Take(cursor_->Prev(at, buffer_), at);
}

bool TDbIndex::First()
{
    std::lock_guard lock(mutex_);
    DropBlock();
    Position at;
    return Take(cursor_->First(at, buffer_), at);
}

bool TDbIndex::Last()
{
    std::lock_guard lock(mutex_);
    DropBlock();
    Position at;
    if (Take(cursor_->Last(at, buffer_), at)) return true;
    // Only an empty index blanks the record; after a real failure the old one stays.
    if (Result == recordstore::kEndOfIndex) std::fill(buffer_.begin(), buffer_.end(), 0);
    return false;
}

bool TDbIndex::SearchRecRef()
{
    std::lock_guard lock(mutex_);
    DropBlock();
    // RecNo is an input here and separates records with equal keys, so a value left from an
    // earlier read affects the result.
    Position at{RecNo, SearchKey()};
    return Take(cursor_->SearchRecRef(at, buffer_), at);
}

bool TDbIndex::BSearchRecRef()
{
    std::lock_guard lock(mutex_);
    DropBlock();
    Position at{RecNo, SearchKey()};
    return Take(cursor_->BSearchRecRef(at, buffer_), at);
}

recordstore::Key& TDbIndex::RecKey(recordstore::Key& target)
{
    std::lock_guard lock(mutex_);
    Result = recordstore::BuildKey(*index_, buffer_, target);
    return target;
}

bool TDbIndex::Add()
{
    std::lock_guard lock(mutex_);
    // The rows read ahead are copies from before this write.
    DropBlock();
    if (!AddRecord(*engine_, file_->name, buffer_, Result, RecNo)) return false;
    // Places the cursor on the new record, so that a following Next continues from there.
    Key = BufferKey(buffer_);
    return true;
}

bool TDbIndex::Update()
{
    std::lock_guard lock(mutex_);
    if (RefuseAppendOnly(file_->name, Result)) return false;
    DropBlock();
    BlankNeverStored(file_->name, buffer_);
    Result = engine_->Update(file_->name, RecNo, buffer_);
    if (Result != 0) {
        ReportWriteFailure(Result, DbWrite::Update, file_->name, buffer_.data(), engine_->LastMessage());
        return false;
    }
    Key = BufferKey(buffer_);  // key fields may have changed: the cursor's place moves with them
    return true;
}

bool TDbIndex::Delete()
{
    std::lock_guard lock(mutex_);
    if (RefuseAppendOnly(file_->name, Result)) return false;
    DropBlock();
    // RecNo, Key and buffer keep the deleted record's values; the cursor does not move to a
    // neighbour.
    Result = engine_->Delete(file_->name, RecNo);
    if (Result != 0) ReportWriteFailure(Result, DbWrite::Delete, file_->name, nullptr, engine_->LastMessage());
    return Result == 0;
}

TDbIndex& TDbIndex::Clone(TDbIndex& target) const
{
    // Done would otherwise free the cursor that is about to be copied.
    if (&target == this) return target;
    // Must come before the lock, because Done takes the same mutex.
    target.Done();
    std::lock_guard lock(target.mutex_);
    target.engine_ = engine_;
    target.file_ = file_;
    target.index_ = index_;
    if (int rc = engine_->OpenCursor(index_->name, target.cursor_); rc != 0)
        throw std::logic_error("cannot clone cursor " + index_->name + ": " + std::to_string(rc));
    target.buffer_.assign(file_->recordSize, 0);
    target.buffer2_.assign(file_->recordSize, 0);
    target.Key.fill(0);
    target.Key2.fill(0);
    target.RecNo = 0;
    target.Result = 0;
    target.Comparison = 0;
    target.ReadAhead = false;
    target.BlockSize = 0;
    target.Direction = 2;
    return target;
}

// Bound() stays true afterwards, since the index definition is kept, but the engine cursor is
// gone: Clone into it again before the next request.
void TDbIndex::Done()
{
    std::lock_guard lock(mutex_);
    block_.reset();
    cursor_.reset();
    std::vector<uint8_t>().swap(buffer_);
    std::vector<uint8_t>().swap(buffer2_);
}

// ---- read-ahead ----

void TDbIndex::DropBlock() { block_.reset(); }

// Makes one row of the block the current record, exactly as a single read would; the row must
// exist.
bool TDbIndex::TakeRow(size_t row)
{
    block_->at = row;
    const auto& r = block_->rows[row];
    std::copy(r.rec.begin(), r.rec.end(), buffer_.begin());
    return Take(0, r.at);
}

bool TDbIndex::SearchBlock()
{
    block_ = std::make_unique<ReadAheadState>();
    // Both bounds are worked out before the first row overwrites the buffer and Key.
    const recordstore::Key lower = SearchKey();
    // A second key given by the caller wins over the second record buffer.
    block_->upper = AllZero(Key2) ? BufferKey(buffer2_) : Key2;
    return TakeBlock(cursor_->SearchBlock(lower, block_->upper, BlockSize, block_->rows));
}

// Delivers the first row of a block just read; rc 0 means more blocks may follow.
bool TDbIndex::TakeBlock(int rc)
{
    NoteRead(rc);
    // Any nonzero code means nothing follows; with kEndOfBlock the rows that did arrive are still
    // delivered.
    block_->last = rc != 0;
    if (IsReadFailure(rc)) block_->rows.clear();  // rows before a failure are no end of the walk
    if (block_->rows.empty()) {
        // With no rows, 0 and kEndOfBlock both become kEndOfIndex, so callers see the same end as
        // in single reads; other codes pass through.
        Result = rc != 0 && rc != recordstore::kEndOfBlock ? rc : recordstore::kEndOfIndex;
        return false;
    }
    return TakeRow(0);
}

bool TDbIndex::NextInBlock()
{
    // With 50 rows, at 48 moves to row 49; at 49 the test 50 < 50 fails and the next block is
    // fetched.
    if (block_->at + 1 < block_->rows.size()) return TakeRow(block_->at + 1);
    if (block_->last || block_->rows.empty()) {
        Result = recordstore::kEndOfIndex;
        return false;
    }
    // Copied, because clearing the rows destroys the entry it comes from.
    const Position after = block_->rows.back().at;
    block_->rows.clear();
    return TakeBlock(cursor_->NextBlock(after, block_->upper, BlockSize, block_->rows));
}

bool TDbIndex::PrevInBlock()
{
    // Goes back within the current block only, so its first row reports the end even if earlier
    // blocks were read. The test also keeps at - 1 from wrapping round below zero.
    if (block_->at == 0 || block_->rows.empty()) {
        Result = recordstore::kEndOfIndex;
        return false;
    }
    return TakeRow(block_->at - 1);
}
