// The SQLite engine's locks, replicated tables and change notices, and the state shared by the
// connections of one process to one database.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "libraries/recordstore/sqliteengine_p.h"

namespace recordstore::sqlite {

namespace {

// Assembles the key least significant byte first, walking from the highest offset down: bytes 34
// 12 (hex) give 0x1234. The record must reach at least k.offset + k.length, since nothing here
// checks its size.
int64_t TableKey(const KeyField& k, std::span<const uint8_t> rec)
{
    uint64_t raw = 0;
    for (int i = k.length - 1; i >= 0; --i) raw = (raw << 8) | rec[k.offset + i];
    if (k.type == KeyType::Signed && k.length < 8) {
        // Sign extension for short keys: the key's top bit is moved to bit 63 and the arithmetic
        // shift back copies it down. A 2-byte 0xFFFE is shifted by 48 each way and comes out as
        // -2, not 65534. At 8 bytes nothing is left to extend.
        const int shift = 64 - 8 * k.length;
        return static_cast<int64_t>(raw << shift) >> shift;
    }
    return static_cast<int64_t>(raw);
}

// The stored key of a caller's 32-bit key: unsigned keys keep their bit pattern.
int64_t TableKey(const KeyField& k, int32_t key)
{
    if (k.type == KeyType::Signed) return key;
    // The mask must give the same number that the record overload reads from the stored bytes, or
    // lookups by key would miss. For key -1 a 2-byte unsigned field gives 65535 and a 4-byte one
    // 4294967295. The case of 8 bytes is apart because shifting a 64-bit value by 64 is undefined.
    const uint64_t mask = k.length >= 8 ? ~0ULL : ((1ULL << (8 * k.length)) - 1);
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(key)) & mask);
}

}  // namespace

// Returns the one SharedDb of this process for a database, creating it on first use. On nullptr, a
// nonzero error is the errno of opening the lock file; error still 0 means the lock file opened
// but flock was not granted.
std::shared_ptr<SharedDb> SharedDb::For(const std::filesystem::path& database, int& error)
{
    error = 0;
    static std::mutex registryMutex;
    // Weak pointers, so the registry never keeps a database alive: the flock goes when the last
    // connection drops its SharedDb.
    static std::map<std::string, std::weak_ptr<SharedDb>> registry;
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(database, ec);
    // Two spellings of one path must meet in one entry, or the second would try to flock the file
    // against the first. When the path cannot be resolved, the spelling given is used.
    const std::string name = ec ? database.string() : canonical.string();
    std::lock_guard lock(registryMutex);
    std::erase_if(registry, [](const auto& e) { return e.second.expired(); });
    auto& slot = registry[name];
    if (auto shared = slot.lock()) return shared;
    auto shared = std::make_shared<SharedDb>();
    const std::string lockName = name + ".lock";
    shared->lockFd_ = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (shared->lockFd_ < 0) error = errno;
    // LOCK_NB makes a database held elsewhere fail at once instead of blocking with registryMutex
    // held.
    if (shared->lockFd_ < 0 || ::flock(shared->lockFd_, LOCK_EX | LOCK_NB) != 0) {
        // Takes out the empty slot that registry[name] has just made. The descriptor, if open, is
        // closed by the destructor of `shared` on return.
        registry.erase(name);
        return nullptr;
    }
    shared->path_ = name;
    slot = shared;
    return shared;
}

SharedDb::~SharedDb()
{
    {
        // stopping_ is set under the mutex so that the checkpointer cannot test its condition,
        // miss the change and then sleep through the notification.
        std::lock_guard lock(checkpointMutex_);
        stopping_ = true;
    }
    checkpointAsked_.notify_all();
    // After a fork the child has a copy of the thread object but not the thread, so joining is
    // right only in the process that started it. Elsewhere the object is leaked on purpose:
    // destroying a joinable std::thread ends the program.
    if (checkpointer_ && checkpointerPid_ == ::getpid()) checkpointer_->join();
    else if (checkpointer_) (void)checkpointer_.release();  // a thread of the parent process
    if (lockFd_ >= 0) ::close(lockFd_);                     // closing releases the flock
}

// Requests are a flag, not a count: several commits before the checkpointer wakes cost one
// checkpoint. The thread starts with the first request, so a database with few writes never has
// one.
void SharedDb::CheckpointWanted()
{
    std::lock_guard lock(checkpointMutex_);
    if (stopping_) return;
    checkpointWanted_ = true;
    if (!checkpointer_) {
        checkpointer_ = std::make_unique<std::thread>(&SharedDb::Checkpoints, this);
        checkpointerPid_ = ::getpid();
    }
    checkpointAsked_.notify_one();
}

int SharedDb::WalCommitted(void* shared, sqlite3* db, const char* name, int pages)
{
    // `pages` is the length of the log after the commit. A log this long means the background
    // thread is not keeping up, so the committing connection copies it itself; the shorter limit
    // only wakes the thread.
    if (pages >= kCheckpointPagesAlone) sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    else if (pages >= kCheckpointPages) static_cast<SharedDb*>(shared)->CheckpointWanted();
    // An error returned from this hook would be reported by the statement that committed, although
    // its commit stands. Checkpoint failures are therefore dropped.
    return SQLITE_OK;
}

// A passive checkpoint never waits for the writers nor holds them up; what it cannot copy yet (a
// read still needs it) the next one copies. Its connection flushes the log and the database as
// the writers' setting asks. Failures leave the log as it is: the writers' own checkpoints at
// kCheckpointPagesAlone, and the last connection's close, copy it then.
void SharedDb::Checkpoints()
{
    sqlite3* db = nullptr;
    std::unique_lock lock(checkpointMutex_);
    for (;;) {
        checkpointAsked_.wait(lock, [this] { return checkpointWanted_ || stopping_; });
        if (stopping_) break;
        // Cleared before the work starts, so that a request arriving during the checkpoint brings
        // another round.
        checkpointWanted_ = false;
        // The commits that call CheckpointWanted take this mutex; holding it during the disk work
        // would stall them.
        lock.unlock();
        if (!db) {
            if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK) {
                sqlite3_wal_autocheckpoint(db, 0);
            } else {
                // A failed open can still leave a handle to close. Setting db back to null makes
                // the next request try again.
                sqlite3_close(db);
                db = nullptr;
            }
        }
        if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
    lock.unlock();
    sqlite3_close(db);  // the last connection of the database copies back the rest
}

// ---- locks ----
// A lock request that has to wait takes a ticket in the lock's queue: waiters are served in the
// order they asked, so a holder that unlocks and asks again goes behind them.

int SqliteEngine::Lock(std::map<std::string, uint64_t>* files, std::map<std::pair<std::string, int32_t>, uint64_t>* records,
                       std::string_view file, int32_t recno, LockWait wait)
{
    {
        // mutex_ is held for this block only. The wait below can be long and must not stop the
        // connection's other calls.
        std::lock_guard lock(mutex_);
        FileInfo* f = nullptr;
        if (int rc = CheckFile(file, f, {}, false); rc != kOk) return rc;
        // Still ours: its unlock was waiting for the end of the group.
        if (CancelUnlock({files != nullptr, f->def->name, recno})) return kOk;
        if (depth_ == 0) DropWalks(nullptr);  // what is read under the lock is read fresh
    }
    const std::string name(file);
    const auto key = std::make_pair(name, recno);
    // The first element keeps a file's lock, asked with recno 0, apart from the lock of a record
    // 0.
    const auto queueKey = std::make_tuple(files != nullptr, name, recno);
    LockWaitClock clock(lockWaitMilliseconds_, lockWaiting_, name);  // its hook runs with no mutex held
    std::unique_lock lock(shared_->lockMutex);
    uint64_t ticket = 0;  // our place in the queue once we wait
    for (;;) {
        uint64_t* owner = nullptr;
        if (files) {
            auto it = files->find(name);
            owner = it == files->end() ? nullptr : &it->second;
        } else {
            auto it = records->find(key);
            owner = it == records->end() ? nullptr : &it->second;
        }
        // A free lock goes to the first waiter, never past it to a newcomer.
        auto queue = shared_->lockQueues.find(queueKey);
        // A newcomer has ticket 0, which matches no front, so it passes only when nobody waits. If
        // A frees a lock that B (ticket 4) and C (ticket 5) wait for, both wake: C sees 4 at the
        // front and sleeps again, B takes it.
        const bool first = queue == shared_->lockQueues.end() || queue->second.empty() || queue->second.front() == ticket;
        // Asking again for a lock already held succeeds without counting, so a single FreeLock
        // gives it up however often it was asked for.
        if ((owner && *owner == id_) || (!owner && first)) {
            if (ticket) {
                queue->second.pop_front();
                if (queue->second.empty()) shared_->lockQueues.erase(queue);
            }
            if (files) (*files)[name] = id_;
            else (*records)[key] = id_;
            return kOk;
        }
        if (wait == LockWait::NoWait) {
            // lockMutex is released before mutex_ is taken. IsRecordLocked takes them as mutex_
            // then lockMutex, and the opposite order here could deadlock.
            lock.unlock();
            std::lock_guard own(mutex_);
            return files ? Fail(kFileLocked, "El fichero " + name + " está bloqueado por otro puesto")
                         : Fail(kRecordLocked, "El registro " + std::to_string(recno) + " del fichero " + name +
                                                   " está bloqueado por otro puesto");
        }
        // Tested only after the lock has been tried, so one freed just as the time runs out is
        // still taken.
        if (clock.Over()) {  // the place in the queue is given up: the next waiter may be first now
            if (ticket) {
                std::erase(queue->second, ticket);
                if (queue->second.empty()) shared_->lockQueues.erase(queue);
            }
            lock.unlock();
            shared_->lockChanged.notify_all();
            std::lock_guard own(mutex_);
            return Fail(kBusy, LockWaitedText(name, recno, files != nullptr, clock.Bound()));
        }
        // The ticket is drawn once per request; later rounds of the loop keep the same place.
        if (!ticket) shared_->lockQueues[queueKey].push_back(ticket = ++shared_->nextTicket);
        // Waking proves nothing, as lockChanged serves all the locks. The loop looks up owner and
        // queue afresh, which also covers changes made while the mutex is released for Tell.
        shared_->lockChanged.wait_until(lock, clock.Until());
        lock.unlock();
        clock.Tell();
        lock.lock();
    }
}

bool SqliteEngine::HoldsLock(const LockId& lock)
{
    std::lock_guard held(shared_->lockMutex);
    if (lock.file) {
        auto it = shared_->fileLocks.find(lock.name);
        return it != shared_->fileLocks.end() && it->second == id_;
    }
    auto it = shared_->recordLocks.find({lock.name, lock.recno});
    return it != shared_->recordLocks.end() && it->second == id_;
}

// Erases the entry whoever owns it, so the caller must already know that the lock is its own, as
// HoldsLock tells.
int SqliteEngine::FreeLock(const LockId& lock)
{
    {
        std::lock_guard held(shared_->lockMutex);
        if (lock.file) shared_->fileLocks.erase(lock.name);
        else shared_->recordLocks.erase({lock.name, lock.recno});
    }
    // All waiters are woken because they share one condition variable: waking just one might pick
    // a waiter for another lock, and the right one would sleep on.
    shared_->lockChanged.notify_all();
    return kOk;
}

int SqliteEngine::LockRecord(std::string_view file, int32_t recno, LockWait wait)
{
    return Lock(nullptr, &shared_->recordLocks, file, recno, wait);
}

int SqliteEngine::UnlockRecord(std::string_view file, int32_t recno) { return Unlock(file, false, recno); }

int SqliteEngine::LockFile(std::string_view file, LockWait wait) { return Lock(&shared_->fileLocks, nullptr, file, 0, wait); }

int SqliteEngine::UnlockFile(std::string_view file) { return Unlock(file, true, 0); }

bool SqliteEngine::HoldsLocks()
{
    std::lock_guard lock(shared_->lockMutex);
    auto mine = [&](const auto& held) {
        return std::any_of(held.begin(), held.end(), [&](const auto& l) { return l.second == id_; });
    };
    return mine(shared_->fileLocks) || mine(shared_->recordLocks);
}

// Reports only locks of other connections: a record this one has locked gives kOk. File locks are
// not looked at.
int SqliteEngine::IsRecordLocked(std::string_view file, int32_t recno)
{
    std::lock_guard own(mutex_);
    FileInfo* f = nullptr;
    if (int rc = CheckFile(file, f, {}, false); rc != kOk) return rc;
    std::lock_guard lock(shared_->lockMutex);
    auto it = shared_->recordLocks.find({f->def->name, recno});
    return it != shared_->recordLocks.end() && it->second != id_ ? kRecordLocked : kOk;
}

// ---- replicated tables ----

int SqliteEngine::LoadTable(std::string_view table, std::vector<std::vector<uint8_t>>& out)
{
    std::lock_guard lock(mutex_);
    FreshenReads();
    TableInfo* t = nullptr;
    if (int rc = CheckTable(table, t); rc != kOk) return rc;
    // Rows are gathered apart, so `out` keeps its old content when the read fails halfway.
    std::vector<std::vector<uint8_t>> rows;
    StmtUse s(t->load);
    int rc;
    while ((rc = sqlite3_step(*s)) == SQLITE_ROW) {
        const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(*s, 0));
        rows.emplace_back(p, p + sqlite3_column_bytes(*s, 0));
    }
    if (rc != SQLITE_DONE) return SqlFail(rc, "Lectura de la tabla " + t->def->name);
    out = std::move(rows);
    return kOk;
}

int SqliteEngine::TablePut(std::string_view table, std::span<uint8_t> rec) { return PutTable(table, rec, false); }

int SqliteEngine::TableUpdate(std::string_view table, std::span<uint8_t> rec) { return PutTable(table, rec, true); }

// TablePut, and with `checked` TableUpdate's compare-and-set on the stored stamp.
int SqliteEngine::PutTable(std::string_view table, std::span<uint8_t> rec, bool checked)
{
    std::lock_guard lock(mutex_);
    TableInfo* t = nullptr;
    if (int rc = CheckTable(table, t, rec); rc != kOk) return rc;
    const int64_t key = TableKey(t->def->key, rec);
    if (int rc = StartWrite(false, nullptr); rc != kOk) return rc;
    // Once StartWrite has succeeded, errors are carried in rc instead of returned, so that each
    // path reaches EndWrite.
    int rc = kOk;
    bool exists = false;
    {
        StmtUse s(t->get);
        sqlite3_bind_int64(*s, 1, key);
        const int step = sqlite3_step(*s);
        exists = step == SQLITE_ROW;
        if (step != SQLITE_ROW && step != SQLITE_DONE) rc = SqlFail(step, "Lectura de la tabla " + t->def->name);
        else if (exists && checked) {
            const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(*s, 0));
            // Copied because SQLite's column pointer does not outlive the statement's next step or
            // reset, and StaleTableRow needs the row afterwards.
            stored_.assign(p, p + sqlite3_column_bytes(*s, 0));
        }
    }
    if (rc == kOk && checked) rc = StaleTableRow(*t->def, exists, static_cast<int32_t>(key), rec);
    // Capacity counts only for new keys. With a capacity of 20 and 20 rows, replacing one of them
    // still works and a 21st key is refused.
    if (rc == kOk && !exists) {
        StmtUse s(t->count);
        const int step = sqlite3_step(*s);
        if (step != SQLITE_ROW) rc = SqlFail(step, "Cuenta de la tabla " + t->def->name);
        else if (sqlite3_column_int64(*s, 0) >= t->def->capacity)
            rc = Fail(kTableFull, "La tabla " + t->def->name + " está completa (" + std::to_string(t->def->capacity) +
                                      " registros); no se añade la clave " + std::to_string(key));
    }
    if (rc == kOk) {
        // The stamped record is built in work_, leaving the caller's bytes alone until the write
        // has succeeded.
        work_.assign(rec.begin(), rec.end());
        work_[0] = ' ';
        double stamp = 0;
        rc = TakeStamp(t->stampName, t->stamps, 0, stamp);
        WriteStamp(work_, stamp);
    }
    if (rc == kOk) {
        StmtUse s(t->put);
        sqlite3_bind_int64(*s, 1, key);
        // SQLITE_STATIC makes SQLite read work_ in place, so it must not change before the step is
        // done.
        sqlite3_bind_blob(*s, 2, work_.data(), static_cast<int>(work_.size()), SQLITE_STATIC);
        const int step = sqlite3_step(*s);
        if (step != SQLITE_DONE) rc = SqlFail(step, "Escritura en la tabla " + t->def->name);
    }
    if (rc == kOk) pending_.push_back({NoticeKind::Put, t->def->name, t->def->number, static_cast<int32_t>(key), work_});
    if ((rc = EndWrite(false, rc)) != kOk) return rc;
    // The caller gets the new stamp back, and a following TableUpdate with the same buffer
    // compares equal.
    std::memcpy(rec.data(), work_.data(), rec.size());
    return kOk;
}

// The check of TableUpdate against the stored row (stored_ when `exists`): kChanged with the
// stored record copied into `rec`, kNotFound when a stored record's key has gone.
int SqliteEngine::StaleTableRow(const TableDef& def, bool exists, int32_t key, std::span<uint8_t> rec)
{
    // A zero stamp marks a record not yet stored, so a missing row is then an insert. Any other
    // stamp means the row existed when it was read.
    if (!exists) return ReadStamp(rec) == 0.0 ? kOk : TableKeyMissing(def, key);
    // Bytes 1 to 8 are the stamp, compared as bytes for an exact match. A zero stamp against an
    // existing row counts as changed: someone else has added that key.
    if (ReadStamp(rec) != 0.0 && std::memcmp(stored_.data() + 1, rec.data() + 1, 8) == 0) return kOk;
    if (stored_.size() == rec.size()) std::memcpy(rec.data(), stored_.data(), rec.size());
    return TableChanged(def, key, ReadStamp(stored_));
}

int SqliteEngine::TableDelete(std::string_view table, int32_t key)
{
    std::lock_guard lock(mutex_);
    TableInfo* t = nullptr;
    if (int rc = CheckTable(table, t); rc != kOk) return rc;
    const int64_t stored = TableKey(t->def->key, key);
    if (int rc = StartWrite(false, nullptr); rc != kOk) return rc;
    int rc = kOk;
    // The row is read before it is removed because the Delete notice carries its last content.
    std::vector<uint8_t> old;
    {
        StmtUse s(t->get);
        sqlite3_bind_int64(*s, 1, stored);
        const int step = sqlite3_step(*s);
        if (step == SQLITE_ROW) {
            const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(*s, 0));
            old.assign(p, p + sqlite3_column_bytes(*s, 0));
        } else {
            rc = step == SQLITE_DONE ? TableKeyMissing(*t->def, key) : SqlFail(step, "Lectura de la tabla " + t->def->name);
        }
    }
    if (rc == kOk) {
        StmtUse s(t->remove);
        sqlite3_bind_int64(*s, 1, stored);
        if (const int step = sqlite3_step(*s); step != SQLITE_DONE) rc = SqlFail(step, "Baja en la tabla " + t->def->name);
    }
    if (rc == kOk) pending_.push_back({NoticeKind::Delete, t->def->name, t->def->number, key, std::move(old)});
    return EndWrite(false, rc);
}

int SqliteEngine::TableZap(std::string_view table)
{
    std::lock_guard lock(mutex_);
    TableInfo* t = nullptr;
    if (int rc = CheckTable(table, t); rc != kOk) return rc;
    if (int rc = StartWrite(false, nullptr); rc != kOk) return rc;
    int step;
    {
        StmtUse s(t->zap);
        step = sqlite3_step(*s);
    }
    const int rc = step == SQLITE_DONE ? kOk : SqlFail(step, "Vaciado de la tabla " + t->def->name);
    if (rc == kOk) pending_.push_back({NoticeKind::Zap, t->def->name, t->def->number, 0, {}});
    return EndWrite(false, rc);
}

int SqliteEngine::TableMass(std::string_view table, bool begin)
{
    std::lock_guard lock(mutex_);
    TableInfo* t = nullptr;
    if (int rc = CheckTable(table, t); rc != kOk) return rc;
    // Queued behind the notices already pending, so inside a group subscribers see the begin and
    // end marks in their place among the puts and deletes.
    pending_.push_back({begin ? NoticeKind::MassBegin : NoticeKind::MassEnd, t->def->name, t->def->number, 0, {}});
    if (depth_ == 0) {  // nothing to commit: the notice goes out now
        std::lock_guard notices(shared_->noticeMutex);
        DeliverNotices();
        // DeliverNotices leaves the queue as it is; without this the same notices would go out
        // again with the next delivery.
        pending_.clear();
    }
    return kOk;
}

// ---- notices ----

uint64_t SqliteEngine::Subscribe(NoticeHandler handler)
{
    std::lock_guard lock(shared_->subscriberMutex);
    const uint64_t id = shared_->nextSubscription++;
    shared_->subscribers[id] = {id_, std::move(handler)};
    return id;
}

void SqliteEngine::Unsubscribe(uint64_t id)
{
    std::lock_guard lock(shared_->subscriberMutex);
    shared_->subscribers.erase(id);
}

void SqliteEngine::DeliverNotices()
{
    if (pending_.empty()) return;
    std::vector<NoticeHandler> handlers;
    {
        std::lock_guard lock(shared_->subscriberMutex);
        // Handlers are copied out and called without subscriberMutex, so a handler may itself call
        // Subscribe or Unsubscribe. The subscriber's connection is not compared, so a connection's
        // own handlers also receive its notices.
        for (const auto& [id, entry] : shared_->subscribers) handlers.push_back(entry.second);
    }
    for (const auto& notice : pending_)
        for (const auto& handler : handlers) handler(notice);
}

}  // namespace recordstore::sqlite
