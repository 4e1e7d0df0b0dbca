// The production table over a year of 20,000 bookings (three nights and two rooms on average, a
// tenth with package offers) and 30,000 extras, daily kind onto the recording page output, beside
// a baseline that only loads each booking met and builds its billing days (target: within one and
// a half times the baseline). Also the day table's peak memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "bench/benchyear.h"
#include "bench/listingbench.h"
#include "bench/medianreporter.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/descuent.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "frontoffice/listings/engine/produccion.h"
#include "frontoffice/redodidtion/fbhandling.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

// Builds a year of hotel data once, then times the production listing and a lighter walk on it.
// The Hotel constructor stores the reference tables first, then the bookings with their days, then
// the extras, and it sets g_first, from which both timed functions take their date range, so it
// has to run before them. Both functions count kBookings items per iteration, which makes their
// times per item comparable. The listing leaves its table's peak in g_peak and the walk adds to
// g_seen; main prints the ratio of the two medians.
constexpr int kBookings = 20000;
constexpr int kExtras = 30000;
constexpr int kDays = 365;
uint16_t g_first = 0;  // 1 January of the year
// Bytes from the listing's last run; each iteration overwrites it.
int64_t g_peak = 0;
// The baseline adds its day counts here so that its work has a visible result and cannot be
// optimised away.
int64_t g_seen = 0;

struct Hotel : BenchData {
    Hotel()
    {
        // Set before the hotel is opened, because the date passed there is reckoned from it.
        g_first = DateFromText("20250101");
        GD_RECORD gd{};
        gd.ClaseIvaFactura = 2;
        gd.IvaFacturaElegida = 1;
        BenchOpenHotel(dir, gd, static_cast<uint16_t>(g_first + kDays + 30));
        BenchStoreVat(4, 10, 21);
        BenchStoreNumbered<HT_RECORD>("HATIPO", 10, "Tipo ",
                                      [](HT_RECORD& ht) { ht.Capacidad = static_cast<int16_t>(1 + ht.Numero % 3); });
        BenchStoreNumbered<CC_RECORD>("CCONT", 5, "Cuenta ", [](CC_RECORD&) {});
        BenchStoreNumbered<CE_RECORD>("CEXTRA", 20, "Extra ", [](CE_RECORD& ce) {
            ce.IvaIncluido = 1;
            // The extras cycle through VAT classes 0 to 2 and accounts 3 to 5, which lie within
            // the five accounts stored above: number 4 gets class 1 and account 4.
            ce.ClaseIva = static_cast<int16_t>(ce.Numero % 3);
            ce.Cuenta = 3 + ce.Numero % 3;
            ce.Restaurante = ce.Numero % 4 == 0;
        });
        for (int32_t kind = 1; kind <= 3; ++kind) {
            CO_RECORD co{};
            co.Numero = kind;
            // One index runs on through both loops, so codes 1 to 10 fill places 0 to 9 and codes
            // 51 to 55 fill places 10 to 14.
            int i = 0;
            for (uint8_t c = 1; c <= 10; ++c) co.Plazas[i++] = CoPlaza{c, 1, {}};
            for (uint8_t c = 51; c <= 55; ++c) co.Plazas[i++] = CoPlaza{c, 2, {}};
            BenchStoreTable("CONTA", co);
        }
        // Its number 1 is what every tenth booking below carries in Oferta.
        DS_RECORD ds{};
        ds.Numero = 1;
        ds.Noches = 4;
        ds.NochesFacturadas = 3;
        BenchStoreTable("DESCUENT", ds);

        OwnCursor eg("EGRE");
        OwnCursor ed("EDFETI");
        // The fixed seed gives the same bookings on every run. Nights, rooms, room type and
        // nightly prices all draw from this one sequence, so an added or removed draw changes
        // every later booking.
        BenchRandom next(12345);
        BenchInGroups(kBookings, 2000, "reservas", [&](int i) {
            const int noches = 1 + static_cast<int>(next(5));             // 1..5, three on average
            const auto habitaciones = static_cast<int16_t>(1 + next(3));  // 1..3, two on average
            const auto tipo = static_cast<uint8_t>(1 + next(10));
            BenchAddBooking(
                *eg, *ed, 100000 + i, BenchSpread(g_first, i, kDays - 3, kBookings), noches,
                [i](EG_RECORD& h) {
                    (void)h.Nombre.SetText(BenchText("Huésped ", i));
                    h.TipoTarifa = 'P';
                    h.Oferta = i % 10 == 0 ? 1 : 0;
                },
                [&](ED_RECORD& e, int k) {
                    e.Personas = static_cast<int16_t>(2 * habitaciones);
                    // Nights get a room at 6000 to 9900 in steps of 100 and two of concept 53 per
                    // room. The day after the last night gets only concept 51: with three nights,
                    // k 0 to 2 take this branch and k 3 the other.
                    if (k < noches) {
                        e.Conceptos[0] = ConceptSlot{tipo, habitaciones, 6000 + 100 * static_cast<int32_t>(next(40)), 0, 0};
                        e.Conceptos[1] = ConceptSlot{53, e.Personas, 1500, 0, 0};
                    } else {
                        e.Conceptos[0] = ConceptSlot{51, e.Personas, 600, 0, 0};
                    }
                });
        });
        OwnCursor fx("FXREFE");
        BenchInGroups(kExtras, 5000, "extras", [&](int i) {
            fx->Clear();
            FX_RECORD& x = fx->Rec<FX_RECORD>();
            x.Estado = ' ';
            // With 30,000 extras on 20,000 bookings, the first 10,000 bookings get two and the
            // rest one. The date has its own spread over the year and does not follow the
            // booking's stay.
            x.FX_LOCALIZADOR = 100000 + i % kBookings;
            x.FX_FECHA = BenchSpread(g_first, i, kDays, kExtras);
            // Runs from 1 to 20, matching the 20 extras stored in CEXTRA.
            x.FX_CUENTA = 1 + i % 20;
            x.FX_IMPORTE = 500 + i % 3000;
            x.FX_CANTIDAD = 1;
            BenchCheck(fx->Add(), "EXTRAS");
        });
    }
};

void Produccion(benchmark::State& state)
{
    for (auto _ : state) {
        // Declared before the list so that it is destroyed after it, since the list prints through
        // the recorder's maker.
        TPageRecorder recorder;
        TProduccionList l;
        l.DesdeFecha = g_first;
        l.HastaFecha = static_cast<uint16_t>(g_first + kDays - 1);
        l.PrintList().SetOutputMaker(recorder.Maker());
        l.Run();
        // A zero total counts as a failure too, so a run that found no production cannot pass for
        // a fast one.
        if (!l.Completed() || l.Total == 0) state.SkipWithError("the listing did not complete");
        g_peak = l.PicoMemoriaTabla();
    }
    state.SetItemsProcessed(state.iterations() * kBookings);
    state.counters["tabla_bytes"] = static_cast<double>(g_peak);
}

// The same bookings met in the same walk, each loaded and its billing days built; nothing more.
void Baseline(benchmark::State& state)
{
    // Both ends are included: the first day plus 364, the same range the listing gets.
    const uint16_t desde = g_first, hasta = static_cast<uint16_t>(g_first + kDays - 1);
    for (auto _ : state) {
        OwnCursor ix("EDFETI");
        ix->Clear();
        ix->Rec<ED_RECORD>().Fecha = desde;
        ix->Rec2<ED_RECORD>().Fecha = hasta;
        // The last day is given with TipoDia and Lista at their highest values so that none of its
        // records falls beyond the upper key. The loop still checks the date itself.
        ix->Rec2<ED_RECORD>().TipoDia = 0xFF;
        ix->Rec2<ED_RECORD>().Lista = 0xFFFF;
        ix->ReadAhead = true;
        for (bool ok = ix->Search(); ok; ok = ix->Next()) {
            const ED_RECORD ed = ix->Rec<ED_RECORD>();
            if (ed.Fecha > hasta) break;
            // Day kinds 1 and 4 count on any date, other kinds only on the first day. A record of
            // kind 2 on the second day is passed over, so a booking is not loaded again for each
            // of its days.
            if (ed.TipoDia != 1 && ed.TipoDia != 4 && ed.Fecha != desde) continue;
            auto r = std::make_unique<TRedodid>();
            if (r->LoadByLocalizador(ed.Localizador) != 0) continue;
            // Has to come between the load and the build, so that the billing days are built only
            // after the wait is over.
            r->WaitEdThread();
            if (r->BuildFbRecords(true)) g_seen += r->GetFbHandling().DayCount();
        }
    }
    state.SetItemsProcessed(state.iterations() * kBookings);
}

// Wall-clock time is used, so waits and work on other threads count as well. Only the aggregates
// of the three repetitions are reported, among them the median used in main.
BENCHMARK(Baseline)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(Produccion)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return BenchListingMain<Hotel>(argc, argv, g_seen, [](const MedianPerItemReporter& reporter) {
        const auto p = reporter.perItem.find("Produccion");
        const auto b = reporter.perItem.find("Baseline");
        // Either entry may be missing, for example when a filter ran only one benchmark, and then
        // nothing is printed. With 150 us against 100 us per booking the ratio is 1.50 and the
        // year takes 3.00 s.
        if (p != reporter.perItem.end() && b != reporter.perItem.end())
            std::printf("\nper booking (medians): production %.1f us, baseline %.1f us, ratio %.2f (target <= 1.5); "
                        "a year %.2f s; day table %lld bytes\n",
                        p->second * 1e6, b->second * 1e6, p->second / b->second, p->second * kBookings,
                        static_cast<long long>(g_peak));
    });
}
