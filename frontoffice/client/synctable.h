// TSyncTable: a replicated table held in memory in key order. Reads never leave memory; writes
// go to the database, and the in-memory copy changes when the change notice comes back (at once
// for the local-only tables). Change callbacks run on the client's notice thread, in order.
#pragma once
#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "frontoffice/client/localtable.h"
#include "libraries/recordstore/schema.h"

class TSyncCatalog;
namespace recordstore {
struct Notice;
}

// The key of a table record (its key field, normally the i32 at +9).
int32_t RecordKey(const recordstore::TableDef& def, const uint8_t* record);

// The records of one table, shared by the program-wide object and its clones.
struct SyncTableData {
    explicit SyncTableData(const recordstore::TableDef& d) : def(d) {}
    const recordstore::TableDef& def;
    std::mutex mutex;
    std::map<int32_t, std::vector<uint8_t>> records;  // live records by key
    bool synchronized = false;
    bool massInsert = false;
    std::unique_ptr<LocalTableFile> local;  // the local-only tables' own file, else null
};

class TSyncTable {
public:
    TSyncTable() = default;  // unbound; becomes usable as the target of Clone
    TSyncTable(TSyncCatalog& owner, const recordstore::TableDef& def);
    ~TSyncTable();
    TSyncTable(const TSyncTable&) = delete;
    TSyncTable& operator=(const TSyncTable&) = delete;

    const recordstore::TableDef& TableDef() const { return data_->def; }
    int32_t RecLen() const { return static_cast<int32_t>(buffer_.size()); }
    uint8_t* Buffer() { return buffer_.data(); }  // the current record
    template <typename R> R& Rec()
    {
        assert(sizeof(R) == buffer_.size());
        return *reinterpret_cast<R*>(buffer_.data());
    }
    int32_t CurrentKey() const;  // the key field of the current record

    // Reads: the record found becomes the current record; a miss zero-fills it.
    bool Find(int32_t key);            // the walk then continues from that key
    int FindRecNo(int32_t key) const;  // 1-based position in key order, 0 when absent
    bool Select(int position);         // 1-based
    bool First();
    bool Next();
    bool Last();
    bool Prior();
    bool Found() const { return found_; }
    int RecNo() const;  // position of the current record, 0 after a miss
    int Count() const;
    int Capacity() const { return static_cast<int>(data_->def.capacity); }
    bool Synchronized() const;

    // Writes of the current record. Add and Update ask the veto callback first (false: nothing
    // is sent, result 0 and no change). Results are record-store codes; a full table refuses.
    // Add stores the record whatever is stored under its key. Update checks the stamp: it writes
    // only over the record as it was read (a never-stored record, stamp 0.0, only to a free key);
    // otherwise 9017, reported, and the stored record becomes the current record. A key deleted
    // meanwhile gives kNotFound. Local-only tables take both as Add. UpdateQuiet is Update without
    // the report, for a caller that writes again over the stored record. A refused stale update and a
    // key deleted meanwhile bring the workstation's copy up to the stored record too. Other failures
    // are the caller's to report, except a write a lost server cut off and one that waited in vain
    // for a record another workstation holds, reported with the engine's text. FailureReported
    // tells whether the last Add, Update or Delete reported its failure itself (the caller then
    // reports nothing more of it).
    int Add();
    int Update();
    int UpdateQuiet();
    int Delete();
    int Zap();
    int MassInsert();  // change callbacks stop until EndMassInsert, which calls them with key 0
    int EndMassInsert();
    bool FailureReported() const { return reported_; }

    // Makes target a copy with its own current record and no callbacks, reading the same table.
    TSyncTable& Clone(TSyncTable& target) const;
    void FreeRecord();

    // Callbacks of the program-wide object. Setting one waits for a running call to end, so an
    // owner can clear its callback in its destructor safely.
    void SetOnVeto(std::function<bool(const uint8_t* record)> fn);
    void SetOnChange(std::function<void(int32_t key)> fn);
    void SetOnChange1(std::function<void(int32_t key)> fn);
    void SetOnChange2(std::function<void(int32_t key)> fn);
    void SetOnSynchronized(std::function<void(int tableNumber)> fn);
    // Watchers of the program-wide object, besides its three callbacks: any number, each called
    // after them on every change (key 0 for the whole table). Watch returns the watch's number;
    // Unwatch waits for a running call, so an owner can end its watch in its destructor safely.
    int Watch(std::function<void(int32_t key)> fn);
    void Unwatch(int watch);

private:
    friend class TSyncCatalog;
    bool Deliver(const std::vector<uint8_t>* rec, int32_t key);
    bool Apply(const recordstore::Notice& n, int32_t& key);  // true: run the change callbacks
    int Put(bool checked, bool reportChanged = true);
    int PutLocal(std::vector<uint8_t>& rec);
    void RunChange(int32_t key);
    void RunSynchronized();

    TSyncCatalog* owner_ = nullptr;
    std::shared_ptr<SyncTableData> data_;
    std::vector<uint8_t> buffer_;
    bool found_ = false;
    bool placed_ = false;    // the walk has a place (posKey_)
    bool reported_ = false;  // the last write's failure was reported here
    int32_t posKey_ = 0;

    std::recursive_mutex callbacks_;
    std::function<bool(const uint8_t*)> onVeto_;
    std::function<void(int32_t)> onChange_, onChange1_, onChange2_;
    std::function<void(int)> onSynchronized_;
    std::map<int, std::function<void(int32_t)>> watchers_;
    int lastWatch_ = 0;
};
