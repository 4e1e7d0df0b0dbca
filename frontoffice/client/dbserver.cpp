// Choosing and opening the database engine.
#include "frontoffice/client/dbserver.h"

#include <charconv>

#include "frontoffice/client/catalogue.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/settingskeys.h"
#include "libraries/recordstore/pgengine.h"

DbLocation DbLocationFromSettings()
{
    return DbLocation{GetIniEntry(inikey::server), GetIniEntry(inikey::serverport), GetSetting(kServerDatabaseKey)};
}

recordstore::OpenResult OpenDbEngine(const std::filesystem::path& dataFolder, const DbLocation& where)
{
    if (!where.Shared()) {
        recordstore::SqliteOptions options;
        options.mode = recordstore::OpenMode::Create;
        options.clock = Now;  // the dates clock: a clock installed by a test reaches the stamps
        options.log = [](const std::string& line) { DbReport(DbReportKind::DebugLog, line); };
        return recordstore::OpenSqlite(dataFolder, CatalogueSchema(), options);
    }
    recordstore::PgOptions options;
    options.host = where.server;
    int port = 0;
    const auto* end = where.port.data() + where.port.size();
    if (auto [at, ec] = std::from_chars(where.port.data(), end, port);
        ec != std::errc() || at != end || port < 1 || port > 65535) {
        recordstore::OpenResult bad;
        bad.code = recordstore::kDatabaseMissing;
        bad.message = "El puerto del servidor de base de datos no es válido: '" + where.port + "'";
        return bad;
    }
    options.port = port;
    if (!where.database.empty()) options.database = where.database;
    options.log = [](const std::string& line) { DbReport(DbReportKind::DebugLog, line); };
    return recordstore::OpenPostgres(options, CatalogueSchema());
}
