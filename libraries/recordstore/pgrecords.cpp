// The PostgreSQL engine's record, memo, lock and write-group operations.
#include <chrono>
#include <cstring>
#include <thread>

#include "libraries/recordstore/pgengine_p.h"

namespace recordstore::pg {

namespace {

// A waiting lock waits this long in one statement. Between slices it leaves the server's queue and
// joins it again at the end, so a slice must be long enough that a waiter rarely loses its place
// (at 250 ms a loaded machine let 20 turns of others pass).
constexpr const char* kLockSlice = "2s";

}  // namespace

int PgEngine::GroupBroken()
{
    if (depth_ > 0 && groupBroken_ && groupLost_)
        return Fail(kWriteFailed,
                    std::string("Grupo de escritura: ") + kConnectionLostText + "; no se ha grabado nada, repita la operación");
    if (depth_ > 0 && groupBroken_) return Fail(kWriteFailed, "El grupo de escritura ya ha fallado; solo se puede anular");
    return kOk;
}

int PgEngine::StartWrite()
{
    if (depth_ == 0) return Simple("BEGIN", "No se pudo empezar la escritura", Repeat::Write);
    return Simple("SAVEPOINT op", "No se pudo empezar la escritura", Repeat::Write);
}

int PgEngine::EndWrite(int rc)
{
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

int PgEngine::KeyArgs(FileInfo& f, std::span<const uint8_t> rec, Args& args)
{
    keys_.resize(f.indexes.size());
    for (size_t i = 0; i < f.indexes.size(); ++i) {
        if (int rc = BuildKey(*f.indexes[i].def, rec, keys_[i]); rc != kOk)
            return Fail(rc, "No se pudo formar la clave " + f.indexes[i].def->name);
        args.Bytes(keys_[i].data(), static_cast<size_t>(f.indexes[i].keyLength));
    }
    return kOk;
}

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

int PgEngine::Stale(FileInfo& f, std::span<const uint8_t> stored, std::span<uint8_t> rec)
{
    if (std::memcmp(stored.data() + 1, rec.data() + 1, 8) == 0) return kOk;
    std::memcpy(rec.data(), stored.data(), rec.size());
    return Fail(kChanged, "El registro del fichero " + f.def->name + " ha sido modificado en otro puesto");
}

int PgEngine::Rewrite(FileInfo& f, int32_t recno, std::span<uint8_t> rec)
{
    if (int rc = CheckStamp(*f.def, recno, rec); rc != kOk) return rc;
    work_.assign(rec.begin(), rec.end());
    work_[0] = ' ';
    WriteStamp(work_, TakeStamp(f.lastStamp, ReadStamp(rec)));
    Args a;
    a.Bytes(work_.data(), work_.size());
    if (int rc = KeyArgs(f, work_, a); rc != kOk) return rc;
    a.Int4(recno).Bytes(rec.data() + 1, 8);
    Result r;
    if (int rc = Run(f.update, a, r, Repeat::Write, "Actualización del fichero " + f.def->name); rc != kOk) return rc;
    if (r.Rows() == 1) {
        std::memcpy(rec.data(), work_.data(), rec.size());
        return kOk;
    }
    // Nothing written: the record is gone, has another stamp, or a unique key would repeat.
    if (int rc = ReadStored(f, recno, stored_, Repeat::Read); rc != kOk) return rc;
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
    WriteStamp(work_, TakeStamp(f->lastStamp, 0));
    Args a;
    a.Bytes(work_.data(), work_.size());
    if (int rc = KeyArgs(*f, work_, a); rc != kOk) return rc;
    Result r;
    if (int rc = Run(f->insert, a, r, Repeat::Write, "Alta en el fichero " + f->def->name); rc != kOk) return rc;
    if (r.Rows() == 0) return Fail(kDuplicateKey, "Ya existe un registro con la misma clave en el fichero " + f->def->name);
    recno = r.Int4(0, 0);
    std::memcpy(rec.data(), work_.data(), rec.size());
    return kOk;
}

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
    const bool gone = f->def->memo ? r.Rows() == 1 && r.Int4(0, 0) == 1 : r.Rows() == 1;
    return gone ? kOk : RecordMissing(*f->def, recno);
}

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

int PgEngine::SetMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, const std::string_view* text)
{
    std::lock_guard lock(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckMemoFile(file, f, rec); rc != kOk) return rc;
    if (int rc = CheckStamp(*f->def, recno, rec); rc != kOk) return rc;
    if (int rc = GroupBroken(); rc != kOk) return rc;
    DropWalks(f->def);
    if (int rc = StartWrite(); rc != kOk) return rc;
    std::vector<uint8_t> current;
    int rc = ReadStored(*f, recno, current, Repeat::Write);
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
        rc = Rewrite(*f, recno, current);
    }
    if ((rc = EndWrite(rc)) != kOk) return rc;
    std::memcpy(rec.data(), current.data(), kRecordPrefix + 4);  // status, stamp and memo number
    return kOk;
}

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
// of kLockSlice (lock_timeout, local to the statement); between slices the connection is free for
// the program's other threads. Inside a group each slice runs in a savepoint, so that a slice's
// timeout does not break the group (a session lock outlives the savepoint's rollback).
int PgEngine::Lock(std::string_view file, int32_t recno, bool isFile, LockWait wait, std::unique_lock<std::mutex>& held)
{
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, {}, false); rc != kOk) return rc;
    const auto recordKey = std::make_pair(f->def->name, recno);
    auto granted = [&] {
        if (isFile) fileLocks_.insert(f->def->name);
        else recordLocks_.insert(recordKey);
        return kOk;
    };
    for (;;) {
        if (isFile ? fileLocks_.count(f->def->name) != 0 : recordLocks_.count(recordKey) != 0) return kOk;
        Args a;
        if (isFile) a.Int8(f->lockClass);
        else a.Int4(f->lockClass).Int4(recno);
        Result r;
        if (wait == LockWait::NoWait) {
            if (int rc = Run(isFile ? lockFile_ : lockRecord_, a, r, Repeat::Write, "Bloqueo"); rc != kOk) return rc;
            if (r.Bytes(0, 0)[0] != 0) return granted();
            return isFile ? Fail(kFileLocked, "El fichero " + f->def->name + " está bloqueado por otro puesto")
                          : Fail(kRecordLocked, "Otro puesto tiene bloqueado " + RecordName(*f->def, recno));
        }
        a.Text(kLockSlice);
        const bool inGroup = depth_ > 0;
        if (inGroup)
            if (int rc = Simple("SAVEPOINT lk", "Bloqueo", Repeat::Write); rc != kOk) return rc;
        const Statement& st = isFile ? queueFile_ : queueRecord_;
        Drain();
        int rc = Prepare(st);
        bool timedOut = false;
        if (rc == kOk) {
            r = Result(PQexecPrepared(conn_, st.name.c_str(), a.Count(), a.Values(), a.Lengths(), a.Formats(), 1));
            const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
            timedOut = !CommandOk(r) && state && std::string_view(state) == "55P03";
            if (!CommandOk(r) && !timedOut && PQstatus(conn_) == CONNECTION_OK) rc = SqlFail(r, "Bloqueo");
        }
        if (PQstatus(conn_) != CONNECTION_OK) {
            Restore();
            return Fail(kWriteFailed, "Bloqueo: se perdió la conexión con el servidor; repita la operación");
        }
        if (inGroup && Simple("ROLLBACK TO lk", "Bloqueo", Repeat::Write) == kOk &&
            Simple("RELEASE lk", "Bloqueo", Repeat::Write) == kOk)
            groupBroken_ = false;  // the group is as before the slice
        if (rc != kOk) return rc;
        if (!timedOut) return granted();
        held.unlock();
        std::this_thread::yield();
        held.lock();
    }
}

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

int PgEngine::UnlockRecord(std::string_view file, int32_t recno)
{
    std::lock_guard lock(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, {}, false); rc != kOk) return rc;
    if (recordLocks_.erase({f->def->name, recno}) == 0)
        return Fail(kNotLocked, "Este puesto no tiene bloqueado " + RecordName(*f->def, recno));
    Args a;
    a.Int4(f->lockClass).Int4(recno);
    Result r;
    return Run(unlockRecord_, a, r, Repeat::Read, "Desbloqueo");
}

int PgEngine::UnlockFile(std::string_view file)
{
    std::lock_guard lock(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, {}, false); rc != kOk) return rc;
    if (fileLocks_.erase(f->def->name) == 0) return Fail(kNotLocked, "Este puesto no tiene bloqueado el fichero " + f->def->name);
    Args a;
    a.Int8(f->lockClass);
    Result r;
    return Run(unlockFile_, a, r, Repeat::Read, "Desbloqueo");
}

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

int PgEngine::OpenOutermost()
{
    if (int rc = Simple("BEGIN", "No se pudo abrir el grupo de escritura", Repeat::Write); rc != kOk) return rc;
    groupBroken_ = groupLost_ = false;
    return kOk;
}

int PgEngine::CommitOutermost()
{
    Drain();
    Result r(PQexec(conn_, "COMMIT"));
    if (!CommandOk(r) || std::string_view(PQcmdStatus(r.get())) != "COMMIT") {
        // The server has ended the transaction either way; it is still open for us until Rollback.
        groupBroken_ = true;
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
    if (last) AwaitOwnNotices(last);
    return kOk;
}

int PgEngine::RollbackOutermost()
{
    groupBroken_ = groupLost_ = false;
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
    return Simple(("VACUUM (ANALYZE) " + tables).c_str(), "No se pudo reorganizar la base de datos", Repeat::Read);
}

}  // namespace recordstore::pg
