// FaultEngine: the kit's read and write faults.
#include "frontoffice/testkit/faultengine.h"

#include <utility>

#include "libraries/recordstore/resultcodes.h"

namespace {

using recordstore::Block;
using recordstore::Cursor;
using recordstore::Key;
using recordstore::kWriteFailed;
using recordstore::Position;

// Stands between the program and the real engine and makes chosen calls fail. Cursor reads, GetRec
// and GetMemo ask ReadFails first, and writes ask WriteFails; each counts the call, and a true
// answer returns kWriteFailed without forwarding it. Counters and armed faults live in a Faults
// object that several engines may share under its mutex, while the message belongs to one engine
// and has its own mutex. A read fault strikes once; a write fault lasts until FailAt is called
// again.
class FaultCursor : public Cursor {
public:
    FaultCursor(std::unique_ptr<Cursor> inner, FaultEngine& engine) : inner_(std::move(inner)), engine_(engine) {}

    const recordstore::FileDef& File() const override { return inner_->File(); }
    const recordstore::IndexDef& Index() const override { return inner_->Index(); }
    int First(Position& at, std::span<uint8_t> rec) override { return Fails() ? kWriteFailed : inner_->First(at, rec); }
    int Last(Position& at, std::span<uint8_t> rec) override { return Fails() ? kWriteFailed : inner_->Last(at, rec); }
    int Next(Position& pos, std::span<uint8_t> rec) override { return Fails() ? kWriteFailed : inner_->Next(pos, rec); }
    int Prev(Position& pos, std::span<uint8_t> rec) override { return Fails() ? kWriteFailed : inner_->Prev(pos, rec); }
    int Find(const Key& key, Position& at, std::span<uint8_t> rec) override
    {
        return Fails() ? kWriteFailed : inner_->Find(key, at, rec);
    }
    int Search(const Key& key, Position& at, std::span<uint8_t> rec) override
    {
        return Fails() ? kWriteFailed : inner_->Search(key, at, rec);
    }
    int SearchRecRef(Position& pos, std::span<uint8_t> rec) override
    {
        return Fails() ? kWriteFailed : inner_->SearchRecRef(pos, rec);
    }
    int BSearchRecRef(Position& pos, std::span<uint8_t> rec) override
    {
        return Fails() ? kWriteFailed : inner_->BSearchRecRef(pos, rec);
    }
    int SearchBlock(const Key& lower, const Key& upper, int count, Block& out) override
    {
        return Fails() ? kWriteFailed : inner_->SearchBlock(lower, upper, count, out);
    }
    int NextBlock(const Position& after, const Key& upper, int count, Block& out) override
    {
        return Fails() ? kWriteFailed : inner_->NextBlock(after, upper, count, out);
    }
    int RecKey(std::span<const uint8_t> rec, Key& out) const override { return inner_->RecKey(rec, out); }
    void Release() override { inner_->Release(); }

private:
    // Counted under the data file's name, not the index's, so reads through different indexes of a
    // file share one count.
    bool Fails() { return engine_.ReadFails(inner_->File().name); }

    std::unique_ptr<Cursor> inner_;
    FaultEngine& engine_;  // outlives its cursors
};

}  // namespace

// Without a Faults object to share, the engine makes its own, so faults_ is never null and the
// methods use it unchecked.
FaultEngine::FaultEngine(std::unique_ptr<recordstore::Engine> real, std::shared_ptr<Faults> faults)
    : ForwardingEngine(*real), real_(std::move(real)), faults_(faults ? std::move(faults) : std::make_shared<Faults>())
{}

FaultEngine::~FaultEngine() = default;

void FaultEngine::FailAt(int n)
{
    std::lock_guard lock(faults_->mutex);
    // Arming again also ends a write failure in force and clears the custom text, so a test that
    // wants its own writeText sets it after this call. The tracing flag is left alone. Engines
    // sharing the Faults are all affected.
    faults_->writeAt = n;
    faults_->writes = 0;
    faults_->writeFailed = false;
    faults_->writeText.clear();
    faults_->writeTrace.clear();
}

int FaultEngine::Writes() const
{
    std::lock_guard lock(faults_->mutex);
    return faults_->writes;
}

void FaultEngine::FailReadAt(int n, std::string_view file)
{
    std::lock_guard lock(faults_->mutex);
    // The file filter is replaced on each call: FailReadAt(0) goes back to counting every file.
    faults_->readFile = std::string(file);
    faults_->readAt = n;
    faults_->reads = 0;
    faults_->readFailed = false;
    faults_->readTrace.clear();
}

int FaultEngine::Reads() const
{
    std::lock_guard lock(faults_->mutex);
    return faults_->reads;
}

bool FaultEngine::ReadFailed() const
{
    std::lock_guard lock(faults_->mutex);
    return faults_->readFailed;
}

bool FaultEngine::ReadFails(std::string_view file)
{
    bool fails = false;
    {
        std::lock_guard lock(faults_->mutex);
        Faults& f = *faults_;
        if (f.readFile.empty() || file == f.readFile) {
            // The count is raised before comparing, so with readAt 3 the third read fails and the
            // fourth passes. With readAt 0 nothing matches, as the first read already compares 1.
            fails = ++f.reads == f.readAt;
            if (f.tracing) f.readTrace.emplace_back(file);
            f.readFailed = f.readFailed || fails;
        }
    }
    std::lock_guard lock(messageMutex_);
    // A read that passes empties the message, even for a file outside the filter, so an old
    // injected text does not hide the engine's own in LastMessage.
    message_ = fails ? "Lectura de " + std::string(file) + ": fallo provocado (prueba de fallos)" : std::string();
    return fails;
}

void FaultEngine::BeforeWrite(std::function<void(int write)> fn) { beforeWrite_ = std::move(fn); }

bool FaultEngine::WriteFails(std::string_view what)
{
    bool fails = false;
    int write = 0;
    std::string text;
    {
        std::lock_guard lock(faults_->mutex);
        // The number is taken under the lock and kept locally: connections sharing the count get
        // different numbers, and a write on another thread during the hook cannot change this
        // one's.
        write = ++faults_->writes;
        if (faults_->tracing) faults_->writeTrace.emplace_back(what);
    }
    // The mutex is not recursive, so a hook calling Writes() or FailAt() under it would block
    // itself. As the verdict comes afterwards, a FailAt made by the hook already applies to this
    // write.
    if (beforeWrite_) beforeWrite_(write);  // outside the lock: it may cut the server off
    {
        std::lock_guard lock(faults_->mutex);
        Faults& f = *faults_;
        // With writeAt 2, write 1 passes, write 2 sets the flag and write 3 fails because of it.
        // The test for > 0 keeps an unarmed engine from failing everything, since every write
        // number is at least 1.
        if (f.writeAt > 0 && write >= f.writeAt) f.writeFailed = true;
        fails = f.writeFailed;
        text = f.writeText.empty() ? "Escritura fallida a propósito (prueba de fallos)" : f.writeText;
    }
    std::lock_guard lock(messageMutex_);
    message_ = fails ? text : std::string();
    return fails;
}

std::string FaultEngine::LastMessage() const
{
    {
        std::lock_guard lock(messageMutex_);
        // An injected message takes precedence; the engine below is asked only when there is none,
        // with the lock already released.
        if (!message_.empty()) return message_;
    }
    return ForwardingEngine::LastMessage();
}

int FaultEngine::OpenCursor(std::string_view index, std::unique_ptr<recordstore::Cursor>& out)
{
    std::unique_ptr<recordstore::Cursor> inner;
    const int rc = ForwardingEngine::OpenCursor(index, inner);
    // Opening a cursor counts as no read; only what is later done through it does.
    if (rc == 0) out = std::make_unique<FaultCursor>(std::move(inner), *this);
    return rc;
}

int FaultEngine::GetRec(std::string_view file, int32_t recno, std::span<uint8_t> rec)
{
    return ReadFails(file) ? kWriteFailed : ForwardingEngine::GetRec(file, recno, rec);
}

int FaultEngine::GetMemo(std::string_view file, std::span<const uint8_t> rec, std::string& text)
{
    // A memo counts as a read of its own, apart from the read that fetched its record.
    return ReadFails(file) ? kWriteFailed : ForwardingEngine::GetMemo(file, rec, text);
}

int FaultEngine::Add(std::string_view file, std::span<uint8_t> rec, int32_t& recno)
{
    // When the fault strikes, rec and recno stay as the caller passed them.
    return WriteFails(file) ? kWriteFailed : ForwardingEngine::Add(file, rec, recno);
}
int FaultEngine::Update(std::string_view file, int32_t recno, std::span<uint8_t> rec)
{
    return WriteFails(file) ? kWriteFailed : ForwardingEngine::Update(file, recno, rec);
}
int FaultEngine::Delete(std::string_view file, int32_t recno)
{
    return WriteFails(file) ? kWriteFailed : ForwardingEngine::Delete(file, recno);
}
// Emptying a file counts as one write, however many records it holds.
int FaultEngine::Zap(std::string_view file) { return WriteFails(file) ? kWriteFailed : ForwardingEngine::Zap(file); }
int FaultEngine::AddMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text)
{
    return WriteFails(file) ? kWriteFailed : ForwardingEngine::AddMemo(file, recno, rec, text);
}
int FaultEngine::UpdateMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text)
{
    return WriteFails(file) ? kWriteFailed : ForwardingEngine::UpdateMemo(file, recno, rec, text);
}
int FaultEngine::DeleteMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec)
{
    return WriteFails(file) ? kWriteFailed : ForwardingEngine::DeleteMemo(file, recno, rec);
}
// A commit belongs to no file, so the trace shows it by this word. It takes a number in the same
// sequence as the record writes and can be the armed one.
int FaultEngine::Commit() { return WriteFails("Commit") ? kWriteFailed : ForwardingEngine::Commit(); }
int FaultEngine::TablePut(std::string_view table, std::span<uint8_t> rec)
{
    // Table writes share the sequence too, traced under the table's name.
    return WriteFails(table) ? kWriteFailed : ForwardingEngine::TablePut(table, rec);
}
int FaultEngine::TableUpdate(std::string_view table, std::span<uint8_t> rec)
{
    return WriteFails(table) ? kWriteFailed : ForwardingEngine::TableUpdate(table, rec);
}
int FaultEngine::TableDelete(std::string_view table, int32_t key)
{
    return WriteFails(table) ? kWriteFailed : ForwardingEngine::TableDelete(table, key);
}
int FaultEngine::TableZap(std::string_view table) { return WriteFails(table) ? kWriteFailed : ForwardingEngine::TableZap(table); }
