// A console reporter that also keeps each benchmark's median time per item, in seconds, so that a
// benchmark's main can print ratios to its raw baseline after the run.
#pragma once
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
