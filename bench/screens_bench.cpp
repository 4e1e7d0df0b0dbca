// What a receptionist waits for, on the benchmarks' hotel (hoteldata.h, `--hotel=small|full`, full
// by default), each beside the fastest raw way to do the same record work:
// - RedodidLoad, RawLoad: the same booking only loaded, its days read;
// - RedodidLoadSave: the booking model loads the booking of ten nights and two rooms and saves it
//   with one night's persons changed (target under 20 ms);
// - RawLoadSave: hand-written SQLite statements on a connection of their own read the same header
//   and days by record number and rewrite the header, the changed day and its day total, in one
//   transaction.
// Prints the ratio model / raw at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/hoteldata.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

hoteldata::HotelSize g_size = hoteldata::FullHotel();

// The record numbers the booking's load and save touch.
struct Touched {
    int32_t header = 0;
    std::vector<int32_t> days;
    int32_t total = 0;  // FECHA of the changed night
    uint16_t noche = 0;
};

class Raw {
public:
    explicit Raw(const std::string& path)
    {
        Check(sqlite3_open(path.c_str(), &db_));
        Check(sqlite3_busy_timeout(db_, 5000));
        Exec("PRAGMA synchronous=NORMAL");
        read_ = Prepare("SELECT rec FROM f_ENDIA WHERE recno=?");
        readHeader_ = Prepare("SELECT rec FROM f_ENGRUPO WHERE recno=?");
        readTotal_ = Prepare("SELECT rec FROM f_FECHA WHERE recno=?");
        writeDay_ = Prepare("UPDATE f_ENDIA SET rec=? WHERE recno=?");
        writeHeader_ = Prepare("UPDATE f_ENGRUPO SET rec=? WHERE recno=?");
        writeTotal_ = Prepare("UPDATE f_FECHA SET rec=? WHERE recno=?");
    }
    ~Raw()
    {
        for (sqlite3_stmt* s : {read_, readHeader_, readTotal_, writeDay_, writeHeader_, writeTotal_}) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    void Exec(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }
    // Reads the header and the days; the index of the changed night's day in `changed`.
    std::vector<ED_RECORD> Load(const Touched& t, std::vector<uint8_t>& header, size_t& changed)
    {
        header = Read(readHeader_, t.header);
        std::vector<ED_RECORD> days;
        for (int32_t recno : t.days) {
            const std::vector<uint8_t> b = Read(read_, recno);
            ED_RECORD d;
            std::memcpy(&d, b.data(), sizeof d);
            if (d.Fecha == t.noche) changed = days.size();
            days.push_back(d);
        }
        return days;
    }
    // Load, then one night's persons and its total changed and written back with the header.
    void LoadSave(const Touched& t, int16_t delta)
    {
        Exec("BEGIN IMMEDIATE");
        std::vector<uint8_t> header;
        size_t changed = 0;
        std::vector<ED_RECORD> days = Load(t, header, changed);
        days[changed].Personas = static_cast<int16_t>(days[changed].Personas + delta);
        std::vector<uint8_t> total = Read(readTotal_, t.total);
        FE_RECORD fe;
        std::memcpy(&fe, total.data(), sizeof fe);
        fe.Personas = static_cast<int16_t>(fe.Personas + delta);
        Write(writeDay_, t.days[changed], &days[changed], sizeof(ED_RECORD));
        Write(writeTotal_, t.total, &fe, sizeof fe);
        Write(writeHeader_, t.header, header.data(), header.size());
        Exec("COMMIT");
    }

private:
    void Check(int rc)
    {
        if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        Check(sqlite3_prepare_v2(db_, sql, -1, &s, nullptr));
        return s;
    }
    std::vector<uint8_t> Read(sqlite3_stmt* s, int32_t recno)
    {
        sqlite3_bind_int(s, 1, recno);
        if (sqlite3_step(s) != SQLITE_ROW) throw std::runtime_error("registro no encontrado");
        const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(s, 0));
        std::vector<uint8_t> out(p, p + sqlite3_column_bytes(s, 0));
        sqlite3_reset(s);
        return out;
    }
    void Write(sqlite3_stmt* s, int32_t recno, const void* rec, size_t size)
    {
        sqlite3_bind_blob(s, 1, rec, static_cast<int>(size), SQLITE_STATIC);
        sqlite3_bind_int(s, 2, recno);
        Check(sqlite3_step(s));
        sqlite3_reset(s);
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt *read_ = nullptr, *readHeader_ = nullptr, *readTotal_ = nullptr;
    sqlite3_stmt *writeDay_ = nullptr, *writeHeader_ = nullptr, *writeTotal_ = nullptr;
};

struct Fixture {
    TempDataFolder dir;
    hoteldata::HotelSummary hotel;
    Touched touched;
    std::unique_ptr<Raw> raw;
    Fixture()
    {
        SetDbReporter([](DbReportKind, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
        if (OpenDatabase(dir.Path()) != 0 || SynchronizeAll() != 0) throw std::runtime_error("OpenDatabase");
        if (!hoteldata::GenerateHotel(g_size, 81, TodaysDate(), hotel)) throw std::runtime_error(hotel.error);
        const int32_t loc = hotel.muestra.front();
        TDbIndex eg;
        DbCatalog().Index("EGRE").Clone(eg);
        eg.Clear();
        eg.Rec<EG_RECORD>().Localizador = loc;
        if (!eg.Find()) throw std::runtime_error("EGRE");
        touched.header = eg.RecNo;
        touched.noche = static_cast<uint16_t>(eg.Rec<EG_RECORD>().Llegada + 3);
        eg.Done();
        TDbIndex ed;
        DbCatalog().Index("EDREFE").Clone(ed);
        ed.Clear();
        ed.Rec<ED_RECORD>().Localizador = loc;
        for (bool ok = ed.Search(); ok && ed.Rec<ED_RECORD>().Localizador == loc; ok = ed.Next())
            touched.days.push_back(ed.RecNo);
        ed.Done();
        TDbIndex fe;
        DbCatalog().Index("FEFE").Clone(fe);
        fe.Clear();
        fe.Rec<FE_RECORD>().Fecha = touched.noche;
        if (!fe.Find()) throw std::runtime_error("FEFE");
        touched.total = fe.RecNo;
        fe.Done();
        raw = std::make_unique<Raw>((dir.Path() / "recordstore.db").string());
    }
    ~Fixture() { CloseDatabase(); }
};

Fixture& Data()
{
    static Fixture f;
    return f;
}

void RedodidLoadSave(benchmark::State& state)
{
    Fixture& f = Data();
    int16_t delta = 1;
    for (auto _ : state) {
        TRedodid r;
        if (r.LoadByLocalizador(f.hotel.muestra.front()) != 0) state.SkipWithError("load");
        ED_RECORD d = r.GetEdRecord(f.touched.noche);
        d.Personas = static_cast<int16_t>(d.Personas + delta);
        if (!r.PutEdRecord(f.touched.noche, d) || !r.Save()) state.SkipWithError("save");
        delta = static_cast<int16_t>(-delta);
    }
    state.SetItemsProcessed(state.iterations());
}

void RedodidLoad(benchmark::State& state)
{
    Fixture& f = Data();
    for (auto _ : state) {
        TRedodid r;
        if (r.LoadByLocalizador(f.hotel.muestra.front()) != 0) state.SkipWithError("load");
        r.WaitEdThread();
    }
    state.SetItemsProcessed(state.iterations());
}

void RawLoad(benchmark::State& state)
{
    Fixture& f = Data();
    for (auto _ : state) {
        std::vector<uint8_t> header;
        size_t changed = 0;
        f.raw->Exec("BEGIN");
        benchmark::DoNotOptimize(f.raw->Load(f.touched, header, changed));
        f.raw->Exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations());
}

void RawLoadSave(benchmark::State& state)
{
    Fixture& f = Data();
    int16_t delta = 1;
    for (auto _ : state) {
        f.raw->LoadSave(f.touched, delta);
        delta = static_cast<int16_t>(-delta);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(RedodidLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(RawLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(RedodidLoadSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(RawLoadSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();

// Keeps each median's time per item so that the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.aggregate_name != "median") continue;
            auto it = r.counters.find("items_per_second");
            if (it != r.counters.end() && it->second.value > 0) perItem[r.run_name.function_name] = 1.0 / it->second.value;
        }
    }
    std::map<std::string, double> perItem;
};

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (!a.starts_with("--hotel=")) continue;
        const auto s = hoteldata::HotelSizeByName(a.substr(8));
        if (!s) {
            std::fprintf(stderr, "Tamaño de hotel desconocido: %s (small o full)\n", argv[i] + 8);
            return 2;
        }
        g_size = *s;
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        break;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nmodel / raw SQLite (median time per operation)\n");
    for (const char* op : {"Load", "LoadSave"}) {
        const auto m = reporter.perItem.find(std::string("Redodid") + op);
        const auto r = reporter.perItem.find(std::string("Raw") + op);
        if (m == reporter.perItem.end() || r == reporter.perItem.end()) continue;
        std::printf("  %-9s %8.3f ms  %8.3f ms  ratio %.2f\n", op, m->second * 1e3, r->second * 1e3, m->second / r->second);
    }
    benchmark::Shutdown();
    return 0;
}
