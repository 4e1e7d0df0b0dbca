// TDbFile: file cursor requests over the record-store engine.
#include "frontoffice/client/dbfile.h"

#include <cstring>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "libraries/recordstore/engine.h"

// Carries out requests on one data file by passing the record buffer, RecNo and the memo block to
// the engine and leaving the outcome in Result. Each engine request holds the cursor's mutex for
// its whole duration, but the public fields and the buffer are not guarded between requests.
// Callers therefore set RecNo or the buffer first, make the request, then read Result. The engine
// and the file definition are only pointed to and must outlive the cursor.
TDbFile::TDbFile(recordstore::Engine& engine, const recordstore::FileDef& file)
    : engine_(&engine), file_(&file), buffer_(file.recordSize)
{}

std::string TDbFile::MemoText() const
{
    // A block of 4 bytes or fewer holds no text after its count, so it reads as empty.
    if (Memo.size() <= 4) return {};
    return std::string(reinterpret_cast<const char*>(Memo.data()) + 4, Memo.size() - 4);
}

void TDbFile::SetMemoText(std::string_view text)
{
    if (text.empty()) {
        FreeMemo();
        return;
    }
    // The count includes itself: "abc" gives a total of 7 and a block of 7 bytes, from which
    // MemoText returns the last 3.
    const int32_t total = static_cast<int32_t>(text.size() + 4);
    Memo.resize(static_cast<size_t>(total));
    std::memcpy(Memo.data(), &total, 4);
    std::memcpy(Memo.data() + 4, text.data(), text.size());
}

bool TDbFile::AddRec()
{
    std::lock_guard lock(mutex_);
    return AddRecord(*engine_, file_->name, buffer_, Result, RecNo);
}

bool TDbFile::GetRec()
{
    std::lock_guard lock(mutex_);
    // The engine needs somewhere to put the record; this scratch copy is thrown away so that the
    // caller's buffer stays untouched.
    std::vector<uint8_t> stored(buffer_.size());
    Result = engine_->GetRec(file_->name, RecNo, stored);
    NoteRead(Result);
    return Result == 0;
}

bool TDbFile::ReadRec()
{
    std::lock_guard lock(mutex_);
    // Read aside and swapped in only on success, so a failed read cannot leave a half-written
    // buffer.
    std::vector<uint8_t> stored(buffer_.size());
    Result = engine_->GetRec(file_->name, RecNo, stored);
    NoteRead(Result);
    if (Result == 0) buffer_.swap(stored);
    return Result == 0;
}

int32_t TDbFile::UsedRecs()
{
    std::lock_guard lock(mutex_);
    int32_t count = 0;
    Result = engine_->UsedRecords(file_->name, count);
    // 0 stands for an empty file as well as a failed count; Result tells them apart.
    return Result == 0 ? count : 0;
}

bool TDbFile::Zap()
{
    std::lock_guard lock(mutex_);
    // Refused before the engine is asked, with the reason's code left in Result.
    if (RefuseAppendOnly(file_->name, Result)) return false;
    Result = engine_->Zap(file_->name);
    return Result == 0;
}

bool TDbFile::SetFlushMode()
{
    std::lock_guard lock(mutex_);
    Result = engine_->SetFlushMode(true);
    return Result == 0;
}

bool TDbFile::ResetFlushMode()
{
    std::lock_guard lock(mutex_);
    Result = engine_->SetFlushMode(false);
    return Result == 0;
}

bool TDbFile::LockFile()
{
    std::lock_guard lock(mutex_);
    // The mutex stays held during the wait, so other threads' requests on this same cursor wait
    // too.
    Result = engine_->LockFile(file_->name, recordstore::LockWait::Wait);
    if (Result != 0) ReportLockFailure(Result, file_->name, engine_->LastMessage());
    return Result == 0;
}

bool TDbFile::UnlockFile()
{
    std::lock_guard lock(mutex_);
    Result = engine_->UnlockFile(file_->name);
    return Result == 0;
}

bool TDbFile::IsRecLocked(int32_t recno)
{
    std::lock_guard lock(mutex_);
    Result = engine_->IsRecordLocked(file_->name, recno);
    // Here a nonzero Result means yes, so any failure code also counts as locked, and OK() is
    // false for a locked record.
    return Result != 0;
}

bool TDbFile::UnlockRecord(int32_t recno)
{
    std::lock_guard lock(mutex_);
    Result = engine_->UnlockRecord(file_->name, recno);
    return Result == 0;
}

bool TDbFile::GetMemo()
{
    std::lock_guard lock(mutex_);
    std::string text;
    Result = engine_->GetMemo(file_->name, buffer_, text);
    NoteRead(Result);
    // A failed read clears the memo block, so the text of a previous record cannot be taken for
    // this one's.
    SetMemoText(Result == 0 ? text : std::string());
    return Result == 0;
}

// Shared ending of the three memo writes. The engine call is evaluated as its argument, so it and
// the report both run under the caller's lock.
bool TDbFile::MemoWrite(int rc)
{
    Result = rc;
    if (rc != 0) ReportWriteFailure(rc, DbWrite::Update, file_->name, buffer_.data(), engine_->LastMessage());
    return rc == 0;
}

bool TDbFile::AddMemo()
{
    std::lock_guard lock(mutex_);
    return MemoWrite(engine_->AddMemo(file_->name, RecNo, buffer_, MemoText()));
}

bool TDbFile::UpdateMemo()
{
    std::lock_guard lock(mutex_);
    return MemoWrite(engine_->UpdateMemo(file_->name, RecNo, buffer_, MemoText()));
}

bool TDbFile::DeleteMemo()
{
    std::lock_guard lock(mutex_);
    return MemoWrite(engine_->DeleteMemo(file_->name, RecNo, buffer_));
}

// Takes no lock itself: the memo requests it calls lock the same mutex, which is not recursive, so
// locking here would deadlock.
bool TDbFile::StoreMemoText(std::string_view text)
{
    int32_t memo = 0;  // the memo number at byte 9 of every record with a memo
    // Copied bytewise because offset 9 is not aligned for an int32_t; the record must be at least
    // 13 bytes long.
    std::memcpy(&memo, buffer_.data() + 9, sizeof memo);
    SetMemoText(text);
    if (!text.empty()) return memo == 0 ? AddMemo() : UpdateMemo();
    // With no memo to delete no request runs, so success is set here; otherwise DeleteMemo
    // overwrites it.
    Result = 0;
    return memo == 0 || DeleteMemo();
}
