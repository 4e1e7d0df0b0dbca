// TDbIndex: a cursor over one index of the catalogue. Key fields are set in the record buffer,
// a request positions the cursor, and the record, its key and number come back into it.
#pragma once
#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "libraries/recordstore/keys.h"
#include "libraries/recordstore/schema.h"

namespace recordstore {
class Engine;
class Cursor;
}  // namespace recordstore

// A run's watch over the record reads of its thread: while it lives, every read the engine fails
// (neither "not found" nor the end of a walk) is told to it, whether or not the caller checks the
// result, and the first one's code kept. Watches nest (a run inside a run): each of them hears,
// innermost first.
class TReadWatch {
public:
    explicit TReadWatch(std::function<void(int rc)> onFailedRead = {});
    ~TReadWatch();
    TReadWatch(const TReadWatch&) = delete;
    TReadWatch& operator=(const TReadWatch&) = delete;
    bool Outermost() const { return outer_ == nullptr; }
    int FirstFailure() const { return first_; }  // 0 while every read held

private:
    std::function<void(int)> onFailedRead_;
    TReadWatch* outer_;
    int first_ = 0;
    friend void NoteRead(int rc);
};

// Tells the thread's watch of a read's result (cursors and record files call it).
void NoteRead(int rc);

class TDbIndex {
public:
    TDbIndex();  // unbound; becomes usable as the target of Clone
    TDbIndex(recordstore::Engine& engine, const recordstore::FileDef& file, const recordstore::IndexDef& index);
    ~TDbIndex();
    TDbIndex(const TDbIndex&) = delete;
    TDbIndex& operator=(const TDbIndex&) = delete;

    // The state the callers read and set directly.
    int32_t Result = 0;       // of the last request, 0 = success
    int32_t RecNo = 0;        // in and out of the record-number searches
    int32_t Comparison = 0;   // found key against Key2: negative below, 0 equal, positive above
    recordstore::Key Key{};   // all zero: built from the record buffer
    recordstore::Key Key2{};  // the bound of paged and read-ahead reads
    bool ReadAhead = false;   // Search and Next work on blocks bounded by the two buffers
    int32_t BlockSize = 0;    // rows per read-ahead block, 0 means 50
    int32_t Direction = 2;    // read-ahead direction; 2 = forward, the only one there is

    bool Bound() const { return index_ != nullptr; }
    const recordstore::FileDef& FileDef() const { return *file_; }
    const recordstore::IndexDef& IndexDef() const { return *index_; }
    int32_t RecLen() const { return static_cast<int32_t>(buffer_.size()); }
    uint8_t* Buffer() { return buffer_.data(); }    // the current record
    uint8_t* Buffer2() { return buffer2_.data(); }  // the upper bound of a read-ahead search
    template <typename R> R& Rec()
    {
        assert(sizeof(R) == buffer_.size());
        return *reinterpret_cast<R*>(buffer_.data());
    }
    template <typename R> R& Rec2()
    {
        assert(sizeof(R) == buffer2_.size());
        return *reinterpret_cast<R*>(buffer2_.data());
    }

    // Zero-fills both record buffers, both keys and the record number.
    void Clear();
    bool OK() const { return Result == 0; }

    // Each request returns OK(). A failed read leaves buffer, key and record number as they were.
    bool Find();  // exact key of the buffer's key fields; the first of equal keys
    // Find, then lock the record for this workstation (waiting until granted or its bound): a lock
    // not granted is reported (ReportLockFailure) and LockReported() is true until the next call;
    // a failed read is the caller's, as any read's.
    bool FindLockRec();
    bool LockReported() const { return lockReported_; }
    bool Search();  // first entry at or after Key (or the buffer's key when Key is all zero)
    bool Next();
    bool Prev();
    bool First();
    bool Last();           // on an empty index the buffer is left all zero
    bool SearchRecRef();   // first entry at or after (Key, RecNo); RecNo 0 = first of that key
    bool BSearchRecRef();  // last entry at or before (Key, RecNo)
    // The key this index gives the buffer's record, copied into target.
    recordstore::Key& RecKey(recordstore::Key& target);

    // Writes through the index's file. Failures are reported (see dbreport.h).
    bool Add();     // the cursor then stands on the new record
    bool Update();  // at RecNo; a stale stamp brings the stored record back (9017)
    bool Delete();  // at RecNo

    // Makes target an independent cursor on the same index with zero-filled buffers.
    TDbIndex& Clone(TDbIndex& target) const;
    // Frees a clone's buffers and read-ahead block; harmless on an unbound cursor.
    void Done();

private:
    recordstore::Key BufferKey(const std::vector<uint8_t>& rec);
    recordstore::Key SearchKey();
    bool Take(int rc, const recordstore::Position& at);
    bool TakeRow(size_t row);
    bool SearchBlock();
    bool TakeBlock(int rc);
    bool NextInBlock();
    bool PrevInBlock();
    void DropBlock();

    recordstore::Engine* engine_ = nullptr;
    const recordstore::FileDef* file_ = nullptr;
    const recordstore::IndexDef* index_ = nullptr;
    std::unique_ptr<recordstore::Cursor> cursor_;
    std::vector<uint8_t> buffer_, buffer2_;
    std::mutex mutex_;  // one request at a time on a cursor shared between threads
    bool lockReported_ = false;

    struct ReadAheadState;
    std::unique_ptr<ReadAheadState> block_;
};
