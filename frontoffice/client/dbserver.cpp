// Choosing and opening the database engine.
#include "frontoffice/client/dbserver.h"

#include <atomic>
#include <charconv>

#include "frontoffice/client/catalogue.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/settingskeys.h"
#include "libraries/recordstore/pgengine.h"

// Picks the embedded SQLite database or the shared PostgreSQL one and opens it with the
// catalogue's schema. The settings give a DbLocation, and a non-empty server name in it selects
// PostgreSQL. The wait limits are process-wide values copied into the options at opening, so they
// must be set before OpenDbEngine is called. Both engines send their log lines to DbReport and
// their lock waits to DbLockWaiting.
DbLocation DbLocationFromSettings()
{
    return DbLocation{GetIniEntry(inikey::server), GetIniEntry(inikey::serverport), GetSetting(kServerDatabaseKey)};
}

namespace {
// Atomic, so one thread may set a limit while another opens a connection.
std::atomic<int> gBusyWait{5000};
std::atomic<int> gSilenceWait{recordstore::PgOptions{}.silenceMilliseconds};
std::atomic<int> gLockBound{10000};
}  // namespace

void SetDbBusyWait(int milliseconds) { gBusyWait = milliseconds; }
int DbBusyWait() { return gBusyWait; }
void SetDbSilenceWait(int milliseconds) { gSilenceWait = milliseconds; }
int DbSilenceWait() { return gSilenceWait; }
void SetDbLockBound(int milliseconds) { gLockBound = milliseconds; }
int DbLockBound() { return gLockBound; }

int DbServerPort(const DbLocation& where)
{
    if (where.port.empty()) return kDefaultServerPort;
    int port = 0;
    const auto* end = where.port.data() + where.port.size();
    // The whole text must be a number: "5432x" stops before the end, "70000" is out of range and a
    // number too large for an int sets ec. All give 0, which OpenDbEngine takes as invalid.
    if (auto [at, ec] = std::from_chars(where.port.data(), end, port); ec != std::errc() || at != end || port < 1 || port > 65535)
        return 0;
    return port;
}

recordstore::OpenResult OpenDbEngine(const std::filesystem::path& dataFolder, const DbLocation& where,
                                     const EmbeddedOpen& embedded)
{
    if (!where.Shared()) {
        recordstore::SqliteOptions options;
        options.mode = embedded.mode;
        options.connectionId = embedded.connectionId;
        options.busyMilliseconds = DbBusyWait();
        options.lockWaitMilliseconds = DbLockBound();
        options.lockWaiting = DbLockWaiting;
        options.clock = Now;  // the dates clock: a clock installed by a test reaches the stamps
        options.log = [](const std::string& line) { DbReport(DbReportKind::DebugLog, line); };
        return recordstore::OpenSqlite(dataFolder, CatalogueSchema(), options);
    }
    recordstore::PgOptions options;
    options.host = where.server;
    options.port = DbServerPort(where);
    // Checked before any connection is tried, so the operator sees the port as it was written in
    // the settings.
    if (options.port == 0) {
        recordstore::OpenResult bad;
        bad.code = recordstore::kDatabaseMissing;
        bad.message = "El puerto del servidor de base de datos no es válido: '" + where.port + "'";
        return bad;
    }
    // An empty name keeps the default that PgOptions brings.
    if (!where.database.empty()) options.database = where.database;
    options.log = [](const std::string& line) { DbReport(DbReportKind::DebugLog, line); };
    options.waiting = DbServerWaiting;
    options.silenceMilliseconds = DbSilenceWait();  // a silent server: the wait is told
    options.lockMilliseconds = DbBusyWait();        // a write held by another workstation's group
    options.lockWaitMilliseconds = DbLockBound();
    options.lockWaiting = DbLockWaiting;
    return recordstore::OpenPostgres(options, CatalogueSchema());
}
