// Internals of the PostgreSQL engine, shared by its source files.
#pragma once
#include <libpq-fe.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "libraries/recordstore/enginecommon_p.h"
#include "libraries/recordstore/pgengine.h"

namespace recordstore::pg {

// Type ids of the parameters we bind (all in binary format).
constexpr Oid kByteaOid = 17, kInt8Oid = 20, kInt4Oid = 23, kTextOid = 25, kFloat8Oid = 701, kInt4ArrayOid = 1007;

constexpr const char* kNoticeChannel = "praveldomo_tables";
// After kConnectionLostText in the message of a write that may or may not have been made.
constexpr const char* kOutcomeUnknown = " y no se sabe si la operación se hizo; repítala";
// After kConnectionLostText in the message of a write of a write group: the server rolled the
// group back with the connection.
constexpr const char* kNothingStored = "; no se ha grabado nada, repita la operación";

// Counts one exchange waited for on a connection of the process (PgRoundTripsOfProcess) and, when
// given, on that connection's own counter.
void CountRoundTrips(int exchanges, std::atomic<uint64_t>* connection = nullptr);
// A connection's opening: the TCP handshake, libpq's encryption request and the start-up message.
constexpr int kConnectRoundTrips = 3;

// A result, cleared with its owner.
class Result {
public:
    Result() = default;
    explicit Result(PGresult* r) : r_(r) {}
    Result(Result&& o) noexcept : r_(std::exchange(o.r_, nullptr)) {}
    ~Result() { PQclear(r_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result& operator=(Result&& o) noexcept
    {
        std::swap(r_, o.r_);
        return *this;
    }
    PGresult* get() const { return r_; }
    int Rows() const { return r_ ? PQntuples(r_) : 0; }
    std::span<const uint8_t> Bytes(int row, int col) const
    {
        return {reinterpret_cast<const uint8_t*>(PQgetvalue(r_, row, col)), static_cast<size_t>(PQgetlength(r_, row, col))};
    }
    int32_t Int4(int row, int col) const;  // binary int4
    int64_t Int8(int row, int col) const;  // binary int8
    bool IsNull(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }

private:
    PGresult* r_ = nullptr;
};

// How long a wait for the server's answer goes on once the server is silent.
struct Silence {
    int milliseconds = 0;                               // 0: no bound
    const std::function<void(bool)>* notice = nullptr;  // told while the server is silent
    bool cut = false;                                   // at the bound the connection is closed (safe for what can repeat)
};
// Waits until the answer to what was sent on `conn` can be read. A server silent past the bound is
// told to `notice` (true about every 100 ms; false once the answer came, unless the connection
// failed meanwhile: the reconnection that follows lowers it); true when it was told.
bool AwaitAnswer(PGconn* conn, const Silence& silence);
// The caller's bound: the waiting hook told, the statement going on.
inline Silence CallerSilence(const PgOptions& o) { return {o.silenceMilliseconds, &o.waiting, false}; }
// For what may simply end at the bound: the listener's exchanges, a closing connection's.
inline Silence CutSilence(const PgOptions& o) { return {o.silenceMilliseconds, nullptr, true}; }
// The last result of what was sent (as PQexec), waited for with AwaitAnswer; none when not sent.
Result Finish(PGconn* conn, bool sent, const Silence& silence, bool* told = nullptr);

// Parameters of one statement, all in binary format. Addresses stay valid while the object lives.
class Args {
public:
    Args& Bytes(const void* p, size_t n);
    Args& Text(std::string_view s) { return Bytes(s.data(), s.size()); }
    Args& Int4(int32_t v);
    Args& Int8(int64_t v);

    int Count() const { return static_cast<int>(values_.size()); }
    const char* const* Values() const { return values_.data(); }
    const int* Lengths() const { return lengths_.data(); }
    const int* Formats() const { return formats_.data(); }

private:
    std::vector<const char*> values_;
    std::vector<int> lengths_, formats_;
    std::array<std::array<char, 8>, 16> ints_{};
    size_t usedInts_ = 0;
};

// A statement prepared on demand on each connection (again after a reconnection).
struct Statement {
    std::string name;
    std::string sql;
    std::vector<Oid> types;
};

// Rows a walk asks for: one at a seek (a find mostly wants no more), then eight, then four times
// as many each time, up to the last size.
constexpr std::array<int, 6> kWalkBatches = {1, 8, 32, 128, 512, 1024};

struct IndexInfo {
    const IndexDef* def = nullptr;
    int keyLength = 0;
    std::string column;  // "k_<index>", quoted
    // Walk statements: [direction][bound][batch] (see PgCursor::Dir and Bound, kWalkBatches).
    std::array<std::array<std::array<Statement, kWalkBatches.size()>, 3>, 2> walk;
    std::array<Statement, 2> page;  // [direction]: the next rows after a pause, LIMIT $3
    Statement find;                 // the first entries of one key
    Statement block;                // forward from a bound, up to an upper key
};

struct FileInfo {
    const FileDef* def = nullptr;
    std::string table;  // "f_<file>", quoted
    int32_t lockClass = 0;
    std::vector<IndexInfo> indexes;
    Statement insert, update, remove, get, count, zap;
    double lastStamp = 0;
};

struct TableInfo {
    const TableDef* def = nullptr;
    std::string table;  // "t_<table>", quoted
    Statement put, update, insert, remove, zap, load, row;
    double lastStamp = 0;
};

// Whether a statement may simply run again after a reconnection.
enum class Repeat : uint8_t { Read, Write };

class PgCursor;

class PgEngine final : public SchemaEngine<FileInfo, TableInfo, PgCursor> {
public:
    PgEngine(PGconn* conn, const PgOptions& options, Schema schema);
    ~PgEngine() override;

    int Start(std::string& message);  // statements, session settings, listener

    uint32_t ConnectionId() const override;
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
    int LockRecords(std::string_view file, std::span<const int32_t> recnos, size_t& taken) override;
    int UnlockRecords(std::string_view file, std::span<const int32_t> recnos) override;
    int LoadTable(std::string_view table, std::vector<std::vector<uint8_t>>& out) override;
    int TablePut(std::string_view table, std::span<uint8_t> rec) override;
    int TableUpdate(std::string_view table, std::span<uint8_t> rec) override;
    int TableDelete(std::string_view table, int32_t key) override;
    int TableZap(std::string_view table) override;
    int TableMass(std::string_view table, bool begin) override;
    uint64_t Subscribe(NoticeHandler handler) override;
    void Unsubscribe(uint64_t id) override;
    uint64_t RoundTrips() const override { return roundTrips_; }

    // For cursors (called with mutex_ held).
    // Runs a statement. A lost connection is restored first (the caller waits); a read then runs
    // again, a write fails with kWriteFailed because it may or may not have happened.
    int Run(const Statement& st, const Args& args, Result& out, Repeat repeat, std::string_view what);
    void Forget(PgCursor* cursor);
    // A walk's next batch, asked for while the cursor reads the current one; false when not sent.
    // Whatever uses the connection next first hands its result to the cursor (Drain).
    bool SendAhead(PgCursor* cursor, const Statement& st, const Args& args);
    void Drain();

private:
    std::unique_ptr<Cursor> NewCursor(FileInfo* file, int index) override;
    bool HoldsLock(const LockId& lock) override;
    int FreeLock(const LockId& lock) override;
    void BuildStatements();
    int Session(std::string& message);  // per connection: settings, address, clock
    int Prepare(const Statement& st);
    int SqlFail(const Result& r, std::string_view what);
    // One exchange: the group steps queued (BEGIN, SAVEPOINT, RELEASE: no caller needs their
    // result at once) go before the statement, as one text or in one pipeline with one wait; the
    // first failure among them is the result.
    Result ExecText(const char* sql);
    Result ExecPrepared(const Statement& st, const Args& args);
    bool NothingSent() const { return !queued_.empty() && queued_.front() == "BEGIN"; }  // the group so far
    int Simple(const char* sql, std::string_view what, Repeat repeat);
    // A write (or group step) the lost connection cut off: inside a write group nothing of it is
    // stored; outside one the write may or may not have been made.
    int CutOff(std::string_view what, bool inGroup);
    void Restore();  // reconnects, waiting as long as it takes
    // The stamp of a write after `stored`, the record's current stamp (0 for a new record).
    double TakeStamp(double& last, double stored);
    int OpenOutermost() override;
    int CommitOutermost() override;
    int RollbackOutermost() override;
    int GroupStatement(const std::string& sql) override;
    int CommitAllowed() override { return GroupBroken(); }
    void InnerRolledBack() override { groupBroken_ = false; }
    size_t NoticeCount() const override { return groupNotices_.size(); }
    void DropNoticesFrom(size_t mark) override { groupNotices_.resize(mark); }
    // A write of several statements: its own transaction outside a group, a savepoint inside one.
    int StartWrite();
    int EndWrite(int rc);
    int GroupBroken();  // kWriteFailed while the open group has lost statements
    int KeyArgs(FileInfo& f, std::span<const uint8_t> rec, Args& args);
    int ReadStored(FileInfo& f, int32_t recno, std::vector<uint8_t>& out, Repeat repeat);
    int Stale(FileInfo& f, std::span<const uint8_t> stored, std::span<uint8_t> rec);
    // Writes `rec` over the stored record while its stamp is still the stored one; on success `rec`
    // holds the new status and stamp, on kChanged the stored record.
    int Rewrite(FileInfo& f, int32_t recno, std::span<uint8_t> rec);
    int SetMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, const std::string_view* text) override;
    int Lock(std::string_view file, int32_t recno, bool isFile, LockWait wait, std::unique_lock<std::mutex>& held);
    // Releases record locks of `f` this connection has given up already, in one exchange.
    int ReleaseMany(FileInfo& f, const std::vector<int32_t>& recnos);
    // Table notices: payload of one change, sent inside the statement that makes it.
    std::string NoticeHead(NoticeKind kind, const TableInfo& t, int32_t key);
    // The listener's state (listenerState_), read before the statement or commit that sends a
    // notice: what the sender's wait for its own notice goes by.
    uint64_t ListenerState();
    void SentNotice(uint64_t seq, uint64_t listening);  // after the statement that sent it
    // Until the listener has delivered our notice `seq`, sent while the listener stood at
    // `listening`: not at all while it was down, and no longer once it has been cut since (the
    // notice is lost; the tables' reload after the cut hands the change on).
    void AwaitOwnNotices(uint64_t seq, uint64_t listening);
    void Listen(PGconn* conn);        // the listener thread
    bool ReloadTables(PGconn* conn);  // on the listener's connection, after a cut
    void Deliver(const PGnotify& n);

    void Waited(int exchanges = 1) { CountRoundTrips(exchanges, &roundTrips_); }
    // The server's answer on the caller's connection: a silent server is told to the waiting hook
    // (noticeUp_ when the connection failed meanwhile, for Restore to lower).
    void AwaitServer() { Heard(AwaitAnswer(conn_, CallerSilence(options_))); }
    Result Answer(bool sent)  // of what was sent, as PQexec's
    {
        bool told = false;
        Result r = Finish(conn_, sent, CallerSilence(options_), &told);
        Heard(told);
        return r;
    }
    void Heard(bool told)
    {
        if (told && PQstatus(conn_) != CONNECTION_OK) noticeUp_ = true;
    }

    PGconn* conn_;
    PgOptions options_;
    std::atomic<uint64_t> roundTrips_{0};
    PgCursor* aheadFor_ = nullptr;     // the cursor whose batch is in flight
    std::set<std::string> prepared_;   // on the current connection
    std::vector<std::string> queued_;  // group steps not sent yet
    Statement memoGet_, memoInsert_, memoUpdate_, memoDelete_, lockRecord_, lockFile_, unlockRecord_, unlockFile_, probeRecord_,
        notify_, queueRecord_, queueFile_, lockMany_, unlockMany_;
    uint32_t address_ = 0x7F000001u;
    std::atomic<int> backendPid_{0};
    double clockOffset_ = 0;  // server clock minus ours, in seconds
    bool groupBroken_ = false;
    bool groupLost_ = false;  // broken by a lost connection: its transaction is gone
    bool flush_ = false;
    bool noticeUp_ = false;  // the waiting hook was told of a silent server that then failed
    std::set<std::pair<std::string, int32_t>> recordLocks_;
    std::set<std::string> fileLocks_;
    std::vector<uint64_t> groupNotices_;  // sequence numbers of the notices sent in the open group
    std::vector<Key> keys_;               // scratch for the keys of one write
    std::vector<uint8_t> work_, stored_;

    // The log hook is called from the caller's thread and the listener's, one line at a time.
    void Log(const std::string& line);
    std::mutex logMutex_;

    // Notices: a second connection listens; the sender waits until its own notices are back.
    std::mutex noticeMutex_;
    std::condition_variable noticeSeen_;
    std::map<uint64_t, NoticeHandler> subscribers_;
    uint64_t nextSubscription_ = 1;
    uint64_t noticesBack_ = 0;  // the last of ours delivered by the listener
    // Counts the listener's cuts and recoveries: odd from the cut until the tables are read again.
    uint64_t listenerState_ = 0;
    uint64_t noticeSeq_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> listenerPid_{0};
    std::thread listener_;
};

class PgCursor final : public Cursor {
public:
    PgCursor(PgEngine* engine, FileInfo* file, int index);
    ~PgCursor() override;

    const FileDef& File() const override { return *file_->def; }
    const IndexDef& Index() const override { return *index_->def; }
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
    void Detach() { engine_ = nullptr; }
    const FileDef* FileOf() const { return file_->def; }
    void Received(Result batch);  // the batch asked for ahead

    enum Dir : uint8_t { Forward, Backward };
    enum Bound : uint8_t { None, Inclusive, Strict };

private:
    using Clock = std::chrono::steady_clock;

    int Seek(Dir dir, Bound bound, const Key& key, int32_t recno, Position& at, std::span<uint8_t> rec);
    int Fetch(Dir dir, Bound bound, const Key& key, int32_t recno);
    // `ahead`: ask for the next batch at once (not after a pause: the next page may never come).
    // `asked`: rows the batch was asked for (fewer back: the walk's end).
    void Adopt(Dir dir, Result batch, Clock::time_point at, int asked, bool ahead = true);
    void DropAhead();
    int Deliver(Position& at, std::span<uint8_t> rec);
    int Continue(Dir dir, Position& at, std::span<uint8_t> rec);
    int Check(std::span<const uint8_t> rec);
    int BlockFrom(Bound bound, const Key& key, int32_t recno, const Key& upper, int count, Block& out);

    PgEngine* engine_;
    FileInfo* file_;
    const IndexInfo* index_;

    // The open walk: a batch of rows (recno, rec) in one direction, read row by row, and the next
    // batch, asked for while this one is read.
    bool open_ = false;
    Dir dir_ = Forward;
    Result rows_;
    int next_ = 0;
    bool more_ = false;  // the batch was full: the server may hold more
    size_t batch_ = 0;   // index into kWalkBatches of the current batch
    Clock::time_point fetched_{};
    Result ahead_;
    bool aheadSent_ = false;
    Clock::time_point aheadAt_{};
    Position last_{};     // the entry delivered last
    int runRows_ = 0;     // rows delivered since the walk started or went on after a pause
    int pageRows_ = 0;    // rows the next fetch asks for after a pause (0: a batch)
    int aheadRows_ = 0;   // rows the batch ahead was asked for
    bool quiet_ = false;  // the next batch is adopted without asking for one ahead
};

inline bool CommandOk(const Result& r)
{
    const auto s = PQresultStatus(r.get());
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

// Opens a connection with the options' address, TCP keepalives and user timeout.
PGconn* Connect(const PgOptions& o);

// "'<database>' en el servidor <host>:<port>", for messages.
std::string Where(const PgOptions& o);

// Quoted SQL names of the schema's objects.
std::string FileTable(const FileDef& f);
std::string TableTable(const TableDef& t);

}  // namespace recordstore::pg
