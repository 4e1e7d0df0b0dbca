// The front office's connection to its database: OpenDatabase opens (or creates) the embedded
// database of the data folder from the catalogue, builds every cursor and replicated table and
// loads the tables; CloseDatabase ends it. That is the program's workstation (workstation.h); a
// worker thread opens a connection of its own (workerconnection.h) and the accessors below then
// answer that thread's connection.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>

#include "frontoffice/client/dbserver.h"

class TDbCatalog;
class TSyncCatalog;
class TWorkstation;
namespace recordstore {
class Engine;
}

// 0 on success; otherwise the record-store code, after the reason has been reported (dbreport.h).
// A data folder without a database gets a new one; a damaged database file is reported and left
// untouched. The local-only tables are loaded; the replicated ones wait for SynchronizeAll, so
// that start-up code can set their callbacks first.
int OpenDatabase(const std::filesystem::path& dataFolder);
// The same on the database `where` names (dbserver.h): the shared one when the settings say so.
int OpenDatabase(const std::filesystem::path& dataFolder, const DbLocation& where);
// The same, with every cursor and table working through wrap(the opened engine): tests put an
// engine in between that fails chosen writes.
int OpenDatabase(const std::filesystem::path& dataFolder, const DbLocation& where, const DbEngineWrapper& wrap);
// Closes tables, cursors and the connection. Clones must be Done before; a worker connection still
// open keeps them until it ends.
void CloseDatabase();
bool DatabaseOpen();
// The program's workstation; null when the database is not open.
std::shared_ptr<TWorkstation> ProgramWorkstation();

// The workstation's address as the database sees it (127.0.0.1 for the embedded database).
uint32_t ConnectionId();

// Valid between OpenDatabase and CloseDatabase. On a thread with a TWorkerConnection: that
// connection's cursors and engine, and its workstation's tables; elsewhere the program's.
TDbCatalog& DbCatalog();
TSyncCatalog& SyncCatalog();
recordstore::Engine& DbEngine();

// Compacts the database and renews its statistics (the engine's Reorganize): 0, or the code after
// the reason has been reported; refused (9023) while a write group is open.
int ReorganizeDatabase();

// Loads every replicated table, then runs each table's OnSynchronized on the notice thread;
// 0 or the first failure, reported.
int SynchronizeAll();
