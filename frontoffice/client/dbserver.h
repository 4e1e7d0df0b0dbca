// Which database the front office works on: the embedded database of its data folder, or, when the
// settings key "server" names a host, the PostgreSQL database all workstations share (at the port
// of "serverport", PostgreSQL's 5432 when it is empty). A named server is never replaced by the
// embedded database: when it cannot be reached, the program says so and stops.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "libraries/recordstore/sqliteengine.h"

// Settings keys (VANDORE.INI) naming the shared database. Its user and password come only from
// libpq's environment (PGUSER, PGPASSWORD) or password file, never from the settings.
constexpr const char* kServerKey = "server";
constexpr const char* kServerPortKey = "serverport";
constexpr const char* kServerDatabaseKey = "serverdatabase";  // default "praveldomo"

inline constexpr int kDefaultServerPort = 5432;  // PostgreSQL's own

struct DbLocation {
    std::string server;    // host name or address; empty: the embedded database
    std::string port;      // as written in the settings; empty: kDefaultServerPort
    std::string database;  // empty: "praveldomo"

    bool Shared() const { return !server.empty(); }
};

// The port a shared location names: 1..65535, kDefaultServerPort when empty, 0 when not a port.
int DbServerPort(const DbLocation& where);

// The location the workstation's settings name: keys `server`, `serverport` and `serverdatabase`.
DbLocation DbLocationFromSettings();

// How a connection to the embedded database is opened: whether it may create the database, and the
// workstation it stands for (ConnectionId; a second workstation inside a test gets its own).
struct EmbeddedOpen {
    recordstore::OpenMode mode = recordstore::OpenMode::Create;
    uint32_t connectionId = 0x7F000001u;  // 127.0.0.1
};

// Opens the engine `where` names, with the catalogue's schema: the embedded database is created in
// the data folder when missing (as `embedded` allows); an empty shared database gets the schema.
// Reconnections of the shared database are written to the debug log. The message tells the operator
// why it failed. The embedded database stamps changes by the dates clock (`Now`, so a clock a test
// installs reaches them); the shared one by the server's clock.
recordstore::OpenResult OpenDbEngine(const std::filesystem::path& dataFolder, const DbLocation& where,
                                     const EmbeddedOpen& embedded = {});

// Puts an engine between the cursors and the opened connection: tests put one that fails chosen writes.
using DbEngineWrapper = std::function<std::unique_ptr<recordstore::Engine>(std::unique_ptr<recordstore::Engine>)>;

// How long a write waits for another connection's (or thread's) open write group before it fails
// with recordstore::kBusy, in milliseconds; 5000 unless set. Connections opened later take it. On
// the shared database it bounds the wait for a record another workstation's open group has
// written (record and file locks wait DbLockBound).
void SetDbBusyWait(int milliseconds);
int DbBusyWait();

// How long a call waits for a silent shared server before the wait is told (DbServerWaiting, as for
// a lost connection; the call goes on), in milliseconds; 10000 unless set. Connections opened later
// take it.
void SetDbSilenceWait(int milliseconds);
int DbSilenceWait();

// How long a record or file lock request waits for another workstation's lock before it fails with
// recordstore::kBusy (the held-elsewhere text), in milliseconds; 10000 unless set (a lock is held
// across a whole save, whose writes may each wait DbBusyWait). Connections opened later take it.
void SetDbLockBound(int milliseconds);
int DbLockBound();
