// The fault sweep of a batch run (FrontOfficeTest::SweepFaults) and the database state it compares.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace recordstore {
class Engine;
}

// Every live record of every data file and shared table, their change stamps (and memo numbers)
// left out and each file's records sorted, so two databases that hold the same records compare
// equal whatever their record numbers and stamps; a memo's text stands after its record.
struct TDbState {
    std::map<std::string, std::vector<std::vector<uint8_t>>> records;  // by file or table

    bool operator==(const TDbState&) const = default;
};
// The state read through `engine`, without the files and tables named in `ignored`.
TDbState ReadDbState(recordstore::Engine& engine, const std::vector<std::string>& ignored = {});
// The files and tables whose records differ, with the counts: "FACTURA 2 → 3, GENDAT".
std::string DbStateDifference(const TDbState& a, const TDbState& b);

struct FaultSweep {
    // The run on the database as it stands; true when it reports done. Runs on the test's thread;
    // its workers' connections share the count of reads and writes.
    std::function<bool()> run = {};
    // A run split into steps a repeat completes: after a failed run, whether its mark shows it
    // unfinished (then a repeat must give the undisturbed result). Empty: the run is all or nothing.
    std::function<bool()> unfinished = {};
    // Called before every run once the database is back as before (outside files, caches).
    std::function<void()> prepare = {};
    // What the run leaves outside the database (the files it writes), compared with it.
    std::function<std::string()> outside = {};
    std::vector<std::string> ignored = {"SERVLOG"};  // kept across rollbacks by design
    int most = 200;                                  // values of n per kind at most
};

// What a sweep counted: the undisturbed run's reads and writes, and the runs with a fault.
struct FaultSweepCounts {
    int reads = 0, writes = 0;
    int readRuns = 0, writeRuns = 0;
};

// The values of n a sweep takes over `count` reads or writes of the files in `trace` (one name a
// read or write, in order): every n when there are at most `most`, else every change of file
// (a step's first read) and the rest spread evenly, first and last included.
std::vector<int> SweepPoints(int count, const std::vector<std::string>& trace, int most);
