// The years of bookings and invoices that the listings' benchmarks write straight through the
// record layouts: the numbers of a seed, items spread evenly over days, a booking with its day
// records, invoices by date. Each benchmark fills in what its measurement needs.
#pragma once
#include <cstdint>
#include <string>

#include "bench/listingbench.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/facturas.h"

// The same numbers for the same seed: each call a number from 0 to n - 1.
class BenchRandom {
public:
    explicit BenchRandom(uint32_t seed) : seed_(seed) {}
    uint32_t operator()(uint32_t n)
    {
        seed_ = seed_ * 1103515245u + 12345u;
        return (seed_ >> 8) % n;
    }

private:
    uint32_t seed_;
};

// The day of item i of n spread evenly over `days` from `first`.
inline uint16_t BenchSpread(uint16_t first, int64_t i, int days, int n) { return static_cast<uint16_t>(first + i * days / n); }

// A travel agency's name, the numbers 1..n shuffled so that the name order is not the number order.
inline std::string BenchAgencyName(int16_t numero, int n) { return BenchText("Agencia de viajes ", 1000 + (numero * 7919) % n); }

// A day record for each day of a stay from arrival to departure (state, locator, date, kind of
// day: arrival 1, stay 2, departure 3; `day(e, k)` the rest, k from 0 at the arrival).
template <class D> void BenchAddDays(TDbIndex& ed, int32_t localizador, uint16_t llegada, int noches, D day)
{
    for (int k = 0; k <= noches; ++k) {
        ed.Clear();
        ED_RECORD& e = ed.Rec<ED_RECORD>();
        e.Estado = ' ';
        e.Localizador = localizador;
        e.Fecha = static_cast<uint16_t>(llegada + k);
        e.TipoDia = k == 0 ? 1 : k == noches ? 3 : 2;
        day(e, k);
        BenchCheck(ed.Add(), "ENDIA");
    }
}

// A booking's header (state, locator, dates; `header(h)` the rest) and its day records.
template <class H, class D>
void BenchAddBooking(TDbIndex& eg, TDbIndex& ed, int32_t localizador, uint16_t llegada, int noches, H header, D day)
{
    eg.Clear();
    EG_RECORD& h = eg.Rec<EG_RECORD>();
    h.Estado = ' ';
    h.Localizador = localizador;
    h.Llegada = llegada;
    h.Salida = static_cast<uint16_t>(llegada + noches);
    header(h);
    BenchCheck(eg.Add(), "ENGRUPO");
    BenchAddDays(ed, localizador, llegada, noches, day);
}

// An extra of the booking on the day (state, locator, date, account, amount; `fill(x)` the rest).
template <class F> void BenchAddExtra(TDbIndex& fx, int32_t localizador, uint16_t fecha, int32_t cuenta, int32_t importe, F fill)
{
    fx.Clear();
    FX_RECORD& x = fx.Rec<FX_RECORD>();
    x.Estado = ' ';
    x.FX_LOCALIZADOR = localizador;
    x.FX_FECHA = fecha;
    x.FX_CUENTA = cuenta;
    x.FX_IMPORTE = importe;
    fill(x);
    BenchCheck(fx.Add(), "EXTRAS");
}

// n invoices in write groups of `size`: i's number `primero + i`, its date spread over `days` from
// `first`, `fill(i, f)` the rest; then `more(i, f)` adds the invoice's other records.
template <class F, class M> void BenchWriteInvoices(int n, int size, int32_t primero, uint16_t first, int days, F fill, M more)
{
    OwnCursor fa("FAFECHA");
    BenchInGroups(n, size, "facturas", [&](int i) {
        fa->Clear();
        FA_RECORD& f = fa->Rec<FA_RECORD>();
        f.Estado = ' ';
        f.Numero = primero + i;
        f.Fecha = BenchSpread(first, i, days, n);
        fill(i, f);
        const FA_RECORD added = f;
        BenchCheck(fa->Add(), "FACTURAS");
        more(i, added);
    });
}
template <class F> void BenchWriteInvoices(int n, int size, int32_t primero, uint16_t first, int days, F fill)
{
    BenchWriteInvoices(n, size, primero, first, days, fill, [](int, const FA_RECORD&) {});
}
