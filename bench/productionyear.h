// The production benchmarks' year: VAT, four room types, three contracts, and bookings of one to
// five nights and one to three rooms spread over 360 days, written straight through the record
// layouts by the benchmark's own write groups.
#pragma once
#include <algorithm>
#include <cstdint>

#include "bench/listingbench.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/tiva.h"
#include "libraries/recordstore/writegroup.h"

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
    return {localizador, 1 + i % 5, static_cast<int16_t>(1 + i % 3),
            static_cast<uint16_t>(first + static_cast<int64_t>(i) * 360 / n)};
}

// The header ('P', its dates; `fill` sets the rest) and a room-day record per day, a room type of
// i's price and a breakfast per person.
template <class F> void BenchAddYearBooking(OwnCursor& eg, OwnCursor& ed, int i, const TBenchBooking& b, F fill)
{
    eg->Clear();
    EG_RECORD& h = eg->Rec<EG_RECORD>();
    h.Estado = ' ';
    h.Localizador = b.Localizador;
    h.Llegada = b.Llegada;
    h.Salida = b.Salida();
    h.TipoTarifa = 'P';
    fill(h);
    BenchCheck(eg->Add(), "ENGRUPO");
    for (int d = 0; d <= b.Noches; ++d) {
        ed->Clear();
        ED_RECORD& r = ed->Rec<ED_RECORD>();
        r.Estado = ' ';
        r.Localizador = b.Localizador;
        r.Fecha = static_cast<uint16_t>(b.Llegada + d);
        r.TipoDia = d == 0 ? 1 : d == b.Noches ? 3 : 2;
        r.Personas = static_cast<int16_t>(2 * b.Rooms);
        r.Conceptos[0] = ConceptSlot{static_cast<uint8_t>(1 + i % 4), b.Rooms, 8000 + 500 * (i % 4), 0, 0};
        r.Conceptos[1] = ConceptSlot{51, static_cast<int16_t>(2 * b.Rooms), 900, 0, 0};
        BenchCheck(ed->Add(), "ENDIA");
    }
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
