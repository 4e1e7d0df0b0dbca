// A console reporter that also keeps each benchmark's median time per item, in seconds, so that a
// benchmark's main can print ratios to its raw baseline after the run.
#pragma once
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include <benchmark/benchmark.h>

class MedianPerItemReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
            const auto it = r.counters.find("items_per_second");
            if (it != r.counters.end() && it->second.value > 0) perItem[r.run_name.function_name] = 1.0 / it->second.value;
        }
    }
    std::map<std::string, double> perItem;  // function name → seconds per item
};

// "work" and "base" per item (medians, in µs) and their ratio against `target`; nothing if either
// did not run.
inline void BenchPrintRatio(const MedianPerItemReporter& r, const char* work, const char* base, double target)
{
    const auto w = r.perItem.find(work);
    const auto b = r.perItem.find(base);
    if (w == r.perItem.end() || b == r.perItem.end()) return;
    std::printf("  %-17s %8.2f us  %-17s %8.2f us  ratio %.2f (target <= %.1f)\n", work, w->second * 1e6, base, b->second * 1e6,
                w->second / b->second, target);
}

// A listing benchmark's main: its data `D` made once, the benchmarks run with the median reporter,
// then `report(reporter)`, which may answer the exit code; `seen` printed so the bare walks' reads
// are not dropped.
template <class D, class F> int BenchListingMain(int argc, char** argv, const int64_t& seen, F report)
{
    benchmark::Initialize(&argc, argv);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    D data;
    MedianPerItemReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int rc = 0;
    if constexpr (std::is_same_v<decltype(report(reporter)), int>) rc = report(reporter);
    else report(reporter);
    std::printf("(%lld)\n", static_cast<long long>(seen % 10));
    benchmark::Shutdown();
    return rc;
}
// For a benchmark without bare walks to keep.
inline constexpr int64_t kBenchNothingSeen = 0;

// A work timed beside its baseline, and the target of their ratio.
struct BenchPair {
    const char* work;
    void (*workRun)(benchmark::State&);
    const char* base;
    void (*baseRun)(benchmark::State&);
    double target;
};

// How each pair is timed: wall time, `repetitions` runs (one iteration each when `once`), medians.
struct BenchTiming {
    int repetitions = 5;
    bool once = false;
};

// A listing benchmark's main over pairs: each baseline registered before its work, the data `D`
// made once, the ratios per item (`perItem` names the item), then `after()`, which answers the exit
// code (a file check, pairs run one right after the other).
template <class D>
int BenchPairsMain(int argc, char** argv, const int64_t& seen, const char* perItem, BenchTiming timing,
                   std::initializer_list<BenchPair> pairs, const std::function<int()>& after = {})
{
    const auto add = [&timing](const char* name, void (*run)(benchmark::State&)) {
        benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name, run);
        if (timing.once) b->Iterations(1);
        b->Unit(benchmark::kMillisecond)->Repetitions(timing.repetitions)->ReportAggregatesOnly(true)->UseRealTime();
    };
    for (const BenchPair& p : pairs) {
        add(p.base, p.baseRun);
        add(p.work, p.workRun);
    }
    return BenchListingMain<D>(argc, argv, seen, [&](const MedianPerItemReporter& r) {
        std::printf("\n%s (medians)\n", perItem);
        for (const BenchPair& p : pairs) BenchPrintRatio(r, p.work, p.base, p.target);
        return after ? after() : 0;
    });
}
