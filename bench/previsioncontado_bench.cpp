// The cash collection forecast over a year of 20,000 bookings (a third paying in cash, three
// nights and two rooms on average, an invoice on every other cash booking), beside a baseline that
// runs only the production calculator on the same departing cash bookings, each up to its
// departure day (target: within one and a tenth of the baseline). Reports the time per cash booking.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench/medianreporter.h"
#include "bench/productionyear.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/previsioncontado.h"
#include "frontoffice/listings/engine/redodidprodu.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

constexpr int kBookings = 20000;
constexpr int kCash = (kBookings + 2) / 3;
constexpr int32_t kFirst = 1;
uint16_t g_first = 0;  // the year's first day
int64_t g_seen = 0;    // keeps the results from being dropped

// The year's bookings written straight through the record layouts in groups of 500.
struct Year : BenchData {
    Year()
    {
        BenchOpenProductionHotel(dir);
        const uint16_t first = static_cast<uint16_t>(TodaysDate() - 365);
        g_first = first;
        OwnCursor fa("FARE");
        BenchWriteProductionYear(
            kFirst, first, kBookings,
            [](int i, EG_RECORD& h) {
                h.FormaPago = i % 3 == 0 ? 'O' : 'R';
                h.Prepago = i % 3 == 0 ? 5000 : 0;
            },
            [&fa](int i, const TBenchBooking& b) {
                if (i % 6 != 0) return;
                fa->Clear();
                FA_RECORD& f = fa->Rec<FA_RECORD>();
                f.Estado = ' ';
                f.Numero = 2600000 + i;
                f.Serie = 'C';
                f.Localizador = kFirst + i;
                f.Fecha = b.Llegada;
                f.Neto = 7000;
                BenchCheck(fa->Add(), "FACTURAS");
            });
    }
};

// The baseline: the calculator alone on each departing cash booking, up to its departure day.
void Calculator(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < kBookings; i += 3) {
            TRedodidProdu p;
            g_seen += BenchProduce(p, kFirst + i, [](TRedodidProdu& q) {
                q.FHasta = q.FRedodid.GetEgRecord().Salida;
                q.FDesdeFacturas = true;
                q.FSinFacturado = true;
            });
        }
    }
    state.SetItemsProcessed(state.iterations() * kCash);
}

void Forecast(benchmark::State& state)
{
    for (auto _ : state) {
        TPrevisionContadoList l;
        l.SetListing(59);
        l.SetNoOutput(true);
        l.FDesde = g_first;
        l.FHasta = static_cast<uint16_t>(g_first + 370);
        l.Run();
        BenchCheck(l.Completed(), "Forecast");
    }
    state.SetItemsProcessed(state.iterations() * kCash);
}

}  // namespace

int main(int argc, char** argv)
{
    return BenchPairsMain<Year>(argc, argv, g_seen, "per cash booking", {3, true},
                                {
                                    {"Forecast", Forecast, "Calculator", Calculator, 1.1},
                                });
}
