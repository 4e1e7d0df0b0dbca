// The PostgreSQL engine's record, memo, lock and write-group operations.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "libraries/recordstore/pgengine_p.h"

namespace recordstore::pg {

namespace {

// After its first second a waiting lock waits this long in one statement (or up to its bound).
// Between slices it leaves the server's queue and joins it again at the end, so a slice must be
// long enough that a waiter rarely loses its place (at 250 ms a loaded machine let 20 turns of
// others pass).
constexpr int kLockSliceMilliseconds = 1000;

// An int4[] parameter in PostgreSQL's binary array format.
std::vector<uint8_t> Int4Array(const std::vector<int32_t>& values)
{
    // The array is five header words, then a length word and a value word for each element, so {7,
    // 9} becomes 5 * 4 + 2 * 8 = 36 bytes.
    std::vector<uint8_t> out;
    auto put = [&](uint32_t v) {
        // The highest byte goes out first because the binary format wants network order: 258 is
        // sent as 0, 0, 1, 2 whatever the machine's own order.
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
    };
    put(1);         // dimensions
    put(0);         // no nulls
    put(kInt4Oid);  // element type
    put(static_cast<uint32_t>(values.size()));
    put(1);  // lower bound
    for (int32_t v : values) {
        put(4);
        put(static_cast<uint32_t>(v));
    }
    return out;
}

}  // namespace

// Queued group steps go in front of the statement in one string, so they cost no exchange of their
// own: with BEGIN queued, "SAVEPOINT op" is sent as "BEGIN; SAVEPOINT op".
Result PgEngine::ExecText(const char* sql)
{
    Waited();
    if (queued_.empty()) return Answer(PQsendQuery(conn_, sql) == 1);
    std::string all;
    for (const std::string& step : queued_) all += step + "; ";
    all += sql;
    // Emptied before the outcome is known, so a failed send does not leave the steps to be sent a
    // second time.
    queued_.clear();
    return Answer(PQsendQuery(conn_, all.c_str()) == 1);  // stops at the first failure and returns it
}

// A prepared statement cannot share its message with other SQL, so queued steps go ahead of it in
// a libpq pipeline: still one exchange, but with one result per statement to collect. Results are
// asked for in binary format.
Result PgEngine::ExecPrepared(const Statement& st, const Args& args)
{
    Waited();
    if (queued_.empty())
        return Answer(
            PQsendQueryPrepared(conn_, st.name.c_str(), args.Count(), args.Values(), args.Lengths(), args.Formats(), 1) == 1);
    bool sent = PQenterPipelineMode(conn_) == 1;
    for (const std::string& step : queued_)
        sent = sent && PQsendQueryParams(conn_, step.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    // The && chain stops sending at the first refusal. With sent false the loop below reads
    // nothing, and an empty result goes back to the caller.
    sent =
        sent && PQsendQueryPrepared(conn_, st.name.c_str(), args.Count(), args.Values(), args.Lengths(), args.Formats(), 1) == 1;
    sent = sent && PQpipelineSync(conn_) == 1;
    queued_.clear();
    // The first fatal error is kept apart, because the aborted results that follow it would
    // otherwise take its place in last and hide the cause.
    Result failure, last;
    // Each statement's result, then the sync; after a failure the server skips the rest (aborted).
    for (int empty = 0; sent && empty < 2;) {
        AwaitServer();
        PGresult* r = PQgetResult(conn_);
        if (!r) {
            // A null normally just closes one statement's results. With BEGIN queued the loop sees
            // BEGIN's result, null, the statement's result, null, then the sync, so empty never
            // reaches 2. Two nulls in a row mean that nothing more will come, and on a dead
            // connection a single one is enough.
            if (PQstatus(conn_) != CONNECTION_OK) break;
            ++empty;
            continue;
        }
        empty = 0;
        const auto status = PQresultStatus(r);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        if (status == PGRES_FATAL_ERROR && !failure.get()) failure = Result(r);
        else last = Result(r);
    }
    (void)PQexitPipelineMode(conn_);
    return failure.get() ? std::move(failure) : std::move(last);
}

// SAVEPOINT and RELEASE travel with the next statement that waits; ROLLBACK TO goes at once.
int PgEngine::GroupStatement(const std::string& sql)
{
    // rfind with position 0 only tests the start of the text. Undoing cannot be put off like the
    // other steps, since its caller needs to know whether it worked.
    if (sql.rfind("ROLLBACK", 0) == 0) return Simple(sql.c_str(), "Grupo de escritura", Repeat::Write);
    queued_.push_back(sql);
    return kOk;
}

// The write operations ask this before they send anything. Outside a group it always lets them
// pass; in a broken group both cases return kWriteFailed, and only the message tells a lost
// connection from an earlier failure.
int PgEngine::GroupBroken()
{
    if (depth_ > 0 && groupBroken_ && groupLost_)
        return Fail(kWriteFailed, std::string("Grupo de escritura: ") + kConnectionLostText + kNothingStored);
    if (depth_ > 0 && groupBroken_) return Fail(kWriteFailed, "El grupo de escritura ya ha fallado; solo se puede anular");
    return kOk;
}

// Outside a group the operation gets its own transaction. Inside one it gets a savepoint, so a
// failure can be undone without losing the group's earlier writes. A call that returns kOk must be
// followed by EndWrite at the same depth.
int PgEngine::StartWrite()
{
    if (depth_ == 0) return Simple("BEGIN", "No se pudo empezar la escritura", Repeat::Write);
    return Simple("SAVEPOINT op", "No se pudo empezar la escritura", Repeat::Write);
}

// Takes the operation's result and settles the transaction or savepoint by it. A failed operation
// gets its own code back even if undoing it fails too; a successful one returns the result of
// COMMIT or RELEASE. ROLLBACK TO leaves the savepoint in place, hence the RELEASE after it.
int PgEngine::EndWrite(int rc)
{
    // Kept because the undoing statements can set a message of their own, and the caller must see
    // the one that explains rc.
    const std::string message = lastMessage_;
    if (depth_ == 0) {
        if (rc == kOk) return Simple("COMMIT", "No se pudo confirmar la escritura", Repeat::Write);
        (void)Simple("ROLLBACK", "Anulación", Repeat::Write);
    } else if (rc == kOk) {
        return Simple("RELEASE op", "No se pudo confirmar la escritura", Repeat::Write);
    } else if (Simple("ROLLBACK TO op", "Anulación", Repeat::Write) == kOk &&
               Simple("RELEASE op", "Anulación", Repeat::Write) == kOk) {
        groupBroken_ = false;  // the group is as before this operation
    }
    lastMessage_ = message;
    return rc;
}

// Adds one key per index, in the order of f.indexes, after the parameters already in args. The key
// buffers are in the member keys_, so they are still there when the caller runs the statement,
// until the next KeyArgs call refills them.
int PgEngine::KeyArgs(FileInfo& f, std::span<const uint8_t> rec, Args& args)
{
    keys_.resize(f.indexes.size());
    for (size_t i = 0; i < f.indexes.size(); ++i) {
        if (int rc = BuildKey(*f.indexes[i].def, rec, keys_[i]); rc != kOk)
            return Fail(rc, "No se pudo formar la clave " + f.indexes[i].def->name);
        // The length sent is the index's fixed key length, not the size of the vector.
        args.Bytes(keys_[i].data(), static_cast<size_t>(f.indexes[i].keyLength));
    }
    return kOk;
}

// Fetches one record by number. A row whose length differs from the file's record size gives
// kInconsistent, and out is assigned only after that check, so it keeps its old content on every
// failure.
int PgEngine::ReadStored(FileInfo& f, int32_t recno, std::vector<uint8_t>& out, Repeat repeat)
{
    Args a;
    a.Int4(recno);
    Result r;
    if (int rc = Run(f.get, a, r, repeat, "Lectura del fichero " + f.def->name); rc != kOk) return rc;
    if (r.Rows() == 0) return RecordMissing(*f.def, recno);
    const auto bytes = r.Bytes(0, 0);
    if (bytes.size() != f.def->recordSize)
        return Fail(kInconsistent, "El registro " + std::to_string(recno) + " del fichero " + f.def->name + " tiene " +
                                       std::to_string(bytes.size()) + " bytes");
    out.assign(bytes.begin(), bytes.end());
    return kOk;
}

// Compares the eight stamp bytes at offsets 1 to 8; byte 0, the status, is left out. On a mismatch
// rec is overwritten with the stored record, so the caller gets the current version together with
// kChanged and loses its own edits in that buffer. stored must be at least as long as rec.
int PgEngine::Stale(FileInfo& f, std::span<const uint8_t> stored, std::span<uint8_t> rec)
{
    if (std::memcmp(stored.data() + 1, rec.data() + 1, 8) == 0) return kOk;
    std::memcpy(rec.data(), stored.data(), rec.size());
    return Fail(kChanged, "El registro del fichero " + f.def->name + " ha sido modificado en otro puesto");
}

// Builds the new version in work_ while rec keeps the stamp it was read with. Both are needed:
// work_ holds what is written, and the old stamp is what the stored record must still carry.
int PgEngine::Rewrite(FileInfo& f, int32_t recno, std::span<uint8_t> rec)
{
    if (int rc = CheckStamp(*f.def, recno, rec); rc != kOk) return rc;
    work_.assign(rec.begin(), rec.end());
    work_[0] = ' ';
    WriteStamp(work_, TakeStamp(f.lastStamp, ReadStamp(rec)));
    Args a;
    a.Bytes(work_.data(), work_.size());
    if (int rc = KeyArgs(f, work_, a); rc != kOk) return rc;
    // The old stamp has to come from rec, as work_ already carries the new one. With the wrong one
    // the update would match no row.
    a.Int4(recno).Bytes(rec.data() + 1, 8);
    Result r;
    if (int rc = Run(f.update, a, r, Repeat::Write, "Actualización del fichero " + f.def->name); rc != kOk) return rc;
    if (r.Rows() == 1) {
        // Only a successful write gives the caller the new stamp. With it the same buffer can be
        // updated again without being read anew.
        std::memcpy(rec.data(), work_.data(), rec.size());
        return kOk;
    }
    // Nothing written: the record is gone, has another stamp, or a unique key would repeat.
    if (int rc = ReadStored(f, recno, stored_, Repeat::Read); rc != kOk) return rc;
    // The order of the checks settles the cause: ReadStored has ruled out a missing record and
    // Stale rules out another stamp, so a repeated key is what remains.
    if (int rc = Stale(f, stored_, rec); rc != kOk) return rc;
    return Fail(kDuplicateKey, "Ya existe un registro con la misma clave en el fichero " + f.def->name);
}

int PgEngine::Add(std::string_view file, std::span<uint8_t> rec, int32_t& recno)
{
    std::lock_guard lock(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, rec, true); rc != kOk) return rc;
    if (int rc = GroupBroken(); rc != kOk) return rc;
    DropWalks(f->def);
    work_.assign(rec.begin(), rec.end());
    work_[0] = ' ';
    // A new record has no earlier stamp, so 0 stands in the place where Rewrite passes the old
    // one.
    WriteStamp(work_, TakeStamp(f->lastStamp, 0));
    Args a;
    a.Bytes(work_.data(), work_.size());
    if (int rc = KeyArgs(*f, work_, a); rc != kOk) return rc;
    Result r;
    if (int rc = Run(f->insert, a, r, Repeat::Write, "Alta en el fichero " + f->def->name); rc != kOk) return rc;
    // A repeated key is not an SQL error here: the insert succeeds as a statement but returns no
    // row. recno and rec are filled in only once there is one.
    if (r.Rows() == 0) return Fail(kDuplicateKey, "Ya existe un registro con la misma clave en el fichero " + f->def->name);
    recno = r.Int4(0, 0);
    std::memcpy(rec.data(), work_.data(), rec.size());
    return kOk;
}

// The record is written only if its stamp is still the stored one. After kChanged, rec holds the
// version from the database, so the caller's edits have to be made again on it.
int PgEngine::Update(std::string_view file, int32_t recno, std::span<uint8_t> rec)
{
    std::lock_guard lock(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, rec, true); rc != kOk) return rc;
    if (int rc = GroupBroken(); rc != kOk) return rc;
    DropWalks(f->def);
    return Rewrite(*f, recno, rec);
}

int PgEngine::Delete(std::string_view file, int32_t recno)
{
    std::lock_guard lock(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, {}, false); rc != kOk) return rc;
    if (int rc = GroupBroken(); rc != kOk) return rc;
    DropWalks(f->def);
    Args a;
    a.Int4(recno);
    Result r;
    if (int rc = Run(f->remove, a, r, Repeat::Write, "Baja en el fichero " + f->def->name); rc != kOk) return rc;
    // In a file with memos a returned row is not enough, its first column must also be 1. In other
    // files the single row itself shows that the record was removed.
    const bool gone = f->def->memo ? r.Rows() == 1 && r.Int4(0, 0) == 1 : r.Rows() == 1;
    return gone ? kOk : RecordMissing(*f->def, recno);
}

// Reads through stored_, so the caller's buffer stays untouched unless the whole record arrived
// with the right length.
int PgEngine::GetRec(std::string_view file, int32_t recno, std::span<uint8_t> rec)
{
    std::lock_guard lock(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, rec, true); rc != kOk) return rc;
    if (int rc = ReadStored(*f, recno, stored_, Repeat::Read); rc != kOk) return rc;
    std::memcpy(rec.data(), stored_.data(), rec.size());
    return kOk;
}

int PgEngine::UsedRecords(std::string_view file, int32_t& count)
{
    std::lock_guard lock(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, {}, false); rc != kOk) return rc;
    Result r;
    if (int rc = Run(f->count, Args{}, r, Repeat::Read, "Cuenta del fichero " + f->def->name); rc != kOk) return rc;
    count = r.Int4(0, 0);
    return kOk;
}

int PgEngine::Zap(std::string_view file)
{
    std::lock_guard lock(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, {}, false); rc != kOk) return rc;
    if (int rc = GroupBroken(); rc != kOk) return rc;
    DropWalks(f->def);
    Args a;
    a.Text(f->def->name);
    Result r;
    return Run(f->zap, a, r, Repeat::Write, "Vaciado del fichero " + f->def->name);
}

// Writes the note and the record that points to it as one unit, so neither is stored without the
// other. A null text removes the note, while an empty one is still written as a note. After
// StartWrite every step depends on rc, and all paths meet in EndWrite.
int PgEngine::SetMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, const std::string_view* text)
{
    std::lock_guard lock(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckMemoFile(file, f, rec); rc != kOk) return rc;
    if (int rc = CheckStamp(*f->def, recno, rec); rc != kOk) return rc;
    if (int rc = GroupBroken(); rc != kOk) return rc;
    DropWalks(f->def);
    if (int rc = StartWrite(); rc != kOk) return rc;
    // A local buffer rather than stored_: Rewrite reads into stored_ when its update finds no row,
    // and if it had been given that same buffer, Stale would compare the record with itself and
    // never see a change.
    std::vector<uint8_t> current;
    int rc = ReadStored(*f, recno, current, Repeat::Write);
    // The caller's copy is checked against the record as it is inside the transaction. If they
    // differ, rec receives the stored version and the steps below are skipped.
    if (rc == kOk) rc = Stale(*f, current, rec);
    int64_t memo = rc == kOk ? ReadI32(current, kRecordPrefix) : 0;
    Result r;
    if (rc == kOk && text && memo != 0) {
        Args a;
        a.Int8(memo).Bytes(text->data(), text->size());
        rc = Run(memoUpdate_, a, r, Repeat::Write, "Escritura de la nota");
        if (rc == kOk && std::string_view(PQcmdTuples(r.get())) == "0") memo = 0;  // a lost memo: store it anew
    }
    if (rc == kOk && text && memo == 0) {
        Args a;
        a.Text(f->def->name).Bytes(text->data(), text->size());
        rc = Run(memoInsert_, a, r, Repeat::Write, "Alta de la nota");
        if (rc == kOk) memo = r.Int8(0, 0);
    }
    if (rc == kOk && !text && memo != 0) {
        Args a;
        a.Int8(memo);
        rc = Run(memoDelete_, a, r, Repeat::Write, "Baja de la nota");
        memo = 0;
    }
    if (rc == kOk) {
        WriteI32(current, kRecordPrefix, static_cast<int32_t>(memo));
        // The record is rewritten even when its memo number stays the same. That gives it a new
        // stamp, so a workstation holding the old copy gets kChanged after a change to the text
        // alone.
        rc = Rewrite(*f, recno, current);
    }
    if ((rc = EndWrite(rc)) != kOk) return rc;
    // Nothing beyond the memo number is copied, so edits the caller has not yet saved in the other
    // fields stay in its buffer.
    std::memcpy(rec.data(), current.data(), kRecordPrefix + 4);  // status, stamp and memo number
    return kOk;
}

// The memo number is taken from the caller's copy of the record, not read again from the database.
// Zero means no note, which gives an empty text and kOk without asking the server.
int PgEngine::GetMemo(std::string_view file, std::span<const uint8_t> rec, std::string& text)
{
    std::lock_guard lock(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckMemoFile(file, f, rec); rc != kOk) return rc;
    const int32_t memo = ReadI32(rec, kRecordPrefix);
    if (memo == 0) {
        text.clear();
        return kOk;
    }
    Args a;
    a.Int8(memo).Text(f->def->name);
    Result r;
    if (int rc = Run(memoGet_, a, r, Repeat::Read, "Lectura de la nota"); rc != kOk) return rc;
    if (r.Rows() == 0) return MemoMissing(*f->def, memo);
    const auto bytes = r.Bytes(0, 0);
    text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return kOk;
}

// Session advisory locks: the server frees them when the workstation's connection ends. A lock that
// has to wait waits in the server's queue, which serves waiters in the order they asked, in slices
// (lock_timeout, local to the statement) that end when the waiting hook or the bound is due;
// between slices the connection is free for the program's other threads. Inside a group each
// slice runs in a savepoint, so that a slice's timeout does not break the group (a session lock
// outlives the savepoint's rollback).
int PgEngine::Lock(std::string_view file, int32_t recno, bool isFile, LockWait wait, std::unique_lock<std::mutex>& held)
{
    // The caller passes held owning mutex_, and gets it back owned on every return. It is let go
    // only around clock.Tell(), so state read before that point may have changed on the next turn.
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, {}, false); rc != kOk) return rc;
    const LockId id{isFile, f->def->name, isFile ? 0 : recno};
    // The one way to success. It enters the lock in the program's own tables and withdraws an
    // unlock that was waiting for the end of the group, which would otherwise free a lock just
    // asked for again.
    auto granted = [&] {
        if (isFile) fileLocks_.insert(f->def->name);
        else recordLocks_.insert({f->def->name, recno});
        CancelUnlock(id);
        return kOk;
    };
    LockWaitClock clock(options_.lockWaitMilliseconds, options_.lockWaiting, f->def->name, kLockSliceMilliseconds);
    for (;;) {
        // Asked on every turn, since another thread may have taken the lock while mutex_ was free.
        // Session advisory locks also stack: a second one from the server would need a second
        // unlock.
        if (HoldsLock(id)) return granted();
        if (wait == LockWait::Wait && clock.Over())
            return Fail(kBusy, LockWaitedText(f->def->name, recno, isFile, clock.Bound()));
        Args a;
        // A file uses the one-number form of the advisory lock and a record the two-number form.
        // PostgreSQL keeps these in separate key spaces, so a file's lock never collides with a
        // record's.
        if (isFile) a.Int8(f->lockClass);
        else a.Int4(f->lockClass).Int4(recno);
        Result r;
        if (wait == LockWait::NoWait) {
            if (int rc = Run(isFile ? lockFile_ : lockRecord_, a, r, Repeat::Write, "Bloqueo"); rc != kOk) return rc;
            if (r.Bytes(0, 0)[0] != 0) return granted();
            return isFile ? Fail(kFileLocked, "El fichero " + f->def->name + " está bloqueado por otro puesto")
                          : Fail(kRecordLocked, "Otro puesto tiene bloqueado " + RecordName(*f->def, recno));
        }
        // Rounded up and never under 10 ms: 3 ms left, or a moment already past, gives "10ms". A
        // lock_timeout of 0 would switch the limit off and the wait could last forever.
        const auto slice = std::chrono::ceil<std::chrono::milliseconds>(clock.Until() - LockWaitClock::Clock::now());
        const std::string timeout = std::to_string(std::max<int64_t>(slice.count(), 10)) + "ms";  // Args keeps a pointer
        a.Text(timeout);
        const bool inGroup = depth_ > 0;
        if (inGroup)
            if (int rc = Simple("SAVEPOINT lk", "Bloqueo", Repeat::Write); rc != kOk) return rc;
        const Statement& st = isFile ? queueFile_ : queueRecord_;
        Drain();
        int rc = Prepare(st);
        bool timedOut = false;
        if (rc == kOk) {
            r = ExecPrepared(st, a);
            const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
            // 55P03 is lock_not_available, the state PostgreSQL reports when lock_timeout runs
            // out. It only ends the slice; other errors end the call.
            timedOut = !CommandOk(r) && state && std::string_view(state) == "55P03";
            if (!CommandOk(r) && !timedOut && PQstatus(conn_) == CONNECTION_OK) rc = SqlFail(r, "Bloqueo");
        }
        // The session's advisory locks ended with its connection, so even a lock granted in this
        // slice is gone. The call fails instead of queueing again.
        if (PQstatus(conn_) != CONNECTION_OK) {
            Restore();
            return Fail(kWriteFailed, "Bloqueo: se perdió la conexión con el servidor; repita la operación");
        }
        if (inGroup && Simple("ROLLBACK TO lk", "Bloqueo", Repeat::Write) == kOk &&
            Simple("RELEASE lk", "Bloqueo", Repeat::Write) == kOk)
            groupBroken_ = false;  // the group is as before the slice
        if (rc != kOk) return rc;
        if (!timedOut) return granted();
        // The waiting hook runs without mutex_, so other threads can use the engine meanwhile.
        held.unlock();
        clock.Tell();
        held.lock();
    }
}

// The free locks in one exchange. Should one be held elsewhere, those granted after it in the
// caller's order are given back at once and the rest taken one by one, waiting: nothing is held past
// a lock waited for that the caller's order would take later.
int PgEngine::LockRecords(std::string_view file, std::span<const int32_t> recnos, size_t& taken)
{
    std::unique_lock lock(mutex_);
    // On failure taken says how many entries at the start of recnos are held, which tells the
    // caller what to give back. On success it is the full count.
    taken = 0;
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, {}, false); rc != kOk) return rc;
    const std::string& name = f->def->name;
    auto held = [&](int32_t recno) { return recordLocks_.count({name, recno}) != 0; };
    std::vector<int32_t> wanted;
    // Leaves out locks already held and repeated numbers, because a lock taken twice would have to
    // be freed twice: {5, 7, 5, 9} with 7 held asks for {5, 9}.
    for (int32_t recno : recnos)
        if (!held(recno) && std::find(wanted.begin(), wanted.end(), recno) == wanted.end()) wanted.push_back(recno);
    size_t from = 0;
    if (wanted.size() > 1) {
        const std::vector<uint8_t> array = Int4Array(wanted);
        Args a;
        a.Int4(f->lockClass).Bytes(array.data(), array.size());
        Result r;
        if (int rc = Run(lockMany_, a, r, Repeat::Write, "Bloqueo"); rc != kOk) return rc;
        std::vector<int32_t> granted;
        for (int i = 0; i < r.Rows(); ++i) granted.push_back(r.Int4(i, 0));
        // With {3, 5, 8} and 5 held elsewhere, 3 and 8 are granted. from stops at 1, 8 goes into
        // back and is released, and the loop at the end waits for 5 and then takes 8 again.
        for (int32_t recno : granted) recordLocks_.insert({name, recno});
        while (from < recnos.size() && held(recnos[from])) ++from;
        for (size_t i = 0; i < from; ++i) CancelUnlock({false, name, recnos[i]});  // those held already: kept
        std::vector<int32_t> back;
        // Only locks granted by this call are given back. Those the program held before stay,
        // wherever they stand in the list.
        for (size_t i = from; i < recnos.size(); ++i)
            if (std::find(granted.begin(), granted.end(), recnos[i]) != granted.end() &&
                std::find(back.begin(), back.end(), recnos[i]) == back.end()) {
                back.push_back(recnos[i]);
                recordLocks_.erase({name, recnos[i]});
            }
        if (int rc = ReleaseMany(*f, back); rc != kOk) {
            taken = from;
            return rc;
        }
    }
    // Starts at the first entry not held, so nothing is left to do when all were free. Later
    // entries that are already held pass through Lock at once.
    for (; from < recnos.size(); ++from)
        if (int rc = Lock(file, recnos[from], false, LockWait::Wait, lock); rc != kOk) {
            taken = from;
            return rc;
        }
    taken = recnos.size();
    return kOk;
}

// Only tells the server; the caller has to take the locks out of recordLocks_ first. An empty list
// costs no exchange.
int PgEngine::ReleaseMany(FileInfo& f, const std::vector<int32_t>& recnos)
{
    if (recnos.empty()) return kOk;
    const std::vector<uint8_t> array = Int4Array(recnos);
    Args a;
    a.Int4(f.lockClass).Bytes(array.data(), array.size());
    Result r;
    return Run(unlockMany_, a, r, Repeat::Read, "Desbloqueo");
}

int PgEngine::UnlockRecords(std::string_view file, std::span<const int32_t> recnos)
{
    std::lock_guard lock(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, {}, false); rc != kOk) return rc;
    // One refused unlock does not stop the others. The first failure is remembered and takes
    // precedence over the result of the joint release.
    int first = kOk;
    std::vector<int32_t> held;
    for (int32_t recno : recnos) {
        bool now = false;
        if (int rc = UnlockAsked({false, f->def->name, recno}, *f->def, now); rc != kOk) {
            if (first == kOk) first = rc;
        } else if (now) {  // else it waits for the end of the group
            recordLocks_.erase({f->def->name, recno});
            held.push_back(recno);
        }
    }
    const int rc = ReleaseMany(*f, held);
    return first != kOk ? first : rc;
}

// A unique_lock, not a lock_guard, because Lock has to release the mutex between slices.
int PgEngine::LockRecord(std::string_view file, int32_t recno, LockWait wait)
{
    std::unique_lock lock(mutex_);
    return Lock(file, recno, false, wait, lock);
}

int PgEngine::LockFile(std::string_view file, LockWait wait)
{
    std::unique_lock lock(mutex_);
    return Lock(file, 0, true, wait, lock);
}

int PgEngine::UnlockRecord(std::string_view file, int32_t recno) { return Unlock(file, false, recno); }

int PgEngine::UnlockFile(std::string_view file) { return Unlock(file, true, 0); }

bool PgEngine::HoldsLock(const LockId& lock)
{
    return lock.file ? fileLocks_.count(lock.name) != 0 : recordLocks_.count({lock.name, lock.recno}) != 0;
}

// The entry leaves the program's table before the server is asked, so after a failed call the lock
// no longer counts as held here. lock.name must be a file FindFile knows, since f is used
// directly.
int PgEngine::FreeLock(const LockId& lock)
{
    FileInfo* f = FindFile(lock.name);
    if (lock.file) fileLocks_.erase(lock.name);
    else recordLocks_.erase({lock.name, lock.recno});
    Args a;
    if (lock.file) a.Int8(f->lockClass);
    else a.Int4(f->lockClass).Int4(lock.recno);
    Result r;
    return Run(lock.file ? unlockFile_ : unlockRecord_, a, r, Repeat::Read, "Desbloqueo");
}

// Takes mutex_ itself, unlike HoldsLock, so it must not be called by code that already holds it.
bool PgEngine::HoldsLocks()
{
    std::lock_guard lock(mutex_);
    return !recordLocks_.empty() || !fileLocks_.empty();
}

// kOk means that no other workstation holds the record. The program's own lock is answered from
// its table without asking the server.
int PgEngine::IsRecordLocked(std::string_view file, int32_t recno)
{
    std::lock_guard lock(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, {}, false); rc != kOk) return rc;
    if (recordLocks_.count({f->def->name, recno})) return kOk;
    Args a;
    a.Int4(f->lockClass).Int4(recno);
    Result r;
    if (int rc = Run(probeRecord_, a, r, Repeat::Read, "Consulta de bloqueo"); rc != kOk) return rc;
    return r.Bytes(0, 0)[0] != 0 ? Fail(kRecordLocked, "Otro puesto tiene bloqueado " + RecordName(*f->def, recno)) : kOk;
}

// BEGIN goes with the group's first statement; a group that sent nothing commits or rolls back
// without an exchange.
int PgEngine::OpenOutermost()
{
    queued_.assign(1, "BEGIN");
    groupBroken_ = groupLost_ = false;
    return kOk;
}

int PgEngine::CommitOutermost()
{
    Drain();
    if (NothingSent()) {
        queued_.clear();
        depth_ = 0;
        DropWalks(nullptr);
        return kOk;
    }
    // Read before COMMIT, so that AwaitOwnNotices gets the state from before the notices could
    // leave.
    const uint64_t listening = ListenerState();  // the group's notices leave with the commit
    Result r(ExecText("COMMIT"));
    // The command tag matters as well: PostgreSQL answers COMMIT in a failed transaction with
    // success and the tag ROLLBACK, which would otherwise pass for a stored group.
    if (!CommandOk(r) || std::string_view(PQcmdStatus(r.get())) != "COMMIT") {
        // The server has ended the transaction either way; it is still open for us until Rollback.
        groupBroken_ = true;
        // Message and status are read before Restore, which works on the connection they come
        // from.
        const std::string detail = PQerrorMessage(conn_);
        const bool lost = PQstatus(conn_) != CONNECTION_OK;
        if (lost) Restore();
        return EngineFail(kWriteFailed,
                          lost ? std::string("No se pudo confirmar el grupo de escritura: ") + kConnectionLostText +
                                     kOutcomeUnknown
                               : std::string("No se pudo confirmar el grupo de escritura"),
                          detail.empty() ? "COMMIT rolled back by the server" : detail);
    }
    depth_ = 0;  // the notices below may take a moment; the group is over
    DropWalks(nullptr);
    const uint64_t last = groupNotices_.empty() ? 0 : groupNotices_.back();
    groupNotices_.clear();
    if (last) AwaitOwnNotices(last, listening);
    return kOk;
}

int PgEngine::RollbackOutermost()
{
    groupBroken_ = groupLost_ = false;
    // Asked before queued_ is cleared, so that the answer still reflects what was waiting to be
    // sent.
    const bool nothingSent = NothingSent();
    queued_.clear();
    if (nothingSent) return kOk;
    return Simple("ROLLBACK", "No se pudo anular el grupo de escritura", Repeat::Read);
}

// VACUUM cannot run inside a transaction: outside any group, over the program's own tables.
int PgEngine::Reorganize()
{
    std::lock_guard lock(mutex_);
    if (int rc = InsideGroup("La reorganización de la base de datos"); rc != kOk) return rc;
    DropWalks(nullptr);
    std::string tables = "meta, memos";
    for (const auto& [name, f] : files_) tables += ", " + f.table;
    for (const auto& [name, t] : tables_) tables += ", " + t.table;
    // It waits as long as another reorganization takes: the bounded wait is for writes.
    if (int rc = Simple("SET lock_timeout = 0", "No se pudo reorganizar la base de datos", Repeat::Read); rc != kOk) return rc;
    const int rc = Simple(("VACUUM (ANALYZE) " + tables).c_str(), "No se pudo reorganizar la base de datos", Repeat::Read);
    // Puts the normal bound back, even after a failed VACUUM, because the setting lasts as long as
    // the session. A negative option becomes 0, which means no limit.
    const std::string bounded = "SET lock_timeout = " + std::to_string(std::max(0, options_.lockMilliseconds));
    const int back = Simple(bounded.c_str(), "No se pudo reorganizar la base de datos", Repeat::Read);
    return rc != kOk ? rc : back;
}

}  // namespace recordstore::pg
