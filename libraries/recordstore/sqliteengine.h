// The embedded engine: one SQLite database file in the data folder, WAL mode.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "libraries/recordstore/engine.h"

namespace recordstore {

constexpr const char* kSqliteFileName = "recordstore.db";

enum class OpenMode : uint8_t {
    Existing,     // the database must exist: kDatabaseMissing otherwise
    CreateIfNew,  // create it only when the data folder is missing or empty
    Create,       // create it when missing (the folder too)
};

struct SqliteOptions {
    OpenMode mode = OpenMode::Existing;
    // The change-stamp clock (days since 30 December 1899, time as fraction); the local time when
    // empty. Stamps stay strictly increasing per file and table whatever the clock does.
    std::function<double()> clock;
    // The workstation this connection stands for (ConnectionId): 127.0.0.1 for the program; a test
    // gives a second in-process workstation an address of its own, with its own lock ownership.
    uint32_t connectionId = 0x7F000001u;
    // How long a write waits for another connection's open write group before it fails with kBusy.
    int busyMilliseconds = 5000;
    // How long a record or file lock request waits for another connection's lock before it fails
    // with kBusy (0: until granted), and the hook told of a long wait (engine.h, LockWaiting).
    // A lock is held across a whole save, whose every write may wait busyMilliseconds: twice that.
    int lockWaitMilliseconds = 10000;
    LockWaiting lockWaiting;
    // SQLite's page cache of each connection and the part of the file read through memory mapping,
    // in megabytes (0: none mapped). A hotel's database of a few hundred MB reads its indexes
    // from memory with these defaults: reads of the file come from the mapping, not the cache. A
    // large write group keeps its pages in the cache until the cache is full and only then writes
    // them to the log, so a small cache keeps them in the processor's caches: with 64 MB a group
    // of 10,000 adds or 5,000 rewrites took up to twice the time.
    int cacheMegabytes = 2;
    int mmapMegabytes = 256;
    // Diagnostics: the engine's own texts of failures (English, for DEBUG.FIL); none when empty.
    std::function<void(const std::string&)> log;
};

// Opens a connection to the database in `folder`, creating it from `schema` as `options.mode`
// allows. The schema's program name and version are stored in the database and must match on
// open (kInconsistent); a file that is not a database is reported (kDamaged), never overwritten;
// a data folder or database file this user may not write is refused with kNoWriteAccess.
// Files and tables added to the schema are created on open. Connections in one process to the
// same folder share locks, stamps and notices; while a process has the database open (it holds
// "recordstore.db.lock" in the folder), another process is refused with kFileLocked.
OpenResult OpenSqlite(const std::filesystem::path& folder, const Schema& schema, const SqliteOptions& options = {});

}  // namespace recordstore
