// The credit status (listing 30) on 50,000 pending invoices of 1,000 agencies (two to a tax id, one
// in ten of a price mode), detailed and grouped by tax id onto the recording page output, beside a
// bare walk of each agency's pending invoices through FAPEAG in name order with no lines (target:
// within twice the walk).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/benchyear.h"
#include "bench/listingbench.h"
#include "bench/medianreporter.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/tablesetup.h"
#include "frontoffice/listings/engine/estadocreditoslist.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

constexpr int kInvoices = 50000;
constexpr int kAgencies = 1000;
constexpr int kDays = 200;  // invoice dates over the 200 days before today: every age class

struct Hotel : BenchData {
    Hotel()
    {
        BenchOpenHotel(dir);
        BenchAddAgencies(kAgencies, [](AG_RECORD& r) {
            (void)r.Nombre.SetText(BenchAgencyName(r.Numero, kAgencies));
            (void)r.Cif.SetText(BenchText("B", 10000000 + r.Numero / 2));
            r.PrecioModo = r.Numero % 10 == 0 ? 1 : 0;
        });
        BenchAgTablaFromAgencies();
        BenchCheck(RebuildAgNombre() == 0, "AGNOMBRE");
        BenchWriteInvoices(kInvoices, 5000, 2600000, static_cast<uint16_t>(TodaysDate() - kDays), kDays, [](int i, FA_RECORD& f) {
            f.Serie = 'T';
            f.Agencia = static_cast<int16_t>(1 + i % kAgencies);
            f.Total = f.Neto = f.Pendiente = 10000 + i % 9000;
            f.ConPendiente = 1;
            (void)f.Cif.SetText(BenchText("B", 10000000 + f.Agencia / 2));
        });
    }
};

int64_t g_seen = 0;  // keeps the bare walk's reads from being dropped

void DetailedGrouped(benchmark::State& state)
{
    for (auto _ : state) {
        TPageRecorder recorder;
        TEstadoCreditosList l;
        l.FOrden = 1;
        l.FDetallado = 1;
        l.FAgruparCIF = 1;
        l.SetListing(kListadoEstadoCreditos);
        l.PrintList().SetOutputMaker(recorder.Maker());
        l.Run();
        if (!l.Completed()) state.SkipWithError("the listing did not complete");
    }
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

void BarePending(benchmark::State& state)
{
    for (auto _ : state)
        BenchEachAgencyInvoice(
            "FAPEAG", [](FA_RECORD& k) { k.ConPendiente = 1; }, [](const FA_RECORD& f) { g_seen += f.Pendiente; });
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

}  // namespace

int main(int argc, char** argv)
{
    return BenchPairsMain<Hotel>(argc, argv, g_seen, "per invoice", {5, false},
                                 {
                                     {"DetailedGrouped", DetailedGrouped, "BarePending", BarePending, 2},
                                 });
}
