// Reporter of the record-store benchmarks: the console output, then the ratio engine / raw of
// every pair of benchmarks named <Work>_Engine and <Work>_Raw.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchreport {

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
            std::printf("%-28s %12.1f %12.1f %8.2f\n", (name.substr(0, cut) + name.substr(cut + 7)).c_str(), ns,
                        it->second, ns / it->second);
        }
    }

private:
    std::map<std::string, double> perItem_;
};

}  // namespace benchreport
