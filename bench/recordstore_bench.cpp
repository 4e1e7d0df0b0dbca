// The record store against raw SQLite: the same work on the same schema and database file, once
// through the engine interface and once by hand-written prepared statements. Prints the ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "bench/enginework.h"
#include "libraries/recordstore/sqliteengine.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

using namespace recordstore;
using namespace benchwork;

// One database of kRecords records shared by every benchmark, opened by both sides.
struct World {
    TempDataFolder dir;
    std::unique_ptr<Engine> engine;
    sqlite3* raw = nullptr;
    int32_t next = kRecords;  // numbers of records added later

    World()
    {
        SqliteOptions o;
        o.mode = OpenMode::Create;
        auto r = OpenSqlite(dir.Path(), BenchSchema(), o);
        if (r.code != 0) {
            std::fprintf(stderr, "bench: %s\n", r.message.c_str());
            std::abort();
        }
        engine = std::move(r.engine);
        Fill(*engine);
        sqlite3_open((dir.Path() / kSqliteFileName).c_str(), &raw);
        sqlite3_exec(raw, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    }
    ~World() { sqlite3_close(raw); }
};

World& W()
{
    static World w;
    return w;
}

sqlite3_stmt* Prepare(const char* sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(W().raw, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bench: %s\n", sqlite3_errmsg(W().raw));
        std::abort();
    }
    return s;
}

// ---- walk the index BENUM with Next ----

void Walk_Engine(benchmark::State& state) { WalkEngine(state, *W().engine); }

void Walk_Raw(benchmark::State& state)
{
    sqlite3_stmt* s = Prepare("SELECT recno, k_BENUM, rec FROM f_BENCH ORDER BY k_BENUM, recno");
    Rec rec;
    Position at;
    int64_t rows = 0;
    for (auto _ : state) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            at.recno = sqlite3_column_int(s, 0);
            std::memcpy(at.key.data(), sqlite3_column_blob(s, 1), static_cast<size_t>(sqlite3_column_bytes(s, 1)));
            std::memcpy(rec.b, sqlite3_column_blob(s, 2), kSize);
            ++rows;
        }
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    state.SetItemsProcessed(rows);
}

// ---- exact finds of random keys ----

void Find_Engine(benchmark::State& state) { FindEngine(state, *W().engine); }

void Find_Raw(benchmark::State& state)
{
    sqlite3_stmt* s = Prepare("SELECT recno, k_BENUM, rec FROM f_BENCH WHERE k_BENUM = ?1 ORDER BY recno LIMIT 1");
    std::mt19937 rng(11);
    Rec rec;
    Position at;
    uint8_t num[4], dia[6];
    for (auto _ : state) {
        rec.Set(static_cast<int32_t>(rng() % kRecords));
        RawKeys(rec.b, num, dia);
        sqlite3_bind_blob(s, 1, num, 4, SQLITE_STATIC);
        if (sqlite3_step(s) == SQLITE_ROW) {
            at.recno = sqlite3_column_int(s, 0);
            std::memcpy(at.key.data(), sqlite3_column_blob(s, 1), 4);
            std::memcpy(rec.b, sqlite3_column_blob(s, 2), kSize);
        }
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    state.SetItemsProcessed(state.iterations());
}

// ---- adds and updates, grouped (kGroup per transaction) and alone ----

void Add_Engine(benchmark::State& state) { AddEngine(state, *W().engine, W().next); }

void Add_Raw(benchmark::State& state)
{
    const bool grouped = state.range(0) != 0;
    sqlite3* db = W().raw;
    sqlite3_stmt* s = Prepare("INSERT INTO f_BENCH(rec, k_BENUM, k_BEDIA) VALUES (?1, ?2, ?3)");
    int n = 0;
    bool open = false;
    uint8_t num[4], dia[6];
    for (auto _ : state) {
        if (grouped && n % kGroup == 0) open = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        Rec rec(W().next++);
        RawKeys(rec.b, num, dia);
        sqlite3_bind_blob(s, 1, rec.b, kSize, SQLITE_STATIC);
        sqlite3_bind_blob(s, 2, num, 4, SQLITE_STATIC);
        sqlite3_bind_blob(s, 3, dia, 6, SQLITE_STATIC);
        benchmark::DoNotOptimize(sqlite3_step(s));
        sqlite3_reset(s);
        if (grouped && ++n % kGroup == 0) open = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK;
    }
    if (open) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(s);
    state.SetItemsProcessed(state.iterations());
}

void Update_Engine(benchmark::State& state) { UpdateEngine(state, *W().engine); }

void Update_Raw(benchmark::State& state)
{
    const bool grouped = state.range(0) != 0;
    sqlite3* db = W().raw;
    sqlite3_stmt* get = Prepare("SELECT rec FROM f_BENCH WHERE recno = ?1");
    sqlite3_stmt* s = Prepare("UPDATE f_BENCH SET rec = ?1, k_BENUM = ?2, k_BEDIA = ?3 WHERE recno = ?4");
    std::mt19937 rng(13);
    Rec rec;
    int n = 0;
    bool open = false;
    uint8_t num[4], dia[6];
    for (auto _ : state) {
        if (grouped && n % kGroup == 0) open = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        const auto recno = static_cast<int32_t>(1 + rng() % kRecords);
        state.PauseTiming();
        sqlite3_bind_int(get, 1, recno);
        if (sqlite3_step(get) == SQLITE_ROW) std::memcpy(rec.b, sqlite3_column_blob(get, 0), kSize);
        sqlite3_reset(get);
        state.ResumeTiming();
        rec.b[20]++;
        RawKeys(rec.b, num, dia);
        sqlite3_bind_blob(s, 1, rec.b, kSize, SQLITE_STATIC);
        sqlite3_bind_blob(s, 2, num, 4, SQLITE_STATIC);
        sqlite3_bind_blob(s, 3, dia, 6, SQLITE_STATIC);
        sqlite3_bind_int(s, 4, recno);
        benchmark::DoNotOptimize(sqlite3_step(s));
        sqlite3_reset(s);
        if (grouped && ++n % kGroup == 0) open = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK;
    }
    if (open) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(get);
    sqlite3_finalize(s);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(Walk_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(Walk_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(Find_Engine);
BENCHMARK(Find_Raw);
BENCHMARK(Add_Engine)->ArgName("grouped")->Arg(1)->Arg(0);
BENCHMARK(Add_Raw)->ArgName("grouped")->Arg(1)->Arg(0);
BENCHMARK(Update_Engine)->ArgName("grouped")->Arg(1)->Arg(0);
BENCHMARK(Update_Raw)->ArgName("grouped")->Arg(1)->Arg(0);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    W();  // build the database before the first timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
