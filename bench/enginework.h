// What the record-store benchmarks share: the schema and records, the engine side of each work
// (the raw side is each engine's own) and the reporter that prints the ratios engine / raw.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/writegroup.h"

namespace benchwork {

using namespace recordstore;

constexpr int kRecords = 100000;
constexpr uint32_t kSize = 128;  // +9 Num i32, +13 Dia u16, then filler
constexpr int kGroup = 1000;     // writes per group in the grouped write benchmarks

Schema BenchSchema()
{
    Schema s;
    s.program = "bench";
    s.version = 1;
    FileDef f{"BENCH", "BE", 1, kSize, false, {}};
    f.indexes.push_back({"BENUM", 1, {{9, 4, KeyType::Signed}}, false});
    f.indexes.push_back({"BEDIA", 2, {{13, 2, KeyType::Unsigned}, {9, 4, KeyType::Signed}}, false});
    s.files.push_back(f);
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
};

// The raw side encodes its keys by hand, as code without the record store would.
void RawKeys(const uint8_t* rec, uint8_t num[4], uint8_t dia[6])
{
    uint32_t n;
    std::memcpy(&n, rec + 9, 4);
    n ^= 0x80000000u;
    for (int i = 0; i < 4; ++i) num[i] = static_cast<uint8_t>(n >> (24 - 8 * i));
    dia[0] = rec[14];
    dia[1] = rec[13];
    std::memcpy(dia + 2, num, 4);
}

// Fills the benchmark file with kRecords records in one write group.
inline void Fill(Engine& e)
{
    WriteGroup g(e);
    std::mt19937 rng(7);
    for (int i = 0; i < kRecords; ++i) {
        Rec rec(static_cast<int32_t>(rng() % kRecords));
        int32_t recno = 0;
        (void)e.Add("BENCH", rec.b, recno);
    }
    (void)g.Commit();
}

// ---- the engine side of each work ----

inline void WalkEngine(benchmark::State& state, Engine& e)
{
    std::unique_ptr<Cursor> c;
    (void)e.OpenCursor("BENUM", c);
    Rec rec;
    Position at;
    int64_t rows = 0;
    for (auto _ : state) {
        for (int rc = c->First(at, rec.b); rc == 0; rc = c->Next(at, rec.b)) ++rows;
    }
    state.SetItemsProcessed(rows);
}

inline void FindEngine(benchmark::State& state, Engine& e)
{
    std::unique_ptr<Cursor> c;
    (void)e.OpenCursor("BENUM", c);
    std::mt19937 rng(11);
    Rec rec;
    Position at;
    Key key;
    for (auto _ : state) {
        rec.Set(static_cast<int32_t>(rng() % kRecords));
        (void)c->RecKey(rec.b, key);
        benchmark::DoNotOptimize(c->Find(key, at, rec.b));
    }
    state.SetItemsProcessed(state.iterations());
}

inline void AddEngine(benchmark::State& state, Engine& e, int32_t& next)
{
    const bool grouped = state.range(0) != 0;
    int n = 0;
    for (auto _ : state) {
        if (grouped && n % kGroup == 0) (void)e.BeginWork();
        Rec rec(next++);
        int32_t recno = 0;
        benchmark::DoNotOptimize(e.Add("BENCH", rec.b, recno));
        if (grouped && ++n % kGroup == 0) (void)e.Commit();
    }
    if (e.WorkDepth() > 0) (void)e.Commit();
    state.SetItemsProcessed(state.iterations());
}

inline void UpdateEngine(benchmark::State& state, Engine& e)
{
    const bool grouped = state.range(0) != 0;
    std::mt19937 rng(13);
    Rec rec;
    int n = 0;
    for (auto _ : state) {
        if (grouped && n % kGroup == 0) (void)e.BeginWork();
        const auto recno = static_cast<int32_t>(1 + rng() % kRecords);
        state.PauseTiming();  // the caller holds the record it read before changing it
        (void)e.GetRec("BENCH", recno, rec.b);
        state.ResumeTiming();
        rec.b[20]++;
        benchmark::DoNotOptimize(e.Update("BENCH", recno, rec.b));
        if (grouped && ++n % kGroup == 0) (void)e.Commit();
    }
    if (e.WorkDepth() > 0) (void)e.Commit();
    state.SetItemsProcessed(state.iterations());
}

// Keeps each run's time per item so that the ratios engine / raw can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            const double items = r.counters.count("items_per_second") ? double(r.counters.at("items_per_second")) : 0;
            if (items > 0) perItem_[r.benchmark_name()] = 1e9 / items;
        }
    }
    void PrintRatios() const
    {
        std::printf("\n%-28s %12s %12s %8s\n", "work", "engine ns", "raw ns", "ratio");
        for (const auto& [name, ns] : perItem_) {
            const auto cut = name.find("_Engine");
            if (cut == std::string::npos) continue;
            std::string raw = name;
            raw.replace(cut, 7, "_Raw");
            auto it = perItem_.find(raw);
            if (it == perItem_.end()) continue;
            std::printf("%-28s %12.1f %12.1f %8.2f\n", (name.substr(0, cut) + name.substr(cut + 7)).c_str(), ns, it->second,
                        ns / it->second);
        }
    }

private:
    std::map<std::string, double> perItem_;
};

}  // namespace benchwork
