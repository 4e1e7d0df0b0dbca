// TSyncCatalog: the replicated tables and the notice dispatcher thread.
#include "frontoffice/client/synccatalog.h"

#include <chrono>
#include <stdexcept>

#include "frontoffice/client/catalogue.h"
#include "frontoffice/client/threadconnection_p.h"
#include "frontoffice/client/workstation.h"

namespace {
// Bounds recent_ and serves as the cut-off in WaitAppliedFor: once more notices than this have
// arrived since a write began, the write's own may already have dropped out of the list.
constexpr size_t kRecentNotices = 1024;
// Longest wait for a worker's notice to be received. When it runs out the write returns without
// having seen its notice.
constexpr auto kWorkerNoticeWait = std::chrono::seconds(10);
// Kept per thread, so that workers writing at the same moment do not overwrite each other's mark.
thread_local uint64_t tReceivedBeforeWrite = 0;  // of the catalogue the thread is writing to

// The same change reaches two connections as two separate Notice objects, so they are matched by
// content, record bytes included.
bool SameNotice(const recordstore::Notice& a, const recordstore::Notice& b)
{
    return a.kind == b.kind && a.tableNumber == b.tableNumber && a.key == b.key && a.rec == b.rec;
}
}  // namespace

// Both maps are filled before the dispatcher starts and the subscription begins, and do not change
// afterwards, so lookups take no lock. byNumber_ only points at the tables that tables_ owns.
TSyncCatalog::TSyncCatalog(recordstore::Engine& engine, const std::filesystem::path& localFolder) : engine_(engine)
{
    for (const auto& def : engine.GetSchema().tables) {
        auto t = std::make_unique<TSyncTable>(*this, def);
        if (def.localOnly) t->data_->local = std::make_unique<LocalTableFile>(localFolder, def);
        byNumber_[def.number] = t.get();
        tables_.emplace(def.name, std::move(t));
    }
    dispatcher_ = std::thread([this] { Run(); });
    subscription_ = engine_.Subscribe([this](const recordstore::Notice& n) { Queue(Event{false, n.tableNumber, n}); });
}

TSyncCatalog::~TSyncCatalog()
{
    engine_.Unsubscribe(subscription_);
    {
        // Set under the mutex: otherwise the dispatcher could test the flag, miss the notification
        // and sleep on, and the join would hang.
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueChanged_.notify_all();
    dispatcher_.join();
}

TSyncTable& TSyncCatalog::Table(std::string_view name)
{
    auto it = tables_.find(name);
    if (it == tables_.end()) throw std::out_of_range("no table " + std::string(name));
    return *it->second;
}

TSyncTable& TSyncCatalog::Table(int number)
{
    auto it = byNumber_.find(number);
    if (it == byNumber_.end()) throw std::out_of_range("no table " + std::to_string(number));
    return *it->second;
}

// Goes on past a failed table and returns the first error. No synchronized event is queued here,
// so OnSynchronized does not run for these tables.
int TSyncCatalog::LoadLocalTables()
{
    int result = 0;
    for (auto& [name, table] : tables_)
        if (table->data_->local)
            if (int rc = Load(*table); rc != 0 && result == 0) result = rc;
    return result;
}

int TSyncCatalog::SynchronizeAll()
{
    int result = 0;
    for (auto& [name, table] : tables_) {
        if (table->data_->local) continue;
        if (int rc = Load(*table); rc != 0) {
            if (result == 0) result = rc;
            // A table that failed to load keeps its former copy and gets no synchronized event.
            continue;
        }
        Queue(Event{true, table->TableDef().number, {}});
    }
    return result;
}

// Replaces the in-memory copy of a table with what its store holds.
int TSyncCatalog::Load(TSyncTable& table)
{
    auto& d = *table.data_;
    std::map<int32_t, std::vector<uint8_t>> records;
    std::vector<std::vector<uint8_t>> rows;
    // A local file fills records directly and leaves rows empty; the engine returns bare rows,
    // which the loop below files under their keys. The copy is replaced only after a full load, so
    // an error leaves it as it was.
    const int rc = d.local ? d.local->Load(records) : engine_.LoadTable(d.def.name, rows);
    if (rc != 0) return rc;
    for (auto& r : rows) {
        const int32_t key = RecordKey(d.def, r.data());
        records[key] = std::move(r);
    }
    std::lock_guard lock(d.mutex);
    d.records = std::move(records);
    d.synchronized = true;
    d.massInsert = false;
    return 0;
}

void TSyncCatalog::Queue(Event e)
{
    {
        std::lock_guard lock(queueMutex_);
        // Events are numbered from 1, synchronized events too, though recent_ keeps only notices:
        // after notice, synchronized, notice it holds 1 and 3.
        ++received_;
        if (!e.synchronized) {
            recent_.emplace_back(received_, e.notice);
            if (recent_.size() > kRecentNotices) recent_.pop_front();
        }
        queue_.push_back(std::move(e));
    }
    queueChanged_.notify_all();
}

void TSyncCatalog::Refresh(const recordstore::TableDef& def, bool stored, const std::vector<uint8_t>& rec)
{
    const auto* worker = Worker();
    if ((worker ? *worker->engine : engine_).WorkDepth() > 0) return;
    recordstore::Notice n;
    n.kind = stored ? recordstore::NoticeKind::Put : recordstore::NoticeKind::Delete;
    n.table = def.name;
    n.tableNumber = def.number;
    n.key = RecordKey(def, rec.data());
    n.rec = rec;
    // Goes through the queue like a notice from the server, so it keeps its place in the order and
    // the change callbacks run for it.
    Queue(Event{false, def.number, std::move(n)});
    if (std::this_thread::get_id() == dispatcher_.get_id()) return;
    std::unique_lock lock(queueMutex_);
    const uint64_t target = received_;
    queueChanged_.wait(lock, [&] { return applied_ >= target || stopping_; });
}

const ThreadConnection* TSyncCatalog::Worker() const
{
    const auto* t = CurrentThreadConnection();
    return t && &t->station->SyncCatalog() == this ? t : nullptr;
}

recordstore::Engine& TSyncCatalog::Writer()
{
    const auto* t = Worker();
    if (!t) return engine_;
    // The mark is taken before the write is sent, so the write's own notice gets a higher number.
    std::lock_guard lock(queueMutex_);
    tReceivedBeforeWrite = received_;
    return *t->engine;
}

// A worker's write came back on its own connection; this catalogue hears of it on the workstation's
// connection, possibly a moment later (PostgreSQL): wait until it has received the notice the
// worker's connection last saw, which is the write's own or a later one, and applied it.
void TSyncCatalog::WaitAppliedFor(const recordstore::Notice& seen, uint64_t since)
{
    std::unique_lock lock(queueMutex_);
    uint64_t target = 0;
    queueChanged_.wait_for(lock, kWorkerNoticeWait, [&] {
        if (stopping_) return true;
        // With since at 100 and 1125 notices received, the difference is 1025 and the list holds
        // 102 to 1125: number 101 is gone, so everything received so far is awaited instead.
        if (received_ - since > kRecentNotices) target = received_;  // it went by long ago
        // Searches from the newest back to the mark, so an identical notice from before the write
        // is not taken for it.
        for (auto it = recent_.rbegin(); !target && it != recent_.rend() && it->first > since; ++it)
            if (SameNotice(it->second, seen)) target = it->first;
        return target != 0;
    });
    // After a timeout target is still 0, and this wait ends at once.
    queueChanged_.wait(lock, [&] { return applied_ >= target || stopping_; });
}

void TSyncCatalog::WaitApplied()
{
    // Inside a write group the notice comes at the commit; on the dispatcher it would wait for itself.
    const auto* worker = Worker();
    if (std::this_thread::get_id() == dispatcher_.get_id() || (worker ? *worker->engine : engine_).WorkDepth() > 0) return;
    if (worker && worker->tap) {
        if (auto seen = worker->tap->Last()) return WaitAppliedFor(*seen, tReceivedBeforeWrite);
    }
    std::unique_lock lock(queueMutex_);
    const uint64_t target = received_;
    queueChanged_.wait(lock, [&] { return applied_ >= target || stopping_; });
}

// Waits on finished_, which counts an event after its callbacks, where writes wait on applied_.
// Not to be called from a callback on the dispatcher: the event being handled cannot finish until
// that callback returns.
void TSyncCatalog::WaitForNotices()
{
    std::unique_lock lock(queueMutex_);
    const uint64_t target = received_;
    queueChanged_.wait(lock, [&] { return finished_ >= target || stopping_; });
}

void TSyncCatalog::Run()
{
    std::unique_lock lock(queueMutex_);
    for (;;) {
        queueChanged_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        Event e = std::move(queue_.front());
        queue_.pop_front();
        // Handle takes this mutex itself, and its callbacks may write and queue events, so it must
        // run unlocked.
        lock.unlock();
        Handle(e);
        lock.lock();
        ++finished_;
        queueChanged_.notify_all();
    }
}

// Applies one event to its table, counts it applied, then runs the callbacks.
void TSyncCatalog::Handle(const Event& e)
{
    auto it = byNumber_.find(e.tableNumber);
    TSyncTable* table = it == byNumber_.end() ? nullptr : it->second;
    if (!table && !e.synchronized) {
        auto byName = tables_.find(e.notice.table);
        if (byName != tables_.end()) table = byName->second.get();
    }
    bool changed = false;
    int32_t key = 0;
    if (table && !e.synchronized) changed = table->Apply(e.notice, key);
    {
        // Counted even when no table matched, or writers would wait forever, and before the
        // callbacks, so that a write does not wait for its own notice's callbacks.
        std::lock_guard lock(queueMutex_);
        ++applied_;
    }
    queueChanged_.notify_all();
    if (!table) return;
    if (e.synchronized) table->RunSynchronized();
    else if (changed) table->RunChange(key);
}
