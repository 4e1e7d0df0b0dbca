// TSyncTable: reads from the in-memory copy, writes through the database and its notices.
#include "frontoffice/client/synctable.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include "frontoffice/client/catalogue.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/synccatalog.h"
#include "libraries/recordstore/engine.h"

// Widens a key of 1 or 2 bytes by its signedness: the byte 0xFF gives -1 when signed and 255 when
// not. Any other length is read as four bytes. The copy through memcpy is needed because a key may
// lie at an odd offset such as 9.
int32_t RecordKey(const recordstore::TableDef& def, const uint8_t* record)
{
    const auto& k = def.key;
    const uint8_t* p = record + k.offset;
    switch (k.length) {
    case 1: return k.type == recordstore::KeyType::Signed ? static_cast<int8_t>(*p) : *p;
    case 2: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return k.type == recordstore::KeyType::Signed ? static_cast<int16_t>(v) : v;
    }
    default: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

namespace {
// Other failures are the caller's to report; a table write the server's loss cut off, or one that
// waited in vain for a record another workstation holds, is said here with the engine's text (whether
// it may have been made, who holds it), as a data file's cursor says it. True when it was.
bool ReportEngineText(int rc, DbWrite op, const std::string& table, const recordstore::Engine& writer)
{
    if (rc != recordstore::kWriteFailed && rc != recordstore::kBusy) return false;
    // The text must come from the engine that made the write, which for a worker thread is its own
    // connection's and not the catalogue's.
    const std::string text = writer.LastMessage();
    if (text.find(recordstore::kConnectionLostText) == std::string::npos && !recordstore::HeldElsewhere(text)) return false;
    ReportWriteFailure(rc, op, table, nullptr, text);
    return true;
}
}  // namespace

// The data is shared, so a clone can outlive this object and still read the records. The
// definition is held by reference and must outlive them both.
TSyncTable::TSyncTable(TSyncCatalog& owner, const recordstore::TableDef& def)
    : owner_(&owner), data_(std::make_shared<SyncTableData>(def)), buffer_(def.recordSize)
{}

// The watchers still registered hear the table go, as key INT32_MIN: one that outlives it (a
// window left open when the database closes) must not end its watch on a freed table.
TSyncTable::~TSyncTable()
{
    std::lock_guard lock(callbacks_);
    // Moved out first, so that a watcher calling Unwatch from its callback erases from the member
    // map and not from the one being walked. The recursive mutex lets it in on the same thread.
    const auto watchers = std::move(watchers_);
    for (const auto& [watch, fn] : watchers) fn(std::numeric_limits<int32_t>::min());
}

// Reads the key from the buffer, which the caller may have edited, so it can differ from posKey_,
// the place of the walk.
int32_t TSyncTable::CurrentKey() const { return RecordKey(data_->def, buffer_.data()); }

// Makes rec (or, when null, an all-zero record) the current record; the walk goes on from key.
bool TSyncTable::Deliver(const std::vector<uint8_t>* rec, int32_t key)
{
    // rec points into the shared map, so callers hold the data lock until the copy is made.
    if (rec) std::copy(rec->begin(), rec->end(), buffer_.begin());
    else std::fill(buffer_.begin(), buffer_.end(), 0);
    found_ = rec != nullptr;
    // Set on a miss too, so the walk can go on from a key that is not stored.
    placed_ = true;
    posKey_ = key;
    return found_;
}

// With keys 10, 20 and 30, Find(15) misses, after which Next gives 20 or Prior gives 10.
bool TSyncTable::Find(int32_t key)
{
    std::lock_guard lock(data_->mutex);
    auto it = data_->records.find(key);
    return Deliver(it == data_->records.end() ? nullptr : &it->second, key);
}

int TSyncTable::FindRecNo(int32_t key) const
{
    std::lock_guard lock(data_->mutex);
    auto it = data_->records.find(key);
    if (it == data_->records.end()) return 0;
    // The map has no index by position, so this counts from the start, and the cost grows with the
    // position.
    return static_cast<int>(std::distance(data_->records.begin(), it)) + 1;
}

bool TSyncTable::Select(int position)
{
    std::lock_guard lock(data_->mutex);
    auto& r = data_->records;
    // A position out of range clears the record but leaves the walk at its former key.
    if (position < 1 || position > static_cast<int>(r.size())) return Deliver(nullptr, posKey_);
    auto it = std::next(r.begin(), position - 1);
    return Deliver(&it->second, it->first);
}

bool TSyncTable::First()
{
    std::lock_guard lock(data_->mutex);
    auto& r = data_->records;
    if (r.empty()) return Deliver(nullptr, 0);
    return Deliver(&r.begin()->second, r.begin()->first);
}

bool TSyncTable::Last()
{
    std::lock_guard lock(data_->mutex);
    auto& r = data_->records;
    if (r.empty()) return Deliver(nullptr, 0);
    return Deliver(&r.rbegin()->second, r.rbegin()->first);
}

// Looks the place up again by key instead of keeping an iterator, so the walk survives notices
// that insert or erase records, the current one included. Before any read has set a place it
// returns false.
bool TSyncTable::Next()
{
    std::lock_guard lock(data_->mutex);
    auto& r = data_->records;
    auto it = placed_ ? r.upper_bound(posKey_) : r.end();
    if (it == r.end()) {
        // Does not go through Deliver, so posKey_ stays on the last key: with 10, 20 and 30, Next
        // after 30 fails and Prior then gives 20.
        std::fill(buffer_.begin(), buffer_.end(), 0);
        return found_ = false;
    }
    return Deliver(&it->second, it->first);
}

bool TSyncTable::Prior()
{
    std::lock_guard lock(data_->mutex);
    auto& r = data_->records;
    // lower_bound gives the first key not below the place, and the step back gives the one before
    // it. An empty table, a walk without a place and the first record all end at begin().
    auto it = placed_ ? r.lower_bound(posKey_) : r.begin();
    if (it == r.begin()) {
        std::fill(buffer_.begin(), buffer_.end(), 0);
        return found_ = false;
    }
    --it;
    return Deliver(&it->second, it->first);
}

// Worked out afresh on each call, so it follows insertions and is 0 once the record has left the
// copy.
int TSyncTable::RecNo() const { return found_ ? FindRecNo(posKey_) : 0; }

int TSyncTable::Count() const
{
    std::lock_guard lock(data_->mutex);
    return static_cast<int>(data_->records.size());
}

bool TSyncTable::Synchronized() const
{
    std::lock_guard lock(data_->mutex);
    return data_->synchronized;
}

int TSyncTable::Put(bool checked, bool reportChanged)
{
    reported_ = false;
    {
        // The lock covers only the veto. Held during the write it could block for good: the
        // dispatcher needs it to run an earlier notice's callbacks, and would never reach the
        // notice this write waits for.
        std::lock_guard lock(callbacks_);
        if (onVeto_ && !onVeto_(buffer_.data())) return 0;
    }
    const auto& def = data_->def;
    // The write works on a copy, so after other failures the buffer still holds what the caller
    // put there.
    std::vector<uint8_t> rec = buffer_;
    BlankNeverStored(def.name, rec);
    recordstore::Engine& writer = owner_->Writer();
    const int rc = def.localOnly ? PutLocal(rec) : checked ? writer.TableUpdate(def.name, rec) : writer.TablePut(def.name, rec);
    reported_ = !def.localOnly && ReportEngineText(rc, checked ? DbWrite::Update : DbWrite::Add, def.name, writer);
    if (rc == recordstore::kTableFull)
        DbReport(DbReportKind::DebugLog,
                 "Tabla " + def.name + " llena: " + std::to_string(def.capacity) + " registros como máximo");
    if (rc == recordstore::kChanged) {  // the stored record comes back, as a file update's does
        if (reportChanged) ReportWriteFailure(rc, DbWrite::Update, def.name, rec.data());
        reported_ = reportChanged;
        buffer_ = rec;
    }
    // rec is the stored record after kChanged, and the caller's own after kNotFound, where its key
    // tells which entry leaves the copy.
    if (!def.localOnly && (rc == recordstore::kChanged || (rc == recordstore::kNotFound && checked)))
        owner_->Refresh(def, rc == recordstore::kChanged, rec);
    if (rc != 0) return rc;
    buffer_ = rec;
    // Lets a read straight after the write find the new record, unless the write is part of a
    // group or made on the dispatcher.
    if (!def.localOnly) owner_->WaitApplied();
    return 0;
}

// A local-only table changes at once, in memory and in its file.
int TSyncTable::PutLocal(std::vector<uint8_t>& rec)
{
    auto& d = *data_;
    rec[0] = ' ';
    const int32_t key = RecordKey(d.def, rec.data());
    std::lock_guard lock(d.mutex);
    // Only a new key is refused: with a capacity of 500 and 500 records, an existing key can still
    // be replaced.
    if (!d.records.count(key) && d.records.size() >= d.def.capacity) return recordstore::kTableFull;
    // The file comes first, so a failed file write leaves memory unchanged.
    if (int rc = d.local->Put(key, rec); rc != 0) return rc;
    d.records[key] = rec;
    return 0;
}

int TSyncTable::Add() { return Put(false); }
int TSyncTable::Update() { return Put(true); }

int TSyncTable::UpdateQuiet() { return Put(true, false); }

// Deletes by the key in the buffer and does not ask the veto. The buffer and the walk stay as they
// are, so Next goes on from the deleted key.
int TSyncTable::Delete()
{
    auto& d = *data_;
    const int32_t key = CurrentKey();
    reported_ = false;
    if (d.def.localOnly) {
        std::lock_guard lock(d.mutex);
        if (d.records.erase(key) == 0) return recordstore::kNotFound;
        return d.local->Remove(key);
    }
    recordstore::Engine& writer = owner_->Writer();
    const int rc = writer.TableDelete(d.def.name, key);
    reported_ = ReportEngineText(rc, DbWrite::Delete, d.def.name, writer);
    if (rc == 0) owner_->WaitApplied();
    return rc;
}

// Leaves reported_ alone, so FailureReported still speaks of the last Add, Update or Delete.
int TSyncTable::Zap()
{
    auto& d = *data_;
    if (d.def.localOnly) {
        std::lock_guard lock(d.mutex);
        d.records.clear();
        return d.local->Clear();
    }
    const int rc = owner_->Writer().TableZap(d.def.name);
    if (rc == 0) owner_->WaitApplied();
    return rc;
}

// A local-only table has no notices, so its mass changes need no announcement.
int TSyncTable::MassInsert()
{
    if (data_->def.localOnly) return 0;
    const int rc = owner_->Writer().TableMass(data_->def.name, true);
    if (rc == 0) owner_->WaitApplied();
    return rc;
}

int TSyncTable::EndMassInsert()
{
    if (data_->def.localOnly) return 0;
    const int rc = owner_->Writer().TableMass(data_->def.name, false);
    if (rc == 0) owner_->WaitApplied();
    return rc;
}

TSyncTable& TSyncTable::Clone(TSyncTable& target) const
{
    // Cloning onto itself would wipe the current record and the walk.
    if (&target == this) return target;
    // The target's callbacks are left untouched. The dispatcher runs only those of the catalogue's
    // own object, but Put asks the veto of the object it is called on.
    target.owner_ = owner_;
    target.data_ = data_;
    target.buffer_.assign(data_->def.recordSize, 0);
    target.found_ = false;
    target.placed_ = false;
    target.posKey_ = 0;
    target.reported_ = false;
    return target;
}

// Swapping with an empty vector releases the memory, which clear() would keep. No record may be
// read or written afterwards until Clone gives the object a new buffer.
void TSyncTable::FreeRecord() { std::vector<uint8_t>().swap(buffer_); }

void TSyncTable::SetOnVeto(std::function<bool(const uint8_t*)> fn)
{
    std::lock_guard lock(callbacks_);
    onVeto_ = std::move(fn);
}

void TSyncTable::SetOnChange(std::function<void(int32_t)> fn)
{
    std::lock_guard lock(callbacks_);
    onChange_ = std::move(fn);
}

void TSyncTable::SetOnChange1(std::function<void(int32_t)> fn)
{
    std::lock_guard lock(callbacks_);
    onChange1_ = std::move(fn);
}

void TSyncTable::SetOnChange2(std::function<void(int32_t)> fn)
{
    std::lock_guard lock(callbacks_);
    onChange2_ = std::move(fn);
}

int TSyncTable::Watch(std::function<void(int32_t)> fn)
{
    std::lock_guard lock(callbacks_);
    // Numbers rise from 1 and are not reused, so a stale number cannot end someone else's watch.
    watchers_.emplace(++lastWatch_, std::move(fn));
    return lastWatch_;
}

void TSyncTable::Unwatch(int watch)
{
    std::lock_guard lock(callbacks_);
    watchers_.erase(watch);
}

void TSyncTable::SetOnSynchronized(std::function<void(int)> fn)
{
    std::lock_guard lock(callbacks_);
    onSynchronized_ = std::move(fn);
}

// Applies a notice of this table to the in-memory copy.
bool TSyncTable::Apply(const recordstore::Notice& n, int32_t& key)
{
    using recordstore::NoticeKind;
    auto& d = *data_;
    std::lock_guard lock(d.mutex);
    key = n.key;
    switch (n.kind) {
    // During a mass insert the copy still follows each change; only the callbacks are held back.
    case NoticeKind::Put: d.records[n.key] = n.rec; return !d.massInsert;
    case NoticeKind::Delete: d.records.erase(n.key); return !d.massInsert;
    case NoticeKind::Zap:
        d.records.clear();
        key = 0;
        return !d.massInsert;
    case NoticeKind::MassBegin:
        d.massInsert = true;
        d.synchronized = false;
        return false;
    case NoticeKind::MassEnd:
        d.massInsert = false;
        d.synchronized = true;
        key = 0;
        return true;
    case NoticeKind::Reload: {  // notices were lost: the table as stored replaces the copy
        const size_t size = d.def.recordSize;
        std::map<int32_t, std::vector<uint8_t>> records;
        // The notice carries the records back to back, and only whole ones are taken: with size 57
        // and 120 bytes, those at 0 and 57 are read and the last 6 bytes are left.
        for (size_t at = 0; size + at <= n.rec.size(); at += size)
            records[RecordKey(d.def, n.rec.data() + at)].assign(n.rec.begin() + at, n.rec.begin() + at + size);
        d.records = std::move(records);
        d.massInsert = false;
        d.synchronized = true;
        key = 0;
        return true;
    }
    }
    return false;
}

void TSyncTable::RunChange(int32_t key)
{
    // Held through all the callbacks, which is what makes the setters and Unwatch wait. The data
    // lock is not held, so a callback may read the table.
    std::lock_guard lock(callbacks_);
    if (onChange_) onChange_(key);
    if (onChange1_) onChange1_(key);
    if (onChange2_) onChange2_(key);
    // A watcher may end its own watch while it runs.
    for (auto at = watchers_.begin(); at != watchers_.end();) {
        const int watch = at->first;
        // Copied because a watcher that ends its own watch destroys the stored function while it
        // runs. The walk then resumes by number: after 2 removes itself, upper_bound(2) gives 3.
        const auto fn = at->second;
        fn(key);
        at = watchers_.upper_bound(watch);
    }
}

void TSyncTable::RunSynchronized()
{
    std::lock_guard lock(callbacks_);
    if (onSynchronized_) onSynchronized_(data_->def.number);
}
