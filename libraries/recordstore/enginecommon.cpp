/*
 * Carries the engine-independent part of write groups, deferred unlocks, lock-wait timing and
 * error texts. The group calls take mutex_ and then drive the virtual steps an engine supplies;
 * the protected helpers take no lock and count on it being held. BeginWork, Commit and Rollback
 * move depth_ and groupMarks_ together, one mark per open group, and closing the outermost group
 * also frees what deferredUnlocks_ has collected. Failures go through Fail, which stores the text
 * in lastMessage_ and hands the code back, so a check can be returned in one expression.
 */
#include "libraries/recordstore/enginecommon_p.h"

#include <algorithm>
#include <string>
#include <utility>

#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/stamps.h"

namespace recordstore {

// The number is the depth outside the inner group: the second nested BeginWork runs with depth_ 1
// and makes "SAVEPOINT g1".
std::string Savepoint(const char* verb, int depth) { return std::string(verb) + " g" + std::to_string(depth); }

std::string RecordName(const FileDef& file, int32_t recno)
{
    return "el registro " + std::to_string(recno) + " del fichero " + file.name;
}

// isFile is tested first, so recno does not matter for a file lock. For record 12 of file X after
// 500 ms the text ends "12 del fichero X; se esperó 500 ms, inténtelo de nuevo".
std::string LockWaitedText(const std::string& file, int32_t recno, bool isFile, int waited)
{
    // Negative numbers are the locks of keys (no record of their own).
    const std::string what = isFile      ? std::string(kFileHeldElsewhereText) + " " + file
                             : recno < 0 ? std::string(kHeldElsewhereText) + " de una clave del fichero " + file
                                         : std::string(kHeldElsewhereText) + " " + std::to_string(recno) + " del fichero " + file;
    return "Bloqueo: " + what + "; se esperó " + std::to_string(waited) + " ms, inténtelo de nuevo";
}

// Members are initialised in declaration order, so start_ must stay declared before next_, which
// is computed from it. A negative bound becomes 0, meaning no bound. The hook is kept by reference
// and must outlive the clock.
LockWaitClock::LockWaitClock(int boundMilliseconds, const LockWaiting& hook, std::string file, int repeat)
    : bound_(std::max(0, boundMilliseconds)), repeat_(repeat), hook_(hook), file_(std::move(file)),
      next_(start_ + std::chrono::milliseconds(kLockNoticeMilliseconds))
{}

LockWaitClock::Clock::time_point LockWaitClock::Until() const
{
    // With no bound, Over() stays false and only the notice times wake the waiter. With a bound of
    // 100 ms and a notice due later than that, the waiter wakes at 100 ms.
    if (bound_ == 0) return next_;
    return std::min(next_, start_ + std::chrono::milliseconds(bound_));
}

void LockWaitClock::Tell()
{
    const auto now = Clock::now();
    if (now < next_) return;
    // Counted from now, not from the old next_: a waiter that comes back 600 ms late with a repeat
    // of 250 makes one call and the next is due 250 ms later, with no burst to catch up.
    next_ = now + std::chrono::milliseconds(repeat_);
    told_ = true;
    if (hook_) hook_(file_, true);
}

void LockWaitClock::End()
{
    // A wait too short for a notice ends silently. Clearing told_ before the call keeps the
    // destructor from announcing the end again after an explicit End().
    if (!told_) return;
    told_ = false;
    if (hook_) hook_(file_, false);
}

OpenResult Refused(OpenResult& r, const Diagnostics& log, std::string_view detail)
{
    // Must come before the move below, which may empty r.message. The caller's r is not to be read
    // afterwards.
    if (log && !detail.empty()) log(r.message + " [" + std::string(detail) + "]");
    return std::move(r);
}

std::string EngineBase::LastMessage() const
{
    std::lock_guard lock(mutex_);
    return lastMessage_;
}

// Takes no lock, since its callers already hold mutex_ and std::mutex cannot be locked twice by
// one thread.
int EngineBase::Fail(int code, std::string message)
{
    lastMessage_ = std::move(message);
    return code;
}

int EngineBase::EngineFail(int code, std::string message, std::string_view engineText)
{
    // Logs first, while message is still whole; the next line moves it away.
    if (log_ && !engineText.empty()) log_(message + " [" + std::string(engineText) + "]");
    return Fail(code, std::move(message));
}

int EngineBase::BeginWork()
{
    std::lock_guard lock(mutex_);
    if (depth_ == 0) {
        // Only the start of an outermost group ends the open walks; an inner group leaves them
        // running.
        EndAllWalks();
        if (int rc = OpenOutermost(); rc != kOk) return rc;
    } else if (int rc = GroupStatement(Savepoint("SAVEPOINT", depth_)); rc != kOk) {
        return rc;
    }
    // Reached only once the engine step has succeeded, so a failed BeginWork leaves depth_ and the
    // marks as they were and needs no Rollback.
    groupMarks_.push_back(NoticeCount());
    ++depth_;
    return kOk;
}

int EngineBase::Commit()
{
    std::lock_guard lock(mutex_);
    if (depth_ == 0) return NoWriteGroup("Confirmación");
    if (int rc = CommitAllowed(); rc != kOk) return rc;  // the group stays open for Rollback
    if (depth_ > 1) {
        // At depth_ 2 this releases g1, the name made when depth_ was 1. If it fails, the inner
        // group stays open with its mark.
        if (int rc = GroupStatement(Savepoint("RELEASE", depth_ - 1)); rc != kOk) return rc;
        --depth_;
        groupMarks_.pop_back();
        return kOk;
    }
    // depth_ stays 1 while committing so that a failed commit leaves the group open for Rollback.
    if (int rc = CommitOutermost(); rc != kOk) return rc;
    depth_ = 0;
    groupMarks_.clear();
    FreeDeferredLocks();
    return kOk;
}

int EngineBase::Rollback()
{
    std::lock_guard lock(mutex_);
    if (depth_ == 0) return NoWriteGroup("Anulación");
    EndAllWalks();
    // Lowered before any engine step, so depth_ is now the savepoint's own number (from 2 to g1),
    // and the group counts as closed even if a step below fails.
    --depth_;
    DropNoticesFrom(groupMarks_.back());
    groupMarks_.pop_back();
    if (depth_ == 0) {
        const int rc = RollbackOutermost();
        FreeDeferredLocks();
        return rc;
    }
    // In SQL, ROLLBACK TO undoes the work but keeps the savepoint, so a RELEASE has to follow.
    // Unlocks deferred in the inner group stay deferred until the outermost one ends.
    int rc = GroupStatement(Savepoint("ROLLBACK TO", depth_));
    if (rc == kOk) rc = GroupStatement(Savepoint("RELEASE", depth_));
    if (rc == kOk) InnerRolledBack();
    return rc;
}

int EngineBase::UnlockHeld(const LockId& lock, const FileDef& file)
{
    bool now = false;
    const int rc = UnlockAsked(lock, file, now);
    // Inside a group this returns kOk although the lock is still held; FreeLock then runs later,
    // from FreeDeferredLocks.
    return rc == kOk && now ? FreeLock(lock) : rc;
}

int EngineBase::UnlockAsked(const LockId& lock, const FileDef& file, bool& now)
{
    now = false;
    // The second test refuses a repeated unlock within one group: HoldsLock still says yes there,
    // because the first unlock was only noted.
    if (!HoldsLock(lock) || deferredUnlocks_.count(lock) != 0)
        return Fail(kNotLocked,
                    "Este puesto no tiene bloqueado " + (lock.file ? "el fichero " + file.name : RecordName(file, lock.recno)));
    if (depth_ == 0) now = true;
    else deferredUnlocks_.insert(lock);
    return kOk;
}

// The group has ended either way: a lock that cannot be freed (its failure in the diagnostics)
// does not change its result. A lock the connection no longer holds (a lost connection) is gone.
void EngineBase::FreeDeferredLocks()
{
    if (deferredUnlocks_.empty()) return;
    const std::string message = lastMessage_;
    // The set is emptied before the first FreeLock, so the next group starts with no deferred
    // unlocks whatever these calls return.
    for (const LockId& lock : std::exchange(deferredUnlocks_, {}))
        if (HoldsLock(lock)) (void)FreeLock(lock);
    // Puts back the text of the commit or rollback itself, in case a FreeLock replaced it.
    lastMessage_ = message;
}

int EngineBase::AddMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text)
{
    // The pointer is never null here, so an empty text still reaches SetMemo as a text and not as
    // a removal. Adding and updating are the same call. mutex_ is not taken at this level.
    return SetMemo(file, recno, rec, &text);
}

int EngineBase::UpdateMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text)
{
    return SetMemo(file, recno, rec, &text);
}

int EngineBase::DeleteMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec)
{
    return SetMemo(file, recno, rec, nullptr);
}

int EngineBase::WorkDepth() const
{
    std::lock_guard lock(mutex_);
    return depth_;
}

int EngineBase::UnknownFile(std::string_view name) { return Fail(kUnknownFile, "Fichero desconocido: " + std::string(name)); }

int EngineBase::UnknownTable(std::string_view name) { return Fail(kUnknownTable, "Tabla desconocida: " + std::string(name)); }

int EngineBase::UnknownIndex(std::string_view name) { return Fail(kUnknownIndex, "Índice desconocido: " + std::string(name)); }

int EngineBase::CheckRecord(const FileDef& file, std::span<const uint8_t> rec)
{
    // The size must match exactly; a longer buffer is refused as well as a shorter one.
    if (rec.size() == file.recordSize) return kOk;
    return Fail(kWrongRecordSize, "Registro de " + std::to_string(rec.size()) + " bytes para el fichero " + file.name +
                                      ", que los tiene de " + std::to_string(file.recordSize));
}

int EngineBase::CheckRecord(const TableDef& table, std::span<const uint8_t> rec)
{
    if (rec.size() == table.recordSize) return kOk;
    return Fail(kWrongRecordSize, "Registro de " + std::to_string(rec.size()) + " bytes para la tabla " + table.name +
                                      ", que los tiene de " + std::to_string(table.recordSize));
}

int EngineBase::CheckMemos(const FileDef& file)
{
    return file.memo ? kOk : Fail(kNoMemos, "El fichero " + file.name + " no admite notas");
}

int EngineBase::RecordMissing(const FileDef& file, int32_t recno)
{
    return Fail(kNotFound, "No existe " + RecordName(file, recno));
}

int EngineBase::MemoMissing(const FileDef& file, int32_t memo)
{
    return Fail(kMemoNotFound, "No existe la nota " + std::to_string(memo) + " del fichero " + file.name);
}

int EngineBase::TableKeyMissing(const TableDef& table, int32_t key)
{
    return Fail(kNotFound, "No existe la clave " + std::to_string(key) + " en la tabla " + table.name);
}

int EngineBase::TableChanged(const TableDef& table, int32_t key, double storedStamp)
{
    return Fail(kChanged, "La clave " + std::to_string(key) + " de la tabla " + table.name +
                              " ha sido modificada en otro puesto (sello " + std::to_string(storedStamp) + ")");
}

// Fails unconditionally: the caller has already tested depth_, unlike InsideGroup, which tests it
// itself.
int EngineBase::NoWriteGroup(const char* what)
{
    return Fail(kNoWriteGroup, std::string(what) + " sin grupo de escritura abierto");
}

int EngineBase::InsideGroup(const char* what)
{
    if (depth_ == 0) return kOk;
    return Fail(kInsideWriteGroup, std::string(what) + " no se puede hacer con un grupo de escritura abierto");
}

int EngineBase::CheckStamp(const FileDef& file, int32_t recno, std::span<const uint8_t> rec)
{
    // ReadStamp copies the eight bytes after the first one without looking at the size, so rec
    // must have passed a size check before.
    const double stamp = ReadStamp(rec);
    if (ValidStamp(stamp)) return kOk;
    return Fail(kBadStamp, "El sello de cambio de " + RecordName(file, recno) + " (" + std::to_string(stamp) +
                               ") no es una fecha válida; vuelva a leer el registro");
}

int EngineBase::KeyOf(const FileDef& file, int index, std::span<const uint8_t> rec, Key& out)
{
    // Keeps BuildKey from working on a buffer of another size. index is used unchecked as a
    // position in file.indexes; RecKey takes it from the index map.
    if (rec.size() != file.recordSize) return Fail(kWrongRecordSize, "Registro de tamaño incorrecto para " + file.name);
    return BuildKey(file.indexes[index], rec, out);
}

}  // namespace recordstore
