// The traveller and occupancy statistics on three years of a 200-room hotel (450,000 room-day
// records, 112,500 bookings of one to five nights, two guest links each, clients Spanish from every
// province and from every country): listing 20 by days over the last year into a CSV file beside a
// bare walk of EDFETI over the same days with the same EGRE reads (target: within twice it), and
// listing 21 by months over the three years ("No show" and linen changes on, so it reads the
// headers too) beside the same bare walk over every record (target: within one and a half).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "bench/benchyear.h"
#include "bench/listingbench.h"
#include "bench/medianreporter.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/listingfile.h"
#include "frontoffice/listings/engine/statentrada.h"
#include "frontoffice/listings/engine/statocc.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

constexpr int kStatDays = 3 * 365;
constexpr int kStatBookings = 112500;  // 4 room-day records each on average
constexpr int kStatClients = 5000;
constexpr int32_t kStatSpain = 61;       // the geography's country number of Spain
constexpr int32_t kStatCountries = 203;  // and its countries
uint16_t g_statFirst = 0;                // the first day of the three years

struct StatHotel;
StatHotel* g_statHotel = nullptr;  // set while the data set lives

struct StatHotel : BenchData {
    int64_t records = 0, yearRecords = 0;
    StatHotel()
    {
        g_statHotel = this;
        GD_RECORD gd{};
        SetOpcion(gd, 19, true);  // linen changes
        SetOpcion(gd, 69, true);  // "No show"
        gd.IntervaloSabanas = 3;
        gd.IntervaloToallas = 1;
        BenchOpenHotel(dir, gd);
        g_statFirst = static_cast<uint16_t>(TodaysDate() - kStatDays);
        BenchStoreNumbered<HT_RECORD>("HATIPO", 10, "Tipo ", [](HT_RECORD& ht) { ht.Unidades = 20; });
        BenchAddNumbered<CL_RECORD>("CLNUMERO", kStatClients, "CLIENTE", [](CL_RECORD& r) {
            const bool spanish = r.Numero % 2 == 0;
            r.Nacionalidad = static_cast<int16_t>(spanish ? kStatSpain : 1 + r.Numero % kStatCountries);
            r.ProvinciaNum = spanish ? 1 + r.Numero % 52 : 0;
        });
        OwnCursor eg("EGRE"), ed("EDFETI"), el("ELREFE");
        const uint16_t lastYear = static_cast<uint16_t>(g_statFirst + kStatDays - 365);
        BenchInGroups(kStatBookings, 2500, "reservas", [&](int i) {
            const int32_t loc = 1000 + i;
            const int nights = 1 + i % 5;
            const uint16_t llegada = BenchSpread(g_statFirst, i, kStatDays - 6, kStatBookings);
            const auto salida = static_cast<uint16_t>(llegada + nights);
            const int16_t personas = static_cast<int16_t>(1 + i % 3);
            BenchAddGuestLinks(*el, i, loc, llegada, salida, kStatClients);
            BenchAddBooking(
                *eg, *ed, loc, llegada, nights,
                [i](EG_RECORD& h) {
                    h.Nacionalidad = i % 3 == 0 ? kStatSpain : 1 + i % kStatCountries;
                    h.Nacionalidad2 = i % 3 == 0 ? i % 19 : 0;
                    h.Cliente = 1 + (2 * i) % kStatClients;
                    h.IntervaloSabanas = static_cast<int16_t>(i % 4);
                    h.Marcas = i % 50 == 0 ? 1u : 0u;  // a no-show in fifty
                },
                [&, i, nights, personas](ED_RECORD& r, int k) {
                    r.Lista = static_cast<uint16_t>(1 + i % 200);
                    r.Personas = personas;
                    if (k < nights) {
                        r.Conceptos[0].Codigo = static_cast<uint8_t>(1 + i % 10);
                        r.Conceptos[0].Cantidad = 1;
                    }
                    if (k > 0) {
                        r.Conceptos[1].Codigo = 51;
                        r.Conceptos[1].Cantidad = personas;
                    }
                    ++records;
                    if (r.Fecha >= lastYear) ++yearRecords;
                });
        });
    }
};

int64_t g_statSeen = 0;

uint16_t StatYearFrom() { return static_cast<uint16_t>(g_statFirst + kStatDays - 365); }
uint16_t StatLast() { return static_cast<uint16_t>(g_statFirst + kStatDays - 1); }

void StatRunToFile(benchmark::State& state, const char* name, const std::function<std::unique_ptr<TListThread>()>& make)
{
    const std::string file = g_statHotel->dir.File(name).string();
    const TFileChooser before = SetFileChooser([&](const TFileRequest&) {
        std::ofstream(file).flush();
        return file;
    });
    for (auto _ : state) {
        std::unique_ptr<TListThread> l = make();
        l->SetToFile(true);
        l->Run();
        if (!l->Completed()) state.SkipWithError("the listing did not complete");
    }
    SetFileChooser(before);
}

// EDFETI day by day from kind 1 while the kind is at most maxKind, each record's header read.
void StatBareWalk(uint16_t from, uint16_t to, uint8_t maxKind)
{
    OwnCursor ed("EDFETI"), eg("EGRE");
    for (uint16_t d = from; d <= to; ++d) {
        ed->Clear();
        ed->Rec<ED_RECORD>().Fecha = d;
        ed->Rec<ED_RECORD>().TipoDia = 1;
        for (bool ok = ed->Search(); ok; ok = ed->Next()) {
            const ED_RECORD& r = ed->Rec<ED_RECORD>();
            if (r.Fecha != d || r.TipoDia > maxKind) break;
            eg->Clear();
            eg->Rec<EG_RECORD>().Localizador = r.Localizador;
            if (eg->Find()) g_statSeen += eg->Rec<EG_RECORD>().Salida;
        }
    }
}

void PlacesByDay(benchmark::State& state)
{
    StatRunToFile(state, "PLAZAS.CSV", [] {
        auto l = std::make_unique<TStatEntradaList>();
        l->Tipo = 2;
        l->DesdeFecha = StatYearFrom();
        l->HastaFecha = StatLast();
        l->SetListing(kListadoPlazasOcupadas);
        return l;
    });
    state.SetItemsProcessed(state.iterations() * g_statHotel->yearRecords);
}

void BarePlaces(benchmark::State& state)
{
    for (auto _ : state) StatBareWalk(StatYearFrom(), StatLast(), 2);
    state.SetItemsProcessed(state.iterations() * g_statHotel->yearRecords);
}

void OccupancyByMonth(benchmark::State& state)
{
    StatRunToFile(state, "OCUPACION.CSV", [] {
        auto l = std::make_unique<TStatOccList>();
        l->Tipo = 1;
        l->DesdeFecha = g_statFirst;
        l->HastaFecha = StatLast();
        l->SetListing(kListadoOcupacionServicios);
        return l;
    });
    state.SetItemsProcessed(state.iterations() * g_statHotel->records);
}

void BareOccupancy(benchmark::State& state)
{
    for (auto _ : state) StatBareWalk(FirstDayOfMonth(g_statFirst), LastDayOfMonth(StatLast()), 4);
    state.SetItemsProcessed(state.iterations() * g_statHotel->records);
}

}  // namespace

int main(int argc, char** argv)
{
    return BenchPairsMain<StatHotel>(argc, argv, g_statSeen, "per room-day record", {3, false},
                                     {
                                         {"PlacesByDay", PlacesByDay, "BarePlaces", BarePlaces, 2.0},
                                         {"OccupancyByMonth", OccupancyByMonth, "BareOccupancy", BareOccupancy, 1.5},
                                     },
                                     [] {
                                         std::printf("%lld room-day records, %lld in the last year\n",
                                                     static_cast<long long>(g_statHotel->records),
                                                     static_cast<long long>(g_statHotel->yearRecords));
                                         return 0;
                                     });
}
