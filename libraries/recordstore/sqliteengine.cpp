// The embedded SQLite engine: opening and creating the database, statements, errors.
#include "libraries/recordstore/sqliteengine.h"

#include <atomic>
#include <set>
#include <system_error>

#include "libraries/recordstore/sqliteengine_p.h"
#include "libraries/recordstore/stamps.h"

namespace recordstore {

namespace sqlite {

namespace {

constexpr auto kSnapshotAge = std::chrono::milliseconds(250);
std::atomic<uint64_t> gNextConnection{1};

std::string FileTable(const FileDef& f) { return "f_" + f.name; }
std::string TableTable(const TableDef& t) { return "t_" + t.name; }

struct Ddl {
    std::string object;  // table or index name
    std::string sql;
};

// DDL for what the schema names; IF NOT EXISTS so that files added to the schema appear on open.
std::vector<Ddl> SchemaDdl(const Schema& schema)
{
    std::vector<Ddl> ddl;
    ddl.push_back({"meta", "CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY, value TEXT NOT NULL)"});
    ddl.push_back({"memos", "CREATE TABLE IF NOT EXISTS memos(memo INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "file TEXT NOT NULL, text BLOB NOT NULL)"});
    for (const auto& f : schema.files) {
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
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    if (rc != SQLITE_OK) return rc;
    for (auto& d : SchemaDdl(schema))
        if (!present.count(d.object)) missing.push_back(std::move(d.sql));
    return SQLITE_OK;
}

bool FolderIsNew(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) return true;
    return std::filesystem::is_directory(folder, ec) && std::filesystem::is_empty(folder, ec);
}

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

int DamagedOrWrite(int rc) { return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB ? kDamaged : kWriteFailed; }

// Reads the stored program and version; kInconsistent when they are not this schema's.
int CheckIdentity(sqlite3* db, const Schema& schema, const std::string& where, std::string& message)
{
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name, value FROM meta WHERE name IN ('program','version')", -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        const int code = (rc == SQLITE_ERROR) ? kInconsistent : DamagedOrWrite(rc);
        message = code == kInconsistent ? "La base de datos " + where + " no es de " + schema.program
                                        : "La base de datos " + where + " está dañada: " + sqlite3_errmsg(db);
        return code;
    }
    std::string program, version;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const char* v = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        (name == "program" ? program : version) = v ? v : "";
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        message = "La base de datos " + where + " está dañada: " + sqlite3_errmsg(db);
        return kDamaged;
    }
    if (program != schema.program || version != std::to_string(schema.version)) {
        message = "La base de datos " + where + " es de " + (program.empty() ? "otro programa" : program) + " versión " +
                  version + ", no de " + schema.program + " versión " + std::to_string(schema.version);
        return kInconsistent;
    }
    return kOk;
}

int WriteIdentity(sqlite3* db, const Schema& schema, std::string& error)
{
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO meta(name, value) VALUES (?1, ?2)", -1, &s, nullptr);
    const std::string version = std::to_string(schema.version);
    const std::pair<const char*, const std::string*> rows[] = {{"program", &schema.program}, {"version", &version}};
    for (const auto& [name, value] : rows) {
        if (rc != SQLITE_OK) break;
        sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 2, value->c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(s);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        sqlite3_reset(s);
    }
    if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return rc;
}

// Creates what is missing of the schema, and on a new database its identity, in one transaction:
// a crash leaves either nothing or all of it.
int CreateOrComplete(sqlite3* db, const Schema& schema, bool fresh, std::string& message)
{
    std::string error;
    std::vector<std::string> missing;
    if (int rc = MissingDdl(db, schema, missing, error); rc != SQLITE_OK) {
        message = "La base de datos está dañada: " + error;
        return DamagedOrWrite(rc);
    }
    if (missing.empty() && !fresh) return kOk;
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
        Exec(db, "ROLLBACK", ignored);
        message = "No se pudo crear el esquema de la base de datos: " + error;
        return DamagedOrWrite(rc);
    }
    return kOk;
}

}  // namespace

SqliteEngine::SqliteEngine(sqlite3* db, std::shared_ptr<SharedDb> shared, Schema schema, const SqliteOptions& options)
    : SchemaEngine(std::move(schema)), db_(db), shared_(std::move(shared)), clock_(options.clock),
      connectionId_(options.connectionId), busyMilliseconds_(options.busyMilliseconds), id_(gNextConnection++)
{
    if (!clock_) clock_ = StampNow;
}

SqliteEngine::~SqliteEngine()
{
    {
        std::lock_guard lock(mutex_);
        for (auto* c : cursors_) c->Detach();
        cursors_.clear();
        if (depth_ > 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    {
        std::lock_guard lock(shared_->lockMutex);
        std::erase_if(shared_->recordLocks, [&](const auto& e) { return e.second == id_; });
        std::erase_if(shared_->fileLocks, [&](const auto& e) { return e.second == id_; });
    }
    shared_->lockChanged.notify_all();
    {
        std::lock_guard lock(shared_->subscriberMutex);
        std::erase_if(shared_->subscribers, [&](const auto& e) { return e.second.first == id_; });
    }
    files_.clear();
    tables_.clear();
    for (Stmt* st : {&begin_, &commit_, &rollback_, &memoGet_, &memoInsert_, &memoUpdate_, &memoDelete_}) st->Finalize();
    sqlite3_close(db_);
}

int SqliteEngine::Prepare()
{
    auto prep = [&](Stmt& s, const std::string& sql) {
        const int rc = s.Prepare(db_, sql);
        return rc == SQLITE_OK ? kOk : Fail(DamagedOrWrite(rc), "No se pudo preparar: " + sql + ": " + sqlite3_errmsg(db_));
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
    for (const auto& def : schema_.files) {
        FileInfo& f = files_[def.name];
        f.def = &def;
        f.table = "\"" + FileTable(def) + "\"";
        std::string cols, params, sets;
        int n = 2;
        for (const auto& ix : def.indexes) {
            f.indexes.push_back({&ix, ix.KeyLength(), "\"k_" + ix.name + "\""});
            cols += ", " + f.indexes.back().column;
            params += ", ?" + std::to_string(n);
            sets += ", " + f.indexes.back().column + " = ?" + std::to_string(n);
            ++n;
        }
        add(f.insert, "INSERT INTO " + f.table + "(rec" + cols + ") VALUES (?1" + params + ")");
        add(f.update, "UPDATE " + f.table + " SET rec = ?1" + sets + " WHERE recno = ?" + std::to_string(n));
        add(f.remove, "DELETE FROM " + f.table + " WHERE recno = ?1");
        add(f.get, "SELECT rec FROM " + f.table + " WHERE recno = ?1");
        add(f.count, "SELECT count(*) FROM " + f.table);
        add(f.zap, "DELETE FROM " + f.table);
        add(f.zapMemos, "DELETE FROM memos WHERE file = ?1");
        add(f.stamps, "SELECT rec FROM " + f.table);
        for (int i = 0; i < static_cast<int>(def.indexes.size()); ++i) indexes_[def.indexes[i].name] = {&f, i};
    }
    for (const auto& def : schema_.tables) {
        if (def.localOnly) continue;
        TableInfo& t = tables_[def.name];
        t.def = &def;
        t.table = "\"" + TableTable(def) + "\"";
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

int SqliteEngine::SqlFail(int rc, std::string_view what)
{
    const int primary = rc & 0xFF;
    int code = kWriteFailed;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)  // the busy timeout ran out
        return Fail(kBusy, std::string(what) + ": otra conexión mantiene abierta una escritura; se esperó " +
                               std::to_string(busyMilliseconds_) + " ms");
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) code = kDamaged;
    else if (rc == SQLITE_CONSTRAINT_UNIQUE) code = kDuplicateKey;
    return Fail(code, std::string(what) + ": " + sqlite3_errmsg(db_));
}

void SqliteEngine::Forget(SqliteCursor* cursor) { cursors_.erase(cursor); }

void SqliteEngine::WalkStarted()
{
    if (openWalks_++ == 0) snapshotSince_ = std::chrono::steady_clock::now();
}

void SqliteEngine::WalkEnded() { --openWalks_; }

void SqliteEngine::FreshenReads()
{
    if (openWalks_ > 0 && depth_ == 0 && std::chrono::steady_clock::now() - snapshotSince_ > kSnapshotAge) DropWalks(nullptr);
}

std::unique_ptr<Cursor> SqliteEngine::NewCursor(FileInfo* file, int index)
{
    auto cursor = std::make_unique<SqliteCursor>(this, file, index);
    cursors_.insert(cursor.get());
    return cursor;
}

int SqliteEngine::SetFlushMode(bool on)
{
    std::lock_guard lock(mutex_);
    return Exec(on ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
}

int SqliteEngine::Exec(const char* sql)
{
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? kOk : SqlFail(rc, sql);
}

}  // namespace sqlite

namespace sqlite {
namespace {

// Whether the database may be opened or created where it is; kOk or the refusal.
int Locate(const std::filesystem::path& folder, const std::filesystem::path& path, OpenMode mode, bool& exists,
           std::string& message)
{
    std::error_code ec;
    exists = std::filesystem::exists(path, ec);
    if (exists) {
        if (std::filesystem::file_size(path, ec) != 0) return kOk;
        message = "La base de datos " + path.string() + " está vacía (dañada)";
        return kDamaged;
    }
    if (mode == OpenMode::Create || (mode == OpenMode::CreateIfNew && FolderIsNew(folder))) {
        std::filesystem::create_directories(folder, ec);
        return kOk;
    }
    message = "No existe la base de datos " + path.string() +
              (mode == OpenMode::CreateIfNew ? " y la carpeta de datos no es nueva" : "");
    return kDatabaseMissing;
}

// Checks an existing database and completes its schema, or lays out a new one.
int Ready(sqlite3* db, const Schema& schema, bool exists, const std::string& where, std::string& message)
{
    std::string error;
    int code = exists ? CheckIdentity(db, schema, where, message) : kOk;
    // The schema first, WAL after: a new file left by a crash in between still says whose it is.
    if (code == kOk) code = CreateOrComplete(db, schema, !exists, message);
    if (code == kOk && Exec(db, "PRAGMA journal_mode = WAL", error) != SQLITE_OK) {
        code = exists ? kDamaged : kWriteFailed;
        message = "La base de datos " + where + " no se puede usar: " + error;
    }
    if (code == kOk) Exec(db, "PRAGMA synchronous = NORMAL", error);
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
    auto shared = sqlite::SharedDb::For(path);
    if (!shared) {
        r.code = kFileLocked;
        r.message = "La base de datos " + where + " está abierta por otro programa";
        return r;
    }

    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (exists ? 0 : SQLITE_OPEN_CREATE);
    if (sqlite3_open_v2(where.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        r.code = exists ? kDamaged : kWriteFailed;
        r.message = "No se pudo abrir la base de datos " + where + ": " + (db ? sqlite3_errmsg(db) : "sin memoria");
        sqlite3_close(db);
        return r;
    }
    sqlite3_busy_timeout(db, options.busyMilliseconds);
    sqlite3_extended_result_codes(db, 1);
    if ((r.code = sqlite::Ready(db, schema, exists, where, r.message)) != kOk) {
        sqlite3_close(db);
        std::error_code ec;
        if (!exists) std::filesystem::remove(path, ec);  // our own half-made file, nothing else
        return r;
    }

    auto engine = std::make_unique<sqlite::SqliteEngine>(db, std::move(shared), schema, options);
    if ((r.code = engine->Prepare()) != kOk) {
        r.message = engine->LastMessage();
        return r;
    }
    r.engine = std::move(engine);
    return r;
}

}  // namespace recordstore
