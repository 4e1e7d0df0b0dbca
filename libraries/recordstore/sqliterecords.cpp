// The SQLite engine's record, memo and write-group operations.
#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "libraries/recordstore/sqliteengine_p.h"
#include "libraries/recordstore/stamps.h"

namespace recordstore::sqlite {

namespace {

// The margin trades writes for a jump: a larger one rewrites the row less often, but after a
// restart TakeStamp continues from the kept value, up to this much above the last stamp really
// given.
constexpr double kKeptAhead = 1.0 / 86400.0;  // one second, in days

// Byte 0 is the status and is left out; the eight stamp bytes after it are compared as raw bytes,
// so no rounding or conversion can make two stamps look equal. Both spans must hold at least nine
// bytes.
bool SameStamp(std::span<const uint8_t> a, std::span<const uint8_t> b) { return std::memcmp(a.data() + 1, b.data() + 1, 8) == 0; }

}  // namespace

// Each write below runs as StartWrite, its statements, then EndWrite with the result so far. With
// depth_ at 0 the operation owns a whole transaction; inside a group it joins the open one, and
// only a multi-row operation adds a savepoint, because SQLite already undoes a single failed
// statement by itself.
int SqliteEngine::StartWrite(bool multiRow, FileInfo* touched)
{
    if (depth_ == 0) {
        // In WAL mode a transaction that goes on from an older read snapshot cannot become a
        // writer once another connection has committed, so the walks of all files end first.
        if (openWalks_ != 0) DropWalks(nullptr);  // no stale snapshot may stay open under the write
        StmtUse s(begin_);
        const int rc = sqlite3_step(*s);
        return rc == SQLITE_DONE ? kOk : SqlFail(rc, "No se pudo empezar la escritura");
    }
    // Inside a group only walks on the file being written are dropped; cursors on other files keep
    // their place.
    if (touched && touched->walks != 0) DropWalks(touched->def);
    return multiRow ? Exec(savepointOp_, "SAVEPOINT op") : kOk;
}

// Takes the operation's result and returns the final one: a commit can still turn kOk into an
// error, but a failure passed in is never replaced by a later one. Callers must therefore use the
// returned value, not the one they passed.
int SqliteEngine::EndWrite(bool multiRow, int rc)
{
    if (depth_ == 0) {
        if (rc == kOk) return CommitOutermost();
        {
            StmtUse s(rollback_);
            sqlite3_step(*s);
        }
        pending_.clear();
        stamped_.clear();
        // KeepNumbers runs statements of its own, so the message of the real failure is put aside
        // and restored for the caller.
        const std::string message = lastMessage_;
        KeepNumbers();
        lastMessage_ = message;
        return rc;
    }
    // A single-row operation in a group has nothing to close: its row stays or goes with the
    // group.
    if (!multiRow) return rc;
    if (rc != kOk) {
        const std::string message = lastMessage_;
        (void)Exec(rollbackToOp_, "ROLLBACK TO op");
        lastMessage_ = message;
    }
    // ROLLBACK TO undoes the changes but leaves the savepoint on the stack, so RELEASE is needed
    // after a failure too; otherwise the next operation would nest inside it.
    const int released = Exec(releaseOp_, "RELEASE op");
    return rc != kOk ? rc : released;
}

// Commits the outermost transaction; its notices go out in commit order.
int SqliteEngine::CommitOutermost()
{
    // A walk still open would hold its read transaction past the COMMIT and keep this connection
    // on the old snapshot.
    if (openWalks_ != 0) DropWalks(nullptr);
    std::unique_lock<std::mutex> notices(shared_->noticeMutex, std::defer_lock);
    // Taken before the COMMIT and held to the end of the function. If it were taken after, two
    // connections could commit as A, B and deliver as B, A. Commits without notices do not wait
    // for it.
    if (!pending_.empty()) notices.lock();
    // Still inside the transaction, so the stamp rows and the writes they cover become durable
    // together or not at all.
    int rc = KeepStamps();
    if (rc == kOk) {
        StmtUse s(commit_);
        if (const int step = sqlite3_step(*s); step != SQLITE_DONE) rc = SqlFail(step, "No se pudo confirmar la escritura");
    }
    if (rc != kOk) {
        // With depth_ above 0 the transaction is not rolled back here; only the error is returned.
        if (depth_ == 0) {  // a lone operation: nothing of it may stay
            StmtUse s(rollback_);
            sqlite3_step(*s);
            pending_.clear();
            stamped_.clear();
        }
        // These rows were not committed; passing them to StampsKept would make later commits skip
        // rows the table lacks.
        keeping_.clear();
        return rc;
    }
    StampsKept();
    // Cleared so that a later rollback that took no numbers does not start the extra transaction
    // of KeepNumbers.
    numbersTaken_ = false;
    // Counted only after the COMMIT, so a connection that sees the new count and renews its
    // snapshot finds these writes in it.
    shared_->commits.fetch_add(1);
    DeliverNotices();
    pending_.clear();
    return kOk;
}

// The last stamp of a name is shared by the connections of the process and loaded at its first
// use: from the kept row, or else by scanning the stored records. The name is then noted in
// stamped_, so that KeepStamps can save its stamp before the commit.
int SqliteEngine::TakeStamp(const std::string& name, const Stmt& scan, double stored, double& out)
{
    std::lock_guard lock(shared_->stampMutex);
    auto it = shared_->lastStamps.find(name);
    if (it == shared_->lastStamps.end()) {
        double last = -1;
        {
            StmtUse s(stampGet_);
            sqlite3_bind_text(*s, 1, name.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(*s) == SQLITE_ROW) last = sqlite3_column_double(*s, 0);
        }
        if (!ValidStamp(last)) {
            // A database from before the table of last stamps: once, the highest valid stamp stored
            // that is not ahead of the clock.
            last = 0;
            // A stamp beyond the clock plus kStampSkew is ignored, since starting from it would
            // push every later stamp into the future.
            const double ceiling = clock_() + kStampSkew;
            StmtUse s(scan);
            while (sqlite3_step(*s) == SQLITE_ROW) {
                const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(*s, 0));
                const int n = sqlite3_column_bytes(*s, 0);
                // A null or too short blob has no complete stamp to read.
                if (!p || n < kRecordPrefix) continue;
                const double stamp = ReadStamp({p, static_cast<size_t>(n)});
                if (ValidStamp(stamp) && stamp <= ceiling) last = std::max(last, stamp);
            }
        }
        // Stored even when it is 0, so a file without records is scanned once per process and not
        // on every write.
        it = shared_->lastStamps.emplace(name, last).first;
    }
    out = NextWriteStamp(it->second, clock_(), stored);
    // The pointer to the key stays good because std::map does not move its nodes and no entry is
    // erased here. Each name is noted once, so a group of many writes to one file saves one row.
    if (std::find(stamped_.begin(), stamped_.end(), &it->first) == stamped_.end()) stamped_.push_back(&it->first);
    return kOk;
}

// The row of a name is written a little ahead of the last stamp (kKeptAhead), and again only once
// the stamps handed out pass it: a run of lone writes rewrites it about once a second, not on every
// write, and after a restart the stamps still continue above every stamp handed out.
int SqliteEngine::KeepStamps()
{
    std::lock_guard lock(shared_->stampMutex);
    keeping_.clear();
    for (const std::string* name : stamped_) {
        const double last = shared_->lastStamps.at(*name);
        // With a last stamp of T, the row gets T plus one second; commits whose last stamp is no
        // higher than that skip the name, and the first one above it writes the row again.
        if (auto kept = shared_->keptStamps.find(*name); kept != shared_->keptStamps.end() && last <= kept->second) continue;
        const double value = last + kKeptAhead;
        StmtUse s(stampPut_);
        sqlite3_bind_text(*s, 1, name->c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_double(*s, 2, value);
        if (const int rc = sqlite3_step(*s); rc != SQLITE_DONE) {
            keeping_.clear();
            // substr(2) drops the "f:" or "t:" in front of the name.
            return SqlFail(rc, "Escritura del último sello de " + name->substr(2));
        }
        keeping_.emplace_back(name, value);
    }
    stamped_.clear();
    return kOk;
}

// After the commit: the rows KeepStamps wrote are what the table holds now.
void SqliteEngine::StampsKept()
{
    std::lock_guard lock(shared_->stampMutex);
    for (const auto& [name, value] : keeping_) {
        double& kept = shared_->keptStamps[*name];
        // stampMutex is not held across the COMMIT, so another connection may already have noted a
        // higher value; the maximum keeps that one.
        kept = std::max(kept, value);
    }
    keeping_.clear();
}

// Numbers come from a counter in memory that a rollback does not wind back. If sqlite_sequence
// holds 41, the first call gives 42; should that insert be rolled back, the next call gives 43. A
// file without a row there starts at 1.
int SqliteEngine::NextRecno(FileInfo& f, int64_t& out)
{
    std::lock_guard lock(shared_->stampMutex);
    auto it = shared_->lastRecnos.find(f.def->name);
    if (it == shared_->lastRecnos.end()) {
        int64_t last = 0;
        StmtUse s(sequenceGet_);
        const std::string table = "f_" + f.def->name;
        // SQLITE_TRANSIENT makes SQLite copy the name: the string is destroyed before the
        // statement is reset, as it was declared after it.
        sqlite3_bind_text(*s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(*s);
        if (rc == SQLITE_ROW) last = sqlite3_column_int64(*s, 0);
        else if (rc != SQLITE_DONE) return SqlFail(rc, "Lectura del último número de registro de " + f.def->name);
        it = shared_->lastRecnos.emplace(f.def->name, last).first;
    }
    out = ++it->second;
    numbersTaken_ = true;
    return kOk;
}

// The rollback also put sqlite_sequence back, so the counters are written again in a separate
// transaction. It must run after the rollback has ended the old transaction. Failures are ignored:
// the counters in memory still prevent reuse while the process lives.
void SqliteEngine::KeepNumbers()
{
    if (!std::exchange(numbersTaken_, false)) return;
    std::map<std::string, int64_t> taken;
    {
        // The counters are copied and the mutex let go before BEGIN IMMEDIATE. A connection that
        // holds the write lock needs this mutex for its stamps and numbers, so waiting for the
        // lock with the mutex held would make each wait for the other.
        std::lock_guard lock(shared_->stampMutex);
        taken = shared_->lastRecnos;
    }
    // The pair acts as an upsert, since sqlite_sequence has no unique index for ON CONFLICT to
    // use. The value only rises: with 43 taken, a stored 41 becomes 43 and a stored 50 stays.
    const char* sql[] = {"UPDATE sqlite_sequence SET seq = ?2 WHERE name = ?1 AND seq < ?2",
                         "INSERT INTO sqlite_sequence(name, seq) SELECT ?1, ?2"
                         " WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?1)"};
    if (Exec("BEGIN IMMEDIATE") != kOk) return;
    for (const auto& [file, last] : taken) {
        const std::string table = "f_" + file;
        for (const char* text : sql) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db_, text, -1, &s, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_int64(s, 2, last);
                sqlite3_step(s);
            }
            sqlite3_finalize(s);
        }
    }
    if (Exec("COMMIT") != kOk) (void)Exec("ROLLBACK");
}

// The record is copied into `out` before the statement is reset.
int SqliteEngine::ReadStored(FileInfo& f, int32_t recno, std::vector<uint8_t>& out)
{
    StmtUse s(f.get);
    return StepStored(f, *s, recno, out);
}

// Serves both f.get and f.getKeys, which take the record number as ?1 and return the record in
// column 0. The caller owns the statement and resets it, so ReadStoredKeys can go on to read the
// key columns of the same row.
int SqliteEngine::StepStored(FileInfo& f, sqlite3_stmt* s, int32_t recno, std::vector<uint8_t>& out)
{
    sqlite3_bind_int64(s, 1, recno);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return RecordMissing(*f.def, recno);
    if (rc != SQLITE_ROW) return SqlFail(rc, "Lectura del fichero " + f.def->name);
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(s, 0));
    const int n = sqlite3_column_bytes(s, 0);
    if (static_cast<uint32_t>(n) != f.def->recordSize)
        return Fail(kInconsistent, "El registro " + std::to_string(recno) + " del fichero " + f.def->name + " tiene " +
                                       std::to_string(n) + " bytes");
    // SQLite's pointer is valid only until the statement is stepped or reset, hence the copy.
    out.assign(p, p + n);
    return kOk;
}

// Fills the key parameters of an insert: the record is ?1 and index i is ?(i + 2). With three
// indexes the keys are ?2 to ?4, and Add binds the record number to ?5.
int SqliteEngine::BindKeys(FileInfo& f, sqlite3_stmt* s, std::span<const uint8_t> rec)
{
    // Sized before the first bind: the keys are bound by pointer (SQLITE_STATIC), so keys_ must
    // not be resized or refilled until the statement has been stepped.
    keys_.resize(f.indexes.size());
    for (size_t i = 0; i < f.indexes.size(); ++i) {
        if (int rc = BuildKey(*f.indexes[i].def, rec, keys_[i]); rc != kOk)
            return Fail(rc, "No se pudo formar la clave " + f.indexes[i].def->name);
        sqlite3_bind_blob(s, static_cast<int>(i) + 2, keys_[i].data(), f.indexes[i].keyLength, SQLITE_STATIC);
    }
    return kOk;
}

// Prepares the comparison WriteRecord makes when keysRead is true. Both must work on the same
// record with no other ReadStoredKeys between them, because storedKeys_ and storedKeysOdd_ belong
// to the engine and not to the call.
int SqliteEngine::ReadStoredKeys(FileInfo& f, int32_t recno, std::vector<uint8_t>& out)
{
    StmtUse s(f.getKeys);
    if (int rc = StepStored(f, *s, recno, out); rc != kOk) return rc;
    storedKeys_.resize(f.indexes.size());
    // An odd key keeps whatever storedKeys_ held before; its bit here forces the column to be
    // written, so the result of comparing it does not matter.
    storedKeysOdd_ = 0;
    for (size_t i = 0; i < f.indexes.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        const auto* k = static_cast<const uint8_t*>(sqlite3_column_blob(*s, column));
        const int length = sqlite3_column_bytes(*s, column);
        // A key column of another length is rewritten whatever the new key.
        if (k && length == f.indexes[i].keyLength && i < 64) std::memcpy(storedKeys_[i].data(), k, static_cast<size_t>(length));
        else storedKeysOdd_ |= i < 64 ? uint64_t{1} << i : 0;
    }
    return kOk;
}

// One statement per set of changed indexes is prepared and kept in the file. For three indexes and
// changed = 5 (bits 0 and 2) the columns of indexes 0 and 2 become ?2 and ?3 and the record number
// ?4; for changed = 0 only the record is written and the number is ?2.
int SqliteEngine::PartialUpdate(FileInfo& f, uint64_t changed, Stmt*& out)
{
    Stmt& st = f.partialUpdates[changed];
    if (!st) {
        std::string sql = "UPDATE " + f.table + " SET rec = ?1";
        int n = 2;
        for (size_t i = 0; i < f.indexes.size(); ++i)
            if (changed & (uint64_t{1} << i)) sql += ", " + f.indexes[i].column + " = ?" + std::to_string(n++);
        sql += " WHERE recno = ?" + std::to_string(n);
        if (const int rc = st.Prepare(db_, sql); rc != SQLITE_OK) {
            // Left empty, so the next call with this set tries to prepare it again.
            st.Finalize();
            return SqlFail(rc, "Actualización del fichero " + f.def->name, sql);
        }
    }
    // The pointer stays valid while the file lives, since map nodes do not move.
    out = &st;
    return kOk;
}

// Changes `rec` in place, so callers pass a scratch record and copy it out only after EndWrite
// succeeds. The new stamp goes in first, and the keys are built from the record exactly as it will
// be stored.
int SqliteEngine::WriteRecord(FileInfo& f, int32_t recno, std::vector<uint8_t>& rec, bool keysRead)
{
    rec[0] = ' ';
    double stamp = 0;
    if (int rc = TakeStamp(f.stampName, f.stamps, ReadStamp(rec), stamp); rc != kOk) return rc;
    WriteStamp(rec, stamp);
    const size_t count = f.indexes.size();
    const bool partial = keysRead && count <= 64;
    // Three indexes give 7. From 64 on the mask is written out, because shifting a 64-bit value by
    // 64 is undefined in C++.
    const uint64_t all = count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
    // A partial update starts from the columns that must be rewritten anyway and adds those whose
    // key differs; otherwise every column is written.
    uint64_t changed = partial ? storedKeysOdd_ : all;
    keys_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        if (int rc = BuildKey(*f.indexes[i].def, rec, keys_[i]); rc != kOk)
            return Fail(rc, "No se pudo formar la clave " + f.indexes[i].def->name);
        if (partial && std::memcmp(keys_[i].data(), storedKeys_[i].data(), static_cast<size_t>(f.indexes[i].keyLength)) != 0)
            changed |= uint64_t{1} << i;
    }
    Stmt* update = &f.update;
    if (partial && changed != all)
        if (int rc = PartialUpdate(f, changed, update); rc != kOk) return rc;
    StmtUse s(*update);
    sqlite3_bind_blob(*s, 1, rec.data(), static_cast<int>(rec.size()), SQLITE_STATIC);
    // Parameters are numbered without gaps over the columns written, in the same order as
    // PartialUpdate builds its SQL; the record number takes the next one. The two loops must stay
    // in step.
    int param = 2;
    for (size_t i = 0; i < count; ++i)
        if (!partial || (changed & (uint64_t{1} << i)))
            sqlite3_bind_blob(*s, param++, keys_[i].data(), f.indexes[i].keyLength, SQLITE_STATIC);
    sqlite3_bind_int64(*s, param, recno);
    const int rc = sqlite3_step(*s);
    if (rc != SQLITE_DONE) return SqlFail(rc, "Actualización del fichero " + f.def->name);
    // SQLite counts matched rows even when the values are the same, so 0 means that the record
    // does not exist.
    if (sqlite3_changes(db_) == 0) return RecordMissing(*f.def, recno);
    return kOk;
}

// kChanged, with the stored record copied into `rec`, when the stamps differ.
int SqliteEngine::Stale(FileInfo& f, std::span<const uint8_t> stored, std::span<uint8_t> rec)
{
    if (SameStamp(stored, rec)) return kOk;
    // The caller gets the current record with its stamp, and can show it or apply its change again
    // and retry.
    std::memcpy(rec.data(), stored.data(), rec.size());
    return Fail(kChanged, "El registro del fichero " + f.def->name + " ha sido modificado en otro puesto (sello " +
                              std::to_string(ReadStamp(stored)) + ")");
}

// Works on a copy: `rec` and `recno` are set only after EndWrite reports success, so a failed
// insert or commit leaves the caller's data as it was.
int SqliteEngine::Add(std::string_view file, std::span<uint8_t> rec, int32_t& recno)
{
    std::lock_guard lock(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, rec, true); rc != kOk) return rc;
    if (int rc = StartWrite(false, f); rc != kOk) return rc;
    work_.assign(rec.begin(), rec.end());
    work_[0] = ' ';
    double stamp = 0;
    int64_t added = 0;
    int rc = TakeStamp(f->stampName, f->stamps, 0, stamp);
    if (rc == kOk) rc = NextRecno(*f, added);
    if (rc == kOk) {
        WriteStamp(work_, stamp);
        // Lives only in this block, so the insert is reset before EndWrite commits or rolls back.
        StmtUse s(f->insert);
        sqlite3_bind_blob(*s, 1, work_.data(), static_cast<int>(work_.size()), SQLITE_STATIC);
        sqlite3_bind_int64(*s, static_cast<int>(f->indexes.size()) + 2, added);
        rc = BindKeys(*f, *s, work_);
        if (rc == kOk) {
            const int step = sqlite3_step(*s);
            rc = step == SQLITE_DONE ? kOk : SqlFail(step, "Alta en el fichero " + f->def->name);
        }
    }
    if ((rc = EndWrite(false, rc)) != kOk) return rc;
    std::memcpy(rec.data(), work_.data(), rec.size());
    recno = static_cast<int32_t>(added);
    return kOk;
}

// Reading the stored record, comparing its stamp and writing happen in one transaction, so a
// change by another connection is either seen by Stale or cannot come in between. On kChanged
// `rec` holds the stored record; on other failures it is untouched.
int SqliteEngine::Update(std::string_view file, int32_t recno, std::span<uint8_t> rec)
{
    std::lock_guard lock(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, rec, true); rc != kOk) return rc;
    if (int rc = CheckStamp(*f->def, recno, rec); rc != kOk) return rc;
    if (int rc = StartWrite(false, f); rc != kOk) return rc;
    int rc = ReadStoredKeys(*f, recno, stored_);
    if (rc == kOk) rc = Stale(*f, stored_, rec);
    if (rc == kOk) {
        work_.assign(rec.begin(), rec.end());
        rc = WriteRecord(*f, recno, work_, true);
    }
    if ((rc = EndWrite(false, rc)) != kOk) return rc;
    std::memcpy(rec.data(), work_.data(), rec.size());
    return kOk;
}

// Deletes by number without comparing stamps. In a file with memos the record is read first to
// find its memo, and both rows go together or not at all.
int SqliteEngine::Delete(std::string_view file, int32_t recno)
{
    std::lock_guard lock(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, {}, false); rc != kOk) return rc;
    const bool memo = f->def->memo;
    if (int rc = StartWrite(memo, f); rc != kOk) return rc;
    int rc = kOk;
    if (memo && (rc = ReadStored(*f, recno, stored_)) == kOk) {
        // 0 means no memo. A memo row that is already gone is not an error here, as the number of
        // deleted rows is not checked.
        if (const int32_t m = ReadI32(stored_, kRecordPrefix); m != 0) {
            StmtUse s(memoDelete_);
            sqlite3_bind_int64(*s, 1, m);
            if (const int step = sqlite3_step(*s); step != SQLITE_DONE) rc = SqlFail(step, "Baja de la nota");
        }
    }
    if (rc == kOk) {
        StmtUse s(f->remove);
        sqlite3_bind_int64(*s, 1, recno);
        const int step = sqlite3_step(*s);
        if (step != SQLITE_DONE) rc = SqlFail(step, "Baja en el fichero " + f->def->name);
        else if (sqlite3_changes(db_) == 0) rc = RecordMissing(*f->def, recno);
    }
    return EndWrite(memo, rc);
}

// Reads through stored_, so `rec` is unchanged when the record is missing or has the wrong size.
int SqliteEngine::GetRec(std::string_view file, int32_t recno, std::span<uint8_t> rec)
{
    std::lock_guard lock(mutex_);
    FreshenReads();
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, rec, true); rc != kOk) return rc;
    if (int rc = ReadStored(*f, recno, stored_); rc != kOk) return rc;
    std::memcpy(rec.data(), stored_.data(), rec.size());
    return kOk;
}

int SqliteEngine::UsedRecords(std::string_view file, int32_t& count)
{
    std::lock_guard lock(mutex_);
    // Called before the statement runs, so the count is not taken from a snapshot that an open
    // walk has kept too long.
    FreshenReads();
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, {}, false); rc != kOk) return rc;
    StmtUse s(f->count);
    const int rc = sqlite3_step(*s);
    if (rc != SQLITE_ROW) return SqlFail(rc, "Cuenta del fichero " + f->def->name);
    count = static_cast<int32_t>(sqlite3_column_int64(*s, 0));
    return kOk;
}

// Empties the file and then its memos as one multi-row write. A counter already in lastRecnos is
// not reset, so the next Add in this process continues after the old numbers.
int SqliteEngine::Zap(std::string_view file)
{
    std::lock_guard lock(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, {}, false); rc != kOk) return rc;
    if (int rc = StartWrite(true, f); rc != kOk) return rc;
    int step;
    {
        StmtUse s(f->zap);
        step = sqlite3_step(*s);
    }
    if (step == SQLITE_DONE) {
        StmtUse s(f->zapMemos);
        sqlite3_bind_text(*s, 1, f->def->name.c_str(), -1, SQLITE_STATIC);
        step = sqlite3_step(*s);
    }
    // SqlFail runs before EndWrite, while SQLite still has the error of the failed step; the
    // rollback would replace it.
    return EndWrite(true, step == SQLITE_DONE ? kOk : SqlFail(step, "Vaciado del fichero " + f->def->name));
}

// A null `text` deletes the memo; an empty one that is not null stores an empty memo. The record
// is restamped even when its memo number stays the same, so whoever holds an older copy gets
// kChanged at the next update.
int SqliteEngine::SetMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, const std::string_view* text)
{
    std::lock_guard lock(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckMemoFile(file, f, rec); rc != kOk) return rc;
    if (int rc = CheckStamp(*f->def, recno, rec); rc != kOk) return rc;
    if (int rc = StartWrite(true, f); rc != kOk) return rc;
    int rc = ReadStoredKeys(*f, recno, stored_);
    if (rc == kOk) rc = Stale(*f, stored_, rec);
    // The memo number comes from the stored record, not from the caller's copy.
    int32_t memo = rc == kOk ? ReadI32(stored_, kRecordPrefix) : 0;
    if (rc == kOk && text && memo != 0) {
        StmtUse s(memoUpdate_);
        sqlite3_bind_int64(*s, 1, memo);
        sqlite3_bind_blob(*s, 2, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
        const int step = sqlite3_step(*s);
        if (step != SQLITE_DONE) rc = SqlFail(step, "Escritura de la nota");
        else if (sqlite3_changes(db_) == 0) memo = 0;  // a lost memo: store it anew
    }
    // Reached by a record without a memo and by one whose memo row was not found above; the record
    // then takes the new row's number.
    if (rc == kOk && text && memo == 0) {
        StmtUse s(memoInsert_);
        sqlite3_bind_text(*s, 1, f->def->name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_blob(*s, 2, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
        const int step = sqlite3_step(*s);
        if (step != SQLITE_DONE) rc = SqlFail(step, "Alta de la nota");
        // Read before any other insert on this connection could change it. After a failed insert
        // the value is not used, because rc stops the steps below.
        memo = static_cast<int32_t>(sqlite3_last_insert_rowid(db_));
    }
    if (rc == kOk && !text && memo != 0) {
        StmtUse s(memoDelete_);
        sqlite3_bind_int64(*s, 1, memo);
        if (const int step = sqlite3_step(*s); step != SQLITE_DONE) rc = SqlFail(step, "Baja de la nota");
        memo = 0;
    }
    if (rc == kOk) {
        // The stored record is written back with only its memo number changed, so other edits in
        // the caller's `rec` are neither saved nor lost.
        WriteI32(stored_, kRecordPrefix, memo);
        rc = WriteRecord(*f, recno, stored_, true);  // keys compared with the stored ones read above
    }
    if ((rc = EndWrite(true, rc)) != kOk) return rc;
    std::memcpy(rec.data(), stored_.data(), kRecordPrefix + 4);  // status, stamp and memo number
    return kOk;
}

// Uses the memo number in the caller's record without reading the stored one, so an old copy can
// name a memo deleted since, which ends in MemoMissing.
int SqliteEngine::GetMemo(std::string_view file, std::span<const uint8_t> rec, std::string& text)
{
    std::lock_guard lock(mutex_);
    FreshenReads();
    FileInfo* f = nullptr;
    if (int rc = CheckMemoFile(file, f, rec); rc != kOk) return rc;
    const int32_t memo = ReadI32(rec, kRecordPrefix);
    if (memo == 0) {
        text.clear();
        return kOk;
    }
    StmtUse s(memoGet_);
    sqlite3_bind_int64(*s, 1, memo);
    sqlite3_bind_text(*s, 2, f->def->name.c_str(), -1, SQLITE_STATIC);
    const int rc = sqlite3_step(*s);
    if (rc == SQLITE_DONE) return MemoMissing(*f->def, memo);
    if (rc != SQLITE_ROW) return SqlFail(rc, "Lectura de la nota");
    const auto* p = static_cast<const char*>(sqlite3_column_blob(*s, 0));
    // SQLite returns a null pointer for an empty blob, hence the fallback to "".
    text.assign(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(*s, 0)));
    return kOk;
}

// Starts the transaction of a group; StartWrite and EndWrite leave it alone while depth_ is above
// 0.
int SqliteEngine::OpenOutermost()
{
    StmtUse s(begin_);
    const int rc = sqlite3_step(*s);
    return rc == SQLITE_DONE ? kOk : SqlFail(rc, "No se pudo abrir el grupo de escritura");
}

int SqliteEngine::RollbackOutermost()
{
    // The writes are undone, so their stamps need no row. The last stamps in shared_ are not wound
    // back.
    stamped_.clear();
    int rc;
    {
        StmtUse s(rollback_);
        rc = sqlite3_step(*s);
    }
    // Returns before KeepNumbers, whose BEGIN would fail if the transaction were still open.
    if (rc != SQLITE_DONE) return SqlFail(rc, "No se pudo anular el grupo de escritura");
    KeepNumbers();
    return kOk;
}

}  // namespace recordstore::sqlite
