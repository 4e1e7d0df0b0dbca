// The embedded SQLite engine: opening and creating the database, statements, errors.
#include "libraries/recordstore/sqliteengine.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>

#include "libraries/recordstore/sqliteengine_p.h"
#include "libraries/recordstore/stamps.h"

namespace recordstore {

namespace sqlite {

namespace {

// Greatest age of an open walk's snapshot outside a write group. FreshenReads compares with a
// strict "greater than", so at 250 ms the snapshot is kept and at 251 ms the walks are dropped,
// even when no commit was counted.
constexpr int64_t kSnapshotAgeMs = 250;

// Milliseconds on the coarse monotonic clock (a few milliseconds' resolution): every step of a walk
// asks for its snapshot's age, and the fine clock costs a good part of a step.
int64_t CoarseMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    // The seconds are widened to 64 bits before the multiplication. For example, 12 s and
    // 345,678,901 ns give 12000 + 345 = 12345.
    return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

// Each engine takes the next number as its id_. Locks and subscriptions in the shared state carry
// that id, which is how the destructor finds the ones to erase. Atomic, so that two connections
// opened at once cannot get the same id.
std::atomic<uint64_t> gNextConnection{1};

// The prefix keeps a schema file apart from a schema table of the same name, and from the fixed
// tables meta, memos and stamps.
std::string FileTable(const FileDef& f) { return "f_" + f.name; }

// The Spanish reason of an SQLite result; SQLite's own text goes to the diagnostics.
std::string SqliteReason(int rc)
{
    // The low byte is the primary code and the higher bits are the extended one.
    // SQLITE_CONSTRAINT_UNIQUE is 2067 = 8 * 256 + 19, so it lands in the SQLITE_CONSTRAINT (19)
    // case, where the whole value is looked at again.
    switch (rc & 0xFF) {
    case SQLITE_FULL: return "el disco está lleno";
    case SQLITE_READONLY:
    case SQLITE_PERM: return "no hay permiso para escribir en la base de datos";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "otra conexión tiene ocupada la base de datos";
    case SQLITE_IOERR: return "error de lectura o escritura en el disco";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return "el fichero está dañado o no es una base de datos";
    case SQLITE_CANTOPEN: return "no se puede abrir el fichero";
    case SQLITE_NOMEM: return "no hay memoria suficiente";
    case SQLITE_CONSTRAINT:
        return rc == SQLITE_CONSTRAINT_UNIQUE ? "la clave ya existe" : "dato no admitido por la base de datos";
    default: return "error interno de la base de datos (código " + std::to_string(rc) + ")";
    }
}
std::string TableTable(const TableDef& t) { return "t_" + t.name; }

// A statement paired with the name it creates. The name must be spelled exactly as sqlite_master
// stores it, without quotes, or MissingDdl would take the object for missing on every open.
struct Ddl {
    std::string object;  // table or index name
    std::string sql;
};

// DDL for what the schema names; IF NOT EXISTS so that files added to the schema appear on open.
std::vector<Ddl> SchemaDdl(const Schema& schema)
{
    // The order matters: the statements run from first to last, and an index can only be created
    // once its table is there.
    std::vector<Ddl> ddl;
    ddl.push_back({"meta", "CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY, value TEXT NOT NULL)"});
    ddl.push_back({"memos", "CREATE TABLE IF NOT EXISTS memos(memo INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "file TEXT NOT NULL, text BLOB NOT NULL)"});
    // The last stamp handed out per file ("f:NAME") and table ("t:NAME"), written with each write,
    // so that the first write after a start needs no look at the records.
    ddl.push_back({"stamps", "CREATE TABLE IF NOT EXISTS stamps(name TEXT PRIMARY KEY, last REAL NOT NULL)"});
    for (const auto& f : schema.files) {
        // An index N of the schema becomes a key column k_N beside the record. With indexes A and
        // B the table holds recno, rec, k_A and k_B. The key columns are NOT NULL, so every insert
        // has to supply all of them.
        std::string sql =
            "CREATE TABLE IF NOT EXISTS \"" + FileTable(f) + "\"(recno INTEGER PRIMARY KEY AUTOINCREMENT, rec BLOB NOT NULL";
        for (const auto& ix : f.indexes) sql += ", \"k_" + ix.name + "\" BLOB NOT NULL";
        ddl.push_back({FileTable(f), sql + ")"});
        // An index on the key alone keeps its entries in (key, recno) order: the rowid ends each entry.
        for (const auto& ix : f.indexes) {
            const std::string name = "i_" + f.name + "_" + ix.name;
            ddl.push_back({name, std::string("CREATE ") + (ix.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS \"" + name +
                                     "\" ON \"" + FileTable(f) + "\"(\"k_" + ix.name + "\")"});
        }
    }
    // Local-only tables get no table in the database. Prepare skips them by the same test, and the
    // two must agree, since a statement on a table that does not exist cannot be prepared.
    for (const auto& t : schema.tables)
        if (!t.localOnly)
            ddl.push_back({TableTable(t),
                           "CREATE TABLE IF NOT EXISTS \"" + TableTable(t) + "\"(key INTEGER PRIMARY KEY, rec BLOB NOT NULL)"});
    return ddl;
}

// The DDL whose object is not in the database yet; read without taking the write lock, so that
// opening a connection does not wait for another connection's group.
int MissingDdl(sqlite3* db, const Schema& schema, std::vector<std::string>& missing, std::string& error)
{
    std::set<std::string> present;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) present.insert(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        // A finished walk over the rows ends in SQLITE_DONE; anything else that ends the loop is a
        // read error and stays in rc.
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    // Read before the finalize, because a later call on the connection may replace the message.
    if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    if (rc != SQLITE_OK) return rc;
    // Appends to the list without clearing it, so a caller that asks a second time has to empty it
    // first.
    for (auto& d : SchemaDdl(schema))
        if (!present.count(d.object)) missing.push_back(std::move(d.sql));
    return SQLITE_OK;
}

// Missing or empty counts as new. A regular file at that path does not, nor does a folder that
// cannot be listed, because is_empty then returns false.
bool FolderIsNew(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) return true;
    return std::filesystem::is_directory(folder, ec) && std::filesystem::is_empty(folder, ec);
}

// Runs one or more statements separated by semicolons. `error` changes only when SQLite supplies a
// text, and that text is SQLite's own allocation, which must go back through sqlite3_free.
int Exec(sqlite3* db, const std::string& sql, std::string& error)
{
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    if (msg) {
        error = msg;
        sqlite3_free(msg);
    }
    return rc;
}

// Sorts a result into damaged, no permission, or write failed for everything else. Callers that
// were only reading turn the last one into a code of their own.
int DamagedOrWrite(int rc)
{
    const int primary = rc & 0xFF;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return kDamaged;
    return primary == SQLITE_READONLY || primary == SQLITE_PERM ? kNoWriteAccess : kWriteFailed;
}

// Reads the stored program and version; kInconsistent when they are not this schema's.
int CheckIdentity(sqlite3* db, const Schema& schema, const std::string& where, std::string& message, std::string& detail)
{
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name, value FROM meta WHERE name IN ('program','version')", -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        // SQLITE_ERROR while preparing means the file is a readable database but the query does
        // not fit it, for instance because it has no meta table. That makes it another program's
        // database, not a damaged one.
        const int code = (rc == SQLITE_ERROR) ? kInconsistent : DamagedOrWrite(rc);
        message = code == kInconsistent ? "La base de datos " + where + " no es de " + schema.program
                                        : "La base de datos " + where + " no se puede leer: " + SqliteReason(rc);
        detail = sqlite3_errmsg(db);
        return code;
    }
    // A row that is absent leaves its string empty, which then fails the comparison below and
    // refuses the database.
    std::string program, version;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const char* v = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        (name == "program" ? program : version) = v ? v : "";
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        message = "La base de datos " + where + " no se puede leer: " + SqliteReason(rc);
        detail = sqlite3_errmsg(db);
        // Nothing was being written here, so the general write failure is reported as damage; a
        // permission failure keeps its own code.
        return DamagedOrWrite(rc) == kWriteFailed ? kDamaged : DamagedOrWrite(rc);
    }
    // The version must be equal, not merely recent enough: a database of version 3 is refused by a
    // schema of version 4, and the other way round.
    if (program != schema.program || version != std::to_string(schema.version)) {
        message = "La base de datos " + where + " es de " + (program.empty() ? "otro programa" : program) + " versión " +
                  version + ", no de " + schema.program + " versión " + std::to_string(schema.version);
        return kInconsistent;
    }
    return kOk;
}

// Has to run inside the transaction of CreateOrComplete, after meta exists, so that the tables and
// the identity appear together.
int WriteIdentity(sqlite3* db, const Schema& schema, std::string& error)
{
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO meta(name, value) VALUES (?1, ?2)", -1, &s, nullptr);
    const std::string version = std::to_string(schema.version);
    const std::pair<const char*, const std::string*> rows[] = {{"program", &schema.program}, {"version", &version}};
    for (const auto& [name, value] : rows) {
        // Also covers a failed prepare, where there is no statement to bind to.
        if (rc != SQLITE_OK) break;
        sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 2, value->c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(s);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        // Without the reset the second row could not be bound, as SQLite refuses to bind to a
        // statement that has been stepped and not reset.
        sqlite3_reset(s);
    }
    if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return rc;
}

// Creates what is missing of the schema, and on a new database its identity, in one transaction:
// a crash leaves either nothing or all of it.
int CreateOrComplete(sqlite3* db, const Schema& schema, bool fresh, std::string& message, std::string& error)
{
    std::vector<std::string> missing;
    if (int rc = MissingDdl(db, schema, missing, error); rc != SQLITE_OK) {
        message = "La base de datos no se puede leer: " + SqliteReason(rc);
        return DamagedOrWrite(rc) == kWriteFailed ? kDamaged : DamagedOrWrite(rc);
    }
    // The usual open of a complete database ends here, without having asked for the write lock.
    if (missing.empty() && !fresh) return kOk;
    // IMMEDIATE takes the write lock at once, so what the second look finds missing stays missing
    // until the commit.
    int rc = Exec(db, "BEGIN IMMEDIATE", error);
    if (rc == SQLITE_OK) {  // another connection may have created them meanwhile
        missing.clear();
        rc = MissingDdl(db, schema, missing, error);
    }
    for (const auto& sql : missing)
        if (rc == SQLITE_OK) rc = Exec(db, sql, error);
    if (rc == SQLITE_OK && fresh) rc = WriteIdentity(db, schema, error);
    if (rc == SQLITE_OK) rc = Exec(db, "COMMIT", error);
    if (rc != SQLITE_OK) {
        std::string ignored;
        // The rollback gets a string of its own, so that `error` keeps the text of the first
        // failure. If BEGIN itself failed there is nothing to roll back, and this result is
        // ignored too.
        Exec(db, "ROLLBACK", ignored);
        message = "No se pudo crear el esquema de la base de datos: " + SqliteReason(rc);
        return DamagedOrWrite(rc);
    }
    return kOk;
}

}  // namespace

// Takes over the open connection: from here on the destructor closes it, and the caller must not.
// Prepare has to succeed before the engine is used.
SqliteEngine::SqliteEngine(sqlite3* db, std::shared_ptr<SharedDb> shared, Schema schema, const SqliteOptions& options)
    : SchemaEngine(std::move(schema), options.log), db_(db), shared_(std::move(shared)), clock_(options.clock),
      connectionId_(options.connectionId), busyMilliseconds_(options.busyMilliseconds),
      lockWaitMilliseconds_(options.lockWaitMilliseconds), lockWaiting_(options.lockWaiting), id_(gNextConnection++)
{
    if (!clock_) clock_ = StampNow;
    // SQLite keeps the plain pointer to the shared state. It stays valid because the destructor's
    // body closes the connection before the member shared_ is released.
    sqlite3_wal_hook(db_, &SharedDb::WalCommitted, shared_.get());  // in place of SQLite's checkpoint at commit
}

// The order counts: cursors are detached and an open group is rolled back first, then the locks
// are given up, then the statements are finalized, and the connection is closed last.
SqliteEngine::~SqliteEngine()
{
    {
        std::lock_guard lock(mutex_);
        for (auto* c : cursors_) c->Detach();
        cursors_.clear();
        if (depth_ > 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    {
        // Only after the rollback, so that a connection waiting for one of these locks does not
        // get it while this one's unfinished changes still stand.
        std::lock_guard lock(shared_->lockMutex);
        std::erase_if(shared_->recordLocks, [&](const auto& e) { return e.second == id_; });
        std::erase_if(shared_->fileLocks, [&](const auto& e) { return e.second == id_; });
    }
    // Wakes the waiting lock requests, which would otherwise not learn at once that the entries
    // are gone.
    shared_->lockChanged.notify_all();
    {
        std::lock_guard lock(shared_->subscriberMutex);
        std::erase_if(shared_->subscribers, [&](const auto& e) { return e.second.first == id_; });
    }
    files_.clear();
    tables_.clear();
    // sqlite3_close refuses with SQLITE_BUSY and leaves the connection open while a statement on
    // it is not finalized.
    for (Stmt* st : {&begin_, &commit_, &rollback_, &memoGet_, &memoInsert_, &memoUpdate_, &memoDelete_, &stampGet_, &stampPut_,
                     &sequenceGet_, &savepointOp_, &releaseOp_, &rollbackToOp_})
        st->Finalize();
    sqlite3_close(db_);
}

// Prepares the statements the engine keeps for its lifetime. The schema must be complete by now,
// since SQLite resolves table and column names at this point. The first failure is returned, and
// `add` skips every statement after it.
int SqliteEngine::Prepare()
{
    auto prep = [&](Stmt& s, const std::string& sql) {
        const int rc = s.Prepare(db_, sql);
        return rc == SQLITE_OK ? kOk
                               : EngineFail(DamagedOrWrite(rc), "No se pudo preparar una consulta: " + SqliteReason(rc),
                                            sql + ": " + sqlite3_errmsg(db_));
    };
    int rc = kOk;
    auto add = [&](Stmt& s, const std::string& sql) {
        if (rc == kOk) rc = prep(s, sql);
    };
    add(begin_, "BEGIN IMMEDIATE");
    add(commit_, "COMMIT");
    add(rollback_, "ROLLBACK");
    add(memoGet_, "SELECT text FROM memos WHERE memo = ?1 AND file = ?2");
    add(memoInsert_, "INSERT INTO memos(file, text) VALUES (?1, ?2)");
    add(memoUpdate_, "UPDATE memos SET text = ?2 WHERE memo = ?1");
    add(memoDelete_, "DELETE FROM memos WHERE memo = ?1");
    add(stampGet_, "SELECT last FROM stamps WHERE name = ?1");
    // Inserts the name's first stamp and overwrites it from then on, so there is one row per file
    // or table.
    add(stampPut_, "INSERT INTO stamps(name, last) VALUES (?1, ?2) ON CONFLICT(name) DO UPDATE SET last = excluded.last");
    // SQLite creates sqlite_sequence itself with the first AUTOINCREMENT table. The memos table is
    // one, so this can be prepared even for a schema without files.
    add(sequenceGet_, "SELECT seq FROM sqlite_sequence WHERE name = ?1");
    // A savepoint allows part of a transaction to be undone while the rest stands. ROLLBACK TO
    // leaves the savepoint itself open; RELEASE is what ends it.
    add(savepointOp_, "SAVEPOINT op");
    add(releaseOp_, "RELEASE op");
    add(rollbackToOp_, "ROLLBACK TO op");
    for (const auto& def : schema_.files) {
        // indexes_ below keeps the address of this entry, and `def` points into the engine's own
        // schema_, so neither may move or change while the engine lives.
        FileInfo& f = files_[def.name];
        f.def = &def;
        f.table = "\"" + FileTable(def) + "\"";
        f.stampName = "f:" + def.name;
        std::string cols, params, sets;
        // ?1 is always the record, the keys follow from ?2 in schema order, and the record number
        // comes last. With indexes A and B: rec ?1, k_A ?2, k_B ?3, recno ?4. Without indexes
        // recno is ?2. Insert and update share this numbering.
        int n = 2;
        for (const auto& ix : def.indexes) {
            f.indexes.push_back({&ix, ix.KeyLength(), "\"k_" + ix.name + "\""});
            cols += ", " + f.indexes.back().column;
            params += ", ?" + std::to_string(n);
            sets += ", " + f.indexes.back().column + " = ?" + std::to_string(n);
            ++n;
        }
        // The record number is the engine's (NextRecno), so that a rolled-back number never comes back.
        add(f.insert,
            "INSERT INTO " + f.table + "(rec" + cols + ", recno) VALUES (?1" + params + ", ?" + std::to_string(n) + ")");
        add(f.update, "UPDATE " + f.table + " SET rec = ?1" + sets + " WHERE recno = ?" + std::to_string(n));
        add(f.remove, "DELETE FROM " + f.table + " WHERE recno = ?1");
        add(f.get, "SELECT rec FROM " + f.table + " WHERE recno = ?1");
        add(f.getKeys, "SELECT rec" + cols + " FROM " + f.table + " WHERE recno = ?1");
        add(f.count, "SELECT count(*) FROM " + f.table);
        add(f.zap, "DELETE FROM " + f.table);
        add(f.zapMemos, "DELETE FROM memos WHERE file = ?1");
        add(f.stamps, "SELECT rec FROM " + f.table);
        // Indexes are looked up by name alone, across all files. The same index name in a second
        // file would replace the first one's entry.
        for (int i = 0; i < static_cast<int>(def.indexes.size()); ++i) indexes_[def.indexes[i].name] = {&f, i};
    }
    for (const auto& def : schema_.tables) {
        if (def.localOnly) continue;
        TableInfo& t = tables_[def.name];
        t.def = &def;
        t.table = "\"" + TableTable(def) + "\"";
        t.stampName = "t:" + def.name;
        // One statement serves both a new key and an existing one, whose row is replaced.
        add(t.put, "INSERT OR REPLACE INTO " + t.table + "(key, rec) VALUES (?1, ?2)");
        add(t.exists, "SELECT 1 FROM " + t.table + " WHERE key = ?1");
        add(t.count, "SELECT count(*) FROM " + t.table);
        add(t.get, "SELECT rec FROM " + t.table + " WHERE key = ?1");
        add(t.remove, "DELETE FROM " + t.table + " WHERE key = ?1");
        add(t.zap, "DELETE FROM " + t.table);
        add(t.load, "SELECT rec FROM " + t.table + " ORDER BY key");
        add(t.stamps, "SELECT rec FROM " + t.table);
    }
    return rc;
}

// Turns an SQLite result into the engine's code and message. Call it straight after the failing
// call, because sqlite3_errmsg describes the latest one. Only a clash in a unique index becomes
// kDuplicateKey; other constraint failures stay kWriteFailed.
int SqliteEngine::SqlFail(int rc, std::string_view what, std::string_view sql)
{
    const int primary = rc & 0xFF;
    int code = kWriteFailed;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)  // the busy timeout ran out
        return Fail(kBusy, std::string(what) + ": otra conexión mantiene abierta una escritura; se esperó " +
                               std::to_string(busyMilliseconds_) + " ms");
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) code = kDamaged;
    else if (rc == SQLITE_CONSTRAINT_UNIQUE) code = kDuplicateKey;
    else if (primary == SQLITE_READONLY || primary == SQLITE_PERM) code = kNoWriteAccess;
    const std::string detail = sql.empty() ? std::string(sqlite3_errmsg(db_)) : std::string(sql) + ": " + sqlite3_errmsg(db_);
    return EngineFail(code, std::string(what) + ": " + SqliteReason(rc), detail);
}

// Takes the cursor out of the set, so that the destructor does not detach one that is already
// gone.
void SqliteEngine::Forget(SqliteCursor* cursor) { cursors_.erase(cursor); }

void SqliteEngine::WalkStarted(FileInfo& file)
{
    ++file.walks;
    // Only the first open walk notes the time and the commit count; later ones join the same
    // snapshot and do not renew it. With walks begun at 1000 and 1200 ms, both are too old at 1251
    // ms.
    if (openWalks_++ == 0) {
        snapshotSince_ = CoarseMilliseconds();
        snapshotCommits_ = shared_->commits.load();
    }
}

// Must be paired with one WalkStarted. When the count is back to zero, the next walk starts a new
// snapshot.
void SqliteEngine::WalkEnded(FileInfo& file)
{
    --file.walks;
    --openWalks_;
}

void SqliteEngine::FreshenReads()
{
    // Inside a write group the walks are left alone, whatever their age.
    if (openWalks_ == 0 || depth_ != 0) return;
    if (shared_->commits.load() != snapshotCommits_ || CoarseMilliseconds() - snapshotSince_ > kSnapshotAgeMs) DropWalks(nullptr);
}

std::unique_ptr<Cursor> SqliteEngine::NewCursor(FileInfo* file, int index)
{
    auto cursor = std::make_unique<SqliteCursor>(this, file, index);
    // The caller owns the cursor; the set holds only its address, so that the destructor can
    // detach cursors that outlive the engine.
    cursors_.insert(cursor.get());
    return cursor;
}

int SqliteEngine::SetFlushMode(bool on)
{
    std::lock_guard lock(mutex_);
    // In WAL mode FULL syncs the log at each commit. With NORMAL a power failure may lose the
    // latest commits but does not damage the database.
    return Exec(on ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
}

// VACUUM rewrites the file without free pages, ANALYZE renews the planner's statistics and the
// checkpoint gives the WAL's copy of the whole file back to the disk.
int SqliteEngine::Reorganize()
{
    std::lock_guard lock(mutex_);
    if (int rc = InsideGroup("La reorganización de la base de datos"); rc != kOk) return rc;
    // VACUUM fails while another statement of the connection is still running, and an open walk is
    // one. For the same kind of reason a group is refused above: VACUUM cannot run inside a
    // transaction.
    DropWalks(nullptr);
    for (const char* sql : {"VACUUM", "ANALYZE", "PRAGMA wal_checkpoint(TRUNCATE)"})
        if (const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK)
            return SqlFail(rc, "No se pudo reorganizar la base de datos");
    return kOk;
}

int SqliteEngine::Exec(const char* sql)
{
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? kOk : SqlFail(rc, "Operación de la base de datos", sql);
}

// Only for statements that return no rows: a row would count as a failure here. `sql` is not run,
// it only names the statement in the diagnostics.
int SqliteEngine::Exec(const Stmt& prepared, const char* sql)
{
    StmtUse s(prepared);
    const int rc = sqlite3_step(*s);
    return rc == SQLITE_DONE ? kOk : SqlFail(rc, "Operación de la base de datos", sql);
}

}  // namespace sqlite

namespace sqlite {
namespace {

// Whether this user may write `path` (a folder or file that exists): no permission is reported as
// such, not as a damaged or busy database.
bool Writable(const std::filesystem::path& path) { return ::access(path.c_str(), W_OK) == 0 || errno == ENOENT; }

int NoWriteAccess(const std::filesystem::path& what, bool folder, std::string& message)
{
    message = std::string("No hay permiso para escribir en ") + (folder ? "la carpeta de datos " : "la base de datos ") +
              what.string() + "; el usuario del programa necesita permiso de escritura en ella";
    return kNoWriteAccess;
}

// Whether the database may be opened or created where it is; kOk or the refusal.
int Locate(const std::filesystem::path& folder, const std::filesystem::path& path, OpenMode mode, bool& exists,
           std::string& message)
{
    std::error_code ec;
    exists = std::filesystem::exists(path, ec);
    if (exists) {
        // SQLite would take a file of zero bytes for a new, empty database, so it is refused
        // before being opened. If the size cannot be read the result is not 0, and the permission
        // checks follow.
        if (std::filesystem::file_size(path, ec) == 0) {
            message = "La base de datos " + path.string() + " está vacía (dañada)";
            return kDamaged;
        }
        // The folder must be writable as well, because the lock file and SQLite's log are created
        // beside the database.
        if (!Writable(folder)) return NoWriteAccess(folder, true, message);
        if (!Writable(path)) return NoWriteAccess(path, false, message);
        return kOk;
    }
    if (mode == OpenMode::Create || (mode == OpenMode::CreateIfNew && FolderIsNew(folder))) {
        std::filesystem::create_directories(folder, ec);
        // Lack of permission and a read-only file system pass through to the next test, which
        // reports them as kNoWriteAccess.
        if (ec && ec != std::errc::permission_denied && ec != std::errc::read_only_file_system) {
            message =
                "No se pudo crear la carpeta de datos " + folder.string() + ": la ruta no es válida o un fichero ocupa su nombre";
            return kWriteFailed;
        }
        if (ec || !Writable(folder)) return NoWriteAccess(folder, true, message);
        return kOk;
    }
    message = "No existe la base de datos " + path.string() +
              (mode == OpenMode::CreateIfNew ? " y la carpeta de datos no es nueva" : "");
    return kDatabaseMissing;
}

// Checks an existing database and completes its schema, or lays out a new one.
int Ready(sqlite3* db, const Schema& schema, bool exists, const std::string& where, const SqliteOptions& options,
          std::string& message, std::string& detail)
{
    // The identity is checked before anything is created, so that another program's database is
    // refused without tables being added to it.
    int code = exists ? CheckIdentity(db, schema, where, message, detail) : kOk;
    // The schema first, WAL after: a new file left by a crash in between still says whose it is.
    if (code == kOk) code = CreateOrComplete(db, schema, !exists, message, detail);
    if (code == kOk) {
        if (const int rc = Exec(db, "PRAGMA journal_mode = WAL", detail); rc != SQLITE_OK) {
            // A failure other than missing permission counts as damage in an existing file, but as
            // a failed write in one just created.
            code = DamagedOrWrite(rc) == kNoWriteAccess ? kNoWriteAccess : exists ? kDamaged : kWriteFailed;
            message = "La base de datos " + where + " no se puede usar: " + SqliteReason(rc);
        }
    }
    if (code == kOk) {
        // The page cache in KiB (negative) and the mapped part in bytes.
        const std::string pragmas = "PRAGMA synchronous = NORMAL; PRAGMA cache_size = -" +
                                    std::to_string(int64_t{std::max(options.cacheMegabytes, 1)} * 1024) +
                                    "; PRAGMA mmap_size = " + std::to_string(int64_t{std::max(options.mmapMegabytes, 0)} << 20);
        // The result is ignored, since these settings affect speed and flushing, not whether the
        // database can be used. They hold for one connection and are set at each open. The
        // defaults of 2 and 256 MB give cache_size -2048 and mmap_size 268435456.
        Exec(db, pragmas, detail);
    }
    return code;
}

}  // namespace
}  // namespace sqlite

OpenResult OpenSqlite(const std::filesystem::path& folder, const Schema& schema, const SqliteOptions& options)
{
    OpenResult r;
    if ((r.code = ValidateSchema(schema, r.message)) != kOk) return r;
    const auto path = folder / kSqliteFileName;
    const std::string where = path.string();
    bool exists = false;
    if ((r.code = sqlite::Locate(folder, path, options.mode, exists, r.message)) != kOk) return r;
    int lockError = 0;
    // Taken before SQLite opens the file, so that a database held by another process is not
    // touched. A null result with lockError still 0 means that another program holds it.
    auto shared = sqlite::SharedDb::For(path, lockError);
    if (!shared) {
        if (lockError == EACCES || lockError == EPERM || lockError == EROFS) {
            r.code = sqlite::NoWriteAccess(where + ".lock", false, r.message);
        } else if (lockError != 0) {
            r.code = kWriteFailed;
            r.message = "No se pudo crear el fichero de bloqueo " + where + ".lock";
        } else {
            r.code = kFileLocked;
            r.message = "La base de datos " + where + " está abierta por otro programa";
        }
        return Refused(r, options.log, lockError ? std::strerror(lockError) : "");
    }

    sqlite3* db = nullptr;
    // With NOMUTEX SQLite does not serialize calls on this connection, so the engine has to do it
    // with its own mutex. CREATE is given only when no file was found.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (exists ? 0 : SQLITE_OPEN_CREATE);
    std::string detail;
    if (const int rc = sqlite3_open_v2(where.c_str(), &db, flags, nullptr); rc != SQLITE_OK) {
        r.code = sqlite::DamagedOrWrite(rc) != kWriteFailed ? sqlite::DamagedOrWrite(rc) : exists ? kDamaged : kWriteFailed;
        r.message = "No se pudo abrir la base de datos " + where + ": " + sqlite::SqliteReason(rc);
        // SQLite normally returns a handle even when opening fails. It carries the error text and
        // must still be closed; it is null only when memory ran out.
        detail = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return Refused(r, options.log, detail);
    }
    if (sqlite3_db_readonly(db, "main") == 1) {  // SQLite falls back to reading a file it may not write
        sqlite3_close(db);
        r.code = sqlite::NoWriteAccess(path, false, r.message);
        return r;
    }
    // Set before Ready, so that creating the schema also waits for another connection's write
    // group.
    sqlite3_busy_timeout(db, options.busyMilliseconds);
    // Without extended codes a duplicate key would arrive as plain SQLITE_CONSTRAINT, and SqlFail
    // could not tell it from other constraint failures.
    sqlite3_extended_result_codes(db, 1);
    if ((r.code = sqlite::Ready(db, schema, exists, where, options, r.message, detail)) != kOk) {
        sqlite3_close(db);
        std::error_code ec;
        if (!exists) std::filesystem::remove(path, ec);  // our own half-made file, nothing else
        return Refused(r, options.log, detail);
    }

    // The engine now owns the connection, so the failure below needs no sqlite3_close: leaving the
    // function destroys the engine, which closes it. The message is copied out first.
    auto engine = std::make_unique<sqlite::SqliteEngine>(db, std::move(shared), schema, options);
    if ((r.code = engine->Prepare()) != kOk) {
        r.message = engine->LastMessage();
        return r;
    }
    r.engine = std::move(engine);
    return r;
}

}  // namespace recordstore
