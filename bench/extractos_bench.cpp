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

constexpr int kInvoices = 20000;
constexpr int32_t kFirst = 1;
uint16_t g_desde = 0, g_hasta = 0;
int64_t g_seen = 0;  // keeps the results from being dropped

struct ExtractYear {
    TempDataFolder dir;
    ExtractYear()
    {
        GD_RECORD gd{};
        gd.ClaseIvaFactura = 2;
        gd.ClaseIvaComision = 2;
        BenchOpenHotel(dir, gd);
        BenchStoreProductionTables();
        for (int32_t cuenta : {5, 6}) {
            CE_RECORD ce{};
            ce.Numero = cuenta;
            ce.IvaIncluido = cuenta == 5 ? 1 : 0;
            ce.ClaseIva = 2;
            BenchStoreTable("CEXTRA", ce);
        }
        const std::filesystem::path carpeta = dir.Path() / "conta";
        std::filesystem::create_directory(carpeta);
        CX_RECORD cx{};
        cx.Numero = 1;
        BenchCheck(cx.Carpeta.SetText(carpeta.string()), "CONTAUX");
        BenchStoreTable("CONTAUX", cx);

        const uint16_t first = static_cast<uint16_t>(TodaysDate() - 365);
        g_desde = first;
        OwnCursor eg("EGRE"), ed("EDREFE"), fb("FBREFE"), fx("FXREFE"), fa("FAFECHA");
        for (int start = 0; start < kInvoices; start += 500) {
            recordstore::WriteGroup group(DbEngine());
            for (int i = start; i < start + 500; ++i) {
                const TBenchBooking b = BenchYearBooking(i, kFirst + i, first, kInvoices);
                const bool credito = i % 3 == 0;
                BenchAddYearBooking(eg, ed, i, b, [&](EG_RECORD& h) { h.Agencia = credito ? 2 : 1; });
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
                const char serie = credito ? 'T' : 'C';
                if (i % 2 == 0) {
                    for (int32_t cuenta : {5, 6}) {
                        fx->Clear();
                        FX_RECORD& x = fx->Rec<FX_RECORD>();
                        x.Estado = ' ';
                        x.FX_LOCALIZADOR = b.Localizador;
                        x.FX_FECHA = b.Llegada;
                        x.FX_CUENTA = cuenta;
                        x.FX_CANTIDAD = 1;
                        x.FX_PRECIO = 1210;
                        x.FX_IMPORTE = 1210;
                        x.FX_FACTURA = numero;
                        x.FX_SERIE = serie;
                        BenchCheck(fx->Add(), "EXTRAS");
                    }
                }
                fa->Clear();
                FA_RECORD& f = fa->Rec<FA_RECORD>();
                f.Estado = ' ';
                f.Numero = numero;
                f.Serie = serie;
                f.Agencia = credito ? 2 : 1;
                f.Localizador = b.Localizador;
                f.Fecha = b.Salida();
                f.Base[2] = 30000 * b.Noches;
                f.Cuota[1] = 3000 * b.Noches;
                f.Total = 33000 * b.Noches;
                f.BaseComision = credito ? 1000 : 0;
                f.IvaComision = credito ? 100 : 0;
                f.TipoPagador = 'C';
                f.Tipos[0] = {1, 30000 * b.Noches};
                BenchCheck(fa->Add(), "FACTURAS");
                if (f.Fecha > g_hasta) g_hasta = f.Fecha;
            }
            BenchCheck(group.Commit() == 0, "facturas");
        }
    }
    ~ExtractYear() { CloseDatabase(); }
};

// The floor: the invoices' walk, each booking loaded with its billing days and its extras read.
void FloorOnce()
{
    {
        OwnCursor fa("FAFECHA"), fx("FXREFE");
        fa->Clear();
        fa->Rec<FA_RECORD>().Fecha = g_desde;
        int n = 0;
        for (bool ok = fa->Search(); ok; ok = fa->Next()) {
            const FA_RECORD f = fa->Rec<FA_RECORD>();
            TRedodid r;
            BenchCheck(r.LoadByLocalizador(f.Localizador) == 0, "LoadByLocalizador");
            r.CreateFbHandling();
            const EG_RECORD eg = r.GetEgRecord();
            for (int d = eg.Llegada; d <= eg.Salida; ++d)
                g_seen += r.GetFbHandling().GetFbRecord(static_cast<uint16_t>(d)).Conceptos[0].Cantidad;
            fx->Clear();
            fx->Rec<FX_RECORD>().FX_LOCALIZADOR = f.Localizador;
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

double Seconds(void (*fn)())
{
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    ExtractYear year;
    MedianPerItemReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto e = reporter.perItem.find("Extract85");
    const auto b = reporter.perItem.find("LoadBillingExtras");
    if (e != reporter.perItem.end() && b != reporter.perItem.end())
        std::printf("\nper invoice (medians): Extract85 %.1f us, LoadBillingExtras %.1f us, ratio %.2f (target <= 1.3)\n",
                    e->second * 1e6, b->second * 1e6, e->second / b->second);
    // Pairs one right after the other, the order swapped each time: the load of a shared machine
    // moves both alike.
    std::vector<double> extractos, suelos, ratios;
    for (int i = 0; i < 9; ++i) {
        const double a = Seconds(i % 2 ? ExtractOnce : FloorOnce);
        const double b = Seconds(i % 2 ? FloorOnce : ExtractOnce);
        const double extracto = i % 2 ? a : b, suelo = i % 2 ? b : a;
        extractos.push_back(extracto);
        suelos.push_back(suelo);
        ratios.push_back(extracto / suelo);
    }
    std::printf("pairs (medians of 9): Extract85 %.1f us, LoadBillingExtras %.1f us an invoice, ratio of each pair %.2f (target "
                "<= 1.3)\n",
                Median(extractos) / kInvoices * 1e6, Median(suelos) / kInvoices * 1e6, Median(ratios));
    const std::filesystem::path carpeta = year.dir.Path() / "conta";
    std::printf("cf.csv %lld bytes, lf.csv %lld bytes (%lld)\n",
                static_cast<long long>(std::filesystem::file_size(carpeta / "cf.csv")),
                static_cast<long long>(std::filesystem::file_size(carpeta / "lf.csv")), static_cast<long long>(g_seen % 10));
    benchmark::Shutdown();
    return 0;
}
