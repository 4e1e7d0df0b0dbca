// CountingEngine: counts the writes and cursor reads that reach the engine beneath it.
#include "frontoffice/testkit/countingengine.h"

#include <utility>

// Forwards work to an engine beneath and tallies it on the way. OpenCursor wraps the cursors it
// hands out, so a read is charged to its index before being passed on, whatever its result; an
// Add, Update or Delete is logged afterwards, and only when it returned 0. The engine and its
// cursors hold the same tally through a shared_ptr, so a cursor keeps it alive, and the mutex
// guards both containers.
struct CountingEngine::Counts {
    mutable std::mutex mutex;  // the notice thread and workers use the connection too
    std::vector<Write> writes;
    std::map<std::string, Reads, std::less<>> reads;

    void Read(const std::string& index, int Reads::*which)
    {
        std::lock_guard lock(mutex);
        // The first read of an index creates its entry with zeroed counters; the member pointer
        // picks the one to raise.
        ++(reads[index].*which);
    }
};

namespace {

using recordstore::Block;
using recordstore::Cursor;
using recordstore::Key;
using recordstore::Position;

class CountingCursor : public Cursor {
public:
    CountingCursor(std::unique_ptr<Cursor> inner, std::shared_ptr<CountingEngine::Counts> counts, std::string index)
        : inner_(std::move(inner)), counts_(std::move(counts)), index_(std::move(index))
    {}

    const recordstore::FileDef& File() const override { return inner_->File(); }
    const recordstore::IndexDef& Index() const override { return inner_->Index(); }
    // The comma operator counts first and then returns the inner cursor's code, so a placing that
    // finds nothing counts too.
    int First(Position& at, std::span<uint8_t> rec) override { return Seek(), inner_->First(at, rec); }
    int Last(Position& at, std::span<uint8_t> rec) override { return Seek(), inner_->Last(at, rec); }
    int Next(Position& pos, std::span<uint8_t> rec) override { return Step(), inner_->Next(pos, rec); }
    int Prev(Position& pos, std::span<uint8_t> rec) override { return Step(), inner_->Prev(pos, rec); }
    int Find(const Key& key, Position& at, std::span<uint8_t> rec) override
    {
        counts_->Read(index_, &CountingEngine::Reads::finds);
        return inner_->Find(key, at, rec);
    }
    int Search(const Key& key, Position& at, std::span<uint8_t> rec) override { return Seek(), inner_->Search(key, at, rec); }
    int SearchRecRef(Position& pos, std::span<uint8_t> rec) override { return Seek(), inner_->SearchRecRef(pos, rec); }
    int BSearchRecRef(Position& pos, std::span<uint8_t> rec) override { return Seek(), inner_->BSearchRecRef(pos, rec); }
    int SearchBlock(const Key& lower, const Key& upper, int count, Block& out) override
    {
        return Seek(), inner_->SearchBlock(lower, upper, count, out);
    }
    int NextBlock(const Position& after, const Key& upper, int count, Block& out) override
    {
        return Step(), inner_->NextBlock(after, upper, count, out);
    }
    int RecKey(std::span<const uint8_t> rec, Key& out) const override { return inner_->RecKey(rec, out); }
    void Release() override { inner_->Release(); }

private:
    void Seek() { counts_->Read(index_, &CountingEngine::Reads::seeks); }
    void Step() { counts_->Read(index_, &CountingEngine::Reads::steps); }

    std::unique_ptr<Cursor> inner_;
    std::shared_ptr<CountingEngine::Counts> counts_;
    std::string index_;
};

}  // namespace

// The base is initialised before real_, so it takes its reference while `real` still owns the
// engine; the move changes the owner, not the object's address.
CountingEngine::CountingEngine(std::unique_ptr<recordstore::Engine> real)
    : ForwardingEngine(*real), real_(std::move(real)), counts_(std::make_shared<Counts>())
{}

CountingEngine::~CountingEngine() = default;

std::vector<CountingEngine::Write> CountingEngine::Writes() const
{
    std::lock_guard lock(counts_->mutex);
    return counts_->writes;
}

std::vector<CountingEngine::Write> CountingEngine::Writes(std::string_view file) const
{
    std::vector<Write> out;
    // Writes() returns a copy made under the lock, so moving entries out of it leaves the log
    // intact. With an Add to A, an Update to B and a Delete from A logged, asking for A gives the
    // Add and the Delete, in that order.
    for (Write& w : Writes())
        if (w.file == file) out.push_back(std::move(w));
    return out;
}

CountingEngine::Reads CountingEngine::ReadsOf(std::string_view index) const
{
    std::lock_guard lock(counts_->mutex);
    const auto it = counts_->reads.find(index);
    // An index not read since the last Reset gives zeros, and asking adds no entry.
    return it == counts_->reads.end() ? Reads{} : it->second;
}

void CountingEngine::Reset()
{
    std::lock_guard lock(counts_->mutex);
    // The containers are emptied but the Counts object stays, so cursors opened earlier go on
    // counting into the one the engine reads.
    counts_->writes.clear();
    counts_->reads.clear();
}

int CountingEngine::OpenCursor(std::string_view index, std::unique_ptr<recordstore::Cursor>& out)
{
    std::unique_ptr<recordstore::Cursor> inner;
    const int rc = ForwardingEngine::OpenCursor(index, inner);
    // A failed opening leaves `out` as the caller had it.
    if (rc == 0) out = std::make_unique<CountingCursor>(std::move(inner), counts_, std::string(index));
    return rc;
}

int CountingEngine::Add(std::string_view file, std::span<uint8_t> rec, int32_t& recno)
{
    const int rc = ForwardingEngine::Add(file, rec, recno);
    if (rc == 0) {
        std::lock_guard lock(counts_->mutex);
        // recno is read after the forwarded call, which is what fills it in. The lock is not held
        // during that call, so a slow write does not hold up other threads' counting.
        counts_->writes.push_back({std::string(file), Op::Add, recno});
    }
    return rc;
}

int CountingEngine::Update(std::string_view file, int32_t recno, std::span<uint8_t> rec)
{
    const int rc = ForwardingEngine::Update(file, recno, rec);
    if (rc == 0) {
        std::lock_guard lock(counts_->mutex);
        counts_->writes.push_back({std::string(file), Op::Update, recno});
    }
    return rc;
}

int CountingEngine::Delete(std::string_view file, int32_t recno)
{
    const int rc = ForwardingEngine::Delete(file, recno);
    if (rc == 0) {
        std::lock_guard lock(counts_->mutex);
        counts_->writes.push_back({std::string(file), Op::Delete, recno});
    }
    return rc;
}
