// The contract suite's PostgreSQL engine: the test's folder names a database of its own.
#include <map>
#include <memory>

#include "contract.h"
#include "libraries/recordstore/pgengine.h"
#include "pgtestdb.h"

namespace rstest {

namespace {

// Dropped when the test process ends, after every engine on them.
std::map<std::string, std::unique_ptr<PgTestDatabase>>& Databases()
{
    // Built on the first call and shared by the lambdas below, which look a database up by the
    // folder's exact text, so two spellings of one folder would name two databases.
    static std::map<std::string, std::unique_ptr<PgTestDatabase>> databases;
    return databases;
}

}  // namespace

EngineFactory PostgresFactory()
{
    EngineFactory f;
    f.name = "Postgres";
    f.open = [](const std::filesystem::path& folder, const Schema& schema, bool create) {
        // An unknown folder gets an empty entry here; the reference lets the next line fill it in
        // place.
        auto& db = Databases()[folder.string()];
        // Only a create makes a database, and a second create on the folder keeps the one it has.
        if (create && !db) db = std::make_unique<PgTestDatabase>();
        if (!db || !db->Available()) {
            OpenResult missing;
            missing.code = kDatabaseMissing;
            missing.message = db ? db->Why() : "no test database for " + folder.string();
            return missing;
        }
        return OpenPostgres(db->Options(), schema);
    };
    // SQL counts bytes from one, so this replaces offsets 1 to 8 of the record and leaves offset 0
    // and the rest alone. An empty text from Exec counts as success.
    f.setStamp = [](const std::filesystem::path& folder, const std::string& file, int32_t recno, double stamp) {
        auto& db = Databases()[folder.string()];
        return db && db->Exec("UPDATE \"f_" + file + "\" SET rec = overlay(rec placing '\\x" + StampHex(stamp) +
                              "'::bytea from 2 for 8) WHERE recno = " + std::to_string(recno))
                         .empty();
    };
    f.openBounded = [](const std::filesystem::path& folder, const Schema& schema, int bound, LockWaiting hook) {
        auto& db = Databases()[folder.string()];
        if (!db || !db->Available()) {
            OpenResult missing;
            missing.code = kDatabaseMissing;
            missing.message = "no test database for " + folder.string();
            return missing;
        }
        PgOptions o = db->Options();
        // Set on a copy, so later plain opens keep the database's own options.
        o.lockWaitMilliseconds = bound;
        o.lockWaiting = std::move(hook);
        return OpenPostgres(o, schema);
    };
    // Tries a throwaway database, gone on return; an empty text means the engine can be tested.
    f.unavailable = [] {
        PgTestDatabase probe;
        return probe.Available() ? std::string() : probe.Why();
    };
    return f;
}

}  // namespace rstest
