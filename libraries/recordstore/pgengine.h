// The shared engine: one PostgreSQL database reached over libpq, for several workstations.
#pragma once
#include <functional>
#include <string>

#include "libraries/recordstore/sqliteengine.h"

namespace recordstore {

constexpr const char* kPgDefaultDatabase = "praveldomo";

struct PgOptions {
    std::string host;  // name or address of the server
    int port = 5432;
    std::string database = kPgDefaultDatabase;
    // User and password come only from libpq's environment (PGUSER, PGPASSWORD) or password file.
    // Reconnection after a lost connection: the caller waits, one attempt every this many ms.
    int reconnectMilliseconds = 5000;
    // How long a write waits for a row another connection's open transaction holds (another
    // workstation's write group) before it fails with kBusy; 0 waits as long as it takes.
    int lockMilliseconds = 5000;
    // Record and file locks (LockRecord, LockFile, LockRecords) as SqliteOptions's.
    int lockWaitMilliseconds = 10000;
    LockWaiting lockWaiting;
    // Lines about lost and recovered connections (the debug log); none when empty. Called one
    // line at a time, from the caller's thread or the engine's notice listener.
    std::function<void(const std::string&)> log;
    // The change-stamp clock as for SqliteOptions; empty: the server's clock.
    std::function<double()> clock;
    // A call that waits for a lost connection to come back calls this on its own thread: true
    // when the first attempt to reconnect failed and then about every 100 ms while the wait lasts,
    // false once the connection is back. It runs inside the engine's call and must not call the
    // engine (a window thread keeps a notice drawn).
    std::function<void(bool waiting)> waiting;

    // A server that stops answering. A call whose answer has not come after this many ms calls
    // `waiting` as above (true every 100 ms, false once the answer comes; the statement goes on,
    // and a connection the system declares dead is restored as any lost one). The notice listener,
    // idle this long, asks the server and reconnects when no answer comes within as long again.
    // 0: no bound. Every connection also has TCP keepalives and a user timeout (about 20 s).
    int silenceMilliseconds = 10000;
};

// Connects to the database named in `options`. An empty database (no tables at all) gets the
// schema; a database with this program's identity is completed with files and tables added to the
// schema; anything else is refused (kInconsistent) without writing. An unreachable server, a
// refused login or a missing database give kDatabaseMissing. Messages are Spanish and name the
// server, the port and the database.
OpenResult OpenPostgres(const PgOptions& options, const Schema& schema);

// The round trips of every PostgreSQL connection of this process so far (Engine::RoundTrips of
// each, their opening and their notice listeners' included): what a benchmark counts across the
// connections of a screen's threads.
uint64_t PgRoundTripsOfProcess();

}  // namespace recordstore
