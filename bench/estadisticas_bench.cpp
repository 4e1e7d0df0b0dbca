// The distribution statistics (listing 79) over a year of a 100-room hotel (about 10,000 bookings
// of one to five nights) beside the floor of loading the same bookings with their day and billing
// records (target: within one and a fifth of it); and the collection statistics (listing 58) over
// a year of 5,000 collections with 20,000 payments beside a bare pass over the collections and
// their payments with one exact invoice look-up a payment (target: within twice it).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/medianreporter.h"
#include "bench/productionyear.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/prodprevision.h"
#include "frontoffice/listings/engine/statcobros.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

constexpr int kEstReservas = 10000;
constexpr int kEstCobros = 5000;
constexpr int kEstPagosPorCobro = 4;
constexpr int kEstAgencias = 300;
constexpr int32_t kEstPrimera = 1;
uint16_t g_estFirst = 0;
int64_t g_estSeen = 0;

struct EstYear {
    TempDataFolder dir;
    EstYear()
    {
        GD_RECORD gd{};
        gd.ClaseIvaFactura = 2;
        BenchOpenHotel(dir, gd);
        g_estFirst = FirstDayOfMonth(static_cast<uint16_t>(TodaysDate() - 400));
        BenchStoreProductionTables();
        OwnCursor ag("AGNUMERO"), eg("EGRE"), ed("EDREFE"), ta("TAAGFE"), pa("PAAGFE"), fa("FANUMERO");
        {
            recordstore::WriteGroup group(DbEngine());
            for (int n = 1; n <= kEstAgencias; ++n) {
                ag->Clear();
                AG_RECORD& a = ag->Rec<AG_RECORD>();
                a.Estado = ' ';
                a.Numero = static_cast<int16_t>(n);
                (void)a.Nombre.SetText("Agencia " + std::to_string(n));
                BenchCheck(ag->Add(), "AGENCIA");
            }
            BenchCheck(group.Commit() == 0, "agencias");
        }
        for (int start = 0; start < kEstReservas; start += 500) {
            recordstore::WriteGroup group(DbEngine());
            for (int i = start; i < start + 500; ++i) {
                const TBenchBooking b = BenchYearBooking(i, kEstPrimera + i, g_estFirst, kEstReservas);
                BenchAddYearBooking(eg, ed, i, b, [i](EG_RECORD& h) {
                    h.Agencia = static_cast<int16_t>(1 + i % kEstAgencias);
                    h.Vip = i % 7 == 0;
                });
            }
            BenchCheck(group.Commit() == 0, "reservas");
        }
        // Collections spread over the year, each paying four invoices of one to twenty days before.
        for (int start = 0; start < kEstCobros; start += 500) {
            recordstore::WriteGroup group(DbEngine());
            for (int i = start; i < start + 500; ++i) {
                const auto agencia = static_cast<int16_t>(1 + i % kEstAgencias);
                const auto fecha = static_cast<uint16_t>(g_estFirst + 30 + static_cast<int64_t>(i) * 330 / kEstCobros);
                ta->Clear();
                TA_RECORD& t = ta->Rec<TA_RECORD>();
                t.Estado = ' ';
                t.Agencia = agencia;
                t.Fecha = fecha;
                t.Numero = static_cast<int16_t>(i + 1);
                t.Importe = 40000;
                BenchCheck(ta->Add(), "TALONES");
                for (int k = 0; k < kEstPagosPorCobro; ++k) {
                    const int32_t factura = 2600001 + i * kEstPagosPorCobro + k;
                    fa->Clear();
                    FA_RECORD& f = fa->Rec<FA_RECORD>();
                    f.Estado = ' ';
                    f.Numero = factura;
                    f.Serie = 'T';
                    f.Agencia = agencia;
                    f.Fecha = static_cast<uint16_t>(fecha - 1 - (i + k) % 20);
                    f.Neto = 10000;
                    BenchCheck(fa->Add(), "FACTURAS");
                    pa->Clear();
                    PA_RECORD& p = pa->Rec<PA_RECORD>();
                    p.Estado = ' ';
                    p.Factura = factura;
                    p.Serie = 'T';
                    p.Agencia = agencia;
                    p.Fecha = fecha;
                    p.Numero = static_cast<int16_t>(i + 1);
                    p.Importe = 10000;
                    BenchCheck(pa->Add(), "PAGOS");
                }
            }
            BenchCheck(group.Commit() == 0, "cobros");
        }
    }
    ~EstYear() { CloseDatabase(); }
};

// The floor: each booking loaded with its day records and its billing records built.
void CargaReservas(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < kEstReservas; ++i) {
            TRedodid r;
            BenchCheck(r.LoadByLocalizador(kEstPrimera + i) == 0, "LoadByLocalizador");
            r.WaitEdThread();
            r.BuildFbRecords(false);
            g_estSeen += r.DayCount();
        }
    }
    state.SetItemsProcessed(state.iterations() * kEstReservas);
}

void Distribucion(benchmark::State& state)
{
    for (auto _ : state) {
        TProdPrevisionList l;
        l.SetListing(kListadoDistribucion);
        l.SetNoOutput(true);
        l.DesdeFecha = g_estFirst;
        l.HastaFecha = static_cast<uint16_t>(g_estFirst + 370);
        l.Run();
        BenchCheck(l.Completed(), "Distribucion");
    }
    state.SetItemsProcessed(state.iterations() * kEstReservas);
}

// The bare pass: every collection of TAAGFE, its payments of PAAGFE, each invoice found exactly.
void PasadaCobros(benchmark::State& state)
{
    for (auto _ : state) {
        OwnCursor ta("TAAGFE"), pa("PAAGFE"), fa("FANUMERO");
        for (bool ok = ta->First(); ok; ok = ta->Next()) {
            const TA_RECORD t = ta->Rec<TA_RECORD>();
            pa->Clear();
            pa->Rec<PA_RECORD>().Agencia = t.Agencia;
            pa->Rec<PA_RECORD>().Fecha = t.Fecha;
            pa->Rec<PA_RECORD>().Numero = t.Numero;
            for (bool p = pa->Search(); p; p = pa->Next()) {
                const PA_RECORD r = pa->Rec<PA_RECORD>();
                if (r.Agencia != t.Agencia || r.Fecha != t.Fecha || r.Numero != t.Numero) break;
                fa->Clear();
                fa->Rec<FA_RECORD>().Numero = r.Factura;
                fa->Rec<FA_RECORD>().Serie = r.Serie;
                if (fa->Find()) g_estSeen += t.Fecha - fa->Rec<FA_RECORD>().Fecha;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kEstCobros * kEstPagosPorCobro);
}

void Cobros(benchmark::State& state)
{
    for (auto _ : state) {
        TStatCobrosList l;
        l.SetListing(kListadoStatCobros);
        l.SetNoOutput(true);
        l.DesdeFecha = g_estFirst;
        l.HastaFecha = static_cast<uint16_t>(g_estFirst + 400);
        l.Run();
        BenchCheck(l.Completed(), "Cobros");
    }
    state.SetItemsProcessed(state.iterations() * kEstCobros * kEstPagosPorCobro);
}

BENCHMARK(CargaReservas)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(Distribucion)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(PasadaCobros)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(Cobros)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

void EstRatio(const MedianPerItemReporter& reporter, const char* listing, const char* baseline, double target)
{
    const auto l = reporter.perItem.find(listing);
    const auto b = reporter.perItem.find(baseline);
    if (l != reporter.perItem.end() && b != reporter.perItem.end())
        std::printf("per item (medians): %s %.2f us, %s %.2f us, ratio %.2f (target <= %.1f)\n", listing, l->second * 1e6,
                    baseline, b->second * 1e6, l->second / b->second, target);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    EstYear year;
    MedianPerItemReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    EstRatio(reporter, "Distribucion", "CargaReservas", 1.2);
    EstRatio(reporter, "Cobros", "PasadaCobros", 2.0);
    std::printf("(%lld)\n", static_cast<long long>(g_estSeen % 10));
    benchmark::Shutdown();
    return 0;
}
