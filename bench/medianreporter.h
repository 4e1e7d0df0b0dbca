// A console reporter that also keeps each benchmark's median time per item, in seconds, so that a
// benchmark's main can print ratios to its raw baseline after the run.
#pragma once
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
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
// then `report(reporter)`; `seen` printed so the bare walks' reads are not dropped.
template <class D, class F> int BenchListingMain(int argc, char** argv, const int64_t& seen, F report)
{
    benchmark::Initialize(&argc, argv);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    D data;
    MedianPerItemReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(reporter);
    std::printf("(%lld)\n", static_cast<long long>(seen % 10));
    benchmark::Shutdown();
    return 0;
}
