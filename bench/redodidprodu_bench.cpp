// The production calculator over a year of 20,000 bookings (three nights and two rooms on average,
// a tenth with a 3-for-2 offer, an extra on every other booking): one Calculate over each whole
// stay, beside a baseline that only loads each booking and builds its billing days (target:
// within one and a half times the baseline). Reports the time per booking.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench/listingbench.h"
#include "bench/medianreporter.h"
#include "bench/productionyear.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/descuent.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/redodidprodu.h"
#include "frontoffice/redodidtion/fbhandling.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

constexpr int kBookings = 20000;
constexpr int32_t kFirst = 1;
int64_t g_seen = 0;  // keeps the results from being dropped

// The year's bookings written straight through the record layouts in groups of 500.
struct Year : BenchData {
    Year()
    {
        BenchOpenProductionHotel(dir);
        const uint16_t first = static_cast<uint16_t>(TodaysDate() - 365);
        DS_RECORD ds{};
        ds.Numero = 1;
        ds.Noches = 3;
        ds.NochesFacturadas = 2;
        BenchStoreTable("DESCUENT", ds);
        BenchStoreTable("CEXTRA", BenchExtraCode(5, 6, 3, true));

        OwnCursor fx("FXREFE");
        BenchWriteProductionYear(
            kFirst, first, kBookings, [](int i, EG_RECORD& h) { h.Oferta = i % 10 == 0 ? 1 : 0; },
            [&fx](int i, const TBenchBooking& b) {
                if (i % 2 == 0) BenchAddExtra(*fx, kFirst + i, b.Llegada, 5, 1210, [](FX_RECORD&) {});
            });
    }
};

void LoadAndBuild(benchmark::State& state)
{
    for (auto _ : state) {
        TRedodid r;
        for (int i = 0; i < kBookings; ++i) {
            BenchCheck(r.LoadByLocalizador(kFirst + i) == 0, "LoadByLocalizador");
            if (r.BuildFbRecords(true)) g_seen += r.GetFbHandling().GetFbRecord(r.GetEgRecord().Llegada).Personas;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBookings);
}

void Calculate(benchmark::State& state)
{
    for (auto _ : state) {
        TRedodidProdu p;
        for (int i = 0; i < kBookings; ++i) {
            g_seen += BenchProduce(p, kFirst + i, [](TRedodidProdu& q) { q.FDesde = q.FHasta = 0; });
        }
    }
    state.SetItemsProcessed(state.iterations() * kBookings);
}

}  // namespace

int main(int argc, char** argv)
{
    return BenchPairsMain<Year>(argc, argv, g_seen, "per booking", {3, true},
                                {
                                    {"Calculate", Calculate, "LoadAndBuild", LoadAndBuild, 1.5},
                                });
}
