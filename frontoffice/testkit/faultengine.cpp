// FaultEngine: the kit's write faults (FailingEngine) and read faults.
#include "frontoffice/testkit/faultengine.h"

#include <mutex>
#include <utility>

#include "libraries/recordstore/resultcodes.h"

struct FaultEngine::ReadFaults {
    mutable std::mutex mutex;  // workers without a connection of their own read on this one too
    std::string file;          // empty: every file
    int failAt = 0;
    int reads = 0;
    bool failed = false;
    std::string message;  // of the failed read, until the next read

    // Counts one read of `of`; true when it is the one that fails.
    bool Fails(std::string_view of)
    {
        std::lock_guard lock(mutex);
        message.clear();
        if (!file.empty() && of != file) return false;
        if (++reads != failAt || failAt <= 0) return false;
        failed = true;
        message = "Lectura de " + std::string(of) + ": fallo provocado (prueba de fallos)";
        return true;
    }
};

namespace {

using recordstore::Block;
using recordstore::Cursor;
using recordstore::Key;
using recordstore::kWriteFailed;
using recordstore::Position;

class FaultCursor : public Cursor {
public:
    FaultCursor(std::unique_ptr<Cursor> inner, std::shared_ptr<FaultEngine::ReadFaults> faults)
        : inner_(std::move(inner)), faults_(std::move(faults))
    {}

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
    bool Fails() { return faults_->Fails(inner_->File().name); }

    std::unique_ptr<Cursor> inner_;
    std::shared_ptr<FaultEngine::ReadFaults> faults_;
};

}  // namespace

FaultEngine::FaultEngine(std::unique_ptr<recordstore::Engine> real)
    : FailingEngine(*real, 0), real_(std::move(real)), reads_(std::make_shared<ReadFaults>())
{}

FaultEngine::~FaultEngine() = default;

void FaultEngine::FailReadAt(int n, std::string_view file)
{
    std::lock_guard lock(reads_->mutex);
    reads_->file = std::string(file);
    reads_->failAt = n;
    reads_->reads = 0;
    reads_->failed = false;
    reads_->message.clear();
}

int FaultEngine::Reads() const
{
    std::lock_guard lock(reads_->mutex);
    return reads_->reads;
}

bool FaultEngine::ReadFailed() const
{
    std::lock_guard lock(reads_->mutex);
    return reads_->failed;
}

std::string FaultEngine::LastMessage() const
{
    {
        std::lock_guard lock(reads_->mutex);
        if (!reads_->message.empty()) return reads_->message;
    }
    return FailingEngine::LastMessage();
}

int FaultEngine::OpenCursor(std::string_view index, std::unique_ptr<recordstore::Cursor>& out)
{
    std::unique_ptr<recordstore::Cursor> inner;
    const int rc = FailingEngine::OpenCursor(index, inner);
    if (rc == 0) out = std::make_unique<FaultCursor>(std::move(inner), reads_);
    return rc;
}

int FaultEngine::GetRec(std::string_view file, int32_t recno, std::span<uint8_t> rec)
{
    return reads_->Fails(file) ? kWriteFailed : FailingEngine::GetRec(file, recno, rec);
}

int FaultEngine::GetMemo(std::string_view file, std::span<const uint8_t> rec, std::string& text)
{
    return reads_->Fails(file) ? kWriteFailed : FailingEngine::GetMemo(file, rec, text);
}
