// The record store against raw SQLite: the same work on the same schema and records, once through
// the engine interface and once by hand-written prepared statements on a connection of its own
// (with the engine's cache and memory-mapping settings). Prints medians and ratios per size, and
// the walk with SQLite's default page cache (2 MB, nothing mapped) against the engine's default.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench/enginework.h"
#include "libraries/recordstore/sqliteengine.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

using namespace recordstore;
using namespace benchwork;

// Supplies the SQLite side of the comparison and hands it to the shared benchmark runner.
// MakeWorld lets the engine create the database, then opens a second connection to the same file,
// whose hand-written statements do the raw work and also fill the tables for both sides. Reads on
// the raw side use the engine's own table f_BENCH, while its writes go to a twin table, f_RAW. The
// engine must therefore come first, as the raw statements cannot be prepared until its tables
// exist. A setup error ends the program here, with exit code 1.
[[noreturn]] void Die(const std::string& why)
{
    std::fprintf(stderr, "bench: %s\n", why.c_str());
    std::exit(1);
}

// Runs one or more statements separated by semicolons. When SQLite gives no message, the SQL text
// itself is reported.
void Exec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) Die(error ? error : sql);
}

// Owns one prepared statement and finalizes it on destruction, which has to happen before its
// connection is closed.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql)
    {
        // The persistent flag tells SQLite that the statement will be kept and reused many times;
        // -1 means the text runs to its terminating zero.
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr) != SQLITE_OK) Die(sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(s_); }
    sqlite3_stmt* operator*() const { return s_; }

private:
    sqlite3_stmt* s_ = nullptr;
};

class SqliteRaw final : public RawSide {
public:
    // SQLite reads a negative cache_size as KiB, so 2 megabytes become -2048. mmap_size is in
    // bytes, hence the shift by 20 bits, made in 64 bits so that large sizes do not overflow.
    explicit SqliteRaw(const std::filesystem::path& file, const SqliteOptions& o)
    {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) Die(sqlite3_errmsg(db_));
        // The engine has its own connection to this file, so a lock it holds is waited for up to
        // 60 seconds instead of failing at once.
        sqlite3_busy_timeout(db_, 60000);
        // The engine copies its log back on a thread of its own: this side's commits do not copy it either.
        Exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 0; PRAGMA cache_size = -" +
                      std::to_string(o.cacheMegabytes * 1024) +
                      "; PRAGMA mmap_size = " + std::to_string(int64_t{o.mmapMegabytes} << 20));
        // Two key indexes like those a benchmark record needs, so each write here also pays for
        // both. AUTOINCREMENT never reuses a record number, even after Trim has deleted the
        // highest ones.
        Exec(db_, "CREATE TABLE IF NOT EXISTS f_RAW(recno INTEGER PRIMARY KEY AUTOINCREMENT, rec BLOB NOT NULL,"
                  " k_BENUM BLOB NOT NULL, k_BEDIA BLOB NOT NULL);"
                  "CREATE INDEX IF NOT EXISTS r_BENUM ON f_RAW(k_BENUM); CREATE INDEX IF NOT EXISTS r_BEDIA ON f_RAW(k_BEDIA)");
        walk_ = std::make_unique<Stmt>(db_, "SELECT recno, k_BENUM, rec FROM f_BENCH ORDER BY k_BENUM, recno");
        // Several records may share a key; the one with the lowest record number is taken.
        find_ = std::make_unique<Stmt>(db_, "SELECT recno, k_BENUM, rec FROM f_BENCH WHERE k_BENUM = ?1 ORDER BY recno LIMIT 1");
        add_ = std::make_unique<Stmt>(db_, "INSERT INTO f_RAW(rec, k_BENUM, k_BEDIA) VALUES (?1, ?2, ?3)");
        get_ = std::make_unique<Stmt>(db_, "SELECT rec FROM f_RAW WHERE recno = ?1");
        update_ = std::make_unique<Stmt>(db_, "UPDATE f_RAW SET rec = ?1, k_BENUM = ?2, k_BEDIA = ?3 WHERE recno = ?4");
    }
    // The statements go first, because sqlite3_close refuses to close a connection that still has
    // unfinalized ones. Left to the members' own destructors, they would go only after this body.
    ~SqliteRaw() override
    {
        walk_.reset();
        find_.reset();
        add_.reset();
        get_.reset();
        update_.reset();
        sqlite3_close(db_);
    }

    // Loads f_BENCH, copies it to f_RAW and fills f_PAGINA, all in one transaction, so there is a
    // single commit and not one per row.
    void Fill(int records, int pages) override
    {
        Stmt bench(db_, "INSERT INTO f_BENCH(rec, k_BENUM, k_BEDIA) VALUES (?1, ?2, ?3)");
        Begin();
        std::mt19937 rng(7);
        uint8_t num[4], dia[6];
        for (int i = 0; i < records; ++i) {
            // The seed is fixed, so the key values repeat from run to run. They are drawn from 0
            // to records - 1 with repeats: some keys occur several times and others not at all.
            Rec rec(static_cast<int32_t>(rng() % static_cast<uint32_t>(records)));
            rec.Stamp(StampNow());
            RawKeys(rec.b, num, dia);
            // SQLITE_STATIC makes SQLite keep the pointer without copying, so the buffers must
            // stay unchanged until the step is done. They are bound anew in each round.
            sqlite3_bind_blob(*bench, 1, rec.b, kSize, SQLITE_STATIC);
            sqlite3_bind_blob(*bench, 2, num, 4, SQLITE_STATIC);
            sqlite3_bind_blob(*bench, 3, dia, 6, SQLITE_STATIC);
            if (sqlite3_step(*bench) != SQLITE_DONE) Die(sqlite3_errmsg(db_));
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(*bench);
        }
        // Copying in record-number order gives the new table the numbers 1 to records in the same
        // sequence, which Trim relies on.
        Exec(db_, "INSERT INTO f_RAW(rec, k_BENUM, k_BEDIA) SELECT rec, k_BENUM, k_BEDIA FROM f_BENCH ORDER BY recno");
        Stmt page(db_, "INSERT INTO f_PAGINA(rec, k_PGNUM) VALUES (?1, ?2)");
        std::vector<uint8_t> big(kPageRecordSize, 'x');
        for (int i = 0; i < pages; ++i) {
            Rec rec(i);
            // Only the first 15 bytes differ from page to page; the rest stays filled with 'x'.
            std::memcpy(big.data(), rec.b, 15);
            RawKeys(rec.b, num, dia);
            sqlite3_bind_blob(*page, 1, big.data(), static_cast<int>(big.size()), SQLITE_STATIC);
            sqlite3_bind_blob(*page, 2, num, 4, SQLITE_STATIC);
            if (sqlite3_step(*page) != SQLITE_DONE) Die(sqlite3_errmsg(db_));
            sqlite3_reset(*page);
        }
        Commit();
        // Gathers index statistics for the query planner, so it has to follow the filling.
        Exec(db_, "ANALYZE");
    }

    // Copies every row over the last one, so the caller is left with the final record and
    // position, and returns the number of rows.
    int64_t Walk(Rec& rec, Position& at) override
    {
        int64_t rows = 0;
        while (sqlite3_step(**walk_) == SQLITE_ROW) {
            at.recno = sqlite3_column_int(**walk_, 0);
            std::memcpy(at.key.data(), sqlite3_column_blob(**walk_, 1), static_cast<size_t>(sqlite3_column_bytes(**walk_, 1)));
            std::memcpy(rec.b, sqlite3_column_blob(**walk_, 2), kSize);
            ++rows;
        }
        // Rewinds the statement for the next walk and ends its read, which would otherwise keep
        // holding an old snapshot of the database.
        sqlite3_reset(**walk_);
        return rows;
    }

    // When no record has the key, `rec` and `at` stay as they were.
    void Find(const uint8_t num[4], Rec& rec, Position& at) override
    {
        sqlite3_bind_blob(**find_, 1, num, 4, SQLITE_STATIC);
        if (sqlite3_step(**find_) == SQLITE_ROW) {
            at.recno = sqlite3_column_int(**find_, 0);
            std::memcpy(at.key.data(), sqlite3_column_blob(**find_, 1), 4);
            std::memcpy(rec.b, sqlite3_column_blob(**find_, 2), kSize);
        }
        // Comes after the copies, because the column pointers are no longer valid once the
        // statement is reset.
        sqlite3_reset(**find_);
    }

    // Takes the write lock at once, so any wait for the engine's connection falls here and not on
    // the first write.
    void Begin() override { Exec(db_, "BEGIN IMMEDIATE"); }
    void Commit() override { Exec(db_, "COMMIT"); }

    void Add(const Rec& rec) override
    {
        uint8_t num[4], dia[6];
        RawKeys(rec.b, num, dia);
        sqlite3_bind_blob(**add_, 1, rec.b, kSize, SQLITE_STATIC);
        sqlite3_bind_blob(**add_, 2, num, 4, SQLITE_STATIC);
        sqlite3_bind_blob(**add_, 3, dia, 6, SQLITE_STATIC);
        benchmark::DoNotOptimize(sqlite3_step(**add_));
        sqlite3_reset(**add_);
    }

    void Get(int32_t recno, Rec& rec) override
    {
        sqlite3_bind_int(**get_, 1, recno);
        if (sqlite3_step(**get_) == SQLITE_ROW) std::memcpy(rec.b, sqlite3_column_blob(**get_, 0), kSize);
        sqlite3_reset(**get_);
    }

    // Writes both key columns along with the record, so the indexes follow its new contents while
    // the record number stays.
    void Update(int32_t recno, const Rec& rec) override
    {
        uint8_t num[4], dia[6];
        RawKeys(rec.b, num, dia);
        sqlite3_bind_blob(**update_, 1, rec.b, kSize, SQLITE_STATIC);
        sqlite3_bind_blob(**update_, 2, num, 4, SQLITE_STATIC);
        sqlite3_bind_blob(**update_, 3, dia, 6, SQLITE_STATIC);
        sqlite3_bind_int(**update_, 4, recno);
        benchmark::DoNotOptimize(sqlite3_step(**update_));
        sqlite3_reset(**update_);
    }

    // Drops what the benchmarks added after Fill: with 1000 records, numbers 1 to 1000 stay and
    // 1001 onwards go.
    void Trim(int records) override
    {
        const std::string n = std::to_string(records);
        Exec(db_, "DELETE FROM f_RAW WHERE recno > " + n);
    }

private:
    sqlite3* db_ = nullptr;
    std::unique_ptr<Stmt> walk_, find_, add_, get_, update_;
};

struct SqliteWorld : World {
    TempDataFolder dir;
    // `dir` belongs to the derived class and is destroyed before the base's members, so both
    // connections are closed here while the folder still exists.
    ~SqliteWorld() override
    {
        engine.reset();
        raw.reset();
    }
};

// Everything but the mode keeps its default, which gives the engine and the raw side the same
// cache and mapping sizes.
SqliteOptions Options(OpenMode mode)
{
    SqliteOptions o;
    o.mode = mode;
    return o;
}

std::unique_ptr<World> MakeWorld(int records)
{
    auto w = std::make_unique<SqliteWorld>();
    w->records = records;
    w->next = records;
    const auto folder = w->dir.Path();
    auto r = OpenSqlite(folder, BenchSchema(), Options(OpenMode::Create));
    if (r.code != 0) Die(r.message);
    w->engine = std::move(r.engine);
    w->raw = std::make_unique<SqliteRaw>(folder / kSqliteFileName, Options(OpenMode::Existing));
    w->raw->Fill(records, kPageRecords);
    // Opens the engine again on the same files. The folder is captured by value because the
    // function outlives this call.
    w->open = [folder] {
        auto again = OpenSqlite(folder, BenchSchema(), Options(OpenMode::Existing));
        if (again.code != 0) Die(again.message);
        // The engine is a member of a local, which a return does not move by itself.
        return std::move(again.engine);
    };
    return w;
}

// The walk through a connection with SQLite's default cache, against the engine's default.
void WalkSmallCache(benchmark::State& state, World& w)
{
    SqliteOptions o = Options(OpenMode::Existing);
    o.cacheMegabytes = 2;
    o.mmapMegabytes = 0;
    auto dir = static_cast<SqliteWorld&>(w).dir.Path();
    w.engine.reset();  // one connection at a time: the cache is the connection's
    auto r = OpenSqlite(dir, BenchSchema(), o);
    if (r.code != 0) Die(r.message);
    // A world with nothing but an engine, enough for the shared walk to run on the small cache.
    World small;
    small.engine = std::move(r.engine);
    WalkEngine(state, small);
    small.engine.reset();
    // Puts a default engine back, since later benchmarks use this same world; the small one is
    // closed first.
    w.engine = w.open();
}

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, MakeWorld, [](int records, const std::function<World&()>& world) {
        // `world` is captured by value because the benchmark runs after this callback has
        // returned. A single iteration per repetition means one full walk is timed each time.
        benchmark::RegisterBenchmark(("WalkCache2MB_Engine/" + std::to_string(records)).c_str(),
                                     [world](benchmark::State& s) { WalkSmallCache(s, world()); })
            ->Iterations(1)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    });
}
