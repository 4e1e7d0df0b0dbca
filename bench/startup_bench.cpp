// Start-up of the front office on the benchmarks' hotel (hoteldata.h, `--hotel=small|full`, full by
// default, made in a temporary folder first): `Startup` runs what main() runs in a new process per
// repetition, timed from the fork to the idle main window (its start-up thread has opened and
// synchronised the database and enabled the menu; target under 1 s). Beside it `RawStartup`: a new
// process that opens the database with SQLite and reads every table and the general data.
// Prints the ratio at the end.
#include <benchmark/benchmark.h>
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
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/redodidstart.h"
#include "frontoffice/main/main.h"
#include "frontoffice/program/redodidprogram.h"
#include "libraries/testkit/tempdatafolder.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/ttimer.h"

namespace {

hoteldata::HotelSize g_size = hoteldata::FullHotel();

struct Hotel {
    TempDataFolder dir;
    Hotel()
    {
        SetDbReporter([](DbReportKind, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
        if (OpenDatabase(dir.Path()) != 0 || SynchronizeAll() != 0) throw std::runtime_error("OpenDatabase");
        hoteldata::HotelSummary out;
        const bool ok = hoteldata::GenerateHotel(g_size, 81, TodaysDate(), out);
        CloseDatabase();  // the started programs take the folder's lock
        if (!ok) throw std::runtime_error(out.error);
    }
};

Hotel& Data()
{
    static Hotel h;
    return h;
}

// Runs `child` in a new process and waits for it; false when it failed.
template <typename F> bool InChild(F child)
{
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) std::_Exit(child());
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
            if (main->Ready()) std::_Exit(0);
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

void Startup(benchmark::State& state)
{
    const std::string folder = Data().dir.Path().string();
    for (auto _ : state)
        if (!InChild([&] { return StartProgram(folder); })) state.SkipWithError("el programa no llegó a la ventana principal");
    state.SetItemsProcessed(state.iterations());
}

void RawStartup(benchmark::State& state)
{
    const std::string database = (Data().dir.Path() / "recordstore.db").string();
    for (auto _ : state)
        if (!InChild([&] { return RawStart(database); })) state.SkipWithError("lectura");
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(Startup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(RawStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly();

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (r.aggregate_name == "median") perItem[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> perItem;  // ms
};

}  // namespace

int main(int argc, char** argv)
{
    if (!hoteldata::TakeHotelArgument(argc, argv, g_size)) return 2;
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto m = reporter.perItem.find("Startup");
    const auto r = reporter.perItem.find("RawStartup");
    if (m != reporter.perItem.end() && r != reporter.perItem.end())
        std::printf("\n| Startup | %.3f ms | %.3f ms | %.1f | 1 s |\n", m->second, r->second, m->second / r->second);
    benchmark::Shutdown();
    return 0;
}
