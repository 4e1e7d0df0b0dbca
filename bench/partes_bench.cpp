// The bookings by agency (listing 17) over a year of 20,000 bookings of 300 agencies, beside a bare
// walk of EGAGFE with the same arrival-day reads and no lines (target: within one and a half
// times it); and the calls by extension (listing 33, detailed) over 200,000 events of 400
// extensions, beside a bare walk of LLEXTENS over the same extensions (target: within twice it).
// Both listings onto the recording page output.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/benchyear.h"
#include "bench/listingbench.h"
#include "bench/medianreporter.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/exthotel.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/llamadas.h"
#include "frontoffice/listings/engine/llamadalist.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "frontoffice/listings/engine/partyredodidlist.h"
#include "libraries/recordstore/writegroup.h"

namespace {

// Times two listings against bare cursor walks over the same rows and prints how many times slower
// each listing is. Building Hotel fills the data and sets g_desde and g_hasta, which the listings
// and the walks then use as their date window, so it has to exist before any of them runs. Each
// piece of work is a plain "Once" function: the benchmark functions loop over it, and main passes
// the same functions to BenchPairRatio for a second comparison. All of them add to g_seen, which
// BenchListingMain prints at the end.
constexpr int kRedodids = 20000;
constexpr int kAgencias = 300;
constexpr int kEventos = 200000;
constexpr int kHabitaciones = 360;  // their own extensions 101..460
constexpr int kExtensionesHotel = 40;
constexpr int kExtensiones = kHabitaciones + kExtensionesHotel;
// Eventos commits kGrupo * 5 = 10,000 events at a time, and its inner loop has no check of its own
// against kEventos. It ends exactly at 200,000 because that is a multiple of 10,000; keep it so
// when changing either number.
constexpr int kGrupo = 2000;
uint16_t g_desde = 0;
uint16_t g_hasta = 0;
int64_t g_seen = 0;

// Extension n (0..399): the rooms' 101..460, then the hotel's own 901..940.
int32_t PartesExtension(int n) { return n < kHabitaciones ? 101 + n : 901 + (n - kHabitaciones); }

struct Hotel : BenchData {
    Hotel()
    {
        BenchOpenHotel(dir);
        // The window is 365 days with both ends included, from today - 365 to yesterday. It is set
        // before Redodids and Eventos, which reckon their dates from g_desde.
        g_desde = static_cast<uint16_t>(TodaysDate() - 365);
        g_hasta = static_cast<uint16_t>(g_desde + 364);
        Agencias();
        Redodids();
        Extensiones();
        Eventos();
    }

    static void Agencias()
    {
        // 37 and 300 share no factor, so 300 consecutive numbers get 300 different names, in
        // another order than the numbers: agency 1 is "Agencia 37" and agency 9 is "Agencia 33"
        // (333 % 300).
        BenchAddAgencies(kAgencias, [](AG_RECORD& r) {
            (void)r.Nombre.SetText("Agencia " + std::to_string((r.Numero * 37) % kAgencias));
            (void)r.Poblacion.SetText("Madrid");
        });
        BenchStoreNumbered<HT_RECORD>("HATIPO", 4, "Tipo ", [](HT_RECORD& ht) { ht.Capacidad = 2; });
    }
    // One to four nights, one to three rooms of types 1..4; a tenth cancelled (arrival persons 0).
    static void Redodids()
    {
        OwnCursor eg("EGRE");
        OwnCursor ed("EDREFE");
        BenchInGroups(kRedodids, kGrupo, "redodids", [&](int i) {
            const int noches = 1 + i % 4;
            BenchAddBooking(
                *eg, *ed, 1000000 + i, static_cast<uint16_t>(g_desde + i % 365), noches,
                [i](EG_RECORD& h) {
                    // 7 and 300 share no factor either, so each 300 consecutive bookings touch
                    // every agency once and an agency's bookings lie scattered through the table.
                    // Booking 43 goes to agency 2 (301 % 300 + 1).
                    h.Agencia = static_cast<int16_t>(1 + (i * 7) % kAgencias);
                    (void)h.Nombre.SetText(BenchText("Huésped ", i));
                },
                [i, noches](ED_RECORD& d, int n) {
                    d.Personas = static_cast<int16_t>(i % 10 == 0 ? 0 : 2);
                    d.PersonasReservadas = 2;
                    // Only the nights carry a room concept; a row whose n has reached noches keeps
                    // its persons but no rooms.
                    if (n < noches) {
                        ConceptSlot& slot = d.Conceptos[0];
                        // Booking 10, for example, has 3 nights of type 3 with 2 rooms reserved,
                        // and as 10 % 10 is 0 its current rooms and persons are 0 while the
                        // reserved figures stay.
                        slot.Codigo = static_cast<uint8_t>(1 + i % 4);
                        slot.CantidadReservada = static_cast<int16_t>(1 + i % 3);
                        slot.Cantidad = i % 10 == 0 ? int16_t{0} : slot.CantidadReservada;
                        slot.Precio = 8000;
                    }
                });
        });
    }
    static void Extensiones()
    {
        // A room's number is also its extension, the same 101 + n that PartesExtension gives, so
        // only the hotel's own extensions get an EXTHOTEL record.
        for (int n = 0; n < kHabitaciones; ++n) {
            HD_RECORD hd{};
            hd.Numero = 101 + n;
            hd.Tipo = 1 + n % 4;
            BenchStoreTable("HABDEF", hd);
        }
        for (int n = kHabitaciones; n < kExtensiones; ++n) {
            EH_RECORD eh{};
            eh.Extension = PartesExtension(n);
            (void)eh.Descripcion.SetText("Extensión " + std::to_string(eh.Extension));
            BenchStoreTable("EXTHOTEL", eh);
        }
    }
    // 500 events an extension over the year, nine in ten telephone calls.
    static void Eventos()
    {
        OwnCursor ll("LLFECHA");
        for (int start = 0; start < kEventos; start += kGrupo * 5) {
            recordstore::WriteGroup group(DbEngine());
            for (int i = start; i < start + kGrupo * 5; ++i) {
                ll->Clear();
                LL_RECORD& r = ll->Rec<LL_RECORD>();
                r.Estado = ' ';
                // Each 400 events make one round of the extensions on one day. There are 500
                // rounds, so rounds 365 to 499 wrap and the first 135 days hold two events per
                // extension; no date falls outside the window.
                r.Fecha = static_cast<uint16_t>(g_desde + (i / kExtensiones) % 365);
                r.Hora = (i % 86400) * 100;
                r.Extension = static_cast<uint16_t>(PartesExtension(i % kExtensiones));
                r.Duracion = 5 + i % 900;
                // As 400 is a multiple of 10, an extension has the same Origen in all its events:
                // n = 9, extension 110, always gets 1.
                r.Origen = static_cast<uint16_t>(i % 10 == 9 ? 1 : 0);
                (void)r.Numero.SetText(std::to_string(910000000 + i));
                r.Importe = 15 + i % 500;
                BenchCheck(ll->Add(), "LLAMADAS");
            }
            BenchCheck(group.Commit() == 0, "llamadas");
        }
    }
};

// One run of the listing over the year onto the recording page output.
template <class L> void OntoRecorder(L& l, int32_t listing)
{
    TPageRecorder recorder;
    l.DesdeFecha = g_desde;
    l.HastaFecha = g_hasta;
    // The dates, the listing number and the output maker must all be in place before Run. The page
    // count goes into g_seen so that the run leaves a result that is used.
    l.SetListing(listing);
    l.PrintList().SetOutputMaker(recorder.Maker());
    l.Run();
    BenchCheck(l.Completed(), "the listing did not complete");
    g_seen += recorder.PageCount();
}

void PorAgenciaOnce()
{
    TAgRedodidList l;
    OntoRecorder(l, kListadoRedodidsAgencia);
}

// Each agency's bookings of the year through EGAGFE and each one's arrival day through EDREFE.
void AgenciasSolasOnce()
{
    OwnCursor agencias("AGNUMERO");
    OwnCursor eg("EGAGFE");
    OwnCursor ed("EDREFE");
    for (bool a = agencias->First(); a; a = agencias->Next()) {
        const int16_t agencia = agencias->Rec<AG_RECORD>().Numero;
        // Clear empties the rest of the key, so Search starts at the agency's first booking from
        // g_desde on.
        eg->Clear();
        eg->Rec<EG_RECORD>().Agencia = agencia;
        eg->Rec<EG_RECORD>().Llegada = g_desde;
        for (bool ok = eg->Search(); ok; ok = eg->Next()) {
            const EG_RECORD h = eg->Rec<EG_RECORD>();
            // Next runs on into the following agency, so the walk has to stop itself at a change
            // of agency or past the last day.
            if (h.Agencia != agencia || h.Llegada > g_hasta) break;
            ed->Clear();
            ed->Rec<ED_RECORD>().Localizador = h.Localizador;
            ed->Rec<ED_RECORD>().Fecha = h.Llegada;
            // One exact read per booking, of its arrival day only. A cancelled booking has 0
            // persons there and adds nothing, but its read is still made.
            if (ed->Find()) g_seen += ed->Rec<ED_RECORD>().Personas;
        }
    }
}

// Listing 33 by extension, detailed.
void PorExtensionOnce()
{
    TLLamadaList l;
    l.Orden = 1;
    l.Detallado = 1;
    OntoRecorder(l, kListadoLlamadas);
}

// The same extensions' events of the year through LLEXTENS, their amounts summed.
void ExtensionesSolasOnce()
{
    OwnCursor ll("LLEXTENS");
    // The extension numbers are computed rather than read from HABDEF or EXTHOTEL, so this
    // baseline costs the LLEXTENS reads alone.
    for (int n = 0; n < kExtensiones; ++n) {
        const auto extension = static_cast<uint16_t>(PartesExtension(n));
        ll->Clear();
        ll->Rec<LL_RECORD>().Extension = extension;
        ll->Rec<LL_RECORD>().Fecha = g_desde;
        for (bool ok = ll->Search(); ok; ok = ll->Next()) {
            const LL_RECORD& r = ll->Rec<LL_RECORD>();
            if (r.Extension != extension || r.Fecha > g_hasta) break;
            g_seen += r.Importe;
        }
    }
}

void PorAgencia(benchmark::State& state)
{
    for (auto _ : state) PorAgenciaOnce();
    // Both sides of a pair must declare the same number of items. The reporter stores seconds per
    // item, and only with equal counts is their quotient the ratio of the times.
    state.SetItemsProcessed(state.iterations() * kRedodids);
}

void AgenciasSolas(benchmark::State& state)
{
    for (auto _ : state) AgenciasSolasOnce();
    state.SetItemsProcessed(state.iterations() * kRedodids);
}

void PorExtension(benchmark::State& state)
{
    for (auto _ : state) PorExtensionOnce();
    state.SetItemsProcessed(state.iterations() * kEventos);
}

void ExtensionesSolas(benchmark::State& state)
{
    for (auto _ : state) ExtensionesSolasOnce();
    state.SetItemsProcessed(state.iterations() * kEventos);
}

// The reporter looks only at the "median" aggregate, which comes from the repetitions, and files
// it under the function's name. The strings given to BenchPrintRatio in main must match these
// names, or the line is left out.
BENCHMARK(AgenciasSolas)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(PorAgencia)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(ExtensionesSolas)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(PorExtension)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // This lambda returns nothing, so the exit code stays 0 whatever the ratios are; a missed
    // target shows only in the printout.
    return BenchListingMain<Hotel>(argc, argv, g_seen, [](const MedianPerItemReporter& reporter) {
        std::printf("\nper booking, per event (medians)\n");
        BenchPrintRatio(reporter, "PorAgencia", "AgenciasSolas", 1.5);
        BenchPrintRatio(reporter, "PorExtension", "ExtensionesSolas", 2.0);
        // The Hotel still lives here, as BenchListingMain destroys it on return, so the "Once"
        // functions can run again.
        std::printf(
            "11 pairs one right after the other (median ratio): bookings %.2f (target <= 1.5), events %.2f (target <= 2.0)\n",
            BenchPairRatio(PorAgenciaOnce, AgenciasSolasOnce), BenchPairRatio(PorExtensionOnce, ExtensionesSolasOnce));
    });
}
