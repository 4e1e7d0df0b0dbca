// The record store on PostgreSQL over loopback against raw libpq: the same work on the same schema
// and database, once through the engine interface and once by hand-written prepared statements in
// binary format. Prints the ratios. Needs a cluster (scripts/bench starts one).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "bench/enginework.h"
#include "libraries/recordstore/pgengine.h"
#include "libraries/recordstore/pgscratch.h"

namespace {

using namespace recordstore;
using namespace benchwork;

// Measures walking, finding, adding and updating records twice each, once through the engine and
// once with libpq statements on a second connection to the same database. main builds the World
// first, which creates and fills the scratch database and opens both sides, and the benchmark
// functions reach it through W(). Raw statements are prepared before each timed loop, so only
// their execution is measured. The adds leave their rows in the shared table, so it grows during
// the run. A failure while setting up ends the process here with exit code 1.
[[noreturn]] void Die(const std::string& why)
{
    std::fprintf(stderr, "bench: %s\n", why.c_str());
    std::exit(1);
}

// For SQL without parameters whose rows nobody needs. Text with several statements gives only the
// last one's result, which may be a command or rows, so both states pass. The message comes from
// the connection, so the result can be cleared before it is read.
void Exec(PGconn* c, const char* sql)
{
    PGresult* r = PQexec(c, sql);
    const auto s = PQresultStatus(r);
    PQclear(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) Die(PQerrorMessage(c));
}

// One database of kRecords records shared by every benchmark, opened by both sides.
struct World {
    // Declared first and so destroyed last: ~World closes the raw connection and the engine before
    // the scratch database goes.
    PgScratchDatabase db;
    std::unique_ptr<Engine> engine;
    PGconn* raw = nullptr;
    // Shared by all runs of the adds. The library may call a benchmark function several times
    // while it settles the iteration count, and Add_Raw goes on from here instead of repeating
    // numbers.
    int32_t next = kRecords;  // numbers of records added later

    World()
    {
        if (!db.Available()) Die(db.Why());
        auto r = OpenPostgres(db.Options(), BenchSchema());
        if (r.code != 0) Die(r.message);
        engine = std::move(r.engine);
        Fill(*engine);
        // The arrays below hold only c_str() pointers, so o and port must be named variables that
        // live until the connection is made. The closing nullptr in each array ends the list for
        // libpq.
        const auto o = db.Options();
        const std::string port = std::to_string(o.port);
        const char* keys[] = {"host", "port", "dbname", nullptr};
        const char* values[] = {o.host.c_str(), port.c_str(), o.database.c_str(), nullptr};
        raw = PQconnectdbParams(keys, values, 0);
        if (PQstatus(raw) != CONNECTION_OK) Die(PQerrorMessage(raw));
        // ANALYZE has to follow Fill, so that the planner's statistics describe the loaded table
        // rather than an empty one.
        Exec(raw, "SET synchronous_commit = off; ANALYZE");  // as the engine's default flush mode
    }
    ~World()
    {
        PQfinish(raw);
        engine.reset();
    }
};

std::unique_ptr<World>& TheWorld()
{
    static std::unique_ptr<World> w;
    return w;
}
// Does not check for an empty pointer, so nothing may call it before main has made the World or
// after main has reset it.
World& W() { return *TheWorld(); }

// A raw prepared statement, binary in and out.
struct Raw {
    std::string name;
    explicit Raw(const char* sql, int params)
    {
        // The names must differ within the connection, as the server refuses to prepare a named
        // statement twice. A benchmark function that is called again makes a new Raw, so the
        // counter runs through the whole process: raw1, raw2 and so on.
        static int n = 0;
        name = "raw" + std::to_string(++n);
        PGresult* r = PQprepare(W().raw, name.c_str(), sql, params, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) Die(PQerrorMessage(W().raw));
        PQclear(r);
    }
    // The caller owns the result and must PQclear it. The table of formats has six entries, so n
    // may be 6 at most; the final 1 asks for binary columns too.
    PGresult* Run(int n, const char* const* values, const int* lengths) const
    {
        static const int formats[] = {1, 1, 1, 1, 1, 1};
        return PQexecPrepared(W().raw, name.c_str(), n, values, lengths, formats, 1);
    }
};

// A binary int4 arrives in network byte order, so the bytes 00 00 01 02 give 258. The memcpy
// avoids reading through a pointer that may not be aligned.
int32_t Int4(const PGresult* r, int row, int col)
{
    uint32_t v;
    std::memcpy(&v, PQgetvalue(r, row, col), 4);
    return static_cast<int32_t>(ntohl(v));
}

// ---- walk the index BENUM with Next ----

void Walk_Engine(benchmark::State& state) { WalkEngine(state, *W().engine); }

void Walk_Raw(benchmark::State& state)
{
    // The whole table comes back as one result. Ordering by recno after the key gives records with
    // equal keys a fixed order.
    const Raw s("SELECT recno, \"k_BENUM\", rec FROM \"f_BENCH\" ORDER BY \"k_BENUM\", recno", 0);
    Rec rec;
    Position at;
    int64_t rows = 0;
    for (auto _ : state) {
        PGresult* r = s.Run(0, nullptr, nullptr);
        for (int i = 0; i < PQntuples(r); ++i) {
            at.recno = Int4(r, i, 0);
            std::memcpy(at.key.data(), PQgetvalue(r, i, 1), static_cast<size_t>(PQgetlength(r, i, 1)));
            // Each row is copied out in full, and rows counts every one across the iterations, so
            // the rate is per record and not per walk.
            std::memcpy(rec.b, PQgetvalue(r, i, 2), kSize);
            ++rows;
        }
        PQclear(r);
    }
    state.SetItemsProcessed(rows);
}

// ---- exact finds of random keys ----

void Find_Engine(benchmark::State& state) { FindEngine(state, *W().engine); }

void Find_Raw(benchmark::State& state)
{
    const Raw s("SELECT recno, \"k_BENUM\", rec FROM \"f_BENCH\" WHERE \"k_BENUM\" = $1 ORDER BY recno LIMIT 1", 1);
    // The fixed seed gives the same sequence of keys in each run.
    std::mt19937 rng(11);
    Rec rec;
    Position at;
    uint8_t num[4], dia[6];
    for (auto _ : state) {
        rec.Set(static_cast<int32_t>(rng() % kRecords));
        RawKeys(rec.b, num, dia);
        const char* values[] = {reinterpret_cast<const char*>(num)};
        const int lengths[] = {4};
        PGresult* r = s.Run(1, values, lengths);
        if (PQntuples(r) == 1) {
            at.recno = Int4(r, 0, 0);
            std::memcpy(at.key.data(), PQgetvalue(r, 0, 1), 4);
            std::memcpy(rec.b, PQgetvalue(r, 0, 2), kSize);
        }
        PQclear(r);
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- adds and updates, grouped (kGroup per transaction) and alone ----

void Add_Engine(benchmark::State& state) { AddEngine(state, *W().engine, W().next); }

void Add_Raw(benchmark::State& state)
{
    const bool grouped = state.range(0) != 0;
    const Raw s("INSERT INTO \"f_BENCH\"(rec, \"k_BENUM\", \"k_BEDIA\") VALUES ($1, $2, $3) RETURNING recno", 3);
    int n = 0;
    bool open = false;
    uint8_t num[4], dia[6];
    for (auto _ : state) {
        // n counts adds only when grouped: BEGIN comes before the first of each kGroup adds and
        // COMMIT after the last. Ungrouped, n stays 0 and each INSERT is its own transaction.
        if (grouped && n % kGroup == 0) {
            Exec(W().raw, "BEGIN");
            open = true;
        }
        Rec rec(W().next++);
        RawKeys(rec.b, num, dia);
        const char* values[] = {reinterpret_cast<const char*>(rec.b), reinterpret_cast<const char*>(num),
                                reinterpret_cast<const char*>(dia)};
        // Binary parameters need explicit lengths, as their bytes may include zeros.
        const int lengths[] = {kSize, 4, 6};
        PQclear(s.Run(3, values, lengths));
        if (grouped && ++n % kGroup == 0) {
            Exec(W().raw, "COMMIT");
            open = false;
        }
    }
    // The loop can end in the middle of a group. Without this COMMIT the transaction would stay
    // open on the shared connection into the next benchmark.
    if (open) Exec(W().raw, "COMMIT");
    state.SetItemsProcessed(state.iterations());
}

void Update_Engine(benchmark::State& state) { UpdateEngine(state, *W().engine); }

void Update_Raw(benchmark::State& state)
{
    const bool grouped = state.range(0) != 0;
    const Raw get("SELECT rec FROM \"f_BENCH\" WHERE recno = $1", 1);
    const Raw s("UPDATE \"f_BENCH\" SET rec = $1, \"k_BENUM\" = $2, \"k_BEDIA\" = $3 WHERE recno = $4", 4);
    std::mt19937 rng(13);
    Rec rec;
    int n = 0;
    bool open = false;
    uint8_t num[4], dia[6];
    for (auto _ : state) {
        if (grouped && n % kGroup == 0) {
            Exec(W().raw, "BEGIN");
            open = true;
        }
        // Record numbers from 1 to kRecords, so rows appended by the adds are not picked.
        const auto recno = static_cast<int32_t>(1 + rng() % kRecords);
        const uint32_t recnoNet = htonl(static_cast<uint32_t>(recno));
        // Reading the current record only prepares the update, so it is kept out of the time.
        state.PauseTiming();
        const char* key[] = {reinterpret_cast<const char*>(&recnoNet)};
        const int keyLength[] = {4};
        PGresult* r = get.Run(1, key, keyLength);
        if (PQntuples(r) == 1) std::memcpy(rec.b, PQgetvalue(r, 0, 0), kSize);
        PQclear(r);
        state.ResumeTiming();
        // Changes one byte so that the new record differs from the stored one; the keys are then
        // taken from the changed bytes.
        rec.b[20]++;
        RawKeys(rec.b, num, dia);
        const char* values[] = {reinterpret_cast<const char*>(rec.b), reinterpret_cast<const char*>(num),
                                reinterpret_cast<const char*>(dia), reinterpret_cast<const char*>(&recnoNet)};
        const int lengths[] = {kSize, 4, 6, 4};
        PQclear(s.Run(4, values, lengths));
        if (grouped && ++n % kGroup == 0) {
            Exec(W().raw, "COMMIT");
            open = false;
        }
    }
    if (open) Exec(W().raw, "COMMIT");
    state.SetItemsProcessed(state.iterations());
}

// The server does most of the work: times are wall-clock, not this process's CPU.
BENCHMARK(Walk_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Walk_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Find_Engine)->UseRealTime();
BENCHMARK(Find_Raw)->UseRealTime();
BENCHMARK(Add_Engine)->ArgName("grouped")->Arg(1)->Arg(0)->UseRealTime();
BENCHMARK(Add_Raw)->ArgName("grouped")->Arg(1)->Arg(0)->UseRealTime();
BENCHMARK(Update_Engine)->ArgName("grouped")->Arg(1)->Arg(0)->UseRealTime();
BENCHMARK(Update_Raw)->ArgName("grouped")->Arg(1)->Arg(0)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Without a cluster the run counts as skipped, not failed, hence exit code 0.
    if (!std::getenv("PRAVELDOMO_PG_HOST") || !std::getenv("PRAVELDOMO_PG_PORT")) {
        std::printf("pgengine_bench: skipped, no PostgreSQL cluster (PRAVELDOMO_PG_HOST/PORT not set)\n");
        return 0;
    }
    TheWorld() = std::make_unique<World>();  // the database before the first timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    // Closes the connections and drops the World inside main rather than during static
    // destruction.
    TheWorld().reset();
    benchmark::Shutdown();
    return 0;
}
