// The agency statistics by month (listing 34) and the sales statistics (listing 40) over a year of
// 20,000 bookings of 300 agencies (three nights and two rooms on average), each beside a baseline
// that runs only the production calculator, with the listing's options, over the same bookings
// (target: within one and a fifth of the baseline). Reports the time per booking.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/medianreporter.h"
#include "bench/productionyear.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/redodidprodu.h"
#include "frontoffice/listings/engine/statag.h"
#include "frontoffice/listings/engine/statventa.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

constexpr int kStatBookings = 20000;
constexpr int kStatAgencias = 300;
constexpr int32_t kStatFirst = 1;
uint16_t g_statFirst = 0;  // the first day of the year's first month
int64_t g_statSeen = 0;    // keeps the results from being dropped

// The agencies and the year's bookings written straight through the record layouts in groups of 500.
struct StatYear : BenchData {
    StatYear()
    {
        BenchOpenProductionHotel(dir);
        g_statFirst = FirstDayOfMonth(static_cast<uint16_t>(TodaysDate() - 400));
        BenchAddAgencies(kStatAgencias, [](AG_RECORD& a) {
            (void)a.Nombre.SetText("Agencia " + std::to_string(a.Numero));
            a.PrecioModo = a.Numero % 10 == 0 ? 1 : 0;
        });
        BenchWriteProductionYear(
            kStatFirst, g_statFirst, kStatBookings,
            [](int i, EG_RECORD& h) { h.Agencia = static_cast<int16_t>(1 + i % kStatAgencias); },
            [](int, const TBenchBooking&) {});
    }
};

// The baselines: the calculator alone on each booking over its whole stay, with the options of
// listing 34 or of listing 40.
void StatCalculator(benchmark::State& state, bool ventas)
{
    for (auto _ : state) {
        for (int i = 0; i < kStatBookings; ++i) {
            TRedodidProdu p;
            g_statSeen += BenchProduce(p, kStatFirst + i, [ventas](TRedodidProdu& q) {
                q.FDesdeFacturas = false;
                q.FSinFacturado = true;
                if (ventas) q.FIncluirExtras = false;
            });
        }
    }
    state.SetItemsProcessed(state.iterations() * kStatBookings);
}
void CalculatorAg(benchmark::State& state) { StatCalculator(state, false); }
void CalculatorVentas(benchmark::State& state) { StatCalculator(state, true); }

void StatAgMensual(benchmark::State& state)
{
    for (auto _ : state) {
        TStatAgList l;
        l.SetListing(kListadoStatAgencia);
        l.SetNoOutput(true);
        l.Mensual = 1;
        l.DesdeFecha = g_statFirst;
        l.HastaFecha = static_cast<uint16_t>(g_statFirst + 370);
        l.Run();
        BenchCheck(l.Completed(), "StatAgMensual");
    }
    state.SetItemsProcessed(state.iterations() * kStatBookings);
}

void StatVentas(benchmark::State& state)
{
    for (auto _ : state) {
        TStatVentaList l;
        l.SetListing(kListadoStatVentas);
        l.SetNoOutput(true);
        l.DesdeFecha = g_statFirst;
        l.HastaFecha = static_cast<uint16_t>(g_statFirst + 370);  // cut to 12 months
        l.Run();
        BenchCheck(l.Completed(), "StatVentas");
    }
    state.SetItemsProcessed(state.iterations() * kStatBookings);
}

}  // namespace

int main(int argc, char** argv)
{
    return BenchPairsMain<StatYear>(argc, argv, g_statSeen, "per booking", {3, true},
                                    {
                                        {"StatAgMensual", StatAgMensual, "CalculatorAg", CalculatorAg, 1.2},
                                        {"StatVentas", StatVentas, "CalculatorVentas", CalculatorVentas, 1.2},
                                    });
}
