// The cash collection forecast over a year of 20,000 bookings (a third paying in cash, three
// nights and two rooms on average, an invoice on every other cash booking), beside a baseline that
// runs only the production calculator on the same departing cash bookings, each up to its
// departure day (target: within one and a tenth of the baseline). Reports the time per cash booking.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench/medianreporter.h"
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

void Check(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(what);
}

template <typename R> void StoreTable(const char* table, R rec)
{
    rec.Estado = ' ';
    TSyncTable& t = SyncCatalog().Table(table);
    t.Rec<R>() = rec;
    Check(t.Add() == 0, table);
}

// The year's bookings written straight through the record layouts in groups of 500.
struct Year {
    TempDataFolder dir;
    Year()
    {
        SetDbReporter([](DbReportKind, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
        Check(OpenDatabase(dir.Path()) == 0 && SynchronizeAll() == 0, "OpenDatabase");
        SetDataFolder(dir.Path());
        StartHelpers();
        const uint16_t first = static_cast<uint16_t>(TodaysDate() - 365);
        g_first = first;
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = 1;
        gd.ClaseIvaFactura = 2;
        StoreTable("GENDAT", gd);
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = TodaysDate();
        StoreTable("DETDIA", dt);
        TV_RECORD tv{};
        tv.Numero = 1;
        tv.UltimoDia = 65535;
        tv.Porcentaje[1] = 10;
        tv.Porcentaje[2] = 21;
        StoreTable("TIVA", tv);
        for (int32_t t = 1; t <= 4; ++t) {
            HT_RECORD ht{};
            ht.Numero = t;
            ht.Capacidad = static_cast<int16_t>(t + 1);
            StoreTable("HATIPO", ht);
        }
        for (int32_t clave : {1, 2, 3}) {
            CO_RECORD co{};
            co.Numero = clave;
            for (uint8_t t = 1; t <= 4; ++t) co.Plazas[t - 1] = CoPlaza{t, 2, {}};
            co.Plazas[4] = CoPlaza{51, 3, {}};
            StoreTable("CONTA", co);
        }
        OwnCursor eg("EGRE");
        OwnCursor ed("EDREFE");
        OwnCursor fa("FARE");
        for (int start = 0; start < kBookings; start += 500) {
            recordstore::WriteGroup group(DbEngine());
            for (int i = start; i < start + 500; ++i) {
                const int noches = 1 + i % 5;  // 1..5, three on average
                const int16_t rooms = static_cast<int16_t>(1 + i % 3);
                const uint16_t llegada = static_cast<uint16_t>(first + static_cast<int64_t>(i) * 360 / kBookings);
                eg->Clear();
                EG_RECORD& h = eg->Rec<EG_RECORD>();
                h.Estado = ' ';
                h.Localizador = kFirst + i;
                h.Llegada = llegada;
                h.Salida = static_cast<uint16_t>(llegada + noches);
                h.TipoTarifa = 'P';
                h.FormaPago = i % 3 == 0 ? 'O' : 'R';
                h.Prepago = i % 3 == 0 ? 5000 : 0;
                Check(eg->Add(), "ENGRUPO");
                for (int d = 0; d <= noches; ++d) {
                    ed->Clear();
                    ED_RECORD& r = ed->Rec<ED_RECORD>();
                    r.Estado = ' ';
                    r.Localizador = kFirst + i;
                    r.Fecha = static_cast<uint16_t>(llegada + d);
                    r.TipoDia = d == 0 ? 1 : d == noches ? 3 : 2;
                    r.Personas = static_cast<int16_t>(2 * rooms);
                    r.Conceptos[0] = ConceptSlot{static_cast<uint8_t>(1 + i % 4), rooms, 8000 + 500 * (i % 4), 0, 0};
                    r.Conceptos[1] = ConceptSlot{51, static_cast<int16_t>(2 * rooms), 900, 0, 0};
                    Check(ed->Add(), "ENDIA");
                }
                if (i % 6 == 0) {
                    fa->Clear();
                    FA_RECORD& f = fa->Rec<FA_RECORD>();
                    f.Estado = ' ';
                    f.Numero = 2600000 + i;
                    f.Serie = 'C';
                    f.Localizador = kFirst + i;
                    f.Fecha = llegada;
                    f.Neto = 7000;
                    Check(fa->Add(), "FACTURAS");
                }
            }
            Check(group.Commit() == 0, "reservas");
        }
    }
    ~Year() { CloseDatabase(); }
};

// The baseline: the calculator alone on each departing cash booking, up to its departure day.
void Calculator(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < kBookings; i += 3) {
            TRedodidProdu p;
            Check(p.SetRedodid(kFirst + i) == 0, "SetRedodid");
            p.FHasta = p.FRedodid.GetEgRecord().Salida;
            p.FDesdeFacturas = true;
            p.FSinFacturado = true;
            p.Calculate();
            g_seen += p.FProducido;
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
        Check(l.Completed(), "Forecast");
    }
    state.SetItemsProcessed(state.iterations() * kCash);
}

BENCHMARK(Calculator)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(Forecast)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    Year year;
    MedianPerItemReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto c = reporter.perItem.find("Forecast");
    const auto b = reporter.perItem.find("Calculator");
    if (c != reporter.perItem.end() && b != reporter.perItem.end())
        std::printf("\nper cash booking (medians): Forecast %.1f us, Calculator %.1f us, ratio %.2f (target <= 1.1)\n",
                    c->second * 1e6, b->second * 1e6, c->second / b->second);
    std::printf("(%lld)\n", static_cast<long long>(g_seen % 10));
    benchmark::Shutdown();
    return 0;
}
