// The database client's cursors against raw SQLite prepared statements on a table of the same
// shape (record number, record bytes, one key column per index with an index on (key, recno)):
// a walk of 100 000 EXTRAS records by FXREFE with Next, exact finds, adds and updates.
// Prints the client/raw ratio of the wall-clock time per record of each pair at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontoffice/client/catalogue.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/extras.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/keys.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

// The fill in Fixture works in whole batches, so this has to stay a multiple of kBatch: 100
// batches of 1000 end exactly at record 99 999.
constexpr int kRecords = 100000;
constexpr int kBatch = 1000;  // writes per transaction

// Record i is a pure function of i, so both databases get identical data and a find can work out
// its key again. Four consecutive records share a locator and differ in date: i = 5 gives locator
// 2 and date 10001, i = 7 locator 2 and date 10003.
FX_RECORD Extra(int i)
{
    FX_RECORD fx{};
    fx.FX_LOCALIZADOR = i / 4 + 1;
    fx.FX_FECHA = static_cast<uint16_t>(10000 + i % 4);
    fx.FX_CUENTA = i % 250 + 1;
    fx.FX_IMPORTE = i;
    (void)fx.FX_CONCEPTO.SetRaw("Consumo minibar");
    return fx;
}

// The copy belongs to the caller and is exactly sizeof(FX_RECORD) long, the length that Walk and
// Find copy back out of the stored blobs.
std::vector<uint8_t> Bytes(const FX_RECORD& fx)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&fx);
    return {p, p + sizeof fx};
}

// Raw SQLite on the same shape as the record store's table of EXTRAS.
class Raw {
public:
    explicit Raw(const std::string& path)
    {
        Check(sqlite3_open(path.c_str(), &db_));
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        // recno is SQLite's rowid, so an insert that names no recno gets the next number: in the
        // empty table Extra(0) becomes 1, which RawUpdate counts on.
        Exec("CREATE TABLE fx(recno INTEGER PRIMARY KEY, rec BLOB NOT NULL, k1 BLOB, k2 BLOB, k3 BLOB)");
        // With recno as second column the index already delivers the order that walk_ asks for,
        // with no sort; the record itself is still fetched from the table row by row.
        Exec("CREATE INDEX fx1 ON fx(k1, recno)");
        Exec("CREATE INDEX fx2 ON fx(k2, recno)");
        Exec("CREATE INDEX fx3 ON fx(k3, recno)");
        // Statements are compiled against the schema, so the table has to exist before the first
        // Prepare.
        walk_ = Prepare("SELECT recno, rec, k1 FROM fx ORDER BY k1, recno");
        find_ = Prepare("SELECT recno, rec FROM fx WHERE k1 = ? ORDER BY recno LIMIT 1");
        insert_ = Prepare("INSERT INTO fx(rec, k1, k2, k3) VALUES(?, ?, ?, ?)");
        stamp_ = Prepare("SELECT rec FROM fx WHERE recno = ?");
        update_ = Prepare("UPDATE fx SET rec = ?, k1 = ?, k2 = ?, k3 = ? WHERE recno = ?");
    }
    ~Raw()
    {
        // SQLite refuses to close a connection that still has statements, so they are finalized
        // first; finalizing a null one does nothing.
        for (auto* s : {walk_, find_, insert_, stamp_, update_}) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    void Exec(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }

    void Insert(const std::vector<uint8_t>& rec)
    {
        // Parameter 1 is the record and 2 to 4 its keys. They are bound without a copy, so rec and
        // keys_ must stay unchanged until Step has run.
        BindKeys(insert_, rec, 2);
        sqlite3_bind_blob(insert_, 1, rec.data(), static_cast<int>(rec.size()), SQLITE_STATIC);
        Step(insert_, SQLITE_DONE);
    }
    // Reads the stored stamp, as the engine does, then writes the record and its keys.
    void Update(int64_t recno, const std::vector<uint8_t>& rec)
    {
        sqlite3_bind_int64(stamp_, 1, recno);
        // A missing row, a blob under 9 bytes or a different start all count as a mismatch.
        // Without this a wrong recno would go unnoticed, since an UPDATE that matches no row also
        // ends in SQLITE_DONE.
        const bool same = sqlite3_step(stamp_) == SQLITE_ROW && sqlite3_column_bytes(stamp_, 0) >= 9 &&
                          std::memcmp(sqlite3_column_blob(stamp_, 0), rec.data(), 9) == 0;
        // The blob's pointer is valid only until the reset, so the comparison has to come before
        // it.
        sqlite3_reset(stamp_);
        if (!same) throw std::runtime_error("stamp");
        sqlite3_bind_blob(update_, 1, rec.data(), static_cast<int>(rec.size()), SQLITE_STATIC);
        BindKeys(update_, rec, 2);
        sqlite3_bind_int64(update_, 5, recno);
        Step(update_, SQLITE_DONE);
    }
    // Copies each record and its key out, so that reading the columns is part of the measured
    // time. The buffer must be no longer than the stored records. An error ends the loop just as
    // the last row does and shows only as a short count, which the caller checks.
    int64_t Walk(std::vector<uint8_t>& buffer)
    {
        int64_t n = 0;
        recordstore::Key key{};
        while (sqlite3_step(walk_) == SQLITE_ROW) {
            std::memcpy(buffer.data(), sqlite3_column_blob(walk_, 1), buffer.size());
            std::memcpy(key.data(), sqlite3_column_blob(walk_, 2), static_cast<size_t>(sqlite3_column_bytes(walk_, 2)));
            ++n;
        }
        sqlite3_reset(walk_);
        return n;
    }
    // Takes the lowest recno among equal keys. When nothing is found the buffer keeps its old
    // content, and a failing step also returns false.
    bool Find(const recordstore::Key& key, int keyLength, std::vector<uint8_t>& buffer)
    {
        sqlite3_bind_blob(find_, 1, key.data(), keyLength, SQLITE_STATIC);
        const bool found = sqlite3_step(find_) == SQLITE_ROW;
        if (found) std::memcpy(buffer.data(), sqlite3_column_blob(find_, 1), buffer.size());
        sqlite3_reset(find_);
        return found;
    }

private:
    // Builds the three keys with the record store's own BuildKey from the catalogue's definition
    // of EXTRAS, and binds them to consecutive parameters: first = 2 fills 2, 3 and 4. Index i of
    // the definition goes to column k(i + 1).
    void BindKeys(sqlite3_stmt* s, const std::vector<uint8_t>& rec, int first)
    {
        const auto& file = *FindFileDef("EXTRAS");
        for (size_t i = 0; i < 3; ++i) {
            if (recordstore::BuildKey(file.indexes[i], rec, keys_[i]) != 0) throw std::runtime_error("key");
            sqlite3_bind_blob(s, first + static_cast<int>(i), keys_[i].data(), file.indexes[i].KeyLength(), SQLITE_STATIC);
        }
    }
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        Check(sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr));
        return s;
    }
    // The reset comes before the throw so that the statement can be used again either way; rc is
    // saved beforehand because it decides the outcome.
    void Step(sqlite3_stmt* s, int expected)
    {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != expected) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    void Check(int rc)
    {
        // sqlite3_open can fail without leaving a handle, and then there is no connection to ask
        // for a message.
        if (rc != SQLITE_OK) throw std::runtime_error(db_ ? sqlite3_errmsg(db_) : "sqlite");
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt *walk_ = nullptr, *find_ = nullptr, *insert_ = nullptr, *stamp_ = nullptr, *update_ = nullptr;
    // Members rather than locals of BindKeys, because the statements point at these bytes until
    // they are stepped after it returns.
    recordstore::Key keys_[3]{};
};

// Both databases, filled once with the same 100 000 records.
struct Fixture {
    // Declared first and so destroyed last: the client's database is closed by the destructor's
    // body and raw closes its file before the folder object goes.
    TempDataFolder dir;
    std::unique_ptr<Raw> raw;
    int next = kRecords;  // the next record to add
    Fixture()
    {
        if (OpenDatabase(dir.Path() / "client") != 0) throw std::runtime_error("OpenDatabase");
        raw = std::make_unique<Raw>((dir.Path() / "raw.db").string());
        auto& ix = DbCatalog().Index("FXREFE");
        for (int b = 0; b < kRecords; b += kBatch) {
            // One write group and one raw transaction cover the same 1000 records, so neither side
            // pays for a commit per record.
            recordstore::WriteGroup group(DbEngine());
            raw->Exec("BEGIN");
            for (int i = b; i < b + kBatch; ++i) {
                // The assignment replaces the whole record in the cursor's buffer, so nothing of
                // the previous one is left and no Clear is needed.
                ix.Rec<FX_RECORD>() = Extra(i);
                if (!ix.Add()) throw std::runtime_error("Add");
                raw->Insert(Bytes(Extra(i)));
            }
            raw->Exec("COMMIT");
            if (group.Commit() != 0) throw std::runtime_error("Commit");
        }
    }
    ~Fixture() { CloseDatabase(); }
};

Fixture& Data()
{
    // Built on the first call and shared by all the benchmarks, so what one of them writes is
    // there for those that run after it.
    static Fixture f;
    return f;
}

void ClientWalk(benchmark::State& state)
{
    // Opens and fills the databases before the index is looked up and before the timed loop
    // starts.
    Data();
    auto& ix = DbCatalog().Index("FXREFE");
    for (auto _ : state) {
        int64_t n = 0;
        for (bool ok = ix.First(); ok; ok = ix.Next()) ++n;
        // Holds only while nothing has been added to the filled table, so the walks have to run
        // before the adds.
        if (n != kRecords) state.SkipWithError("walk count");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void RawWalk(benchmark::State& state)
{
    std::vector<uint8_t> buffer(sizeof(FX_RECORD));
    for (auto _ : state)
        if (Data().raw->Walk(buffer) != kRecords) state.SkipWithError("walk count");
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void ClientFind(benchmark::State& state)
{
    Data();
    auto& ix = DbCatalog().Index("FXREFE");
    // The same fixed seed as in RawFind, so both sides look for the same sequence of records.
    std::mt19937 random(1);
    for (auto _ : state) {
        const int i = static_cast<int>(random() % kRecords);
        ix.Clear();
        // Locator and date together single out record i, by the same arithmetic as Extra.
        ix.Rec<FX_RECORD>().FX_LOCALIZADOR = i / 4 + 1;
        ix.Rec<FX_RECORD>().FX_FECHA = static_cast<uint16_t>(10000 + i % 4);
        if (!ix.Find()) state.SkipWithError("find");
    }
    state.SetItemsProcessed(state.iterations());
}

void RawFind(benchmark::State& state)
{
    auto& raw = *Data().raw;
    // Definition 0 is the one whose keys BindKeys stores in k1, the column that find_ searches.
    const auto& index = FindFileDef("EXTRAS")->indexes[0];
    std::vector<uint8_t> buffer(sizeof(FX_RECORD));
    std::mt19937 random(1);
    for (auto _ : state) {
        const int i = static_cast<int>(random() % kRecords);
        FX_RECORD fx{};
        fx.FX_LOCALIZADOR = i / 4 + 1;
        fx.FX_FECHA = static_cast<uint16_t>(10000 + i % 4);
        recordstore::Key key{};
        (void)recordstore::BuildKey(index, Bytes(fx), key);
        if (!raw.Find(key, index.KeyLength(), buffer)) state.SkipWithError("find");
    }
    state.SetItemsProcessed(state.iterations());
}

void ClientAdd(benchmark::State& state)
{
    auto& f = Data();
    auto& ix = DbCatalog().Index("FXREFE");
    for (auto _ : state) {
        recordstore::WriteGroup group(DbEngine());
        for (int i = 0; i < kBatch; ++i) {
            ix.Rec<FX_RECORD>() = Extra(f.next + i);
            if (!ix.Add()) state.SkipWithError("add");
        }
        if (group.Commit() != 0) state.SkipWithError("commit");
        // Kept in the fixture because the library may call this function several times with
        // growing iteration counts; each call goes on where the last one stopped. The first added
        // record, i = 100 000, has locator 25001, past all the filled ones.
        f.next += kBatch;
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void RawAdd(benchmark::State& state)
{
    auto& f = Data();
    // Counts on from the client's position in a local copy and leaves the shared counter alone. A
    // repeated call may insert the same records again, which the table accepts: its indexes are
    // not unique and each row gets a new recno.
    int next = f.next;
    for (auto _ : state) {
        f.raw->Exec("BEGIN");
        for (int i = 0; i < kBatch; ++i) f.raw->Insert(Bytes(Extra(next + i)));
        f.raw->Exec("COMMIT");
        next += kBatch;
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Updates the first kBatch records of the walk, each from the record as last stored.
void ClientUpdate(benchmark::State& state)
{
    Data();
    auto& ix = DbCatalog().Index("FXREFE");
    // Record numbers and bytes are collected before timing, so the loop measures updates without
    // the walk that finds the records.
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> stored;
    for (bool ok = ix.First(); ok && stored.size() < kBatch; ok = ix.Next())
        stored.emplace_back(ix.RecNo, std::vector<uint8_t>(ix.Buffer(), ix.Buffer() + ix.RecLen()));
    for (auto _ : state) {
        recordstore::WriteGroup group(DbEngine());
        for (auto& [recno, rec] : stored) {
            std::memcpy(ix.Buffer(), rec.data(), rec.size());
            ix.RecNo = recno;
            ++ix.Rec<FX_RECORD>().FX_CANTIDAD;
            if (!ix.Update()) state.SkipWithError("update");
            // Takes back the buffer as Update left it, the raised quantity included, so that the
            // next pass starts from the stored state.
            std::memcpy(rec.data(), ix.Buffer(), rec.size());
        }
        if (group.Commit() != 0) state.SkipWithError("commit");
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void RawUpdate(benchmark::State& state)
{
    auto& raw = *Data().raw;
    std::vector<std::vector<uint8_t>> stored;
    for (int i = 0; i < kBatch; ++i) stored.push_back(Bytes(Extra(i)));
    for (auto _ : state) {
        raw.Exec("BEGIN");
        for (int i = 0; i < kBatch; ++i) {
            auto& rec = stored[static_cast<size_t>(i)];
            // Extra(i) was inserted as recno i + 1. The quantity is raised after the write, so
            // each pass stores the value prepared by the one before; this needs FX_CANTIDAD to lie
            // outside the 9 bytes that Update compares.
            raw.Update(i + 1, rec);
            ++reinterpret_cast<FX_RECORD*>(rec.data())->FX_CANTIDAD;
        }
        raw.Exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Benchmarks run in the order registered here, and the walks' count check needs them ahead of the
// adds. UseRealTime bases the items per second, and so the printed ratios, on wall-clock time.
BENCHMARK(ClientWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RawWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientFind)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(RawFind)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ClientAdd)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RawAdd)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RawUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each run's time per item so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            auto it = r.counters.find("items_per_second");
            // The counter is a rate, so its inverse is seconds per item: 100 000 records in 50 ms
            // are 2 000 000 a second, or 0.5 us each. The key is the bare function name, without
            // suffixes such as the real-time mark, and a later report of the same function
            // replaces the earlier one.
            if (it != r.counters.end() && it->second.value > 0) perItem[r.run_name.function_name] = 1.0 / it->second.value;
        }
    }
    std::map<std::string, double> perItem;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nclient / raw SQLite (time per record)\n");
    for (const char* op : {"Walk", "Find", "Add", "Update"}) {
        const auto c = reporter.perItem.find(std::string("Client") + op);
        const auto r = reporter.perItem.find(std::string("Raw") + op);
        // A filter on the command line can leave out either half of a pair, and then there is no
        // ratio to print.
        if (c == reporter.perItem.end() || r == reporter.perItem.end()) continue;
        // Seconds become microseconds; a ratio above 1 means the client is slower, so 0.60 us
        // against 0.50 us prints 1.20.
        std::printf("  %-7s %8.2f us  %8.2f us  ratio %.2f\n", op, c->second * 1e6, r->second * 1e6, c->second / r->second);
    }
    benchmark::Shutdown();
    return 0;
}
