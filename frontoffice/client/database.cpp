// OpenDatabase / CloseDatabase, the program's workstation, and each thread's connection.
#include "frontoffice/client/database.h"

#include <memory>
#include <stdexcept>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/client/serverlog.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/threadconnection_p.h"
#include "frontoffice/client/workstation.h"

namespace {

// Owns the program's single workstation and directs callers to the right connection. OpenDatabase
// fills this shared pointer and CloseDatabase empties it; in between, the accessors first look for
// a connection belonging to the current thread and fall back to the workstation. The static lives
// inside a function, so it is created at first use, whatever the start-up order of other globals.
std::shared_ptr<TWorkstation>& Program()
{
    static std::shared_ptr<TWorkstation> program;
    return program;
}

// Turns use outside OpenDatabase and CloseDatabase into an exception instead of a null
// dereference.
TWorkstation& Open()
{
    if (!Program()) throw std::logic_error("the database is not open");
    return *Program();
}

}  // namespace

int OpenDatabase(const std::filesystem::path& dataFolder) { return OpenDatabase(dataFolder, DbLocation{}); }

int OpenDatabase(const std::filesystem::path& dataFolder, const DbLocation& where) { return OpenDatabase(dataFolder, where, {}); }

int OpenDatabase(const std::filesystem::path& dataFolder, const DbLocation& where, const DbEngineWrapper& wrap)
{
    // Opening again is allowed: the previous workstation and its server log end first, so
    // Program() is empty when the new open starts.
    CloseDatabase();
    const int rc = TWorkstation::Open(dataFolder, where, EmbeddedOpen{}, dataFolder, Program(), wrap);
    // The log is started only for a database that did open; after a failure there is none to stop.
    if (rc == 0) StartServerLog(dataFolder, where);
    return rc;
}

// A worker connection still open keeps the workstation alive until it ends.
void CloseDatabase()
{
    // Drops just this reference; holders of a pointer from ProgramWorkstation keep the object
    // alive.
    Program().reset();
    StopServerLog();  // after the connection: a group it left open has ended
}

// Looks at the program's workstation alone, so it turns false after CloseDatabase even on a thread
// whose own connection is still running.
bool DatabaseOpen() { return Program() != nullptr; }

std::shared_ptr<TWorkstation> ProgramWorkstation() { return Program(); }

uint32_t ConnectionId()
{
    if (const auto* t = CurrentThreadConnection()) return t->engine->ConnectionId();
    return Open().ConnectionId();
}

TDbCatalog& DbCatalog()
{
    if (const auto* t = CurrentThreadConnection()) return *t->cursors;
    return Open().DbCatalog();
}

TSyncCatalog& SyncCatalog()
{
    // A worker has its own cursors and engine but uses the tables of the workstation it belongs
    // to.
    if (const auto* t = CurrentThreadConnection()) return t->station->SyncCatalog();
    return Open().SyncCatalog();
}

recordstore::Engine& DbEngine()
{
    if (const auto* t = CurrentThreadConnection()) return *t->engine;
    return Open().DbEngine();
}

// Goes to the program's workstation even when called on a worker thread, unlike the accessors
// above.
int SynchronizeAll() { return Open().SynchronizeAll(); }

int ReorganizeDatabase()
{
    auto& engine = DbEngine();
    const int rc = engine.Reorganize();
    // The engine's message is preferred as the more specific one; the general text for the code
    // fills in when it is empty.
    if (rc != 0)
        DbReport(DbReportKind::Message, engine.LastMessage().empty() ? recordstore::ResultText(rc) : engine.LastMessage());
    return rc;
}
