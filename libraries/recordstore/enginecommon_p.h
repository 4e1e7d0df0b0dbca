// What both engines share: schema lookups, argument checks and their messages, byte helpers.
#pragma once
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/keys.h"

namespace recordstore {

inline int32_t ReadI32(std::span<const uint8_t> rec, size_t at)
{
    int32_t v = 0;
    std::memcpy(&v, rec.data() + at, sizeof v);
    return v;
}
inline void WriteI32(std::span<uint8_t> rec, size_t at, int32_t v) { std::memcpy(rec.data() + at, &v, sizeof v); }
inline double ReadStamp(std::span<const uint8_t> rec)
{
    double v = 0;
    std::memcpy(&v, rec.data() + 1, sizeof v);
    return v;
}
inline void WriteStamp(std::span<uint8_t> rec, double v) { std::memcpy(rec.data() + 1, &v, sizeof v); }

// "SAVEPOINT g2" and the like: the savepoint of an inner write group.
std::string Savepoint(const char* verb, int depth);
// "el registro <recno> del fichero <file>", for messages.
std::string RecordName(const FileDef& file, int32_t recno);

// The text of a lock request that waited `waited` ms in vain (kBusy).
std::string LockWaitedText(const std::string& file, int32_t recno, bool isFile, int waited);

// One waiting lock request's clock: its bound (0: none) and its notices to the waiting hook, the
// first once the wait passes kLockNoticeMilliseconds, then every `repeat` ms, and the end.
// Tell and the destructor call the hook: the caller holds none of the engine's mutexes.
class LockWaitClock {
public:
    using Clock = std::chrono::steady_clock;
    LockWaitClock(int boundMilliseconds, const LockWaiting& hook, std::string file, int repeat = 250);
    ~LockWaitClock() { End(); }
    LockWaitClock(const LockWaitClock&) = delete;
    LockWaitClock& operator=(const LockWaitClock&) = delete;

    bool Over() const { return bound_ > 0 && Clock::now() >= start_ + std::chrono::milliseconds(bound_); }
    // When the waiter looks again: the bound's end or the hook's next call, whichever comes first.
    Clock::time_point Until() const;
    void Tell();  // calls the hook when a call is due
    void End();   // the hook's last call, when it was told of the wait
    int Bound() const { return bound_; }

private:
    int bound_, repeat_;
    const LockWaiting& hook_;
    std::string file_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point next_;
    bool told_ = false;
};

// A lock of a connection: a whole file's (recno 0) or one record's.
struct LockId {
    bool file = false;
    std::string name;
    int32_t recno = 0;
    auto operator<=>(const LockId&) const = default;
};

// Where the engine's own (English) texts go: the diagnostic hook of the open options.
using Diagnostics = std::function<void(const std::string&)>;

// A failed open: the Spanish message stays in the result, the engine's own text `detail` goes to
// the diagnostic hook with it. Returns r.
OpenResult Refused(OpenResult& r, const Diagnostics& log, std::string_view detail);

// The engine's schema, its mutex and last message; the memo calls as one SetMemo; the nesting of
// write groups over the engine's group steps; checks of stamps.
class EngineBase : public Engine {
public:
    EngineBase(Schema schema, Diagnostics log) : schema_(std::move(schema)), log_(std::move(log)) {}

    const Schema& GetSchema() const override { return schema_; }
    std::string LastMessage() const override;
    int AddMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text) override;
    int UpdateMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text) override;
    int DeleteMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec) override;
    int WorkDepth() const override;
    // Outermost group: a transaction; inner groups: savepoints g1, g2 … Notices of a group are
    // kept from its mark and dropped with its rollback.
    int BeginWork() override;
    int Commit() override;
    int Rollback() override;

    // For cursors (called with mutex_ held).
    std::mutex& Mutex() { return mutex_; }
    int Fail(int code, std::string message);  // keeps the message, returns code
    // Keeps the Spanish message for LastMessage(); the engine's own text goes to the diagnostic hook.
    int EngineFail(int code, std::string message, std::string_view engineText);

protected:
    // The engine's steps of a write group (called with mutex_ held).
    virtual int OpenOutermost() = 0;    // the transaction of the outermost group
    virtual int CommitOutermost() = 0;  // commits it and hands out its notices
    virtual int RollbackOutermost() = 0;
    virtual int GroupStatement(const std::string& sql) = 0;  // SAVEPOINT, RELEASE, ROLLBACK TO
    virtual int CommitAllowed() { return kOk; }              // refusal of a commit of a broken group
    virtual void InnerRolledBack() {}                        // an inner group is as before it began
    virtual size_t NoticeCount() const = 0;                  // notices kept for the open groups
    virtual void DropNoticesFrom(size_t mark) = 0;
    virtual void EndAllWalks() = 0;
    // The engine's locks (called with mutex_ held): whether this connection holds one, and freeing
    // one it holds.
    virtual bool HoldsLock(const LockId& lock) = 0;
    virtual int FreeLock(const LockId& lock) = 0;

    // Unlocks a lock of this connection: at once outside a write group; inside one the lock stays
    // held (and counts as held) until the outermost group ends, so that no other connection takes
    // it before what was written under it is committed. kNotLocked when this connection does not
    // hold it or has already unlocked it. Called with mutex_ held.
    int UnlockHeld(const LockId& lock, const FileDef& file);
    // Its first step, for unlocks of several locks at once: kOk with `now` when the lock is to be
    // freed at once (FreeLock), without when it waits for the group's end; kNotLocked as above.
    int UnlockAsked(const LockId& lock, const FileDef& file, bool& now);
    // A lock granted again: an unlock waiting for the group's end is cancelled; true when there was one.
    bool CancelUnlock(const LockId& lock) { return deferredUnlocks_.erase(lock) != 0; }

    // Writes, replaces (text) or removes (nullptr) the memo of a record.
    virtual int SetMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, const std::string_view* text) = 0;

    int UnknownFile(std::string_view name);
    int UnknownTable(std::string_view name);
    int UnknownIndex(std::string_view name);
    int CheckRecord(const FileDef& file, std::span<const uint8_t> rec);
    int CheckRecord(const TableDef& table, std::span<const uint8_t> rec);
    int CheckMemos(const FileDef& file);
    int RecordMissing(const FileDef& file, int32_t recno);
    int MemoMissing(const FileDef& file, int32_t memo);
    int TableKeyMissing(const TableDef& table, int32_t key);
    int TableChanged(const TableDef& table, int32_t key, double storedStamp);  // kChanged
    int NoWriteGroup(const char* what);                                        // a commit or rollback with no group open
    int InsideGroup(const char* what);                                         // kInsideWriteGroup while a group is open
    // kBadStamp when the change stamp in `rec` cannot be a date (NaN, infinite, negative, absurd).
    int CheckStamp(const FileDef& file, int32_t recno, std::span<const uint8_t> rec);
    // The key of index `index` of `file` for rec.
    int KeyOf(const FileDef& file, int index, std::span<const uint8_t> rec, Key& out);

    mutable std::mutex mutex_;
    Schema schema_;
    std::string lastMessage_;
    Diagnostics log_;
    int depth_ = 0;                   // open write groups
    std::vector<size_t> groupMarks_;  // NoticeCount() at the start of each open group

private:
    void FreeDeferredLocks();  // at the end of the outermost group

    std::set<LockId> deferredUnlocks_;  // unlocked inside the open group
};

// Files, tables and indexes by name, over the engine's own descriptions of them, and the open
// cursors of the engine's own kind.
template <class FileInfo, class TableInfo, class EngineCursor> class SchemaEngine : public EngineBase {
public:
    using EngineBase::EngineBase;

    int OpenCursor(std::string_view index, std::unique_ptr<Cursor>& out) override
    {
        std::lock_guard lock(mutex_);
        auto it = indexes_.find(index);
        if (it == indexes_.end()) return UnknownIndex(index);
        out = NewCursor(it->second.first, it->second.second);
        return kOk;
    }

    int RecKey(std::string_view index, std::span<const uint8_t> rec, Key& out) override
    {
        std::lock_guard lock(mutex_);
        auto it = indexes_.find(index);
        if (it == indexes_.end()) return UnknownIndex(index);
        return KeyOf(*it->second.first->def, it->second.second, rec, out);
    }

protected:
    // A cursor on index `index` of `file`, known to the engine (called with mutex_ held).
    virtual std::unique_ptr<Cursor> NewCursor(FileInfo* file, int index) = 0;

    FileInfo* FindFile(std::string_view name)
    {
        auto it = files_.find(name);
        return it == files_.end() ? nullptr : &it->second;
    }
    TableInfo* FindTable(std::string_view name)
    {
        auto it = tables_.find(name);
        return it == tables_.end() ? nullptr : &it->second;
    }
    // The file called `name`; with needRecord, `rec` must have its record size.
    int CheckFile(std::string_view name, FileInfo*& file, std::span<const uint8_t> rec, bool needRecord)
    {
        file = FindFile(name);
        if (!file) return UnknownFile(name);
        return needRecord ? CheckRecord(*file->def, rec) : kOk;
    }
    // The file called `name`, which keeps memos; `rec` must have its record size.
    int CheckMemoFile(std::string_view name, FileInfo*& file, std::span<const uint8_t> rec)
    {
        if (int rc = CheckFile(name, file, rec, true); rc != kOk) return rc;
        return CheckMemos(*file->def);
    }
    int CheckTable(std::string_view name, TableInfo*& table)
    {
        table = FindTable(name);
        return table ? kOk : UnknownTable(name);
    }
    int CheckTable(std::string_view name, TableInfo*& table, std::span<const uint8_t> rec)
    {
        if (int rc = CheckTable(name, table); rc != kOk) return rc;
        return CheckRecord(*table->def, rec);
    }
    // UnlockRecord / UnlockFile of both engines.
    int Unlock(std::string_view name, bool isFile, int32_t recno)
    {
        std::lock_guard lock(mutex_);
        FileInfo* file = FindFile(name);
        if (!file) return UnknownFile(name);
        return UnlockHeld({isFile, file->def->name, recno}, *file->def);
    }
    // Ends the open walks on `file`; nullptr: every walk of the connection.
    void DropWalks(const FileDef* file)
    {
        for (auto* c : cursors_)
            if (!file || c->FileOf() == file) c->EndWalk();
    }
    void EndAllWalks() override { DropWalks(nullptr); }

    std::map<std::string, FileInfo, std::less<>> files_;
    std::map<std::string, TableInfo, std::less<>> tables_;
    std::map<std::string, std::pair<FileInfo*, int>, std::less<>> indexes_;  // index -> (file, position)
    std::set<EngineCursor*> cursors_;
};

}  // namespace recordstore
