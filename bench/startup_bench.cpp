// Start-up of the front office on the benchmarks' hotel (hoteldata.h, `--hotel=small|full`, full by
// default, made in a temporary folder first): `Startup` runs what main() runs in a new process per
// repetition, timed from the fork to the idle main window (its start-up thread has opened and
// synchronised the database and enabled the menu; target under 1 s). Beside it `RawStartup`: a new
// process that opens the database with SQLite and reads every table and the general data.
// Prints the ratio at the end. `--engine=pg`: the hotel on a scratch PostgreSQL database, named in
// the folder's settings as a workstation's shared database; each start then also counts its round
// trips to the server (the table shows the time at 1 ms of latency: time + round trips x 1 ms),
// and `RawStartup` connects with libpq and reads every table. `--latencia=1ms`: the program
// reaches the server through the latency relay (latencyrelay.h).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/hoteldata.h"
#include "bench/latencyrelay.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/redodidstart.h"
#include "frontoffice/main/main.h"
#include "frontoffice/program/redodidprogram.h"
#include "libraries/recordstore/pgengine.h"
#include "libraries/recordstore/pgscratch.h"
#include "libraries/testkit/tempdatafolder.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/ttimer.h"

namespace {

hoteldata::HotelSize g_size = hoteldata::FullHotel();
std::unique_ptr<recordstore::PgScratchDatabase> g_pg;  // --engine=pg
std::chrono::microseconds g_latency{0};                // --latencia

// Runs `child` in a new process and waits for it; false when it failed.
template <typename F> bool InChild(F child)
{
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) std::_Exit(child());
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The folder's settings name the shared database, as a workstation's do.
int NameServer(const std::string& folder, const recordstore::PgOptions& o)
{
    SetDataFolder(folder);
    SetProgramIdentity(std::filesystem::read_symlink("/proc/self/exe"), {});  // the section the started program reads
    if (OpenSettingsFile() != 0 || SetIniEntry(inikey::server, o.host) != 0 ||
        SetIniEntry(inikey::serverport, std::to_string(o.port)) != 0 ||
        IniSetNameEntry(ProgramName(), kServerDatabaseKey, o.database) != 0)
        return 1;
    return WriteSettingsFile();
}

struct Hotel {
    TempDataFolder dir;
    std::unique_ptr<LatencyRelay> relay;
    recordstore::PgOptions server;  // where the programs reach the shared database
    Hotel()
    {
        SetDbReporter([](DbReportKind, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
        DbLocation where;
        if (g_pg) {
            server = g_pg->Options();
            where = DbLocation{server.host, std::to_string(server.port), server.database};
        }
        if (OpenDatabase(dir.Path(), where) != 0 || SynchronizeAll() != 0) throw std::runtime_error("OpenDatabase");
        hoteldata::HotelSummary out;
        const bool ok = hoteldata::GenerateHotel(g_size, 81, TodaysDate(), out);
        CloseDatabase();  // the started programs take the folder's lock
        if (!ok) throw std::runtime_error(out.error);
        if (!g_pg) return;
        if (g_latency.count() > 0) {
            relay = std::make_unique<LatencyRelay>(server.port, g_latency);
            server.port = relay->Port();
        }
        if (!InChild([&] { return NameServer(dir.Path().string(), server); })) throw std::runtime_error("VANDORE.INI");
    }
};

Hotel& Data()
{
    static Hotel h;
    return h;
}

// The round trips of a child's PostgreSQL connections, written to `g_tripsPipe` as it ends.
int g_tripsPipe = -1;
uint64_t g_tripsAtFork = 0;  // the parent's, inherited by the child
void ReportTrips()
{
    const uint64_t trips = recordstore::PgRoundTripsOfProcess() - g_tripsAtFork;
    if (g_tripsPipe >= 0 && write(g_tripsPipe, &trips, sizeof trips) != static_cast<ssize_t>(sizeof trips)) std::_Exit(6);
}

// Runs `child` in a new process; its round trips are added to `trips`.
template <typename F> bool InChildCounted(F child, uint64_t& trips)
{
    int fds[2];
    if (pipe(fds) != 0) return false;
    g_tripsPipe = fds[1];
    g_tripsAtFork = recordstore::PgRoundTripsOfProcess();
    const bool ok = InChild(child);
    close(fds[1]);
    g_tripsPipe = -1;
    uint64_t n = 0;
    if (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) trips += n;
    close(fds[0]);
    return ok;
}

// The program on the folder until its main window is idle; leaves at once then.
int StartProgram(const std::string& folder)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    SetUpRedodid();
    TRedodidHooks hooks = RedodidHooks();
    auto mainForm = hooks.MainForm;
    hooks.MainForm = [mainForm] {
        std::unique_ptr<TForm> form = mainForm();
        auto* main = dynamic_cast<TMain*>(form.get());
        if (main == nullptr) std::_Exit(3);
        auto* timer = new TTimer(main);  // owned by the window
        timer->SetInterval(1);
        timer->OnTimer = [main](TObject*) {
            if (main->Ready()) {
                ReportTrips();
                std::_Exit(0);
            }
            if (main->Ended()) std::_Exit(4);
        };
        timer->Start();
        return form;
    };
    std::string program = "redodid";
    char* argv[] = {program.data(), const_cast<char*>(folder.c_str()), nullptr};
    (void)RunRedodid(2, argv, hooks);
    return 5;  // the loop ended before the window was idle
}

// SQLite opened on the database, every table and the general data read.
int RawStart(const std::string& database)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return 3;
    std::vector<std::string> tables;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 't\\_%' ESCAPE '\\'", -1, &s,
                       nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    int64_t bytes = 0;
    for (const std::string& t : tables) {
        sqlite3_prepare_v2(db, ("SELECT rec FROM \"" + t + "\"").c_str(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) bytes += sqlite3_column_bytes(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return bytes > 0 ? 0 : 4;
}

// libpq connected to the shared database, every table read (one exchange each, as the raw side
// counts them: the connection's opening three).
int RawPgStart(const recordstore::PgOptions& o)
{
    const std::string port = std::to_string(o.port);
    const char* keys[] = {"host", "port", "dbname", nullptr};
    const char* values[] = {o.host.c_str(), port.c_str(), o.database.c_str(), nullptr};
    PGconn* c = PQconnectdbParams(keys, values, 0);
    uint64_t trips = 4;
    PGresult* r = PQexec(c, "SELECT relname FROM pg_class WHERE relkind = 'r' AND relname LIKE 't\\_%'");
    int64_t bytes = 0;
    for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i) {
        PGresult* t = PQexecParams(c, ("SELECT rec FROM \"" + std::string(PQgetvalue(r, i, 0)) + "\"").c_str(), 0, nullptr,
                                   nullptr, nullptr, nullptr, 1);
        ++trips;
        for (int k = 0; k < PQntuples(t); ++k) bytes += PQgetlength(t, k, 0);
        PQclear(t);
    }
    PQclear(r);
    PQfinish(c);
    if (g_tripsPipe >= 0 && write(g_tripsPipe, &trips, sizeof trips) != static_cast<ssize_t>(sizeof trips)) return 6;
    return bytes > 0 ? 0 : 4;
}

void Startup(benchmark::State& state)
{
    const std::string folder = Data().dir.Path().string();
    uint64_t trips = 0;
    for (auto _ : state)
        if (!InChildCounted([&] { return StartProgram(folder); }, trips))
            state.SkipWithError("el programa no llegó a la ventana principal");
    state.counters["idas"] = benchmark::Counter(static_cast<double>(trips), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}

void RawStartup(benchmark::State& state)
{
    const std::string database = (Data().dir.Path() / "recordstore.db").string();
    const recordstore::PgOptions server = Data().server;
    uint64_t trips = 0;
    for (auto _ : state)
        if (!InChildCounted([&] { return g_pg ? RawPgStart(server) : RawStart(database); }, trips))
            state.SkipWithError("lectura");
    state.counters["idas"] = benchmark::Counter(static_cast<double>(trips), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(Startup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(RawStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly();

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.aggregate_name != "median") continue;
            perItem[r.run_name.function_name] = r.GetAdjustedRealTime();
            const auto it = r.counters.find("idas");
            if (it != r.counters.end()) trips[r.run_name.function_name] = it->second.value;
        }
    }
    std::map<std::string, double> perItem;  // ms
    std::map<std::string, double> trips;    // round trips per start
};

}  // namespace

int main(int argc, char** argv)
{
    if (!hoteldata::TakeHotelArgument(argc, argv, g_size)) return 2;
    g_latency = TakeLatencyArgument(argc, argv);
    if (g_latency.count() < 0) {
        std::fprintf(stderr, "startup_bench: --latencia=N ms o N us\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--engine=pg") {
            g_pg = std::make_unique<recordstore::PgScratchDatabase>();
            if (!g_pg->Available()) {
                std::printf("startup_bench: skipped on PostgreSQL: %s\n", g_pg->Why().c_str());
                return 0;
            }
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto m = reporter.perItem.find("Startup");
    const auto r = reporter.perItem.find("RawStartup");
    if (m != reporter.perItem.end() && r != reporter.perItem.end() && !g_pg)
        std::printf("\n| Startup | %.3f ms | %.3f ms | %.1f | 1 s |\n", m->second, r->second, m->second / r->second);
    if (m != reporter.perItem.end() && r != reporter.perItem.end() && g_pg) {
        const bool relayed = g_latency.count() > 0;
        const double mt = reporter.trips["Startup"], rt = reporter.trips["RawStartup"];
        const double m1 = m->second + (relayed ? 0 : mt), r1 = r->second + (relayed ? 0 : rt);
        std::printf("\n| Startup (PostgreSQL%s) | %.3f ms | %.0f round trips | at 1 ms %.1f ms | raw %.3f ms, %.0f round trips, "
                    "at 1 ms %.1f ms | ratio at 1 ms %.1f | 2 s at 1 ms%s |\n",
                    relayed ? ", relay" : "", m->second, mt, m1, r->second, rt, r1, m1 / r1, m1 < 2000 ? "" : " (no)");
    }
    benchmark::Shutdown();
    return 0;
}
