// Internals of the SQLite engine, shared by its source files.
#pragma once
#include <sqlite3.h>
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "libraries/recordstore/enginecommon_p.h"
#include "libraries/recordstore/sqliteengine.h"

namespace recordstore::sqlite {

// A prepared statement, finalized with its owner.
class Stmt {
public:
    Stmt() = default;
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    int Prepare(sqlite3* db, const std::string& sql)
    {
        sqlite3_finalize(s_);
        s_ = nullptr;
        return sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr);
    }
    void Finalize()
    {
        sqlite3_finalize(s_);
        s_ = nullptr;
    }
    // Hands the statement over (the caller finalizes it) / takes one over.
    sqlite3_stmt* Release() { return std::exchange(s_, nullptr); }
    void Adopt(sqlite3_stmt* s)
    {
        sqlite3_finalize(s_);
        s_ = s;
    }
    sqlite3_stmt* get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }

private:
    sqlite3_stmt* s_ = nullptr;
};

// Resets a statement when a one-shot use ends, so it holds no read snapshot.
class StmtUse {
public:
    explicit StmtUse(const Stmt& s) : s_(s.get()) {}
    ~StmtUse() { sqlite3_reset(s_); }
    StmtUse(const StmtUse&) = delete;
    StmtUse& operator=(const StmtUse&) = delete;
    sqlite3_stmt* operator*() const { return s_; }

private:
    sqlite3_stmt* s_;
};

// What every connection of one process to one database shares: locks, stamps, subscribers.
struct SharedDb {
    std::mutex lockMutex;
    std::condition_variable lockChanged;
    std::map<std::pair<std::string, int32_t>, uint64_t> recordLocks;  // (file, recno) -> owner
    std::map<std::string, uint64_t> fileLocks;                        // file -> owner
    // Waiters of each lock (file lock?, file, recno) by ticket, served in the order they asked.
    std::map<std::tuple<bool, std::string, int32_t>, std::deque<uint64_t>> lockQueues;
    uint64_t nextTicket = 0;

    std::mutex stampMutex;
    std::map<std::string, double> lastStamps;   // "f:NAME" / "t:NAME" -> last stamp given
    std::map<std::string, double> keptStamps;   // what the committed table "stamps" holds per name
    std::map<std::string, int64_t> lastRecnos;  // file -> last record number handed out (committed or not)

    std::mutex subscriberMutex;
    std::map<uint64_t, std::pair<uint64_t, NoticeHandler>> subscribers;  // id -> (owner, handler)
    uint64_t nextSubscription = 1;

    std::mutex noticeMutex;  // held from a commit with notices through their delivery: commit order

    std::atomic<uint64_t> commits{0};  // commits of this process's connections

    // Copies the log back into the database on a thread and connection of its own, so that a
    // commit does not wait for the copy and its two disk flushes. Asked by a commit that leaves
    // kCheckpointPages or more in the log (WalCommitted); the thread starts at the first ask.
    void CheckpointWanted();
    static constexpr int kCheckpointPages = 1000;  // SQLite's own threshold
    // A log this long (40 MB) is copied back by the committing connection itself, as SQLite
    // would: the log stays bounded when the thread cannot keep up.
    static constexpr int kCheckpointPagesAlone = 10 * kCheckpointPages;
    // The commit hook of every connection: asks for the checkpoint, or makes it at kCheckpointPagesAlone.
    static int WalCommitted(void* shared, sqlite3* db, const char* name, int pages);

    // The state of one database for this process; nullptr when another process has it open (the
    // embedded database serves one workstation, and a process is one workstation) and then
    // `error` is 0, or when the lock file cannot be opened, and then `error` is its errno.
    static std::shared_ptr<SharedDb> For(const std::filesystem::path& database, int& error);

    SharedDb() = default;
    ~SharedDb();
    SharedDb(const SharedDb&) = delete;
    SharedDb& operator=(const SharedDb&) = delete;

private:
    void Checkpoints();  // the checkpointing thread

    int lockFd_ = -1;  // flock'ed "<database>.lock" while the process has the database open
    std::string path_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointAsked_;
    bool checkpointWanted_ = false, stopping_ = false;
    std::unique_ptr<std::thread> checkpointer_;
    pid_t checkpointerPid_ = 0;  // a forked child has no such thread: it never joins it
};

struct IndexInfo {
    const IndexDef* def = nullptr;
    int keyLength = 0;
    std::string column;  // k_<index>
};

struct FileInfo {
    FileInfo() = default;
    ~FileInfo()
    {
        for (auto& [index, sets] : idle)
            for (auto& set : sets)
                for (sqlite3_stmt* st : set) sqlite3_finalize(st);
    }
    FileInfo(const FileInfo&) = delete;
    FileInfo& operator=(const FileInfo&) = delete;

    const FileDef* def = nullptr;
    std::string table;  // f_<file>
    std::vector<IndexInfo> indexes;
    Stmt insert, update, remove, get, count, zap, zapMemos, stamps;
    Stmt getKeys;  // the record and its stored key columns, for an update
    // Updates that rewrite only some key columns, by the set of indexes whose key changed
    // (bit i: index i), prepared at their first use; the unchanged entries are left alone.
    std::map<uint64_t, Stmt> partialUpdates;
    std::string stampName;  // "f:<file>", its row in the table of last stamps
    // Per index, the statements of cursors gone (reset, unbound), a set per cursor, taken by the
    // next cursors of the index: preparing them again costs more than a short read. Guarded by
    // the engine's mutex.
    std::map<int, std::vector<std::vector<sqlite3_stmt*>>> idle;
    int walks = 0;  // open walks of the connection's cursors on the file (engine's mutex)
};

struct TableInfo {
    const TableDef* def = nullptr;
    std::string table;  // t_<table>
    Stmt put, exists, count, get, remove, zap, load, stamps;
    std::string stampName;  // "t:<table>"
};

class SqliteCursor;

class SqliteEngine final : public SchemaEngine<FileInfo, TableInfo, SqliteCursor> {
public:
    SqliteEngine(sqlite3* db, std::shared_ptr<SharedDb> shared, Schema schema, const SqliteOptions& options);
    ~SqliteEngine() override;

    int Prepare();  // statements of every file and table; after the schema exists

    uint32_t ConnectionId() const override { return connectionId_; }
    int Add(std::string_view file, std::span<uint8_t> rec, int32_t& recno) override;
    int Update(std::string_view file, int32_t recno, std::span<uint8_t> rec) override;
    int Delete(std::string_view file, int32_t recno) override;
    int GetRec(std::string_view file, int32_t recno, std::span<uint8_t> rec) override;
    int UsedRecords(std::string_view file, int32_t& count) override;
    int Zap(std::string_view file) override;
    int SetFlushMode(bool on) override;
    int Reorganize() override;
    int GetMemo(std::string_view file, std::span<const uint8_t> rec, std::string& text) override;
    int LockRecord(std::string_view file, int32_t recno, LockWait wait) override;
    int UnlockRecord(std::string_view file, int32_t recno) override;
    int IsRecordLocked(std::string_view file, int32_t recno) override;
    bool HoldsLocks() override;
    int LockFile(std::string_view file, LockWait wait) override;
    int UnlockFile(std::string_view file) override;
    int LoadTable(std::string_view table, std::vector<std::vector<uint8_t>>& out) override;
    int TablePut(std::string_view table, std::span<uint8_t> rec) override;
    int TableUpdate(std::string_view table, std::span<uint8_t> rec) override;
    int TableDelete(std::string_view table, int32_t key) override;
    int TableZap(std::string_view table) override;
    int TableMass(std::string_view table, bool begin) override;
    uint64_t Subscribe(NoticeHandler handler) override;
    void Unsubscribe(uint64_t id) override;

    // For cursors (called with mutex_ held).
    sqlite3* Db() const { return db_; }
    // Maps an SQLite error: a Spanish message; SQLite's text (and `sql`) to the diagnostics.
    int SqlFail(int rc, std::string_view what, std::string_view sql = {});
    void Forget(SqliteCursor* cursor);
    // Open walks hold the connection's read snapshot. It is ended before the next read once
    // another connection of this process has committed, or once it is older than kSnapshotAgeMs,
    // so that reads never lag another process's commits by more than that.
    void WalkStarted(FileInfo& file);
    void WalkEnded(FileInfo& file);
    void FreshenReads();

private:
    std::unique_ptr<Cursor> NewCursor(FileInfo* file, int index) override;
    int Exec(const char* sql);
    int Exec(const Stmt& prepared, const char* sql);  // the same, prepared once
    // One write operation: its own transaction outside a group; inside one a savepoint when the
    // operation writes more than one row. EndWrite commits on 0 and rolls back otherwise.
    int StartWrite(bool multiRow, FileInfo* touched);
    int PutTable(std::string_view table, std::span<uint8_t> rec, bool checked);
    int StaleTableRow(const TableDef& def, bool exists, int32_t key, std::span<uint8_t> rec);
    int EndWrite(bool multiRow, int rc);
    int OpenOutermost() override;
    int CommitOutermost() override;
    int RollbackOutermost() override;
    int GroupStatement(const std::string& sql) override { return Exec(sql.c_str()); }
    size_t NoticeCount() const override { return pending_.size(); }
    void DropNoticesFrom(size_t mark) override { pending_.resize(mark); }
    // The stamp of a write of the file or table `name` (inside its transaction), after `stored`,
    // the record's current stamp. The last stamps of what the transaction wrote go into the table
    // "stamps" just before it commits (KeepStamps), so they are as durable as the writes.
    int TakeStamp(const std::string& name, const Stmt& scan, double stored, double& out);
    int KeepStamps();
    void StampsKept();
    int NextRecno(FileInfo& f, int64_t& out);  // a record number never handed out before
    // After a rollback that took record numbers: keeps them taken in sqlite_sequence, so that
    // they do not come again after a restart either.
    void KeepNumbers();
    int ReadStored(FileInfo& f, int32_t recno, std::vector<uint8_t>& out);
    int StepStored(FileInfo& f, sqlite3_stmt* s, int32_t recno, std::vector<uint8_t>& out);  // ReadStored's row
    int BindKeys(FileInfo& f, sqlite3_stmt* s, std::span<const uint8_t> rec);
    // Restamps and stores rec; keysRead: only the key columns that differ from those ReadStoredKeys
    // read are written.
    int WriteRecord(FileInfo& f, int32_t recno, std::vector<uint8_t>& rec, bool keysRead = false);
    // The record and, into storedKeys_, its stored key columns.
    int ReadStoredKeys(FileInfo& f, int32_t recno, std::vector<uint8_t>& out);
    int PartialUpdate(FileInfo& f, uint64_t changed, Stmt*& out);
    int Stale(FileInfo& f, std::span<const uint8_t> stored, std::span<uint8_t> rec);
    int SetMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, const std::string_view* text) override;
    void DeliverNotices();  // with shared_->noticeMutex held
    int Lock(std::map<std::string, uint64_t>* files, std::map<std::pair<std::string, int32_t>, uint64_t>* records,
             std::string_view file, int32_t recno, LockWait wait);
    bool HoldsLock(const LockId& lock) override;
    int FreeLock(const LockId& lock) override;

    sqlite3* db_;
    std::shared_ptr<SharedDb> shared_;
    std::function<double()> clock_;
    uint32_t connectionId_;
    int busyMilliseconds_;
    int lockWaitMilliseconds_;
    LockWaiting lockWaiting_;
    uint64_t id_;
    Stmt begin_, commit_, rollback_, memoGet_, memoInsert_, memoUpdate_, memoDelete_, stampGet_, stampPut_, sequenceGet_;
    Stmt savepointOp_, releaseOp_, rollbackToOp_;  // a multi-row write inside an open transaction
    int openWalks_ = 0;
    int64_t snapshotSince_ = 0;     // coarse milliseconds when the snapshot began
    uint64_t snapshotCommits_ = 0;  // shared_->commits when the snapshot began
    std::vector<Notice> pending_;
    bool numbersTaken_ = false;                                   // the open transaction took record numbers
    std::vector<const std::string*> stamped_;                     // names whose stamps the open transaction took
    std::vector<std::pair<const std::string*, double>> keeping_;  // rows KeepStamps wrote, until the commit
    std::vector<Key> keys_;                                       // scratch for the keys of one write
    std::vector<Key> storedKeys_;                                 // the stored keys of an updated record
    uint64_t storedKeysOdd_ = 0;                                  // of them, those of an unexpected length
    std::vector<uint8_t> work_, stored_;                          // scratch records of one write
};

class SqliteCursor final : public Cursor {
public:
    SqliteCursor(SqliteEngine* engine, FileInfo* file, int index);
    ~SqliteCursor() override;

    const FileDef& File() const override { return *file_->def; }
    const IndexDef& Index() const override { return *index_.def; }
    int First(Position& at, std::span<uint8_t> rec) override;
    int Last(Position& at, std::span<uint8_t> rec) override;
    int Next(Position& pos, std::span<uint8_t> rec) override;
    int Prev(Position& pos, std::span<uint8_t> rec) override;
    int Find(const Key& key, Position& at, std::span<uint8_t> rec) override;
    int Search(const Key& key, Position& at, std::span<uint8_t> rec) override;
    int SearchRecRef(Position& pos, std::span<uint8_t> rec) override;
    int BSearchRecRef(Position& pos, std::span<uint8_t> rec) override;
    int SearchBlock(const Key& lower, const Key& upper, int count, Block& out) override;
    int NextBlock(const Position& after, const Key& upper, int count, Block& out) override;
    int RecKey(std::span<const uint8_t> rec, Key& out) const override;
    void Release() override;

    // Called by the engine with its mutex held.
    void EndWalk();
    void Detach();
    const FileDef* FileOf() const { return file_->def; }

private:
    enum class Dir : uint8_t { Forward, Backward };
    struct Phase {  // a statement and, when it runs dry, the one that continues the walk
        Stmt* first = nullptr;
        int64_t recno = 0;  // bound to ?2 of `first` when it is an equal-key statement
        Stmt* then = nullptr;
    };

    int Ready(Stmt& stmt);
    int Ready(const Phase& phase);
    int Begin(Dir dir, const Key* key, Phase phase, Position& at, std::span<uint8_t> rec, const Key* mustEqual = nullptr);
    int Step(Position& at, std::span<uint8_t> rec, const Key* mustEqual = nullptr);
    int Check(std::span<const uint8_t> rec);
    int Fill(Stmt& first, int64_t recno, Stmt* then, const Key& key, const Key& upper, int count, Block& out);
    void BindKey(sqlite3_stmt* s, int param, const Key& key) const;
    int ReadKey(sqlite3_stmt* s, Key& key);
    std::vector<Stmt*> Statements();

    SqliteEngine* engine_;
    FileInfo* file_;
    int indexNo_;
    bool adopted_ = false;  // statements of a cursor gone taken (or none there)
    IndexInfo index_;
    Stmt first_, last_, ge_, gt_, lt_, eqAfter_, eqBefore_, blockGe_, blockEqAfter_, blockGt_;

    // The open walk.
    sqlite3_stmt* walk_ = nullptr;
    Stmt* walkThen_ = nullptr;
    Key walkKey_{}, blockKey_{}, blockUpper_{};
    Dir dir_ = Dir::Forward;
    Position lastAt_{};
};

}  // namespace recordstore::sqlite
