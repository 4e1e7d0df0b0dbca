// The occupancy forecast (listing 14, room-type detail) over a year of a 200-room hotel (about
// 150,000 room-day records of bookings of one to five nights) into a CSV file, beside a bare walk of
// EDFETI over the same dates that adds up each record's persons and concepts (target: within one and
// a half times it).
#include <benchmark/benchmark.h>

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

// The year ahead's bookings, the listing's file chosen while they live.
struct PrevHotel : BenchData {
    BenchListingFile file{dir.File("PREVISION.CSV").string()};
    PrevHotel()
    {
        BenchOpenHotel(dir);
        g_prevFirst = static_cast<uint16_t>(TodaysDate() + 1);
        BenchStoreNumbered<HT_RECORD>("HATIPO", 10, "Tipo ", [](HT_RECORD& ht) {
            (void)ht.DescCorta.SetText(BenchText("T", ht.Numero));
            ht.Unidades = 20;
        });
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
};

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

}  // namespace

int main(int argc, char** argv)
{
    return BenchPairsMain<PrevHotel>(
        argc, argv, g_prevSeen, "per room-day record", {5, false},
        {
            {"Forecast", Forecast, "BareEdfeti", BareEdfeti, 1.5},
        },
        [] {
            std::printf("%lld room-day records from %s to %s\n", static_cast<long long>(g_prevRecords),
                        ShowDate(g_prevFirst).c_str(), ShowDate(PrevLast()).c_str());
            std::printf("11 pairs one right after the other: ratio %.2f (median)\n",
                        BenchPairRatio([] { BenchCheck(ForecastOnce(), "the listing did not complete"); }, BareOnce));
            return 0;
        });
}
