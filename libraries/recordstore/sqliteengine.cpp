// The embedded SQLite engine.
#include "libraries/recordstore/sqliteengine.h"

namespace recordstore {

OpenResult OpenSqlite(const std::filesystem::path& folder, const Schema&, const SqliteOptions&)
{
    OpenResult r;
    r.code = kWriteFailed;
    r.message = "Motor SQLite aún no disponible en " + folder.string();
    return r;
}

}  // namespace recordstore
