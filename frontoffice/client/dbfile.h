// TDbFile: the file cursor of one data file: adds, record numbers, file and record locks,
// memos, and the whole-file requests (used records, zap).
#pragma once
#include <cassert>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "libraries/recordstore/schema.h"

namespace recordstore {
class Engine;
}

class TDbFile {
public:
    TDbFile(recordstore::Engine& engine, const recordstore::FileDef& file);
    TDbFile(const TDbFile&) = delete;
    TDbFile& operator=(const TDbFile&) = delete;

    int32_t Result = 0;  // of the last request, 0 = success
    int32_t RecNo = 0;   // the record the record requests work on

    const recordstore::FileDef& FileDef() const { return *file_; }
    int32_t RecLen() const { return static_cast<int32_t>(buffer_.size()); }
    uint8_t* Buffer() { return buffer_.data(); }
    template <typename R> R& Rec()
    {
        assert(sizeof(R) == buffer_.size());
        return *reinterpret_cast<R*>(buffer_.data());
    }
    bool OK() const { return Result == 0; }

    // The memo buffer: a counted block (i32 length that counts its own 4 bytes, then the text),
    // empty when no memo is held.
    std::vector<uint8_t> Memo;
    std::string MemoText() const;             // the block's bytes, "" when none
    void SetMemoText(std::string_view text);  // an empty text leaves no block
    void FreeMemo() { std::vector<uint8_t>().swap(Memo); }

    bool AddRec();        // adds the buffer; RecNo := the new number; failures are reported
    bool GetRec();        // checks record RecNo exists; only Result changes
    bool ReadRec();       // reads record RecNo into the buffer (unchanged when the read fails)
    int32_t UsedRecs();   // live records of the file
    bool Zap();           // empties the file, no message
    bool SetFlushMode();  // every write reaches the disk before it returns
    bool ResetFlushMode();
    bool LockFile();  // waits until granted or its bound (DbLockBound); a failure is reported
    bool UnlockFile();
    bool IsRecLocked(int32_t recno);  // another workstation holds the record's lock
    bool UnlockRecord(int32_t recno);

    // Memo of the buffer's record (memo number at byte 9). The writes send the memo buffer and
    // bring the stored record, with its memo number and new stamp, back into the buffer.
    bool GetMemo();
    bool AddMemo();
    bool UpdateMemo();
    bool DeleteMemo();
    // The text as the buffer's record's memo: added when the record has none, else updated; an
    // empty text deletes the memo (nothing when there is none). The memo buffer then holds the text.
    bool StoreMemoText(std::string_view text);

private:
    bool MemoWrite(int rc);

    recordstore::Engine* engine_;
    const recordstore::FileDef* file_;
    std::vector<uint8_t> buffer_;
    std::mutex mutex_;  // one request at a time on a cursor shared between threads
};
