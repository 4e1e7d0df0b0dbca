// The fault sweep: a batch run undisturbed, then with each read and each write failing in turn.
#include "frontoffice/testkit/faultsweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

#include "frontoffice/client/database.h"
#include "frontoffice/testkit/countingengine.h"
#include "frontoffice/testkit/faultengine.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/sqliteengine.h"

namespace {

// Checks that a batch either finishes with the right result or fails without harm, whichever read
// or write goes wrong. SweepFaults saves the database file, runs the batch once undisturbed to
// learn its counts, traces and final state, then runs it again for each point SweepPoints picks,
// with that one fault armed. ReadDbState turns the database into sorted rows with the stamps
// blanked, so states compare with ==, and DbStateDifference words what differs. Each run must
// start from the saved contents, so a run that changed them is followed by a restore.
constexpr size_t kStampEnd = 9;  // status byte, then the change stamp
constexpr size_t kMemoNumberEnd = 13;

bool Ignored(const std::vector<std::string>& ignored, const std::string& name)
{
    return std::find(ignored.begin(), ignored.end(), name) != ignored.end();
}

// Two runs doing the same work may differ in these bytes, which would pass for a different result.
// In a 40-byte memo record, bytes 1 to 12 become zero, while the status byte 0 and bytes 13 to 39
// are still compared.
void Unstamp(std::vector<uint8_t>& rec, bool memo)
{
    std::fill(rec.begin() + 1, rec.begin() + static_cast<std::ptrdiff_t>(std::min(kStampEnd, rec.size())), 0);
    if (memo && rec.size() >= kMemoNumberEnd)
        std::fill(rec.begin() + kStampEnd, rec.begin() + static_cast<std::ptrdiff_t>(kMemoNumberEnd), 0);
}

// The sweep's failures name the run and the fault; a few per kind are enough to see the fault.
constexpr int kFailuresShown = 5;

}  // namespace

TDbState ReadDbState(recordstore::Engine& engine, const std::vector<std::string>& ignored)
{
    TDbState state;
    const recordstore::Schema& schema = engine.GetSchema();
    for (const recordstore::FileDef& file : schema.files) {
        // A file without indexes has no cursor to walk it with, so it is left out.
        if (Ignored(ignored, file.name) || file.indexes.empty()) continue;
        // Creates the entry even for an empty file, which then compares as zero rows.
        auto& records = state.records[file.name];
        std::unique_ptr<recordstore::Cursor> cursor;
        if (engine.OpenCursor(file.indexes.front().name, cursor) != 0) throw std::runtime_error("ReadDbState: " + file.name);
        std::vector<uint8_t> rec(file.recordSize);
        recordstore::Position at;
        int rc = cursor->First(at, rec);
        for (; rc == 0; rc = cursor->Next(at, rec)) {
            // Blanking is done on a copy, so GetMemo and the next step get the record as it was
            // read.
            std::vector<uint8_t> row = rec;
            if (file.memo) {
                std::string text;
                if (engine.GetMemo(file.name, rec, text) != 0) throw std::runtime_error("ReadDbState: memo of " + file.name);
                // The memo's number is blanked, so its text is what gets compared.
                row.insert(row.end(), text.begin(), text.end());
            }
            Unstamp(row, file.memo);
            records.push_back(std::move(row));
        }
        // Another code means the walk broke off; throwing keeps a partial read from passing for a
        // file with fewer records.
        if (rc != recordstore::kEndOfIndex) throw std::runtime_error("ReadDbState: walk of " + file.name);
        // Sorting makes the comparison independent of the index's order among equal keys.
        std::sort(records.begin(), records.end());
    }
    for (const recordstore::TableDef& table : schema.tables) {
        if (table.localOnly || Ignored(ignored, table.name)) continue;
        std::vector<std::vector<uint8_t>> rows;
        if (engine.LoadTable(table.name, rows) != 0) throw std::runtime_error("ReadDbState: " + table.name);
        for (auto& row : rows) Unstamp(row, false);
        std::sort(rows.begin(), rows.end());
        state.records[table.name] = std::move(rows);
    }
    return state;
}

std::string DbStateDifference(const TDbState& a, const TDbState& b)
{
    std::string out;
    for (const auto& [name, rows] : a.records) {
        const auto it = b.records.find(name);
        const size_t other = it == b.records.end() ? 0 : it->second.size();
        if (it != b.records.end() && it->second == rows) continue;
        if (!out.empty()) out += ", ";
        out += name;
        // Counts are shown only when they differ: "A, B 3 → 4" says that A has as many rows as
        // before but other contents, and B gained one.
        if (rows.size() != other) out += " " + std::to_string(rows.size()) + " → " + std::to_string(other);
    }
    return out;
}

// Up to half the points go to places where the trace changes file, the rest are spread evenly from
// 1 to count. With count 100, most 10 and a trace changing file only at operation 4, the first
// part gives 1 and 4 and the second 1, 15, 29, 43, 57, 71, 85 and 100; the set merges the repeated
// 1, leaving nine.
std::vector<int> SweepPoints(int count, const std::vector<std::string>& trace, int most)
{
    std::set<int> points;
    if (count <= most) {
        for (int n = 1; n <= count; ++n) points.insert(n);
        return {points.begin(), points.end()};
    }
    for (size_t i = 0; i < trace.size() && static_cast<int>(points.size()) < most / 2; ++i)
        if (i == 0 || trace[i] != trace[i - 1]) points.insert(static_cast<int>(i) + 1);
    const int left = most - static_cast<int>(points.size());
    // The 64-bit product cannot overflow, and max avoids dividing by zero when a single point is
    // left.
    for (int k = 0; k < left; ++k)
        points.insert(1 + static_cast<int>(static_cast<int64_t>(k) * (count - 1) / std::max(1, left - 1)));
    return {points.begin(), points.end()};
}

void FrontOfficeTest::SaveDatabaseFile(const std::filesystem::path& to)
{
    if (store_ != Store::Embedded || opener_ != Opener::Kit)
        throw std::logic_error("SweepFaults: embedded, kit-opened database only");
    // Connections are closed before the file is copied, and the pointers cleared so that they do
    // not refer to a closed engine; reopening comes last.
    second_.reset();
    CloseDatabase();
    engine_ = nullptr;
    counting_ = nullptr;
    std::filesystem::copy_file(DataDir() / recordstore::kSqliteFileName, to, std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(OpenOverFaultEngine(DataDir()), 0) << (Messages().empty() ? "" : Messages().back());
}

void FrontOfficeTest::RestoreDatabaseFile(const std::filesystem::path& from)
{
    second_.reset();
    CloseDatabase();
    engine_ = nullptr;
    counting_ = nullptr;
    std::filesystem::copy_file(from, DataDir() / recordstore::kSqliteFileName, std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(OpenOverFaultEngine(DataDir()), 0) << (Messages().empty() ? "" : Messages().back());
}

TDbState FrontOfficeTest::DatabaseState(const std::vector<std::string>& ignored) { return ReadDbState(EngineCounts(), ignored); }

// A run that reports done must leave the undisturbed run's state. One that reports failure must
// leave the starting state or, if the sweep has an `unfinished` check, be marked so and reach the
// right state when repeated.
void FrontOfficeTest::SweepFaults(const FaultSweep& sweep, FaultSweepCounts* counts)
{
    const std::filesystem::path saved = DataDir() / "sweep-before.db";
    SaveDatabaseFile(saved);
    const bool sharing = workersShareFaults_;
    ShareFaultsWithWorkers(true);
    const auto state = [&] {
        TDbState s = DatabaseState(sweep.ignored);
        if (sweep.outside) {
            const std::string o = sweep.outside();
            // What the batch does outside the database joins the state as one more row, so the
            // same comparisons cover it.
            s.records["(fuera)"].emplace_back(o.begin(), o.end());
        }
        return s;
    };
    // The database is put back only where the last run changed it: reopening costs more than a run.
    bool changed = true;
    const auto again = [&] {
        if (changed) RestoreDatabaseFile(saved);
        changed = false;
        ClearMessages();
        if (sweep.prepare) sweep.prepare();
    };
    const auto arm = [&](bool reads, int n, bool tracing) {
        FaultEngine::Faults& f = *engine_->SharedFaults();
        // Both counters restart, the kind not under test with 0, which counts without failing.
        // FailAt and FailReadAt lock the mutex themselves, so it is taken here only after them.
        engine_->FailAt(reads ? 0 : n);
        engine_->FailReadAt(reads ? n : 0);
        std::lock_guard lock(f.mutex);
        f.tracing = tracing;
    };

    again();
    const TDbState before = state();
    arm(false, 0, true);
    const bool done = sweep.run();
    // Taken before state(), so that its own reading cannot add to the batch's counts.
    const int reads = engine_->Reads(), writes = engine_->Writes();
    std::vector<std::string> readTrace, writeTrace;
    {
        FaultEngine::Faults& f = *engine_->SharedFaults();
        std::lock_guard lock(f.mutex);
        readTrace = f.readTrace;
        writeTrace = f.writeTrace;
        f.tracing = false;
    }
    ASSERT_TRUE(done) << "the undisturbed run did not end done";
    const TDbState after = state();
    changed = after != before;
    if (counts) *counts = FaultSweepCounts{reads, writes, 0, 0};

    for (const bool readsKind : {true, false}) {
        const int count = readsKind ? reads : writes;
        const char* kind = readsKind ? "lectura" : "escritura";
        const std::vector<int> points = SweepPoints(count, readsKind ? readTrace : writeTrace, sweep.most);
        if (counts) (readsKind ? counts->readRuns : counts->writeRuns) = static_cast<int>(points.size());
        int shown = 0;
        for (const int n : points) {
            again();
            arm(readsKind, n, false);
            const bool ok = sweep.run();
            // Disarmed before looking at the result, so a fault still in force cannot disturb the
            // checks or the repeat.
            arm(false, 0, false);
            const TDbState now = state();
            changed = now != before;
            const auto& trace = readsKind ? readTrace : writeTrace;
            // The name comes from the undisturbed run's trace, where operation n is at n - 1.
            const std::string file = static_cast<size_t>(n) <= trace.size() ? trace[static_cast<size_t>(n - 1)] : "?";
            const std::string fault =
                std::string(kind) + " " + std::to_string(n) + " de " + std::to_string(count) + " (" + file + ")";
            std::string wrong;
            if (ok && now != after) wrong = "done with a different result: " + DbStateDifference(after, now);
            else if (!ok && now != before) {
                if (!sweep.unfinished) wrong = "failed leaving changes: " + DbStateDifference(before, now);
                else if (!sweep.unfinished())
                    wrong = "failed, changed and not marked unfinished: " + DbStateDifference(before, now);
                else {
                    // The repeat starts from what the failed run left, with no restore or prepare,
                    // as a user's second attempt would.
                    ClearMessages();
                    const bool repeated = sweep.run();
                    const TDbState end = state();
                    changed = end != before;
                    if (!repeated || end != after)
                        wrong = std::string("repeat after failing ") + (repeated ? "done with: " : "failed: ") +
                                DbStateDifference(after, end);
                }
            }
            // Failures past the limit are still counted: with 8 wrong, 5 are reported here and the
            // line after the loop says 3 more.
            if (!wrong.empty() && ++shown <= kFailuresShown) ADD_FAILURE() << "failing " << fault << ": " << wrong;
        }
        if (shown > kFailuresShown) ADD_FAILURE() << shown - kFailuresShown << " more faults of that kind went wrong";
    }
    // The test gets back the database and the worker sharing it had before the sweep.
    if (changed) RestoreDatabaseFile(saved);
    ShareFaultsWithWorkers(sharing);
    std::filesystem::remove(saved);
}
