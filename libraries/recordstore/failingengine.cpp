// ForwardingEngine passes calls on; FailingEngine fails the Nth write.
#include "libraries/recordstore/failingengine.h"

namespace recordstore {

// Each call goes to inner_ with its arguments unchanged, and the result code and output parameters
// come back as the inner engine left them. The wrapper owns nothing: inner_ is a reference, so
// that engine must outlive it.
const Schema& ForwardingEngine::GetSchema() const { return inner_.GetSchema(); }
uint32_t ForwardingEngine::ConnectionId() const { return inner_.ConnectionId(); }
std::string ForwardingEngine::LastMessage() const { return inner_.LastMessage(); }
// The cursor is the one the inner engine puts in out, so calls made on it go straight there and do
// not pass through this wrapper.
int ForwardingEngine::OpenCursor(std::string_view index, std::unique_ptr<Cursor>& out) { return inner_.OpenCursor(index, out); }
int ForwardingEngine::RecKey(std::string_view index, std::span<const uint8_t> rec, Key& out)
{
    return inner_.RecKey(index, rec, out);
}
int ForwardingEngine::Add(std::string_view file, std::span<uint8_t> rec, int32_t& recno) { return inner_.Add(file, rec, recno); }
int ForwardingEngine::Update(std::string_view file, int32_t recno, std::span<uint8_t> rec)
{
    return inner_.Update(file, recno, rec);
}
int ForwardingEngine::Delete(std::string_view file, int32_t recno) { return inner_.Delete(file, recno); }
int ForwardingEngine::GetRec(std::string_view file, int32_t recno, std::span<uint8_t> rec)
{
    return inner_.GetRec(file, recno, rec);
}
int ForwardingEngine::UsedRecords(std::string_view file, int32_t& count) { return inner_.UsedRecords(file, count); }
int ForwardingEngine::Zap(std::string_view file) { return inner_.Zap(file); }
// FailingEngine does not override this call or Reorganize, so neither counts as a write there.
int ForwardingEngine::SetFlushMode(bool on) { return inner_.SetFlushMode(on); }
int ForwardingEngine::Reorganize() { return inner_.Reorganize(); }
int ForwardingEngine::AddMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text)
{
    return inner_.AddMemo(file, recno, rec, text);
}
int ForwardingEngine::UpdateMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text)
{
    return inner_.UpdateMemo(file, recno, rec, text);
}
int ForwardingEngine::DeleteMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec)
{
    return inner_.DeleteMemo(file, recno, rec);
}
int ForwardingEngine::GetMemo(std::string_view file, std::span<const uint8_t> rec, std::string& text)
{
    return inner_.GetMemo(file, rec, text);
}
int ForwardingEngine::LockRecord(std::string_view file, int32_t recno, LockWait wait)
{
    return inner_.LockRecord(file, recno, wait);
}
int ForwardingEngine::UnlockRecord(std::string_view file, int32_t recno) { return inner_.UnlockRecord(file, recno); }
int ForwardingEngine::IsRecordLocked(std::string_view file, int32_t recno) { return inner_.IsRecordLocked(file, recno); }
int ForwardingEngine::LockFile(std::string_view file, LockWait wait) { return inner_.LockFile(file, wait); }
int ForwardingEngine::UnlockFile(std::string_view file) { return inner_.UnlockFile(file); }
// Not counted as a write by FailingEngine, so opening a group still reaches the inner engine after
// a write has been made to fail.
int ForwardingEngine::BeginWork() { return inner_.BeginWork(); }
int ForwardingEngine::Commit() { return inner_.Commit(); }
// Also left uncounted, which lets a test roll back and look at the inner engine's state after the
// failed write.
int ForwardingEngine::Rollback() { return inner_.Rollback(); }
int ForwardingEngine::WorkDepth() const { return inner_.WorkDepth(); }
int ForwardingEngine::LoadTable(std::string_view table, std::vector<std::vector<uint8_t>>& out)
{
    return inner_.LoadTable(table, out);
}
int ForwardingEngine::TablePut(std::string_view table, std::span<uint8_t> rec) { return inner_.TablePut(table, rec); }
int ForwardingEngine::TableUpdate(std::string_view table, std::span<uint8_t> rec) { return inner_.TableUpdate(table, rec); }
int ForwardingEngine::TableDelete(std::string_view table, int32_t key) { return inner_.TableDelete(table, key); }
int ForwardingEngine::TableZap(std::string_view table) { return inner_.TableZap(table); }
// Passed on uncounted even by FailingEngine; the table writes made between its two calls are what
// move the counter.
int ForwardingEngine::TableMass(std::string_view table, bool begin) { return inner_.TableMass(table, begin); }
// The handler is taken by value and moved on. The id returned is the inner engine's own, so
// Unsubscribe can hand it back as it is.
uint64_t ForwardingEngine::Subscribe(NoticeHandler handler) { return inner_.Subscribe(std::move(handler)); }
void ForwardingEngine::Unsubscribe(uint64_t id) { inner_.Unsubscribe(id); }
uint64_t ForwardingEngine::RoundTrips() const { return inner_.RoundTrips(); }
// Goes on as one call and is not split into LockRecord calls here; taken is whatever the inner
// engine reports.
int ForwardingEngine::LockRecords(std::string_view file, std::span<const int32_t> recnos, size_t& taken)
{
    return inner_.LockRecords(file, recnos, taken);
}
int ForwardingEngine::UnlockRecords(std::string_view file, std::span<const int32_t> recnos)
{
    return inner_.UnlockRecords(file, recnos);
}

// Each call counts, so an override must call it exactly once per write. With failAt_ 3, writes 1
// and 2 return false, the third sets failed_, and from then on the answer stays true until FailAt
// clears it.
bool FailingEngine::Fails()
{
    ++writes_;
    // Runs after the count and before the decision, so the hook sees the number of the current
    // write, 1 for the first, and also runs for writes that are about to fail.
    if (beforeWrite_) beforeWrite_(writes_);
    if (failAt_ > 0 && writes_ >= failAt_) failed_ = true;
    return failed_;
}

std::string FailingEngine::LastMessage() const
{
    // Once a write has failed, this text hides the inner engine's messages, even for a later read
    // that fails for a reason of its own, until FailAt is called.
    return failed_ ? "Escritura fallida a propósito (prueba de fallos)" : ForwardingEngine::LastMessage();
}

int FailingEngine::Add(std::string_view file, std::span<uint8_t> rec, int32_t& recno)
{
    // Only one side of the conditional is evaluated, so a failed write leaves rec and recno
    // untouched. The qualified name calls the base version directly; a plain Add would call this
    // override again without end.
    return Fails() ? kWriteFailed : ForwardingEngine::Add(file, rec, recno);
}
int FailingEngine::Update(std::string_view file, int32_t recno, std::span<uint8_t> rec)
{
    return Fails() ? kWriteFailed : ForwardingEngine::Update(file, recno, rec);
}
int FailingEngine::Delete(std::string_view file, int32_t recno)
{
    return Fails() ? kWriteFailed : ForwardingEngine::Delete(file, recno);
}
// One write, however many records the file has.
int FailingEngine::Zap(std::string_view file) { return Fails() ? kWriteFailed : ForwardingEngine::Zap(file); }
int FailingEngine::AddMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text)
{
    // A memo call counts once, whatever the inner engine does to carry it out, because its
    // internal calls do not come back through this wrapper.
    return Fails() ? kWriteFailed : ForwardingEngine::AddMemo(file, recno, rec, text);
}
int FailingEngine::UpdateMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text)
{
    return Fails() ? kWriteFailed : ForwardingEngine::UpdateMemo(file, recno, rec, text);
}
int FailingEngine::DeleteMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec)
{
    return Fails() ? kWriteFailed : ForwardingEngine::DeleteMemo(file, recno, rec);
}
// Commits of inner groups count too. A failed one never reaches the inner engine, so the group
// stays open there: with failAt 2, BeginWork, Add, Commit leaves the added record in an open group
// that Rollback can still undo.
int FailingEngine::Commit() { return Fails() ? kWriteFailed : ForwardingEngine::Commit(); }
int FailingEngine::TablePut(std::string_view table, std::span<uint8_t> rec)
{
    // Table writes share the one counter with file writes, so the number of the failing write
    // depends on the order of all of them together.
    return Fails() ? kWriteFailed : ForwardingEngine::TablePut(table, rec);
}
int FailingEngine::TableUpdate(std::string_view table, std::span<uint8_t> rec)
{
    return Fails() ? kWriteFailed : ForwardingEngine::TableUpdate(table, rec);
}
int FailingEngine::TableDelete(std::string_view table, int32_t key)
{
    return Fails() ? kWriteFailed : ForwardingEngine::TableDelete(table, key);
}
// Like Zap, a single write for the whole table.
int FailingEngine::TableZap(std::string_view table) { return Fails() ? kWriteFailed : ForwardingEngine::TableZap(table); }

}  // namespace recordstore
