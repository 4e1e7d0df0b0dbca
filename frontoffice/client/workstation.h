// TWorkstation: one workstation's connection to the database with its own cursors (TDbCatalog)
// and its in-memory replicated tables (TSyncCatalog). OpenDatabase makes the program's own;
// OpenWorkstation opens another one on the same database, so that a test can play a second
// workstation (its own ConnectionId, cursors, locks and table copies) inside one process, also on
// the embedded database.
//
// Threads: the thread that opened a workstation owns its connection. Any other thread may use
// its cursors one request at a time (reads, lone writes, locks — the locks belong to the
// workstation's connection); such a thread never opens a write group (std::logic_error, a
// programming error; while its failed TWorkerConnection lives, that opening's code), and its write waits while the owner's group is open (DbBusyWait, then
// recordstore::kBusy), so it never joins that group. A thread that needs groups or locks of its
// own opens a TWorkerConnection (workerconnection.h). The program's start-up thread opens the
// program's workstation and, once it has ended, the main thread takes the connection over
// (TakeOwnership), so that the main thread's saves open their groups on it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>

#include "frontoffice/client/dbserver.h"

class TDbCatalog;
class TSyncCatalog;
namespace recordstore {
class Engine;
}

class TWorkstation {
public:
    ~TWorkstation();  // tables (their notice thread first), cursors, then the connection
    TWorkstation(const TWorkstation&) = delete;
    TWorkstation& operator=(const TWorkstation&) = delete;

    // The workstation's address as the database sees it.
    uint32_t ConnectionId() const;
    // This workstation's own connection, cursors and tables, whatever thread asks.
    TDbCatalog& DbCatalog() { return *cursors_; }
    TSyncCatalog& SyncCatalog() { return *tables_; }
    recordstore::Engine& DbEngine() { return *engine_; }
    // The calling thread becomes the owner of the connection (the opener was). Call it when the
    // opening thread has ended or no longer writes; std::logic_error while a write group is open.
    void TakeOwnership();
    // Loads every replicated table (see TSyncCatalog::SynchronizeAll); 0 or the failure, reported.
    int SynchronizeAll();

    const std::filesystem::path& DataFolder() const { return dataFolder_; }
    const DbLocation& Location() const { return where_; }

    // Opens a workstation on the database `where` names: its connection, cursors and tables, the
    // local-only tables loaded from `localFolder`; `wrap`, when set, stands between them and the
    // connection. 0, or the record-store code after the reason has
    // been reported (dbreport.h).
    static int Open(const std::filesystem::path& dataFolder, const DbLocation& where, const EmbeddedOpen& embedded,
                    const std::filesystem::path& localFolder, std::shared_ptr<TWorkstation>& out,
                    const DbEngineWrapper& wrap = {});
    // Another connection to the same database for the same workstation (a worker's).
    recordstore::OpenResult OpenConnection() const;
    // Tests: every connection OpenConnection opens from now on goes through wrap (empty: none),
    // so a fault engine can stand under a worker thread's own connection too.
    void SetWorkerWrapper(DbEngineWrapper wrap);

private:
    class OwnedConnection;
    TWorkstation() = default;

    std::filesystem::path dataFolder_;
    DbLocation where_;
    EmbeddedOpen embedded_;
    std::unique_ptr<recordstore::Engine> engine_;  // guarded: see the threads rule above
    OwnedConnection* owned_ = nullptr;             // engine_, as the owner rule's object
    std::unique_ptr<TDbCatalog> cursors_;
    std::unique_ptr<TSyncCatalog> tables_;
    mutable std::mutex workerWrapMutex_;
    DbEngineWrapper workerWrap_;  // guarded by workerWrapMutex_
};

struct WorkstationOptions {
    // The workstation's address on the embedded database (ConnectionId), first octet highest;
    // 0: 127.0.0.2. On PostgreSQL the server tells the address and this is not used.
    uint32_t connectionId = 0;
    // Where its local-only tables (EXTENS, AGNOMBRE) live; empty: "<data folder>/<a.b.c.d>".
    std::filesystem::path localFolder;
};

// Opens another workstation on the database the program has open (OpenDatabase): the same data
// folder or the same shared database. Its replicated tables still need its SynchronizeAll.
// 0, or the record-store code after the reason has been reported; the program's database must be open
// (std::logic_error otherwise). A second process on the same embedded database stays refused.
int OpenWorkstation(std::shared_ptr<TWorkstation>& out, const WorkstationOptions& options = {});
