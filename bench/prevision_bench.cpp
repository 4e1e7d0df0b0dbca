// The occupancy forecast (listing 14, room-type detail) over a year of a 200-room hotel (about
// 150,000 room-day records of bookings of one to five nights) into a CSV file, beside a bare walk of
// EDFETI over the same dates that adds up each record's persons and concepts (target: within one and
// a half times it).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/benchyear.h"
#include "bench/listingbench.h"
#include "bench/medianreporter.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/previsionlist.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

constexpr int kPrevDays = 365;
constexpr int kPrevBookings = 37500;  // 4 room-day records each on average
uint16_t g_prevFirst = 0;             // the year's first day
int64_t g_prevRecords = 0;            // room-day records from the first to the last day
int64_t g_prevSeen = 0;

struct PrevHotel {
    TempDataFolder dir;
    PrevHotel()
    {
        BenchOpenHotel(dir);
        g_prevFirst = static_cast<uint16_t>(TodaysDate() + 1);
        for (int32_t t = 1; t <= 10; ++t) {
            HT_RECORD ht{};
            ht.Numero = t;
            (void)ht.Descripcion.SetText(BenchText("Tipo ", t));
            (void)ht.DescCorta.SetText(BenchText("T", t));
            ht.Unidades = 20;
            BenchStoreTable("HATIPO", ht);
        }
        OwnCursor ed("EDFETI");
        const auto last = static_cast<uint16_t>(g_prevFirst + kPrevDays - 1);
        BenchInGroups(kPrevBookings, 2500, "reservas", [&](int i) {
            const int nights = 1 + i % 5;
            const uint16_t llegada = BenchSpread(g_prevFirst, i, kPrevDays - 5, kPrevBookings);
            const auto personas = static_cast<int16_t>(1 + i % 3);
            BenchAddDays(*ed, 1000 + i, llegada, nights, [&, i, nights, personas](ED_RECORD& r, int k) {
                r.Personas = personas;
                int slot = 0;
                if (k < nights) r.Conceptos[slot++] = ConceptSlot{static_cast<uint8_t>(1 + i % 10), 1, 7000, 1, 7000};
                if (k > 0) r.Conceptos[slot++] = ConceptSlot{51, personas, 900, personas, 900};
                if (k < nights && i % 4 == 0) r.Conceptos[slot++] = ConceptSlot{53, personas, 1800, personas, 1800};
                if (r.Fecha <= last) ++g_prevRecords;
            });
        });
    }
    ~PrevHotel() { CloseDatabase(); }
};

PrevHotel* g_prevHotel = nullptr;

uint16_t PrevLast() { return static_cast<uint16_t>(g_prevFirst + kPrevDays - 1); }

// One run of the listing; false when it did not complete.
bool ForecastOnce()
{
    TPrevisionList l;
    l.DesdeFecha = g_prevFirst;
    l.HastaFecha = PrevLast();
    l.DetalleHabitaciones = 1;
    l.SetListing(kListadoPrevisionOcupacion);
    l.SetToFile(true);
    l.Run();
    return l.Completed();
}

// EDFETI date by date, each record's persons and concepts added up; nothing written.
void BareOnce()
{
    OwnCursor ed("EDFETI");
    for (uint16_t d = g_prevFirst; d <= PrevLast(); ++d) {
        ed->Clear();
        ed->Rec<ED_RECORD>().Fecha = d;
        for (bool ok = ed->Search(); ok; ok = ed->Next()) {
            const ED_RECORD& r = ed->Rec<ED_RECORD>();
            if (r.Fecha != d) break;
            g_prevSeen += r.Personas;
            for (const ConceptSlot& s : r.Conceptos) {
                if (s.Codigo == 0) break;
                g_prevSeen += s.Codigo * s.Cantidad;
            }
        }
    }
}

void Forecast(benchmark::State& state)
{
    for (auto _ : state)
        if (!ForecastOnce()) state.SkipWithError("the listing did not complete");
    state.SetItemsProcessed(state.iterations() * g_prevRecords);
}

void BareEdfeti(benchmark::State& state)
{
    for (auto _ : state) BareOnce();
    state.SetItemsProcessed(state.iterations() * g_prevRecords);
}

BENCHMARK(BareEdfeti)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(Forecast)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    PrevHotel hotel;
    g_prevHotel = &hotel;
    std::printf("%lld room-day records from %s to %s\n", static_cast<long long>(g_prevRecords), ShowDate(g_prevFirst).c_str(),
                ShowDate(PrevLast()).c_str());
    const BenchListingFile file(hotel.dir.File("PREVISION.CSV").string());
    MedianPerItemReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto l = reporter.perItem.find("Forecast");
    const auto b = reporter.perItem.find("BareEdfeti");
    if (l != reporter.perItem.end() && b != reporter.perItem.end())
        std::printf("\nper room-day record (medians)\n  Forecast %7.3f us  BareEdfeti %7.3f us  ratio %.2f (target <= 1.5)\n",
                    l->second * 1e6, b->second * 1e6, l->second / b->second);
    std::printf("11 pairs one right after the other: ratio %.2f (median)\n",
                BenchPairRatio([] { BenchCheck(ForecastOnce(), "the listing did not complete"); }, BareOnce));
    std::printf("(%lld)\n", static_cast<long long>(g_prevSeen % 10));
    benchmark::Shutdown();
    return 0;
}
