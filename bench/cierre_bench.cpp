// The period closing check (listing 28) over one month of the full hotel (20,000 bookings a year,
// bench/hoteldata.h), its six runs each on a thread of its own, beside the same six runs made alike
// and run alone one after the other on the benchmark's thread (target: the check within a tenth
// over their sum; it adds only its waits).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
        auto worker = std::make_shared<std::thread>([&listing, run] {
            const auto t0 = std::chrono::steady_clock::now();
            listing.Run();
            g_runCierre[run].push_back(Segundos(t0));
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
    l.Run();
    const std::chrono::duration<double> t = std::chrono::steady_clock::now() - t0;
    if (!l.Completed()) throw std::runtime_error("cierre");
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
    for (int run = 0; run < TCierreList::kRuns; ++run) {
        const std::unique_ptr<TListThread> sub = l.MakeRun(run);
        sub->SetNoOutput(true);
        const auto r0 = std::chrono::steady_clock::now();
        if (enHilo) std::thread([&] { sub->Run(); }).join();
        else sub->Run();
        if (!enHilo) g_runSolo[run].push_back(Segundos(r0));
        if (!sub->Completed()) throw std::runtime_error(TCierreList::kCaptions[run]);
    }
    const std::chrono::duration<double> t = std::chrono::steady_clock::now() - t0;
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
    std::vector<double> cierres, solos, ratios, hilos, ratiosHilo;
    for (int i = 0; i < 11; ++i) {
        const double h = SeisSolosUnaVez(true);
        const double a = i % 2 ? UnCierre() : SeisSolosUnaVez();
        const double b = i % 2 ? SeisSolosUnaVez() : UnCierre();
        const double cierre = i % 2 ? a : b, solo = i % 2 ? b : a;
        cierres.push_back(cierre);
        solos.push_back(solo);
        ratios.push_back(cierre / solo);
        hilos.push_back(h);
        ratiosHilo.push_back(cierre / h);
    }
    for (int run = 0; run < TCierreList::kRuns; ++run)
        std::printf("  %-36s in the check %.1f ms, alone %.1f ms\n", TCierreList::kCaptions[run], Mediana(g_runCierre[run]) * 1e3,
                    Mediana(g_runSolo[run]) * 1e3);
    std::printf("pairs (medians of 11): Cierre %.1f ms, SeisSolos %.1f ms, ratio of each pair %.3f (target <= 1.1)\n",
                Mediana(cierres) * 1e3, Mediana(solos) * 1e3, Mediana(ratios));
    std::printf("each run alone on a thread of its own: %.1f ms, the check's ratio to it %.3f\n", Mediana(hilos) * 1e3,
                Mediana(ratiosHilo));
    std::printf("I %d P %d S0 %d S1 %d D %d X1 %d X2 %d (alone: I %d P %d S0 %d S1 %d D %d X1 %d X2 %d)\n", g_cierre.Facturado,
                g_cierre.Producido, g_cierre.SaldoInicial, g_cierre.SaldoFinal, g_cierre.Diferencia, g_cierre.OtrasFacturas,
                g_cierre.OtraProduccion, g_solos.Facturado, g_solos.Producido, g_solos.SaldoInicial, g_solos.SaldoFinal,
                g_solos.Diferencia, g_solos.OtrasFacturas, g_solos.OtraProduccion);
    benchmark::Shutdown();
    return 0;
}
