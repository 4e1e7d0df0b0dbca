// The production benchmarks' year: VAT, four room types, three contracts, and bookings of one to
// five nights and one to three rooms spread over 360 days, written straight through the record
// layouts by the benchmark's own write groups; the calculator on one booking.
#pragma once
#include <algorithm>
#include <cstdint>

#include "bench/benchyear.h"
#include "bench/listingbench.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/listings/engine/redodidprodu.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"

// The calculator on booking `localizador` with the options `options(p)` sets: its production.
template <class O> int64_t BenchProduce(TRedodidProdu& p, int32_t localizador, O options)
{
    BenchCheck(p.SetRedodid(localizador) == 0, "SetRedodid");
    options(p);
    BenchCheck(p.Calculate() == 0, "Calculate");
    return p.FProducido;
}

inline void BenchStoreProductionTables()
{
    BenchStoreVat(0, 10, 21);
    for (int32_t t = 1; t <= 4; ++t) {
        HT_RECORD ht{};
        ht.Numero = t;
        ht.Capacidad = static_cast<int16_t>(t + 1);
        BenchStoreTable("HATIPO", ht);
    }
    for (int32_t clave : {1, 2, 3}) {
        CO_RECORD co{};
        co.Numero = clave;
        for (uint8_t t = 1; t <= 4; ++t) co.Plazas[t - 1] = CoPlaza{t, 2, {}};
        co.Plazas[4] = CoPlaza{51, 3, {}};
        BenchStoreTable("CONTA", co);
    }
}

// The database open in `dir` with the general data `gd` and invoices in VAT class 2, and the tables
// above.
inline void BenchOpenProductionHotel(const TempDataFolder& dir, GD_RECORD gd = {})
{
    gd.ClaseIvaFactura = 2;
    gd.IvaFacturaElegida = 1;
    BenchOpenHotel(dir, gd);
    BenchStoreProductionTables();
}

// Booking i of n in the year from `first`.
struct TBenchBooking {
    int32_t Localizador;
    int Noches;     // 1..5, three on average
    int16_t Rooms;  // 1..3
    uint16_t Llegada;
    uint16_t Salida() const { return static_cast<uint16_t>(Llegada + Noches); }
};

inline TBenchBooking BenchYearBooking(int i, int32_t localizador, uint16_t first, int n)
{
    return {localizador, 1 + i % 5, static_cast<int16_t>(1 + i % 3), BenchSpread(first, i, 360, n)};
}

// The header ('P', its dates; `fill` sets the rest) and a room-day record per day, a room type of
// i's price and a breakfast per person.
template <class F> void BenchAddYearBooking(OwnCursor& eg, OwnCursor& ed, int i, const TBenchBooking& b, F fill)
{
    BenchAddBooking(
        *eg, *ed, b.Localizador, b.Llegada, b.Noches,
        [&fill](EG_RECORD& h) {
            h.TipoTarifa = 'P';
            fill(h);
        },
        [i, &b](ED_RECORD& r, int) {
            r.Personas = static_cast<int16_t>(2 * b.Rooms);
            r.Conceptos[0] = ConceptSlot{static_cast<uint8_t>(1 + i % 4), b.Rooms, 8000 + 500 * (i % 4), 0, 0};
            r.Conceptos[1] = ConceptSlot{51, static_cast<int16_t>(2 * b.Rooms), 900, 0, 0};
        });
}

// The year's n bookings from `first`, locators from `firstLocator`, in write groups of 500: each
// header (`fill(i, header)`) with its days, then `more(i, booking)` for its other records.
template <class F, class M> void BenchWriteProductionYear(int32_t firstLocator, uint16_t first, int n, F fill, M more)
{
    OwnCursor eg("EGRE");
    OwnCursor ed("EDREFE");
    BenchInGroups(n, 500, "reservas", [&](int i) {
        const TBenchBooking b = BenchYearBooking(i, firstLocator + i, first, n);
        BenchAddYearBooking(eg, ed, i, b, [&fill, i](EG_RECORD& h) { fill(i, h); });
        more(i, b);
    });
}
