// The three statistics graphs over three years ("Anual") of a hotel of 200 rooms with 60,000
// bookings and 300,000 invoices: occupancy (1,096 exact finds, target under a second), invoicing
// beside a bare walk of FAFECHA over the same years (target within one and a half times it) and
// production beside the production table run alone over the same period (within 1.1 times).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "bench/benchyear.h"
#include "bench/listingbench.h"
#include "bench/medianreporter.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/graficos.h"
#include "frontoffice/listings/engine/produccion.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

// The volumes feed both the constructor below and the group helpers, so a change here changes what
// the targets printed by main are measured against.
constexpr int kRooms = 200;
constexpr int kBookings = 60000;
constexpr int kInvoices = 300000;
// Both stay zero until the Hotel constructor sets them. TresAnyos and the benchmark bodies read
// them, so the hotel has to be built before a benchmark runs.
uint16_t g_first = 0, g_last = 0;  // 1 January of the first year, 31 December of the third
// Running sum of something read by the benchmarks. It is handed to BenchListingMain so that the
// results count as used and the work cannot be optimised away.
int64_t g_seen = 0;

// Builds the whole data set in its constructor, in the order settings, types, rooms, day totals,
// bookings and invoices.
struct Hotel : BenchData {
    Hotel()
    {
        g_first = DateFromText("20230101");
        g_last = DateFromText("20251231");
        // Both ends count: 365 + 366 + 365 = 1,096 days, 2024 being a leap year.
        const int dias = g_last - g_first + 1;
        BenchOpenHotel(dir, {}, static_cast<uint16_t>(g_last + 1));
        BenchStoreVat(0, 10, 0);
        for (int32_t t = 1; t <= 10; ++t) {
            HT_RECORD ht{};
            ht.Numero = t;
            ht.Capacidad = 2;
            BenchStoreTable("HATIPO", ht);
        }
        // Room numbers run from 101 to 300.
        for (int32_t h = 1; h <= kRooms; ++h) {
            HD_RECORD hd{};
            hd.Numero = 100 + h;
            BenchStoreTable("HABDEF", hd);
        }
        CO_RECORD co{};
        co.Numero = 2;
        // Codes 1 to 10 go into slots 0 to 9, the same range as the types drawn for the bookings.
        for (uint8_t c = 1; c <= 10; ++c) co.Plazas[c - 1] = CoPlaza{c, 1, {}};
        BenchStoreTable("CONTA", co);
        // One generator with a constant seed feeds the day totals and then the bookings, so moving
        // either block changes the data of both.
        BenchRandom next(777);
        {
            OwnCursor fe("FEFE");
            recordstore::WriteGroup group(DbEngine());
            // One record per date with no gaps, so a find by exact date within the period has a
            // record to hit.
            for (int d = 0; d < dias; ++d) {
                // The cursor's record is reused from day to day, so it is cleared before it is
                // filled again.
                fe->Clear();
                FE_RECORD& r = fe->Rec<FE_RECORD>();
                r.Estado = ' ';
                r.Fecha = static_cast<uint16_t>(g_first + d);
                for (int k = 0; k < 10; ++k)
                    r.Conceptos[k] = FeConcepto{static_cast<uint8_t>(k + 1), static_cast<int16_t>(next(20))};
                BenchCheck(fe->Add(), "FECHA");
            }
            BenchCheck(group.Commit() == 0, "fecha");
        }
        OwnCursor eg("EGRE");
        OwnCursor ed("EDFETI");
        // Arrivals are spread over a range six days shorter than the period, which leaves space
        // for the last stays to end inside it.
        BenchInGroups(kBookings, 3000, "reservas", [&](int i) {
            const int noches = 1 + static_cast<int>(next(5));
            const auto tipo = static_cast<uint8_t>(1 + next(10));
            BenchAddBooking(
                *eg, *ed, 100000 + i, BenchSpread(g_first, i, dias - 6, kBookings), noches,
                [](EG_RECORD& h) { h.TipoTarifa = 'P'; },
                [tipo, noches](ED_RECORD& e, int k) {
                    e.Personas = 2;
                    // The room concept goes on the nights alone; a day with k equal to noches or
                    // beyond gets persons but no room.
                    if (k < noches) e.Conceptos[0] = ConceptSlot{tipo, 1, 7000, 0, 0};
                });
        });
        BenchWriteInvoices(kInvoices, 10000, 2300000, g_first, dias, [](int i, FA_RECORD& f) {
            f.Serie = 'C';
            // The first base varies from 1,000 to 5,999: invoice 7,300 gets 1000 + 2300 = 3,300.
            // The second is a fixed 200.
            const int32_t bases[5] = {1000 + i % 5000, 200, 0, 0, 0};
            // Copies 20 bytes starting at Base, so the record must hold five adjacent 32-bit bases
            // there.
            std::memcpy(&f.Base, bases, sizeof bases);
        });
    }
};

// The end is given as the first day of the last year, 1 January 2025, and not as its last day.
TGraficoPeriodo TresAnyos() { return TGraficoPeriodo{1, g_first, FirstDayOfYear(g_last)}; }

// An item is one whole graph, so the time per item that main prints is the time of a complete
// graph.
void Ocupacion(benchmark::State& state)
{
    for (auto _ : state) g_seen += static_cast<int64_t>(GraficoOcupacion(TresAnyos()).Series.size());
    state.SetItemsProcessed(state.iterations());
}

void Facturacion(benchmark::State& state)
{
    for (auto _ : state) g_seen += static_cast<int64_t>(GraficoFacturacion(TresAnyos()).Series.size());
    state.SetItemsProcessed(state.iterations());
}

// FAFECHA over the three years in read-ahead blocks, each invoice's bases read; nothing more.
void BareFafecha(benchmark::State& state)
{
    for (auto _ : state) {
        // The cursor is opened inside the loop, so its opening is part of the measured time.
        OwnCursor fa("FAFECHA");
        fa->Clear();
        fa->Rec<FA_RECORD>().Fecha = g_first;
        fa->Rec2<FA_RECORD>().Fecha = g_last;
        // The highest number puts the upper bound after the invoices of the last day instead of
        // before them.
        fa->Rec2<FA_RECORD>().Numero = std::numeric_limits<int32_t>::max();
        fa->ReadAhead = true;
        for (bool ok = fa->Search(); ok && fa->Rec<FA_RECORD>().Fecha <= g_last; ok = fa->Next()) {
            int32_t base[5];
            std::memcpy(base, &fa->Rec<FA_RECORD>().Base, sizeof base);
            g_seen += base[0];
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void Produccion(benchmark::State& state)
{
    for (auto _ : state) g_seen += static_cast<int64_t>(GraficoProduccion(TresAnyos()).Series.size());
    state.SetItemsProcessed(state.iterations());
}

// The production table alone over the same days, its day totals read.
void TablaSola(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh list for each iteration, so no totals carry over from the previous run.
        TProduccionList l;
        l.DesdeFecha = g_first;
        l.HastaFecha = g_last;
        l.Tipo = kProduccionSoloCalculo;
        l.OnProduccion = [](TProduccionList& p) { g_seen += p.TotalDia(g_first); };
        l.Run();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(Ocupacion)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
// Benchmarks run in the order they are registered, so this baseline runs just before the graph it
// is compared with, as TablaSola does before Produccion.
BENCHMARK(BareFafecha)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(Facturacion)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(TablaSola)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(Produccion)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return BenchListingMain<Hotel>(argc, argv, g_seen, [](const MedianPerItemReporter& reporter) {
        const auto at = [&reporter](const char* name) {
            // A benchmark left out by a filter has no entry and counts as 0.0; the ratios below
            // then print 0 instead of dividing by zero.
            const auto it = reporter.perItem.find(name);
            return it == reporter.perItem.end() ? 0.0 : it->second;
        };
        std::printf(
            "\nthree years (medians): occupancy %.3f s (target < 1); invoicing %.3f s against %.3f (ratio %.2f, target <= 1.5); "
            "production %.3f s against %.3f (ratio %.2f, target <= 1.1)\n",
            at("Ocupacion"), at("Facturacion"), at("BareFafecha"),
            at("BareFafecha") > 0 ? at("Facturacion") / at("BareFafecha") : 0.0, at("Produccion"), at("TablaSola"),
            at("TablaSola") > 0 ? at("Produccion") / at("TablaSola") : 0.0);
    });
}
