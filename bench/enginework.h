// What the record-store benchmarks share: the schema and records, the work done once through the
// engine and once through each engine's raw side, and the driver that runs every work at several
// sizes and prints the medians and ratios engine / raw.
//
// Fairness: both sides start from the same records (the raw side works on its own copy of the
// file's table, with the same indexes); writes run a fixed number of times per repetition, after
// the rows the previous repetition added are removed by the same side (not timed); every time is
// wall-clock time; each work is repeated and the median is reported.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/stamps.h"
#include "libraries/recordstore/writegroup.h"

namespace benchwork {

using namespace recordstore;

constexpr uint32_t kSize = 128;  // +9 Num i32, +13 Dia u16, then filler
constexpr int kGroup = 1000;     // writes per group in the grouped write benchmarks
constexpr int kRepetitions = 5;

// The paging benchmark: large records shown 20 to a page, with a pause between pages.
constexpr uint32_t kPageRecordSize = 24611;
constexpr int kPageRows = 20;
constexpr int kPages = 8;
constexpr auto kPagePause = std::chrono::milliseconds(300);
constexpr int kPageRecords = 200;

inline Schema BenchSchema()
{
    Schema s;
    s.program = "bench";
    s.version = 1;
    FileDef f{"BENCH", "BE", 1, kSize, false, {}};
    f.indexes.push_back({"BENUM", 1, {{9, 4, KeyType::Signed}}, false});
    f.indexes.push_back({"BEDIA", 2, {{13, 2, KeyType::Unsigned}, {9, 4, KeyType::Signed}}, false});
    s.files.push_back(f);
    FileDef page{"PAGINA", "PG", 2, kPageRecordSize, false, {}};
    page.indexes.push_back({"PGNUM", 3, {{9, 4, KeyType::Signed}}, false});
    s.files.push_back(page);
    return s;
}

struct Rec {
    uint8_t b[kSize]{};
    explicit Rec(int32_t num = 0)
    {
        b[0] = ' ';
        Set(num);
    }
    void Set(int32_t num)
    {
        const auto dia = static_cast<uint16_t>(num % 3650);
        std::memcpy(b + 9, &num, 4);
        std::memcpy(b + 13, &dia, 2);
        for (uint32_t i = 15; i < kSize; ++i) b[i] = static_cast<uint8_t>(num + i);
    }
    void Stamp(double stamp) { std::memcpy(b + 1, &stamp, 8); }
};

// The raw side encodes its keys by hand, as code without the record store would.
inline void RawKeys(const uint8_t* rec, uint8_t num[4], uint8_t dia[6])
{
    uint32_t n;
    std::memcpy(&n, rec + 9, 4);
    n ^= 0x80000000u;
    for (int i = 0; i < 4; ++i) num[i] = static_cast<uint8_t>(n >> (24 - 8 * i));
    dia[0] = rec[14];
    dia[1] = rec[13];
    std::memcpy(dia + 2, num, 4);
}

// Each engine's hand-written side over its own connection. The engine's file is the table
// f_BENCH, the raw side's copy f_RAW (same columns and indexes).
class RawSide {
public:
    virtual ~RawSide() = default;
    // Fills f_BENCH and f_RAW with the same `records` records, and PAGINA with `pages` large ones.
    virtual void Fill(int records, int pages) = 0;
    virtual int64_t Walk(Rec& rec, Position& at) = 0;  // f_BENCH in BENUM order, rows streamed
    virtual void Find(const uint8_t num[4], Rec& rec, Position& at) = 0;
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Add(const Rec& rec) = 0;  // into f_RAW
    virtual void Get(int32_t recno, Rec& rec) = 0;
    virtual void Update(int32_t recno, const Rec& rec) = 0;
    // Removes what the raw side's writes of a repetition added to f_RAW: rows past the first
    // `records`. (The engine's adds are deleted through the engine: each side's own connection
    // writes its own table, so neither side's page cache is emptied by the other's clean-up.)
    virtual void Trim(int records) = 0;
};

// One database of `records` records, opened by both sides.
struct World {
    virtual ~World() = default;
    int records = 0;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RawSide> raw;
    std::function<std::unique_ptr<Engine>()> open;  // another engine connection (a new start)
    int32_t next = 0;                               // numbers of records added later
    std::vector<int32_t> added;                     // record numbers the engine's adds gave

    // Deletes through the engine what its adds of the last repetition added.
    void TrimEngine()
    {
        WriteGroup g(*engine);
        for (int32_t recno : added) (void)engine->Delete("BENCH", recno);
        (void)g.Commit();
        added.clear();
    }
};
using WorldMaker = std::function<std::unique_ptr<World>(int records)>;

// ---- the works; each gets the world of its size ----

inline World*& Current()
{
    static World* w = nullptr;
    return w;
}

inline void WalkEngine(benchmark::State& state, World& w)
{
    std::unique_ptr<Cursor> c;
    (void)w.engine->OpenCursor("BENUM", c);
    Rec rec;
    Position at;
    int64_t rows = 0;
    for (auto _ : state)
        for (int rc = c->First(at, rec.b); rc == 0; rc = c->Next(at, rec.b)) ++rows;
    state.SetItemsProcessed(rows);
}

inline void WalkRaw(benchmark::State& state, World& w)
{
    Rec rec;
    Position at;
    int64_t rows = 0;
    for (auto _ : state) rows += w.raw->Walk(rec, at);
    state.SetItemsProcessed(rows);
}

inline void FindEngine(benchmark::State& state, World& w)
{
    std::unique_ptr<Cursor> c;
    (void)w.engine->OpenCursor("BENUM", c);
    std::mt19937 rng(11);
    Rec rec;
    Position at;
    Key key;
    for (auto _ : state) {
        rec.Set(static_cast<int32_t>(rng() % static_cast<uint32_t>(w.records)));
        (void)c->RecKey(rec.b, key);
        benchmark::DoNotOptimize(c->Find(key, at, rec.b));
    }
    state.SetItemsProcessed(state.iterations());
}

inline void FindRaw(benchmark::State& state, World& w)
{
    std::mt19937 rng(11);
    Rec rec;
    Position at;
    uint8_t num[4], dia[6];
    for (auto _ : state) {
        rec.Set(static_cast<int32_t>(rng() % static_cast<uint32_t>(w.records)));
        RawKeys(rec.b, num, dia);
        w.raw->Find(num, rec, at);
    }
    state.SetItemsProcessed(state.iterations());
}

// Groups the writes of a grouped benchmark: a group opens before every kGroup-th write and commits
// after it; one left open commits when the batch ends. Lone writes (grouped false) open none.
class Batches {
public:
    Batches(bool grouped, std::function<void()> begin, std::function<void()> commit)
        : grouped_(grouped), begin_(std::move(begin)), commit_(std::move(commit))
    {}
    ~Batches()
    {
        if (open_) commit_();
    }
    Batches(const Batches&) = delete;
    Batches& operator=(const Batches&) = delete;

    void Before()
    {
        if (!grouped_ || n_ % kGroup != 0) return;
        begin_();
        open_ = true;
    }
    void After()
    {
        if (!grouped_ || ++n_ % kGroup != 0) return;
        commit_();
        open_ = false;
    }

private:
    bool grouped_;
    std::function<void()> begin_, commit_;
    int n_ = 0;
    bool open_ = false;
};

inline Batches EngineBatches(World& w, bool grouped)
{
    return Batches(
        grouped, [&w] { (void)w.engine->BeginWork(); }, [&w] { (void)w.engine->Commit(); });
}
inline Batches RawBatches(World& w, bool grouped)
{
    return Batches(
        grouped, [&w] { w.raw->Begin(); }, [&w] { w.raw->Commit(); });
}

inline void AddEngine(benchmark::State& state, World& w, bool grouped)
{
    w.TrimEngine();
    {
        Batches batches = EngineBatches(w, grouped);
        for (auto _ : state) {
            batches.Before();
            Rec rec(w.next++);
            int32_t recno = 0;
            benchmark::DoNotOptimize(w.engine->Add("BENCH", rec.b, recno));
            w.added.push_back(recno);
            batches.After();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

inline void AddRaw(benchmark::State& state, World& w, bool grouped)
{
    w.raw->Trim(w.records);
    {
        Batches batches = RawBatches(w, grouped);
        for (auto _ : state) {
            batches.Before();
            Rec rec(w.next++);
            rec.Stamp(StampNow());  // what the engine does for it
            w.raw->Add(rec);
            batches.After();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

inline void UpdateEngine(benchmark::State& state, World& w, bool grouped)
{
    std::mt19937 rng(13);
    Rec rec;
    {
        Batches batches = EngineBatches(w, grouped);
        for (auto _ : state) {
            batches.Before();
            const auto recno = static_cast<int32_t>(1 + rng() % static_cast<uint32_t>(w.records));
            state.PauseTiming();  // the caller holds the record it read before changing it
            (void)w.engine->GetRec("BENCH", recno, rec.b);
            state.ResumeTiming();
            rec.b[20]++;
            benchmark::DoNotOptimize(w.engine->Update("BENCH", recno, rec.b));
            batches.After();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

inline void UpdateRaw(benchmark::State& state, World& w, bool grouped)
{
    std::mt19937 rng(13);
    Rec rec;
    {
        Batches batches = RawBatches(w, grouped);
        for (auto _ : state) {
            batches.Before();
            const auto recno = static_cast<int32_t>(1 + rng() % static_cast<uint32_t>(w.records));
            state.PauseTiming();
            w.raw->Get(recno, rec);
            state.ResumeTiming();
            rec.b[20]++;
            rec.Stamp(StampNow());
            w.raw->Update(recno, rec);
            batches.After();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// The first add after a start: a new connection (the process's state of the database gone) and
// its first write to the file.
inline void FirstAddEngine(benchmark::State& state, World& w)
{
    for (auto _ : state) {
        state.PauseTiming();
        w.engine.reset();
        w.engine = w.open();
        Rec rec(w.next++);
        int32_t recno = 0;
        state.ResumeTiming();
        benchmark::DoNotOptimize(w.engine->Add("BENCH", rec.b, recno));
        w.added.push_back(recno);
    }
    state.SetItemsProcessed(state.iterations());
}

// A browse of large records: a page of kPageRows rows, a pause, the next page. Times the first
// Next of each page after the pause (manual time).
inline void PagingEngine(benchmark::State& state, World& w)
{
    std::unique_ptr<Cursor> c;
    (void)w.engine->OpenCursor("PGNUM", c);
    std::vector<uint8_t> rec(kPageRecordSize);
    Position at;
    for (auto _ : state) {
        if (c->First(at, rec) != 0) state.SkipWithError("PAGINA vacío");
        for (int i = 1; i < kPageRows; ++i) (void)c->Next(at, rec);
        double seconds = 0;
        for (int page = 1; page < kPages; ++page) {
            std::this_thread::sleep_for(kPagePause);
            const auto start = std::chrono::steady_clock::now();
            (void)c->Next(at, rec);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            for (int i = 1; i < kPageRows; ++i) (void)c->Next(at, rec);
        }
        state.SetIterationTime(seconds / (kPages - 1));
    }
}

// ---- the driver ----

// Keeps each median's time per item and prints the ratios engine / raw by size.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
            auto it = r.counters.find("items_per_second");
            const double items = it == r.counters.end() ? 0 : double(it->second);
            const double real = r.GetAdjustedRealTime();
            perItem_[r.run_name.function_name] = items > 0 ? 1e9 / items : real;
            cpuShare_[r.run_name.function_name] = real > 0 ? r.GetAdjustedCPUTime() / real : 0;
        }
    }
    void PrintRatios() const
    {
        std::printf("\nmedians of %d repetitions per item, wall time (cpu: this process's share of it)\n"
                    "%-34s %14s %14s %8s %10s %10s\n",
                    kRepetitions, "work/records", "engine ns", "raw ns", "ratio", "cpu eng", "cpu raw");
        for (const auto& [name, ns] : perItem_) {
            const auto cut = name.find("_Engine");
            if (cut == std::string::npos) continue;
            std::string raw = name;
            raw.replace(cut, 7, "_Raw");
            auto it = perItem_.find(raw);
            const std::string work = name.substr(0, cut) + name.substr(cut + 7);
            if (it == perItem_.end())
                std::printf("%-34s %14.1f %14s %8s %9.0f%% %10s\n", work.c_str(), ns, "-", "-", 100 * cpuShare_.at(name), "-");
            else
                std::printf("%-34s %14.1f %14.1f %8.2f %9.0f%% %9.0f%%\n", work.c_str(), ns, it->second, ns / it->second,
                            100 * cpuShare_.at(name), 100 * cpuShare_.at(raw));
        }
    }

private:
    std::map<std::string, double> perItem_, cpuShare_;
};

// The sizes of a run: --records=10000,100000 (default 10,000, 100,000 and 1,000,000).
inline std::vector<int> TakeSizes(int& argc, char** argv)
{
    std::vector<int> sizes;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--records=", 0) != 0) {
            argv[out++] = argv[i];
            continue;
        }
        for (size_t at = 10; at < arg.size();) {
            const size_t comma = std::min(arg.find(',', at), arg.size());
            sizes.push_back(std::atoi(arg.substr(at, comma - at).c_str()));
            at = comma + 1;
        }
    }
    argc = out;
    if (sizes.empty()) sizes = {10000, 100000, 1000000};
    return sizes;
}

// Registers every work at every size; the world of a size is made when its first work runs and
// dropped when the next size starts. `extra` registers an engine's own works of one size.
inline int RunBenchmarks(int argc, char** argv, const WorldMaker& make,
                         const std::function<void(int records, const std::function<World&()>& world)>& extra = {})
{
    const auto sizes = TakeSizes(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    static std::unique_ptr<World> world;
    for (int records : sizes) {
        const auto get = [records, make]() -> World& {
            if (!world || world->records != records) {
                world.reset();
                world = make(records);
            }
            return *world;
        };
        const std::string n = "/" + std::to_string(records);
        auto reg = [&](const std::string& name, auto work) {
            return benchmark::RegisterBenchmark((name + n).c_str(), [get, work](benchmark::State& s) { work(s, get()); })
                ->Repetitions(kRepetitions)
                ->ReportAggregatesOnly(true)
                ->UseRealTime();
        };
        reg("Walk_Engine", WalkEngine)->Iterations(1)->Unit(benchmark::kMillisecond);
        reg("Walk_Raw", WalkRaw)->Iterations(1)->Unit(benchmark::kMillisecond);
        reg("Find_Engine", FindEngine)->Iterations(5000);
        reg("Find_Raw", FindRaw)->Iterations(5000);
        for (bool grouped : {true, false}) {
            const std::string g = grouped ? "Grouped" : "Alone";
            const int times = grouped ? 2 * kGroup : 300;
            reg("Add" + g + "_Engine", [grouped](benchmark::State& s, World& w) { AddEngine(s, w, grouped); })->Iterations(times);
            reg("Add" + g + "_Raw", [grouped](benchmark::State& s, World& w) { AddRaw(s, w, grouped); })->Iterations(times);
            reg("Update" + g + "_Engine", [grouped](benchmark::State& s, World& w) {
                UpdateEngine(s, w, grouped);
            })->Iterations(times);
            reg("Update" + g + "_Raw", [grouped](benchmark::State& s, World& w) { UpdateRaw(s, w, grouped); })->Iterations(times);
        }
        reg("FirstAddAfterStart_Engine", FirstAddEngine)->Iterations(1)->Unit(benchmark::kMillisecond);
        if (extra) extra(records, get);
    }
    // The browse of large records, once (its own records, kPageRows * kPages of them and more).
    benchmark::RegisterBenchmark("PagingFirstNextAfterPause_Engine",
                                 [make, first = sizes.front()](benchmark::State& s) {
                                     if (!world) world = make(first);
                                     PagingEngine(s, *world);
                                 })
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    world.reset();
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchwork
