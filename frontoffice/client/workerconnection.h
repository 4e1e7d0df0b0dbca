// TWorkerConnection: a worker thread's own connection to the database, opened at the thread's
// start and closed at its end (RAII, on that thread). While it lives, DbCatalog(), DbEngine(),
// SyncCatalog() and ConnectionId() called on that thread answer it: its cursors, write groups
// and locks are the thread's own, so another thread's group never swallows its writes and its
// locks keep out the workstation's other threads and connections. Table writes made on the thread
// go through its connection (inside its group when one is open) and reach the workstation's one
// in-memory copy through the notices, as every workstation's do.
//
//     std::thread worker([] {
//         TWorkerConnection connection;  // the program's database
//         if (connection.Status() != 0) return;  // reported already
//         auto& ix = DbCatalog().Index("EGRE");  // this thread's cursor
//         recordstore::WriteGroup group(DbEngine());
//         ...
//     });
#pragma once
#include <cstdint>
#include <memory>

class NoticeTap;
class TDbCatalog;
struct ThreadConnection;
class TWorkstation;
namespace recordstore {
class Engine;
}

// The first line of the one message of a worker's opening that failed on a server: the server
// answered the program's start, so it is lost, and the worker stores nothing.
inline constexpr char kServidorPerdido[] = "Se perdió la conexión con el servidor; no se ha grabado nada, repita la operación";

class TWorkerConnection {
public:
    // A connection of the program's database (OpenDatabase); std::logic_error when it is not open.
    TWorkerConnection();
    // A connection of `station` (a second workstation of a test): the thread acts as that workstation.
    explicit TWorkerConnection(std::shared_ptr<TWorkstation> station);
    // Ends the connection: its locks are released and an open group rolls back. Destroy it on the
    // thread that made it, after the thread's clones are Done.
    ~TWorkerConnection();
    TWorkerConnection(const TWorkerConnection&) = delete;
    TWorkerConnection& operator=(const TWorkerConnection&) = delete;

    // 0, or the record-store code of the failed opening, reported already through dbreport.h in one
    // message (on a server, kServidorPerdido and the reason). After a failure the thread has no
    // connection of its own: the accessors of database.h answer the program's, and this object's
    // DbCatalog / DbEngine its workstation's (the foreign-thread rule). So the worker returns
    // before any read, write, lock or group, and says nothing more of it.
    int Status() const { return status_; }
    uint32_t ConnectionId() const;
    TDbCatalog& DbCatalog();
    recordstore::Engine& DbEngine();

private:
    void Start();

    std::shared_ptr<TWorkstation> station_;
    std::unique_ptr<recordstore::Engine> engine_;
    std::unique_ptr<TDbCatalog> cursors_;
    std::shared_ptr<NoticeTap> tap_;  // shared with the subscription, which may outlive a moment
    uint64_t subscription_ = 0;
    std::unique_ptr<ThreadConnection> current_;  // what the thread's accessors answer
    int status_ = 0;
};
