// TSyncCatalog: the program-wide TSyncTable of every replicated table of the catalogue, and the
// client's notice dispatcher: one thread that applies each change notice to its table and then
// runs the table's change callbacks, in the order the notices arrive, never on the main thread.
// One per workstation: its worker threads write through their own connections (see Writer) and
// their notices reach this one in-memory copy like every other workstation's.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "frontoffice/client/synctable.h"
#include "libraries/recordstore/engine.h"

struct ThreadConnection;

class TSyncCatalog {
public:
    // localFolder keeps the files of the local-only tables.
    TSyncCatalog(recordstore::Engine& engine, const std::filesystem::path& localFolder);
    ~TSyncCatalog();  // stops the dispatcher after the notices already queued
    TSyncCatalog(const TSyncCatalog&) = delete;
    TSyncCatalog& operator=(const TSyncCatalog&) = delete;

    // By catalogue name or number; throws std::out_of_range for a name not in the catalogue.
    TSyncTable& Table(std::string_view name);
    TSyncTable& Table(int number);

    // Loads the local-only tables from their files. 0 or the first failure.
    int LoadLocalTables();
    // Loads every replicated table from the database and marks it synchronized; each table's
    // OnSynchronized then runs on the dispatcher thread. 0 or the first failure.
    int SynchronizeAll();
    // Blocks until every notice received so far has been applied and its callbacks have run.
    void WaitForNotices();

private:
    friend class TSyncTable;
    struct Event {
        bool synchronized = false;  // end of a table's synchronisation, else a notice
        int tableNumber = 0;
        recordstore::Notice notice;
    };

    void Queue(Event e);
    // A write refused as stale (stored: the record as stored) or for a key gone (the caller's
    // record): the copy missed a change, and takes it now, after the notices already received.
    // Not inside a write group: the stored record may then be the group's own, not yet committed.
    void Refresh(const recordstore::TableDef& def, bool stored, const std::vector<uint8_t>& rec);
    // The connection a table write of the calling thread goes through: the thread's own
    // (TWorkerConnection) when it is one of this catalogue's workstation, else the catalogue's.
    // Writer also notes how many notices had arrived, for WaitApplied.
    recordstore::Engine& Writer();
    const ThreadConnection* Worker() const;  // the thread's own connection, if one of this workstation
    void WaitApplied();                      // a write waits for its own notice before it returns
    void WaitAppliedFor(const recordstore::Notice& seen, uint64_t since);
    void Run();
    void Handle(const Event& e);
    int Load(TSyncTable& table);

    recordstore::Engine& engine_;
    std::map<std::string, std::unique_ptr<TSyncTable>, std::less<>> tables_;
    std::map<int, TSyncTable*> byNumber_;
    uint64_t subscription_ = 0;

    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<Event> queue_;
    uint64_t received_ = 0, applied_ = 0, finished_ = 0;
    // The latest notices received (number, notice), for a worker's write to find its own.
    std::deque<std::pair<uint64_t, recordstore::Notice>> recent_;
    bool stopping_ = false;
    std::thread dispatcher_;
};
