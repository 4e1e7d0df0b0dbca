// The record-store engine interface: one Engine object is one connection (one workstation) to a
// database laid out by a Schema. SqliteEngine (sqliteengine.h) implements it on an embedded file;
// ForwardingEngine / FailingEngine (failingengine.h) wrap it for fault tests.
//
// Conventions of every call:
// - The result is a code of resultcodes.h: 0 on success. LastMessage() then tells the details of
//   the last failure in Spanish (file, index, sizes), for the cursor layer's messages.
// - Records travel as spans of exactly the file's (or table's) record size, else kWrongRecordSize.
//   Byte 0 is the status (' ' live) and bytes 1..8 the change stamp; the engine sets both on every
//   write and hands the record back as stored.
// - Files, indexes and tables are named as in the schema ("ENGRUPO", "EGRE", "HATIPO").
// - A failed read leaves the caller's position and record buffer unchanged.
// - A cursor used after its Engine is gone answers kConnectionClosed (a programming error).
// - The engine's own texts (SQLite's, libpq's) never reach LastMessage() or an open's message:
//   they go to the diagnostic hook of the open options (`log`), with the Spanish message.
// - An Engine may be used from several threads; each call is serialised on the connection.
//   A Cursor is used by one thread at a time and must be destroyed before its Engine.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "libraries/recordstore/keys.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/schema.h"

namespace recordstore {

// One record of a read-ahead block.
struct BlockRow {
    Position at;
    std::vector<uint8_t> rec;
};
using Block = std::vector<BlockRow>;

// A cursor over one index. It keeps no position of its own that callers depend on: every walk step
// names where it starts, so clones and callers that set key and record number themselves work.
// Internally it keeps its statement stepping in key order while calls follow on from each other
// (Search, Next, Next …), so a walk costs one step per record, not one query.
// While a walk is open the connection reads from one snapshot; a write or lock on the connection,
// the end of the walk or Release() ends it.
class Cursor {
public:
    virtual ~Cursor() = default;

    virtual const FileDef& File() const = 0;
    virtual const IndexDef& Index() const = 0;

    // First / last entry of the index; kEndOfIndex when empty.
    [[nodiscard]] virtual int First(Position& at, std::span<uint8_t> rec) = 0;
    [[nodiscard]] virtual int Last(Position& at, std::span<uint8_t> rec) = 0;

    // The entry after / before `pos` in (key, record number) order; `pos` need not exist any more
    // (a deleted record's entry still marks the place). kEndOfIndex past either end.
    [[nodiscard]] virtual int Next(Position& pos, std::span<uint8_t> rec) = 0;
    [[nodiscard]] virtual int Prev(Position& pos, std::span<uint8_t> rec) = 0;

    // Exact find: the first entry (lowest record number) whose key equals `key`; kNotFound otherwise.
    [[nodiscard]] virtual int Find(const Key& key, Position& at, std::span<uint8_t> rec) = 0;
    // The first entry whose key is at or after `key`; kEndOfIndex when none.
    [[nodiscard]] virtual int Search(const Key& key, Position& at, std::span<uint8_t> rec) = 0;
    // The first entry at or after (pos.key, pos.recno); record number 0 = first entry of that key.
    [[nodiscard]] virtual int SearchRecRef(Position& pos, std::span<uint8_t> rec) = 0;
    // The last entry at or before (pos.key, pos.recno).
    [[nodiscard]] virtual int BSearchRecRef(Position& pos, std::span<uint8_t> rec) = 0;

    // Read-ahead blocks, forward only, at most `count` rows (count <= 0 means 50).
    // SearchBlock starts at the first entry at or after `lower`; NextBlock continues after `after`
    // (the last row of the previous block). Both stop at the last entry whose key is at or before
    // `upper` (compared over the whole key). Result: 0 when the block is full and more entries may
    // follow; kEndOfBlock when this block ends the range; kEndOfIndex when no entry is left.
    [[nodiscard]] virtual int SearchBlock(const Key& lower, const Key& upper, int count, Block& out) = 0;
    [[nodiscard]] virtual int NextBlock(const Position& after, const Key& upper, int count, Block& out) = 0;

    // The key this cursor's index gives `rec`.
    [[nodiscard]] virtual int RecKey(std::span<const uint8_t> rec, Key& out) const = 0;

    // Ends an open walk now (frees the snapshot it holds). The next call seeks again.
    virtual void Release() = 0;
};

enum class LockWait : uint8_t {
    Wait,    // wait until granted, at most the engine's lock bound (then kBusy)
    NoWait,  // answer at once: kRecordLocked / kFileLocked when another connection holds it
};

// A lock request that waits longer than this is told to the options' lockWaiting hook.
inline constexpr int kLockNoticeMilliseconds = 1000;
// Called on the waiting thread, inside the engine's call, with the file whose lock (a record's or
// the whole file's) is held elsewhere: true once the wait passes kLockNoticeMilliseconds and then
// about every quarter second (every second on PostgreSQL) while it lasts, false once when it ends
// (granted or given up). It
// must not call the engine (a window thread keeps a notice drawn).
using LockWaiting = std::function<void(const std::string& file, bool waiting)>;

// A change of a replicated table, delivered to every subscriber of the database, the sender's own
// connection included, after the write is committed, in commit order.
// Reload: notices may have been lost (the shared engine's notice connection was cut and is back);
// the table's whole content as stored once notices flow again, every live record in key order one
// after the other in `rec`. Later notices follow it.
enum class NoticeKind : uint8_t { Put, Delete, Zap, MassBegin, MassEnd, Reload };

struct Notice {
    NoticeKind kind = NoticeKind::Put;
    std::string table;
    int tableNumber = 0;
    int32_t key = 0;           // 0 for Zap, MassBegin, MassEnd, Reload
    std::vector<uint8_t> rec;  // the record as stored (Put) or as it was (Delete); empty otherwise
};
// Runs on the thread that committed, inside the engine: it must only hand the notice on (queue it
// to the client's dispatcher thread) and never call the engine.
using NoticeHandler = std::function<void(const Notice&)>;

class Engine {
public:
    virtual ~Engine() = default;

    virtual const Schema& GetSchema() const = 0;
    // The workstation's IPv4 address as a 32-bit number, first octet highest (127.0.0.1 = 0x7F000001
    // for the embedded database unless SqliteOptions names another workstation).
    virtual uint32_t ConnectionId() const = 0;
    // Details of the last failure on this connection, in Spanish; empty after a success is not
    // guaranteed, so read it only right after a non-zero result.
    virtual std::string LastMessage() const = 0;

    // ---- cursors and keys ----
    [[nodiscard]] virtual int OpenCursor(std::string_view index, std::unique_ptr<Cursor>& out) = 0;
    [[nodiscard]] virtual int RecKey(std::string_view index, std::span<const uint8_t> rec, Key& out) = 0;

    // ---- records of data files ----
    // Adds `rec` as a new record; status and stamp are set in `rec`, the new number in `recno`.
    // Record numbers are never reused: not after a delete, a Zap or a rolled-back Add either (a
    // number handed out once is gone, committed or not; only a crash of the program inside a
    // group may give that group's numbers again, none of which was stored). The stamp `rec`
    // brings is not looked at.
    // kDuplicateKey when a unique index already holds a key.
    [[nodiscard]] virtual int Add(std::string_view file, std::span<uint8_t> rec, int32_t& recno) = 0;
    // Writes `rec` over record `recno`. When the stamp in `rec` differs from the stored one:
    // kChanged and the stored record is copied into `rec`. On success `rec` holds the new stamp.
    // A stamp that cannot be a date (NaN, infinite, negative, from the year 10000 on) is refused with
    // kBadStamp before anything is read. Stamps in callers' buffers and stored records never raise
    // the stamps handed out later (see stamps.h): the check stays exact whatever a buffer holds.
    [[nodiscard]] virtual int Update(std::string_view file, int32_t recno, std::span<uint8_t> rec) = 0;
    // Deletes record `recno` (and its memo in a file with memos).
    [[nodiscard]] virtual int Delete(std::string_view file, int32_t recno) = 0;
    // Reads record `recno` into `rec`.
    [[nodiscard]] virtual int GetRec(std::string_view file, int32_t recno, std::span<uint8_t> rec) = 0;
    [[nodiscard]] virtual int UsedRecords(std::string_view file, int32_t& count) = 0;
    // Empties the file (and its memos). Record numbers still never come back.
    [[nodiscard]] virtual int Zap(std::string_view file) = 0;
    // On: every commit reaches the disk before the call returns. Off (default): a commit survives a
    // crash of the program, the last commits may be lost when the machine loses power.
    [[nodiscard]] virtual int SetFlushMode(bool on) = 0;
    // Compacts the database and renews the statistics its queries are planned with (SQLite: VACUUM
    // and ANALYZE; PostgreSQL: VACUUM ANALYZE of the program's tables). Ends this connection's walks;
    // may take minutes on a large database. kInsideWriteGroup while a write group is open.
    [[nodiscard]] virtual int Reorganize() = 0;

    // ---- memos: texts kept apart from a record of a file with memos; memo number at byte 9 ----
    // AddMemo / UpdateMemo store `text` as the memo of record `recno` (adding one when the record has
    // none), DeleteMemo removes it (memo number 0). Each rewrites the stored record with its memo
    // number and a new stamp. `rec` is the caller's copy of the record: its stamp must match the
    // stored one (else kChanged, stored record copied back, memo untouched); on success its memo
    // number and stamp are updated and its other bytes left as they are.
    [[nodiscard]] virtual int AddMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text) = 0;
    [[nodiscard]] virtual int UpdateMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text) = 0;
    [[nodiscard]] virtual int DeleteMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec) = 0;
    // The memo whose number stands at byte 9 of `rec`; memo number 0 gives 0 and an empty text.
    [[nodiscard]] virtual int GetMemo(std::string_view file, std::span<const uint8_t> rec, std::string& text) = 0;

    // ---- locks: advisory, owned by this connection, all released when it closes ----
    // A lock this connection already holds is granted again; one unlock releases it. Waiting
    // requests are served in the order they were made: a holder that unlocks and asks again
    // queues behind them. Record locks
    // and file locks are independent: a file lock only excludes other file locks of that file.
    // Take locks before BeginWork: a connection waiting for a lock inside its group would keep
    // every other connection's writes waiting too.
    // A waiting request waits at most the bound of the open options (lockWaitMilliseconds) and then
    // fails with kBusy and "Bloqueo: otro puesto tiene bloqueado el registro … / el fichero …; se
    // esperó N ms, inténtelo de nuevo" (HeldElsewhere), leaving its place in the queue: nothing
    // of it is held.
    // An unlock asked for while a write group is open takes effect when the outermost group ends
    // (Commit or Rollback): until then the lock stays this connection's, so no other connection
    // reads what was written under it before it is committed. Meanwhile it counts as held (a new
    // request is granted and cancels the unlock); a second unlock gives kNotLocked.
    [[nodiscard]] virtual int LockRecord(std::string_view file, int32_t recno, LockWait wait) = 0;
    [[nodiscard]] virtual int UnlockRecord(std::string_view file, int32_t recno) = 0;
    // True while this connection holds a record or file lock (one whose unlock waits for the end
    // of its group included): whoever reports to the operator then does not wait for an answer.
    [[nodiscard]] virtual bool HoldsLocks() = 0;
    // 0 when no other connection holds the record's lock, kRecordLocked when one does.
    [[nodiscard]] virtual int IsRecordLocked(std::string_view file, int32_t recno) = 0;
    [[nodiscard]] virtual int LockFile(std::string_view file, LockWait wait) = 0;
    [[nodiscard]] virtual int UnlockFile(std::string_view file) = 0;
    // Several record locks of one file, each as LockRecord with LockWait::Wait, in the order given
    // (each wait bounded as LockRecord's); `taken`: how many of the first ones this connection
    // holds afterwards (all of them on success).
    // A shared database takes the free ones in one exchange.
    [[nodiscard]] virtual int LockRecords(std::string_view file, std::span<const int32_t> recnos, size_t& taken)
    {
        for (taken = 0; taken < recnos.size(); ++taken)
            if (int rc = LockRecord(file, recnos[taken], LockWait::Wait); rc != 0) return rc;
        return 0;
    }
    // Releases several of this connection's record locks of one file: each one held is released,
    // and the result is the first failure's.
    [[nodiscard]] virtual int UnlockRecords(std::string_view file, std::span<const int32_t> recnos)
    {
        int first = 0;
        for (int32_t recno : recnos)
            if (int rc = UnlockRecord(file, recno); rc != 0 && first == 0) first = rc;
        return first;
    }

    // ---- write groups: the writes between BeginWork and Commit happen all or not at all ----
    // Groups nest: an inner Rollback undoes only the inner group's writes. Table notices of a group
    // are delivered at the outermost Commit and dropped on its Rollback. Prefer WriteGroup.
    [[nodiscard]] virtual int BeginWork() = 0;
    [[nodiscard]] virtual int Commit() = 0;
    [[nodiscard]] virtual int Rollback() = 0;
    virtual int WorkDepth() const = 0;  // open groups, 0 outside any

    // ---- replicated tables (key: the schema's integer key field, normally i32 at byte 9) ----
    // Every live record in ascending key order.
    [[nodiscard]] virtual int LoadTable(std::string_view table, std::vector<std::vector<uint8_t>>& out) = 0;
    // Adds the record or replaces the one with the same key; a new key beyond the table's capacity
    // is refused with kTableFull. Status and stamp are set in `rec`.
    [[nodiscard]] virtual int TablePut(std::string_view table, std::span<uint8_t> rec) = 0;
    // Compare-and-set write of a table record: `rec` is written only while the stored record with
    // its key carries the stamp of `rec` (bytes 1..8). A stale stamp gives kChanged and the stored
    // record copied into `rec`. A stamp of 0.0 (never stored) expects the key to be free: the record
    // is added (capacity as TablePut), and kChanged with the stored record when the key is taken.
    // A non-zero stamp whose key is no longer stored gives kNotFound, `rec` unchanged. On success
    // status and the new stamp are set in `rec` and the notice is a Put, as for TablePut.
    [[nodiscard]] virtual int TableUpdate(std::string_view table, std::span<uint8_t> rec) = 0;
    // Deletes the record with that key; kNotFound when none.
    [[nodiscard]] virtual int TableDelete(std::string_view table, int32_t key) = 0;
    [[nodiscard]] virtual int TableZap(std::string_view table) = 0;
    // Announces the start or end of a run of changes (a notice, nothing stored).
    [[nodiscard]] virtual int TableMass(std::string_view table, bool begin) = 0;

    // Subscribes to the notices of every replicated table; the id unsubscribes. Subscriptions end
    // with the connection.
    virtual uint64_t Subscribe(NoticeHandler handler) = 0;
    virtual void Unsubscribe(uint64_t id) = 0;

    // Exchanges this connection has waited for with a database server (a statement, a prepared
    // statement's preparation, a walk's batch, a commit, a lock): each costs the network's round
    // trip. Always 0 for the embedded database.
    virtual uint64_t RoundTrips() const { return 0; }
};

// What opening a connection gives, on both engines: 0 and the engine, or the code and a Spanish
// message naming the database and the reason (the engine's own text goes to the diagnostic hook).
struct OpenResult {
    int code = 0;
    std::string message;
    std::unique_ptr<Engine> engine;
};

}  // namespace recordstore
