// The period closing check (listing 28) over one month of the full hotel (20,000 bookings a year,
// bench/hoteldata.h), its six runs each on a thread of its own, beside the same six runs made alike
// and run alone one after the other on the benchmark's thread (target: the check within a tenth
// over their sum; it adds only its waits).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/hoteldata.h"
#include "bench/medianreporter.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/cierrelist.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

// The check with its runs' maker open to the baseline.
class BenchCierre : public TCierreList {
public:
    using TCierreList::MakeRun;
};

struct Hotel {
    TempDataFolder dir;
    hoteldata::HotelSummary summary;
    uint16_t desde = 0, hasta = 0;  // the month before the business date's
    Hotel()
    {
        SetDbReporter([](DbReportKind, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
        if (OpenDatabase(dir.Path()) != 0 || SynchronizeAll() != 0) throw std::runtime_error("OpenDatabase");
        SetDataFolder(dir.Path());
        StartHelpers();
        if (!hoteldata::GenerateHotel(hoteldata::FullHotel(), 81, TodaysDate(), summary)) throw std::runtime_error(summary.error);
        hasta = PrevDate(FirstDayOfMonth(TodaysDate()));
        desde = FirstDayOfMonth(hasta);
    }
};

Hotel& TheHotel()
{
    static Hotel hotel;
    return hotel;
}

TCierreList::TCifras g_cierre{}, g_solos{};
std::vector<double> g_runCierre[TCierreList::kRuns], g_runSolo[TCierreList::kRuns];  // each run's time
// Each run's minor page faults and CPU time on its thread (the kernel's count for the thread).
std::vector<double> g_faultsCierre[TCierreList::kRuns], g_faultsSolo[TCierreList::kRuns];
std::vector<double> g_cpuCierre[TCierreList::kRuns], g_cpuSolo[TCierreList::kRuns];
// From the check's start of a run to its thread's first step; each check's time outside its runs.
std::vector<double> g_startLag, g_outside;
double g_lastCpu = 0;  // the CPU time of the last check (its thread and its runs') or six alone

struct ThreadUse {
    double faults, cpu;
};
ThreadUse ThisThread()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return {static_cast<double>(u.ru_minflt), static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9};
}

double Segundos(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The check's runs on plain threads, each run's time kept.
void StartTimed()
{
    (void)SetSubListStart([](TListThread& listing, const std::string& caption) -> std::function<void()> {
        int run = 0;
        while (run < TCierreList::kRuns - 1 && caption != TCierreList::kCaptions[run]) ++run;
        const auto called = std::chrono::steady_clock::now();
        auto worker = std::make_shared<std::thread>([&listing, run, called] {
            const auto t0 = std::chrono::steady_clock::now();
            g_startLag.push_back(std::chrono::duration<double>(t0 - called).count());
            const ThreadUse u0 = ThisThread();
            listing.Run();
            const ThreadUse u1 = ThisThread();
            g_runCierre[run].push_back(Segundos(t0));
            g_faultsCierre[run].push_back(u1.faults - u0.faults);
            g_cpuCierre[run].push_back(u1.cpu - u0.cpu);
        });
        return [worker] { worker->join(); };
    });
}

// The check once, its runs on threads of their own; its wall time in seconds.
double UnCierre()
{
    Hotel& h = TheHotel();
    BenchCierre l;
    l.DesdeFecha = h.desde;
    l.HastaFecha = h.hasta;
    TPageRecorder recorder;
    l.PrintList().SetOutputMaker(recorder.Maker());
    const auto t0 = std::chrono::steady_clock::now();
    const ThreadUse u0 = ThisThread();
    l.Run();
    const std::chrono::duration<double> t = std::chrono::steady_clock::now() - t0;
    if (!l.Completed()) throw std::runtime_error("cierre");
    double runs = 0;
    g_lastCpu = ThisThread().cpu - u0.cpu;
    for (int run = 0; run < TCierreList::kRuns; ++run) {
        runs += g_runCierre[run].back();
        g_lastCpu += g_cpuCierre[run].back();
    }
    g_outside.push_back(t.count() - runs);
    g_cierre = l.Cifras();
    return t.count();
}

// The same six runs made alike, each run alone on this thread (or, as the menu runs a listing, on
// a thread of its own, waited for); the wall time of the six.
double SeisSolosUnaVez(bool enHilo = false)
{
    Hotel& h = TheHotel();
    BenchCierre l;
    l.DesdeFecha = h.desde;
    l.HastaFecha = h.hasta;
    const auto t0 = std::chrono::steady_clock::now();
    const ThreadUse all0 = ThisThread();
    for (int run = 0; run < TCierreList::kRuns; ++run) {
        const std::unique_ptr<TListThread> sub = l.MakeRun(run);
        sub->SetNoOutput(true);
        const auto r0 = std::chrono::steady_clock::now();
        const ThreadUse u0 = ThisThread();
        if (enHilo) std::thread([&] { sub->Run(); }).join();
        else sub->Run();
        if (!enHilo) {
            const ThreadUse u1 = ThisThread();
            g_runSolo[run].push_back(Segundos(r0));
            g_faultsSolo[run].push_back(u1.faults - u0.faults);
            g_cpuSolo[run].push_back(u1.cpu - u0.cpu);
        }
        if (!sub->Completed()) throw std::runtime_error(TCierreList::kCaptions[run]);
    }
    const std::chrono::duration<double> t = std::chrono::steady_clock::now() - t0;
    g_lastCpu = ThisThread().cpu - all0.cpu;
    g_solos = l.Cifras();
    return t.count();
}

void Cierre(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(UnCierre());
    state.SetItemsProcessed(state.iterations());
}

void SeisSolos(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(SeisSolosUnaVez());
    state.SetItemsProcessed(state.iterations());
}

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

BENCHMARK(SeisSolos)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(Cierre)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    StartTimed();
    MedianPerItemReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto c = reporter.perItem.find("Cierre");
    const auto s = reporter.perItem.find("SeisSolos");
    if (c != reporter.perItem.end() && s != reporter.perItem.end())
        std::printf("\nmonth %s..%s (medians): Cierre %.1f ms, SeisSolos %.1f ms, ratio %.3f (target <= 1.1)\n",
                    ShowDate(TheHotel().desde).c_str(), ShowDate(TheHotel().hasta).c_str(), c->second * 1e3, s->second * 1e3,
                    c->second / s->second);
    // Pairs one right after the other, the order swapped each time: the load of a shared machine
    // moves both alike.
    std::vector<double> cierres, solos, ratios, hilos, ratiosHilo, cpuRatios;
    for (int i = 0; i < 11; ++i) {
        const double h = SeisSolosUnaVez(true);
        const double a = i % 2 ? UnCierre() : SeisSolosUnaVez();
        const double cpuA = g_lastCpu;
        const double b = i % 2 ? SeisSolosUnaVez() : UnCierre();
        const double cpuB = g_lastCpu;
        const double cierre = i % 2 ? a : b, solo = i % 2 ? b : a;
        cpuRatios.push_back(i % 2 ? cpuA / cpuB : cpuB / cpuA);
        cierres.push_back(cierre);
        solos.push_back(solo);
        ratios.push_back(cierre / solo);
        hilos.push_back(h);
        ratiosHilo.push_back(cierre / h);
    }
    for (int run = 0; run < TCierreList::kRuns; ++run)
        std::printf("  %-36s in the check %.1f ms (CPU %.1f ms, %.0f page faults), alone %.1f ms (CPU %.1f ms, %.0f)\n",
                    TCierreList::kCaptions[run], Mediana(g_runCierre[run]) * 1e3, Mediana(g_cpuCierre[run]) * 1e3,
                    Mediana(g_faultsCierre[run]), Mediana(g_runSolo[run]) * 1e3, Mediana(g_cpuSolo[run]) * 1e3,
                    Mediana(g_faultsSolo[run]));
    std::printf("pairs (medians of 11): Cierre %.1f ms, SeisSolos %.1f ms, ratio of each pair %.3f (target <= 1.1)\n",
                Mediana(cierres) * 1e3, Mediana(solos) * 1e3, Mediana(ratios));
    std::printf("CPU time of each pair (the check's thread and its runs' against the six alone): ratio %.3f\n",
                Mediana(cpuRatios));
    std::printf("the check outside its runs %.1f ms (its runs' threads started after %.3f ms)\n", Mediana(g_outside) * 1e3,
                Mediana(g_startLag) * 1e3);
    std::printf("each run alone on a thread of its own: %.1f ms, the check's ratio to it %.3f\n", Mediana(hilos) * 1e3,
                Mediana(ratiosHilo));
    std::printf("I %" PRId64 " P %" PRId64 " S0 %" PRId64 " S1 %" PRId64 " D %" PRId64 " X1 %" PRId64 " X2 %" PRId64
                " (alone: I %" PRId64 " P %" PRId64 " S0 %" PRId64 " S1 %" PRId64 " D %" PRId64 " X1 %" PRId64 " X2 %" PRId64
                ")\n",
                g_cierre.Facturado, g_cierre.Producido, g_cierre.SaldoInicial, g_cierre.SaldoFinal, g_cierre.Diferencia,
                g_cierre.OtrasFacturas, g_cierre.OtraProduccion, g_solos.Facturado, g_solos.Producido, g_solos.SaldoInicial,
                g_solos.SaldoFinal, g_solos.Diferencia, g_solos.OtrasFacturas, g_solos.OtraProduccion);
    benchmark::Shutdown();
    return 0;
}
