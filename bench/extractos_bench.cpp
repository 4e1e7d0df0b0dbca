// The accounting program's invoice files (listing 85) over a year of 20,000 invoices, each with its
// booking (one to five nights, one to three rooms), its billing days and, on every other one, two
// invoiced extras: a third are credit invoices of an outside agency, the rest cash invoices of the
// house agency, so every invoice writes its room and board. Beside the floor: the same bookings
// loaded with their billing records and extras alone, in the invoices' order (target: within 1.3
// times the floor). Reports the time per invoice, and the median ratio of pairs run one right
// after the other.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/listingbench.h"
#include "bench/medianreporter.h"
#include "bench/productionyear.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/factextractlist.h"
#include "frontoffice/redodidtion/fbhandling.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

// Builds a year of bookings, billing days, extras and invoices, then times the invoice extract
// against a plain read of the same bookings. ExtractYear writes the data and sets g_desde and
// g_hasta, the dates the passes work from, so it has to be built before either runs. FloorOnce and
// ExtractOnce each do one whole pass; the registered benchmarks wrap them, and main runs them
// again in pairs. Both file sizes are printed at the end.
constexpr int kInvoices = 20000;
constexpr int32_t kFirst = 1;
uint16_t g_desde = 0, g_hasta = 0;
int64_t g_seen = 0;  // keeps the results from being dropped

struct ExtractYear : BenchData {
    ExtractYear()
    {
        GD_RECORD gd{};
        gd.ClaseIvaComision = 2;
        BenchOpenProductionHotel(dir, gd);
        for (int32_t cuenta : {5, 6}) { BenchStoreTable("CEXTRA", BenchExtraCode(cuenta, 0, 2, cuenta == 5)); }
        // The extract's files land here: the path is stored in CONTAUX, and main later reads the
        // sizes of cf.csv and lf.csv from this folder.
        const std::filesystem::path carpeta = dir.Path() / "conta";
        std::filesystem::create_directory(carpeta);
        CX_RECORD cx{};
        cx.Numero = 1;
        BenchCheck(cx.Carpeta.SetText(carpeta.string()), "CONTAUX");
        BenchStoreTable("CONTAUX", cx);

        const uint16_t first = static_cast<uint16_t>(TodaysDate() - 365);
        g_desde = first;
        OwnCursor fb("FBREFE"), fx("FXREFE"), fa("FAFECHA");
        // Picks i = 0, 3, ... 19998, which makes 6,667 credit invoices and 13,333 cash ones.
        // Booking and invoice both use this test, so their agencies agree.
        const auto credito = [](int i) { return i % 3 == 0; };
        BenchWriteProductionYear(
            kFirst, first, kInvoices, [&](int i, EG_RECORD& h) { h.Agencia = credito(i) ? 2 : 1; },
            [&](int i, const TBenchBooking& b) {
                // The departure day gets a record too: a booking of three nights has four, two at
                // 8000 and two at 8500. FloorOnce reads the same inclusive range.
                for (int d = 0; d <= b.Noches; ++d) {
                    fb->Clear();
                    FB_RECORD& r = fb->Rec<FB_RECORD>();
                    r.Estado = ' ';
                    r.Localizador = b.Localizador;
                    r.Fecha = static_cast<uint16_t>(b.Llegada + d);
                    // A price change after the second night.
                    r.Conceptos[0] = ConceptSlot{static_cast<uint8_t>(1 + i % 4), b.Rooms, d < 2 ? 8000 : 8500, 0, 0};
                    r.Conceptos[1] = ConceptSlot{51, static_cast<int16_t>(2 * b.Rooms), 900, 0, 0};
                    r.Conceptos[2] = ConceptSlot{57, 1, 500, 0, 0};
                    BenchCheck(fb->Add(), "FBBASE");
                }
                const int32_t numero = 2600000 + i + 1;
                const char serie = credito(i) ? 'T' : 'C';
                // Even i only, so 10,000 bookings have two extras each. They carry the number and
                // series of the invoice added below, which ties them to it.
                if (i % 2 == 0)
                    for (int32_t cuenta : {5, 6})
                        BenchAddExtra(*fx, b.Localizador, b.Llegada, cuenta, 1210, [&](FX_RECORD& x) {
                            x.FX_CANTIDAD = 1;
                            x.FX_PRECIO = 1210;
                            x.FX_FACTURA = numero;
                            x.FX_SERIE = serie;
                        });
                fa->Clear();
                FA_RECORD& f = fa->Rec<FA_RECORD>();
                f.Estado = ' ';
                f.Numero = numero;
                f.Serie = serie;
                f.Agencia = credito(i) ? 2 : 1;
                f.Localizador = b.Localizador;
                f.Fecha = b.Salida();
                // Base and tax add up to the total: three nights give 90000 + 9000 = 99000. These
                // figures are set directly, not summed from the billing days above.
                f.Base[2] = 30000 * b.Noches;
                f.Cuota[1] = 3000 * b.Noches;
                f.Total = 33000 * b.Noches;
                f.BaseComision = credito(i) ? 1000 : 0;
                f.IvaComision = credito(i) ? 100 : 0;
                f.TipoPagador = 'C';
                f.Tipos[0] = {1, 30000 * b.Noches};
                BenchCheck(fa->Add(), "FACTURAS");
                // Ends the extract's range on the latest departure, whatever order the bookings
                // come in.
                g_hasta = std::max(g_hasta, f.Fecha);
            });
    }
};

// The floor: the invoices' walk, each booking loaded with its billing days and its extras read.
void FloorOnce()
{
    {
        OwnCursor fa("FAFECHA"), fx("FXREFE");
        fa->Clear();
        // With just the date set, Search starts at the first invoice from g_desde on. The walk has
        // no upper limit; the count at the end confirms that it met all 20,000.
        fa->Rec<FA_RECORD>().Fecha = g_desde;
        int n = 0;
        for (bool ok = fa->Search(); ok; ok = fa->Next()) {
            const FA_RECORD f = fa->Rec<FA_RECORD>();
            TRedodid r;
            BenchCheck(r.LoadByLocalizador(f.Localizador) == 0, "LoadByLocalizador");
            // Has to come before the GetFbHandling calls below, which read the billing days
            // through it.
            r.CreateFbHandling();
            const EG_RECORD eg = r.GetEgRecord();
            for (int d = eg.Llegada; d <= eg.Salida; ++d)
                g_seen += r.GetFbHandling().GetFbRecord(static_cast<uint16_t>(d)).Conceptos[0].Cantidad;
            fx->Clear();
            fx->Rec<FX_RECORD>().FX_LOCALIZADOR = f.Localizador;
            // The next booking's extras end the loop; a booking without extras ends it at the
            // first test.
            for (bool x = fx->Search(); x && fx->Rec<FX_RECORD>().FX_LOCALIZADOR == f.Localizador; x = fx->Next())
                g_seen += fx->Rec<FX_RECORD>().FX_PRECIO;
            ++n;
        }
        BenchCheck(n == kInvoices, "facturas leídas");
    }
}

void ExtractOnce()
{
    TFactExtractList l;
    l.Extracto = 1;
    l.Desde = g_desde;
    l.Hasta = g_hasta;
    l.Run();
    BenchCheck(l.Completed(), "listado 85");
}

void LoadBillingExtras(benchmark::State& state)
{
    for (auto _ : state) FloorOnce();
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

void Extract85(benchmark::State& state)
{
    for (auto _ : state) ExtractOnce();
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

// A single iteration is one whole pass over the year, so the five repetitions supply the median.
BENCHMARK(LoadBillingExtras)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(Extract85)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Lets up to 256 MiB of freed memory stay at the top of the heap instead of going back to the
    // system, so later passes need not fault the same pages in again.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Must live to the end of main, since the file sizes are read from its folder.
    ExtractYear year;
    MedianPerItemReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark filter on the command line can leave either one out; this ratio is then not
    // printed, while the pairs below still run.
    const auto e = reporter.perItem.find("Extract85");
    const auto b = reporter.perItem.find("LoadBillingExtras");
    if (e != reporter.perItem.end() && b != reporter.perItem.end())
        std::printf("\nper invoice (medians): Extract85 %.1f us, LoadBillingExtras %.1f us, ratio %.2f (target <= 1.3)\n",
                    e->second * 1e6, b->second * 1e6, e->second / b->second);
    // Calls the passes directly, outside the library. Running them back to back lets a slow drift
    // in the machine's speed touch both halves of a pair alike.
    std::printf("pairs one right after the other (median of 9): ratio %.2f (target <= 1.3)\n",
                BenchPairRatio(ExtractOnce, FloorOnce, 9));
    const std::filesystem::path carpeta = year.dir.Path() / "conta";
    // file_size throws when a file is absent, so reaching the output also shows that both exist.
    // Printing g_seen % 10 gives the floor's sums a use.
    std::printf("cf.csv %lld bytes, lf.csv %lld bytes (%lld)\n",
                static_cast<long long>(std::filesystem::file_size(carpeta / "cf.csv")),
                static_cast<long long>(std::filesystem::file_size(carpeta / "lf.csv")), static_cast<long long>(g_seen % 10));
    benchmark::Shutdown();
    return 0;
}
