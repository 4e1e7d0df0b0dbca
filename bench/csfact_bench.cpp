// The invoices per intermediary on 10,000 invoices of 20 intermediaries, each of a booking of three
// nights, with "Noches hab." onto the recording page output, beside loading the same bookings
// alone (target: within one and a half times that).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/benchyear.h"
#include "bench/listingbench.h"
#include "bench/medianreporter.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/listings/engine/csfactlist.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/recordstore/writegroup.h"

namespace {

// Hotel's constructor builds the data once, and two timed works then read it. Each invoice carries
// the localizador of its own booking, which is how SoloReservas gets from the invoices to the
// bookings, while PorIntermediario runs the whole listing over the same dates. Both works report
// kFacturas items per iteration, so main can compare them per invoice.
constexpr int kFacturas = 10000;
constexpr int kIntermediarios = 20;
constexpr int kNoches = 3;
// Stays 0 until Hotel's constructor sets it, so Hotel must be built before PorIntermediario reads
// its date range.
uint16_t g_desde = 0;
// Both works add something they read to this sum, so their results are used.
int64_t g_seen = 0;

struct Hotel : BenchData {
    Hotel()
    {
        BenchOpenHotel(dir);
        g_desde = static_cast<uint16_t>(TodaysDate() - 365);
        for (int32_t n = 1; n <= kIntermediarios; ++n) {
            CS_RECORD cs{};
            // As 7 and 20 share no factor, the names are all different and out of number order: 1
            // gives "Central 7", 2 gives "Central 14", 3 gives "Central 1".
            cs.Numero = n;
            (void)cs.Nombre.SetText("Central " + std::to_string((n * 7) % kIntermediarios));
            BenchStoreTable("CENTRAL", cs);
        }
        {
            OwnCursor ag("AGNUMERO");
            ag->Clear();
            AG_RECORD& r = ag->Rec<AG_RECORD>();
            r.Estado = ' ';
            // The bookings and invoices below refer to this number in their Agencia.
            r.Numero = 5;
            (void)r.Nombre.SetText("Agencia de viajes");
            BenchCheck(ag->Add(), "AGENCIA");
        }
        OwnCursor eg("EGRE");
        OwnCursor ed("EDREFE");
        OwnCursor fa("FACSFE");
        BenchInGroups(kFacturas, 1000, "facturas", [&](int i) {
            const int32_t localizador = 1000000 + i;
            // Arrivals repeat over 360 consecutive days, so the last departure is g_desde + 359 +
            // 3, three days before today.
            const auto llegada = static_cast<uint16_t>(g_desde + i % 360);
            BenchAddBooking(
                *eg, *ed, localizador, llegada, kNoches,
                [i](EG_RECORD& h) {
                    h.Agencia = 5;
                    (void)h.Nombre.SetText(BenchText("Huésped ", i));
                    (void)h.Bono.SetText(BenchText("V", i));
                },
                [](ED_RECORD& d, int n) {
                    d.Personas = 2;
                    // Only n below 3 gets concepts; a record past the last night keeps just its
                    // Personas.
                    if (n < kNoches) {
                        d.Conceptos[0] = ConceptSlot{1, 2, 8000, 0, 0};
                        d.Conceptos[1] = ConceptSlot{2, 1, 9000, 0, 0};
                    }
                });
            fa->Clear();
            FA_RECORD& f = fa->Rec<FA_RECORD>();
            f.Estado = ' ';
            f.Numero = 2600000 + i;
            f.Serie = 'T';
            f.Agencia = 5;
            f.Localizador = localizador;
            // Deals the invoices out in turn, 500 to each intermediary.
            f.Intermediario = 1 + i % kIntermediarios;
            f.Fecha = static_cast<uint16_t>(llegada + kNoches);
            f.Base[2] = 25000 + i % 1000;
            f.Cuota[1] = 2500;
            // The total varies with i: for i = 1234 it is 25234 + 2500 = 27734.
            f.Total = f.Base[2] + f.Cuota[1];
            BenchCheck(fa->Add(), "FACTURAS");
        });
    }
};

void PorIntermediario(benchmark::State& state)
{
    for (auto _ : state) {
        // Declared before the listing so that it outlives it, and new in each iteration so that
        // PageCount covers one run.
        TPageRecorder recorder;
        TCsFactList l;
        l.NochesHab = 1;
        l.DesdeFecha = g_desde;
        // Invoice dates reach g_desde + 362 at most, so this range takes in every invoice.
        l.HastaFecha = static_cast<uint16_t>(g_desde + 400);
        l.SetListing(kListadoFacturasIntermediario);
        l.PrintList().SetOutputMaker(recorder.Maker());
        l.Run();
        if (!l.Completed()) state.SkipWithError("the listing did not complete");
        g_seen += recorder.PageCount();
    }
    state.SetItemsProcessed(state.iterations() * kFacturas);
}

// The bookings of the same invoices loaded and freed, one at a time.
void SoloReservas(benchmark::State& state)
{
    for (auto _ : state) {
        for (int32_t n = 1; n <= kIntermediarios; ++n) {
            OwnCursor fa("FACSFE");
            fa->Clear();
            fa->Rec<FA_RECORD>().Intermediario = n;
            // Relies on FACSFE keeping an intermediary's invoices together: the walk ends at the
            // first one with another number.
            for (bool ok = fa->Search(); ok && fa->Rec<FA_RECORD>().Intermediario == n; ok = fa->Next()) {
                TRedodid r;
                if (r.LoadByLocalizador(fa->Rec<FA_RECORD>().Localizador) != 0) continue;
                // Waiting inside the loop puts the thread's remaining work in the measured time.
                r.WaitEdThread();
                g_seen += r.GetEgRecord().Salida;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kFacturas);
}

}  // namespace

int main(int argc, char** argv)
{
    return BenchPairsMain<Hotel>(argc, argv, g_seen, "per invoice", {5, false},
                                 {
                                     {"PorIntermediario", PorIntermediario, "SoloReservas", SoloReservas, 1.5},
                                 });
}
