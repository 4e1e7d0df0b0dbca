// The credit status (listing 30) on 50,000 pending invoices of 1,000 agencies (two to a tax id, one
// in ten of a price mode), detailed and grouped by tax id onto the recording page output, beside a
// bare walk of each agency's pending invoices through FAPEAG in name order with no lines (target:
// within twice the walk).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <string>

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

std::string Texto(const char* prefix, int64_t n) { return prefix + std::to_string(n); }

struct Hotel {
    TempDataFolder dir;
    Hotel()
    {
        BenchOpenHotel(dir);
        {
            OwnCursor ag("AGNUMERO");
            recordstore::WriteGroup group(DbEngine());
            for (int16_t n = 1; n <= kAgencies; ++n) {
                ag->Clear();
                AG_RECORD& r = ag->Rec<AG_RECORD>();
                r.Estado = ' ';
                r.Numero = n;
                (void)r.Nombre.SetText(Texto("Agencia de viajes ", 1000 + (n * 7919) % kAgencies));
                (void)r.Cif.SetText(Texto("B", 10000000 + n / 2));
                r.PrecioModo = n % 10 == 0 ? 1 : 0;
                BenchCheck(ag->Add(), "AGENCIA");
            }
            BenchCheck(group.Commit() == 0, "agencias");
        }
        {
            OwnCursor ag("AGNUMERO");
            ag->Clear();
            for (bool ok = ag->First(); ok; ok = ag->Next()) {
                AT_RECORD at{};
                at.Numero = ag->Rec<AG_RECORD>().Numero;
                (void)at.Nombre.SetRaw(ag->Rec<AG_RECORD>().Nombre.Raw());
                (void)at.Cif.SetRaw(ag->Rec<AG_RECORD>().Cif.Raw());
                at.PrecioModo = ag->Rec<AG_RECORD>().PrecioModo;
                BenchStoreTable("AGTABLA", at);
            }
        }
        BenchCheck(RebuildAgNombre() == 0, "AGNOMBRE");
        OwnCursor fa("FAFECHA");
        const uint16_t first = static_cast<uint16_t>(TodaysDate() - kDays);
        for (int start = 0; start < kInvoices; start += 5000) {
            recordstore::WriteGroup group(DbEngine());
            for (int i = start; i < start + 5000; ++i) {
                fa->Clear();
                FA_RECORD& f = fa->Rec<FA_RECORD>();
                f.Estado = ' ';
                f.Numero = 2600000 + i;
                f.Serie = 'T';
                f.Agencia = static_cast<int16_t>(1 + i % kAgencies);
                f.Fecha = static_cast<uint16_t>(first + static_cast<int64_t>(i) * kDays / kInvoices);
                f.Total = f.Neto = f.Pendiente = 10000 + i % 9000;
                f.ConPendiente = 1;
                (void)f.Cif.SetText(Texto("B", 10000000 + f.Agencia / 2));
                BenchCheck(fa->Add(), "FACTURAS");
            }
            BenchCheck(group.Commit() == 0, "facturas");
        }
    }
    ~Hotel() { CloseDatabase(); }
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
    for (auto _ : state) {
        OwnCursor ag("AGNOMBRE");
        ag->Clear();
        for (bool ok = ag->First(); ok; ok = ag->Next()) {
            OwnCursor fa("FAPEAG");
            fa->Clear();
            const int16_t numero = ag->Rec<AG_RECORD>().Numero;
            fa->Rec<FA_RECORD>().ConPendiente = 1;
            fa->Rec<FA_RECORD>().Agencia = numero;
            for (bool more = fa->Search(); more && fa->Rec<FA_RECORD>().Agencia == numero; more = fa->Next())
                g_seen += fa->Rec<FA_RECORD>().Pendiente;
        }
    }
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

BENCHMARK(BarePending)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(DetailedGrouped)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    Hotel hotel;
    MedianPerItemReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto l = reporter.perItem.find("DetailedGrouped");
    const auto b = reporter.perItem.find("BarePending");
    if (l != reporter.perItem.end() && b != reporter.perItem.end())
        std::printf("\nper invoice (medians): DetailedGrouped %.2f us  BarePending %.2f us  ratio %.2f (target <= 2)\n",
                    l->second * 1e6, b->second * 1e6, l->second / b->second);
    std::printf("(%lld)\n", static_cast<long long>(g_seen % 10));
    benchmark::Shutdown();
    return 0;
}
