// TRedodidBase and the two directions between it and a booking's days.
#include "frontoffice/redodidtion/redodidbase.h"

#include <cstring>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/redodidtion/redodid_p.h"

// Converts between a booking's list of days and the short base form, in both directions.
// CalcRedodidBase reads plan and rule off the first and last day, then walks the days and lowers
// two flags where they disagree with the base. ApplyRedodidBase goes the other way and rebuilds
// the concept slots of each day from the base, keeping concepts the base does not govern. Both
// share ExpectedBoard, so the board that is written and the board that is checked follow one rule.
// Both call WaitEdThread before touching the days.
void TRedodidBase::Clear()
{
    personas = personas2 = 0;
    for (int i = 0; i < 10; ++i) habitaciones_[i] = precios_[i] = 0;
    regla = regimen = 0;
    mismosDias = regimenCoherente = true;
}

namespace {

// Quantities of concepts 51, 52 and 53 for one day, counted in persons.
struct Board {
    int32_t desayuno = 0, comida = 0, cena = 0;
};

// The board that plan and rule give day i of a stay whose last day is `last`.
Board ExpectedBoard(int32_t plan, int32_t regla, int i, int last, int32_t personas)
{
    Board b;
    // Plan 0 and the pass-through plans above 3 yield no board here.
    if (plan < 1 || plan > 3) return b;
    // In a one-day stay the single day counts as arrival, not departure, so it gets no breakfast.
    const bool llegada = i == 0, salida = !llegada && i == last;
    if (!llegada) b.desayuno = personas;
    if (plan >= 2 && regla != 3) {
        // Rule 0 gives lunch on arrival, 1 on departure, 2 on both; days in between always have
        // it. With plan 2, rule 1, two persons and last = 3, day 0 gets nothing and days 1 to 3
        // get breakfast 2 and lunch 2.
        const bool comida = llegada ? (regla == 0 || regla == 2) : salida ? (regla == 1 || regla == 2) : true;
        if (comida) b.comida = personas;
    }
    // Half board has dinner only under rule 3, full board under any rule. The test on last also
    // excludes the single day of a one-day stay, which salida does not cover.
    if (plan >= 2 && !salida && (regla == 3 || plan == 3) && i != last) b.cena = personas;
    return b;
}

// Adds up repeated slots of the same code; a missing code gives 0.
int32_t Quantity(const ED_RECORD& d, uint8_t code)
{
    int32_t n = 0;
    for (const ConceptSlot& s : d.Conceptos)
        if (s.Codigo == code) n += s.Cantidad;
    return n;
}

}  // namespace

void TRedodid::CalcRedodidBase()
{
    WaitEdThread();
    baseValid_ = false;
    TRedodidBase& b = base_;
    b.Clear();
    // With no days the cleared base counts as valid; plazasLibres keeps its earlier value, since
    // Clear leaves it alone.
    if (days_.empty()) {
        baseValid_ = true;
        return;
    }
    const ED_RECORD& a = days_.front();
    b.plazasLibres = a.PlazasLibres;
    b.personas = a.Personas;
    b.personas2 = a.Personas2;
    int32_t B = 0, L = 0, L2 = 0, D = 0, D2 = 0;
    bool comidaLlegada = false, comidaSalida = false;
    for (const ConceptSlot& s : a.Conceptos) {
        if (s.Codigo == 0 || s.Cantidad == 0) continue;
        const uint8_t c = s.Codigo;
        if (c >= 1 && c <= 10) {
            b.SetHabitaciones(c, s.Cantidad);
            b.SetPrecio(c, s.Precio);
        }
        if (c == 51 || c == 61) B += s.Cantidad;
        if (c == 52 || c == 62) L += s.Cantidad;
        if (c == 63) L2 += s.Cantidad;
        if (c == 53 || c == 64) D += s.Cantidad;
        if (c == 65) D2 += s.Cantidad;
        if (c == 52) comidaLlegada = true;
        if (((c >= 51 && c <= 53) || (c >= 61 && c <= 65)) && s.Cantidad != a.Personas) b.mismosDias = false;
    }
    const int last = static_cast<int>(days_.size()) - 1;
    // The last day is added only when it differs from the first, or a one-day stay would be
    // counted twice. Its breakfast matters most: the arrival day normally has none, and without
    // any the plan stays 0.
    if (last > 0) {
        const ED_RECORD& s = days_.back();
        if (s.Personas != b.personas || s.Personas2 != b.personas2 || s.PlazasLibres != b.plazasLibres) b.mismosDias = false;
        for (const ConceptSlot& k : s.Conceptos) {
            if (k.Codigo == 0 || k.Cantidad == 0) continue;
            if (k.Codigo == 51) B += k.Cantidad;
            if (k.Codigo == 52) {
                L += k.Cantidad;
                comidaSalida = true;
            }
            if (k.Codigo == 53) D += k.Cantidad;
            if (k.Codigo >= 51 && k.Codigo <= 53 && k.Cantidad != s.Personas) b.mismosDias = false;
        }
    }
    // Same-day bookings store bits, the lowest being 4, so they never collide with plans 1 to 3.
    if (header_.Llegada == header_.Salida) {
        b.regimen = (B ? kPlanDesayunoPaso : 0) | (L ? kPlanComidaPaso : 0) | (L2 ? kPlanComida2Paso : 0) |
                    (D ? kPlanCenaPaso : 0) | (D2 ? kPlanCena2Paso : 0);
    } else if (B != 0) {
        b.regimen = (L == 0 && D == 0) ? 1 : (L != 0 && D != 0 ? 3 : 2);
    }
    // Lunch on the last day but not the first gives rule 1, on both rule 2; half board with dinner
    // gives rule 3.
    if (b.regimen == 2 && D != 0) b.regla = 3;
    else if ((b.regimen == 2 || b.regimen == 3) && comidaSalida) b.regla = comidaLlegada ? 2 : 1;
    else b.regla = 0;

    for (int i = 0; i <= last; ++i) {
        const ED_RECORD& d = days_[i];
        if (d.Personas != b.personas || d.Personas2 != b.personas2) b.mismosDias = false;
        // The departure day is not compared for rooms, because no night follows it, unless it is
        // the only day.
        if (i != last || last == 0)
            for (const ConceptSlot& s : d.Conceptos)
                if (s.Codigo >= 1 && s.Codigo <= 10 &&
                    (s.Cantidad != b.GetHabitaciones(s.Codigo) || s.Precio != b.GetPrecio(s.Codigo)))
                    b.mismosDias = false;
        // Uses the day's own person count, so a differing count lowers mismosDias without by
        // itself making the board incoherent.
        const Board e = ExpectedBoard(b.regimen, b.regla, i, last, d.Personas);
        if (b.regimen <= 3 && (Quantity(d, 51) != e.desayuno || Quantity(d, 52) != e.comida || Quantity(d, 53) != e.cena))
            b.regimenCoherente = false;
    }
    baseValid_ = true;
}

// Returns false if some day did not fit; the other days are still changed, so false does not mean
// that nothing was written.
bool TRedodid::ApplyRedodidBase()
{
    WaitEdThread();
    const TRedodidBase& b = base_;
    const int last = static_cast<int>(days_.size()) - 1;
    bool allFit = true;
    for (int i = 0; i <= last; ++i) {
        ED_RECORD& d = days_[i];
        // Indexed directly by concept code, hence 101 entries with index 0 unused.
        ConceptSlot e[101] = {};
        for (const ConceptSlot& s : d.Conceptos)
            if (s.Codigo >= 1 && s.Codigo <= 100) e[s.Codigo] = s;
        for (int c = 1; c <= 100; ++c) {
            const bool rooms = c <= 20, board = c >= 51 && c <= 55, paso = c >= 61 && c <= 65;
            if (!rooms && !board && !paso) continue;
            // Only the current quantity is reset; reserved values survive, as do prices of 61 to
            // 65, which the base does not hold.
            e[c].Cantidad = 0;
            if (!paso) e[c].Precio = 0;
        }
        const int32_t P = b.personas;
        if (i != last || last == 0)
            for (int t = 1; t <= 10; ++t)
                if (b.GetHabitaciones(t) != 0) {
                    e[t].Cantidad = static_cast<int16_t>(b.GetHabitaciones(t));
                    e[t].Precio = b.GetPrecio(t);
                }
        if (b.regimen >= 1 && b.regimen <= 3) {
            const Board x = ExpectedBoard(b.regimen, b.regla, i, last, P);
            e[51].Cantidad = static_cast<int16_t>(x.desayuno);
            e[52].Cantidad = static_cast<int16_t>(x.comida);
            e[53].Cantidad = static_cast<int16_t>(x.cena);
        } else if (b.regimen > 3) {
            // Order follows codes 61 to 65, not bit value: plan 0x14 sets concepts 61 and 62.
            const int32_t bits[5] = {kPlanDesayunoPaso, kPlanComidaPaso, kPlanComida2Paso, kPlanCenaPaso, kPlanCena2Paso};
            for (int k = 0; k < 5; ++k)
                if (b.regimen & bits[k]) e[61 + k].Cantidad = static_cast<int16_t>(P);
        }
        // Built in a copy, so a day that overflows stays wholly unchanged, persons included.
        ED_RECORD out = d;
        std::memset(out.Conceptos, 0, sizeof out.Conceptos);
        int n = 0;
        bool fits = true;
        for (int c = 1; c <= 100; ++c) {
            const ConceptSlot& s = e[c];
            // A slot with quantity 0 stays while it has a reserved quantity; concept 57 also stays
            // for a price alone.
            const bool keep =
                s.Cantidad != 0 || s.CantidadReservada != 0 || (c == 57 && (s.Precio != 0 || s.PrecioReservado != 0));
            if (!keep) continue;
            // Reached only when a sixteenth concept needs a slot; exactly 15 still fit.
            if (n == 15) {
                fits = false;
                break;
            }
            out.Conceptos[n] = s;
            out.Conceptos[n].Codigo = static_cast<uint8_t>(c);
            ++n;
        }
        if (!fits) {  // a full day keeps its concepts rather than lose one
            DbReport(DbReportKind::Message, "El día " + ShowDate(d.Fecha) + " no admite más de 15 conceptos");
            allFit = false;
            continue;
        }
        out.Personas = static_cast<int16_t>(b.personas);
        out.Personas2 = static_cast<int16_t>(b.personas2);
        out.PlazasLibres = header_.TipoTarifa == 'G' ? static_cast<int16_t>(b.plazasLibres) : 0;
        d = out;
    }
    return allFit;
}
