/*
 * Values a booking's billing days, extras, hall bookings and invoices over a period. SetRedodid
 * must load the booking first; Calculate then fixes the period and the price and offer modes, runs
 * the stay or the hall path, and adds the extras if asked. On the stay path Valorar prices each
 * day's concepts and Reservar turns the amounts into net values by group and day. Sums are kept in
 * 64 bits in a local Acumulado and narrowed to the public fields at the end, while fallo_ keeps
 * the first failed read or overflow for Calculate to return.
 */
#include "frontoffice/listings/engine/redodidprodu.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/salextra.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/helpers/amounts.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/calciva.h"
#include "frontoffice/redodidtion/calculo.h"
#include "frontoffice/redodidtion/fbhandling.h"

namespace {

// Concepts that Valorar prices: room types 1 to 20 and services 51 to 55 and 61 to 65. A code not
// listed here adds nothing, even if the billing day holds it.
constexpr uint8_t kValorados[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                  16, 17, 18, 19, 20, 51, 52, 53, 54, 55, 61, 62, 63, 64, 65};
// Discount codes: for each, Valorar reads a count per concept and a percentage.
// RestringirHabitacion tests the same codes by hand, so a change here must be made there too.
constexpr uint8_t kDescuentosRedodidprodu[] = {56, 91, 92, 93, 94};

bool EsTipo(int c) { return c >= 1 && c <= 20; }
bool EsDesayuno(int c) { return c == 51 || c == 61; }

// Returns a copy, so the table can close on return. A key not found gives a default record and no
// error.
template <typename R> R Registro(const char* table, int32_t key)
{
    OwnTable t(table);
    return t->Find(key) ? t->Rec<R>() : R{};
}

int16_t Capacidad(int32_t tipo) { return tipo == 0 ? int16_t{0} : Registro<HT_RECORD>("HATIPO", tipo).Capacidad; }

}  // namespace

// Wide sums of one calculation. Groups and accounts are indexed from 1, as in the public arrays;
// the vectors hold one entry per day of the period.
struct TRedodidProdu::Acumulado {
    int64_t producidoConcepto[kGrupos + 1] = {};
    int64_t producidoCuenta[kCuentas + 1] = {};
    int64_t facturadoConcepto[kGrupos + 1] = {};
    int64_t facturadoCuenta[kCuentas + 1] = {};
    std::vector<int64_t> total, habitaciones, servicios, desayunos;

    explicit Acumulado(size_t dias) : total(dias), habitaciones(dias), servicios(dias), desayunos(dias) {}

    // A produced value of concept c on day index i, to the daily arrays and its group.
    void Producir(size_t i, int c, int64_t v, int g, bool desayunosAparte)
    {
        // A date before FDesde arrives as a huge unsigned index, so this one test rejects days on
        // both sides of the period. The group sum below does not depend on it.
        if (i < total.size()) {
            total[i] += v;
            if (EsTipo(c)) habitaciones[i] += v;
            else if (desayunosAparte && EsDesayuno(c)) desayunos[i] += v;
            else servicios[i] += v;
        }
        if (g >= 1 && g <= kGrupos) producidoConcepto[g] += v;
    }
};

// The load's code is returned only after WaitEdThread, so the caller goes on to Calculate with
// that wait behind it, whether or not the load worked.
int TRedodidProdu::SetRedodid(int32_t localizador)
{
    FLocalizador = localizador;
    const int rc = FRedodid.LoadByLocalizador(localizador);
    FRedodid.WaitEdThread();
    return rc;
}

int32_t TRedodidProdu::Dia(const std::vector<int32_t>& v, uint16_t fecha) const
{
    // Before any Calculate both limits are 0, so date 0 passes this test; the size check below
    // then returns 0 because the vectors are empty.
    if (fecha < FDesde || fecha > FHasta) return 0;
    const size_t i = static_cast<size_t>(fecha - FDesde);
    return i < v.size() ? v[i] : 0;
}

// A 64-bit result into its 32-bit field; one that does not fit fails the calculation, the operator
// told which (once a calculation).
int32_t TRedodidProdu::Ajustar(int64_t v, const char* campo)
{
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) return static_cast<int32_t>(v);
    int32_t nada = 0;
    // Only the first failure is kept and reported. After a failed read fallo_ is already set, so
    // no range message follows, but the field still becomes 0.
    if (fallo_ == 0) fallo_ = ImporteDe(v, nada, "Producción del redodid " + std::to_string(FLocalizador) + ", " + campo);
    return 0;
}

// A walk that ended on a failed read, not on its end, fails the calculation.
void TRedodidProdu::Leido(const TDbIndex& ix)
{
    if (ix.Result != 0 && !IsNoRecord(ix.Result) && fallo_ == 0) fallo_ = ix.Result;
}

// Production group of a concept in the loaded FConta; the first matching entry decides. No entry,
// or one with account 0, gives group 1. An account above 20 is returned as it is, so callers check
// the range.
int TRedodidProdu::Grupo(int concepto) const
{
    for (const CoPlaza& p : FConta.Plazas)
        if (p.Codigo == concepto) return p.Cuenta == 0 ? 1 : p.Cuenta;
    return 1;
}

int TRedodidProdu::Calculate()
{
    // Results are cleared ahead of the early returns below, so an empty period leaves zeros and
    // not the values of the previous calculation.
    fallo_ = 0;
    std::fill(std::begin(FProducidoConcepto), std::end(FProducidoConcepto), 0);
    std::fill(std::begin(FProducidoCuenta), std::end(FProducidoCuenta), 0);
    std::fill(std::begin(FFacturadoConcepto), std::end(FFacturadoConcepto), 0);
    std::fill(std::begin(FFacturadoCuenta), std::end(FFacturadoCuenta), 0);
    FProducido = FFacturado = 0;
    FDias = 0;
    FDiaTotal.clear();
    FDiaHabitaciones.clear();
    FDiaServicios.clear();
    FDiaDesayunos.clear();
    if (FDesde > FHasta) return 0;  // before the defaults: a start with no end computes nothing

    cabecera_ = FRedodid.GetEgRecord();
    const EG_RECORD& h = cabecera_;
    FAgencia = h.Agencia;
    // The defaults are written into the public fields and stay there. To get the whole stay of
    // another booking, the caller must set both back to 0.
    if (FDesde == 0) FDesde = h.Llegada;
    if (FHasta == 0) FHasta = h.Salida;
    if (FDesde > FHasta) return 0;  // empty only through the defaults

    // A same-day booking takes key 3 even with tariff 'P', because that test comes first. Salones
    // later replaces FConta but leaves this key as it is.
    FClaveConta = h.Llegada == h.Salida ? 3 : h.TipoTarifa == 'P' ? 2 : 1;
    FConta = Registro<CO_RECORD>("CONTA", FClaveConta);
    FDescuento = h.Oferta == 0 ? DS_RECORD{} : Registro<DS_RECORD>("DESCUENT", h.Oferta);
    // Oferta() reads FDescuento, so the offer must be loaded first. With an earlier arrival the
    // offer still counts, but Valorar applies it as a plain ratio to each day.
    modoOferta_ = h.Llegada > FechaCorteCalculo() && h.Oferta != 0 && Oferta();
    // Both ends count: from the 10th to the 12th is 3 days.
    FDias = FHasta - FDesde + 1;
    precioModo_ = GetPrecioModo(FRedodid.GetAgRecord());
    claseIva_ = Registro<GD_RECORD>("GENDAT", 1).ClaseIvaFactura;

    // A header Salon other than 0 or 1 runs neither path; only the extras can then add values.
    Acumulado a(static_cast<size_t>(FDias));
    if (h.Salon == 0) Estancia(a);
    else if (h.Salon == 1) Salones(a);
    if (FIncluirExtras) Extras(a);

    // The totals add the wide sums, not the narrowed fields, so a group too large for its field is
    // not counted as 0 here. An extra goes to a group or to an account, never both, so adding the
    // two sets counts nothing twice.
    int64_t producido = 0, facturado = 0;
    for (int g = 1; g <= kGrupos; ++g) {
        FProducidoConcepto[g] = Ajustar(a.producidoConcepto[g], "grupo");
        FFacturadoConcepto[g] = Ajustar(a.facturadoConcepto[g], "grupo facturado");
        producido += a.producidoConcepto[g];
        facturado += a.facturadoConcepto[g];
    }
    for (int k = 1; k <= kCuentas; ++k) {
        FProducidoCuenta[k] = Ajustar(a.producidoCuenta[k], "cuenta");
        FFacturadoCuenta[k] = Ajustar(a.facturadoCuenta[k], "cuenta facturada");
        producido += a.producidoCuenta[k];
        facturado += a.facturadoCuenta[k];
    }
    FProducido = Ajustar(producido, "producido");
    FFacturado = Ajustar(facturado, "facturado");
    // Narrows one daily vector, keeping its index of date minus FDesde, which Dia relies on.
    auto volcar = [this](const std::vector<int64_t>& from, std::vector<int32_t>& to) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) to[i] = Ajustar(from[i], "valor del día");
    };
    volcar(a.total, FDiaTotal);
    volcar(a.habitaciones, FDiaHabitaciones);
    volcar(a.servicios, FDiaServicios);
    volcar(a.desayunos, FDiaDesayunos);
    return fallo_;
}

void TRedodidProdu::Estancia(Acumulado& a)
{
    const EG_RECORD& h = cabecera_;
    const uint16_t llegada = h.Llegada, salida = h.Salida;
    // For a single room, production is computed only together with FDesdeFacturas; otherwise just
    // the invoiced part below runs.
    if (FHabitacion == 0 || FDesdeFacturas) {
        if (FHabitacion != 0) {
            // Order matters: the split sets the room's type, persons and rank, the restriction
            // cuts the booking's days down to them, and only then are the billing days built from
            // those days.
            RepartoHabitacion();
            RestringirHabitacion();
        }
        if (FRedodid.BuildFbRecords(!FGratuidadesHabitacion)) {
            // In offer mode the whole stay is valued even for a shorter period, because the
            // charged nights must be summed before they can be spread. The cut to the period comes
            // after the spreading.
            const uint16_t desde = modoOferta_ ? h.Llegada : FDesde;
            const uint16_t hasta = modoOferta_ ? h.Salida : std::min(salida, FHasta);
            buffers_.clear();
            // One row per day, departure included, and 101 columns so that a concept code is its
            // own index.
            if (modoOferta_) buffers_.assign(static_cast<size_t>(h.Salida - h.Llegada + 1), std::vector<int64_t>(101));
            const bool grupo = h.TipoTarifa == 'G';
            // The counter is wider than the dates, so adding 1 to the highest 16-bit date cannot
            // wrap and loop forever.
            for (uint32_t d = desde; d <= hasta; ++d) {
                FB_RECORD r = FRedodid.GetFbHandling().GetFbRecord(static_cast<uint16_t>(d));
                // Group counts capped at the room's persons once a room split has set them.
                if (FGratuidadesHabitacion && grupo && FPersonas > 0)
                    for (ConceptSlot& s : r.Conceptos)
                        if (s.Cantidad != 0 && s.Cantidad > FPersonas) s.Cantidad = static_cast<int16_t>(FPersonas);
                if (r.Fecha != 0) Valorar(r, Destino::Produccion, a);
            }
            if (modoOferta_) {
                // The charged nights' value spread evenly over the offer's nights.
                const int64_t x = FDescuento.Noches;
                // Example: 3 nights with 2 charged at 500 give t = 1000, share 333 and rest 1. The
                // days become 334, 333 and 333, and the departure day stays 0. The rest is handed
                // out one unit a day, so the sum remains exactly t.
                for (int c = 1; c <= 100; ++c) {
                    int64_t t = 0;
                    for (const auto& b : buffers_) t += b[c];
                    if (t == 0) continue;
                    const int64_t share = Nearest(static_cast<long double>(t) / x);
                    int64_t rest = t - x * share;
                    int64_t k = 0;
                    for (auto& b : buffers_) {
                        // Empty days before the first charged one are skipped. After it, empty
                        // days are filled until x days have a share; these are the free nights.
                        if (b[c] == 0 && !(k > 0 && k < x)) continue;
                        b[c] = share;
                        if (rest > 0) ++b[c], --rest;
                        else if (rest < 0) --b[c], ++rest;
                        ++k;
                    }
                }
                // Now the period is cut. Rows of buffers_ count from the arrival, while the daily
                // results count from FDesde, hence the two different subtractions.
                const uint16_t primero = std::max(llegada, FDesde), ultimo = std::min(salida, FHasta);
                for (uint32_t d = primero; d <= ultimo; ++d)
                    for (int c = 1; c <= 100; ++c) {
                        const int64_t v = buffers_[d - h.Llegada][static_cast<size_t>(c)];
                        if (v != 0) a.Producir(d - FDesde, c, v, Grupo(c), FDesayunosAparte);
                    }
                buffers_.clear();
            }
        }
    }
    if (FSinFacturado) return;
    if (FDesdeFacturas) {
        Facturas(a);
        return;
    }
    // The stored billing days of the whole stay, read as they are (a fresh handler would hold the same).
    OwnCursor ix("FBREFE");
    ix->Clear();
    ix->Rec<FB_RECORD>().Localizador = FLocalizador;
    ix->Rec<FB_RECORD>().Fecha = llegada;
    // The walk starts at the booking's arrival day and ends by the test inside, at another booking
    // or past the departure. FDesde and FHasta do not limit it.
    for (bool ok = ix->Search(); ok; ok = ix->Next()) {
        const FB_RECORD r = ix->Rec<FB_RECORD>();
        if (r.Localizador != FLocalizador || r.Fecha > salida) break;
        if (r.Fecha != 0) Valorar(r, Destino::Facturado, a);
    }
    Leido(*ix);
}

// Prices one billing day: for each concept, count times price, then one further amount per
// discount code. Each amount goes through the offer and then to Reservar, for production and
// invoiced values alike.
void TRedodidProdu::Valorar(const FB_RECORD& r, Destino destino, Acumulado& a)
{
    TCalculo calc;
    calc.AddFbRecord(r);
    // Reservar may multiply by this value, so a total of 0 becomes 1 to keep the amount from
    // vanishing.
    const int64_t v81 = calc.GetTotal(81) != 0 ? calc.GetTotal(81) : 1;
    const bool grupo = cabecera_.TipoTarifa == 'G';
    const int64_t dia = static_cast<int64_t>(r.Fecha) - cabecera_.Llegada;
    // With 6 charged nights in offer mode, days 0 to 5 keep their value, day 6 keeps only its
    // services and later days give 0. Outside that mode a 6-for-7 offer turns 7000 into 6000.
    // Oferta() guards the division against 0 nights.
    auto oferta = [&](int64_t v, int c) -> int64_t {
        if (modoOferta_) {
            const int64_t y = FDescuento.NochesFacturadas;
            return dia > y || (dia == y && EsTipo(c)) ? 0 : v;
        }
        if (Oferta()) return Nearest(static_cast<long double>(v) * FDescuento.NochesFacturadas / FDescuento.Noches);
        return v;
    };
    for (const uint8_t c : kValorados) {
        if (!calc.HasImporte(c) || (c > 20 && cabecera_.ServiciosIncluidos == 1)) continue;
        const int64_t precio = calc.GetTotal(c);
        const int64_t v = oferta(int64_t{calc.GetImporte(c, 0)} * precio, c);
        if (v != 0) Reservar(v, c, r, v81, destino, a);
        for (const uint8_t k : kDescuentosRedodidprodu) {
            const int64_t q = calc.GetImporte(c, k);
            if (q == 0) continue;
            const int64_t pct = calc.GetTotal(k);
            int64_t w = 0;
            // Services and group bookings add q units at the reduced price: price 1000, 30 % and q
            // 2 give 1400. The division comes before the multiplication, so fractions are dropped
            // per unit.
            if (c > 20 || grupo) {
                w = (precio * (100 - pct)) / 100 * q;
            } else {
                // Other room prices get a deduction per person instead: price 6000, 50 %, one
                // person and capacity 2 give -1500. A type without capacity gets no deduction,
                // which also avoids dividing by 0.
                const int16_t cap = Capacidad(c);
                if (cap > 0) w = -Nearest(static_cast<long double>((precio * pct) / 100 * q) / cap);
            }
            w = oferta(w, c);
            if (w != 0) Reservar(w, c, r, v81, destino, a);
        }
    }
}

// Steps run in a fixed order, multiplier, VAT, booking discount, and the last two round to a whole
// unit, so swapping them can change the result.
void TRedodidProdu::Reservar(int64_t v, int c, const FB_RECORD& r, int64_t v81, Destino destino, Acumulado& a)
{
    const int g = Grupo(c);
    if (EsTipo(c) && (precioModo_ == 1 || precioModo_ == 3)) v *= v81;
    // Takes the VAT out at the rate of the billing day: at 10 %, 1100 becomes 1000. A day flagged
    // IvaIncluido does this for services too, in any price mode.
    if ((EsTipo(c) && (precioModo_ == 1 || precioModo_ == 5)) || r.IvaIncluido != 0)
        v = Nearest(static_cast<long double>(v) * 100 / (100 + GetIvaPorcentaje(r.Fecha, claseIva_)));
    if (cabecera_.Descuento != 0) v = Nearest(static_cast<long double>(v) * (100 - cabecera_.Descuento) / 100);
    // The invoiced side has group sums only. It must leave before the offer buffers, which hold
    // production alone.
    if (destino == Destino::Facturado) {
        if (g >= 1 && g <= kGrupos) a.facturadoConcepto[g] += v;
        return;
    }
    if (modoOferta_) {
        buffers_[static_cast<size_t>(r.Fecha - cabecera_.Llegada)][static_cast<size_t>(c)] += v;
        return;
    }
    a.Producir(static_cast<size_t>(r.Fecha - FDesde), c, v, g, FDesayunosAparte);
}

void TRedodidProdu::Extras(Acumulado& a)
{
    const uint16_t llegada = cabecera_.Llegada;
    // An extra stored without a room belongs to the chosen room only if that was the booking's
    // room on the arrival day.
    const int32_t habLlegada = FHabitacion != 0 ? FRedodid.GetEdRecord(llegada).Habitacion : 0;
    OwnCursor ix("FXREFE");
    ix->Clear();
    ix->Rec<FX_RECORD>().FX_LOCALIZADOR = FLocalizador;
    ix->Rec2<FX_RECORD>().FX_LOCALIZADOR = FLocalizador;
    ix->Rec2<FX_RECORD>().FX_FECHA = 32767;
    ix->ReadAhead = true;
    for (bool ok = ix->Search(); ok; ok = ix->Next()) {
        const FX_RECORD x = ix->Rec<FX_RECORD>();
        // Stopping at the first later date relies on the extras coming in date order within the
        // booking. Earlier dates and zero amounts are only skipped, as valid ones may follow.
        if (x.FX_LOCALIZADOR != FLocalizador || x.FX_FECHA > FHasta) break;
        if (x.FX_FECHA < FDesde || x.FX_IMPORTE == 0) continue;
        if (FHabitacion != 0 && x.FX_HABITACION != FHabitacion && !(x.FX_HABITACION == 0 && habLlegada == FHabitacion)) continue;

        OwnTable cuentas("CEXTRA");
        const bool hay = cuentas->Find(x.FX_CUENTA);
        const CE_RECORD ce = hay ? cuentas->Rec<CE_RECORD>() : CE_RECORD{};
        int64_t v = x.FX_IMPORTE;
        if (hay && ce.IvaIncluido != 0 && ce.ClaseIva != 0)
            v = Nearest(static_cast<long double>(v) * 100 / (100 + GetIvaPorcentaje(x.FX_FECHA, ce.ClaseIva)));
        // The date tests above keep this index inside the vector. Extras enter the day's total but
        // not its services, so TotalDia can differ from the sum of the other daily values. One
        // with an unknown account counts here and nowhere else.
        a.total[static_cast<size_t>(x.FX_FECHA - FDesde)] += v;
        if (!hay) continue;
        // With FDesdeFacturas the invoiced side comes from the invoices themselves, so extras are
        // not added to it as well.
        const bool facturado = x.FX_FACTURA != 0 && !FDesdeFacturas;
        if (!FExtrasPorConcepto) {
            const int k = x.FX_CUENTA >= 1 && x.FX_CUENTA <= kCuentas ? x.FX_CUENTA : 1;
            a.producidoCuenta[k] += v;
            if (facturado) a.facturadoCuenta[k] += v;
            continue;
        }
        int g = ce.Cuenta;
        // An account without a valid group is reported to the operator and its amount kept under
        // group 1, so the production total does not lose it.
        if (g < 1 || g > kGrupos) {
            DbReport(DbReportKind::Message, "Cuenta de extra " + std::to_string(ce.Numero) + " " + ce.Descripcion.Text() +
                                                "\r\nno tiene cuenta contable asociada");
            g = 1;
        }
        a.producidoConcepto[g] += v;
        if (facturado) a.facturadoConcepto[g] += v;
    }
    Leido(*ix);
}

// Adds the net amounts of the booking's invoices, with no test of date or room. A type above 20
// goes to group 1.
void TRedodidProdu::Facturas(Acumulado& a)
{
    OwnCursor ix("FARE");
    ix->Clear();
    ix->Rec<FA_RECORD>().Localizador = FLocalizador;
    for (bool ok = ix->Search(); ok && ix->Rec<FA_RECORD>().Localizador == FLocalizador; ok = ix->Next()) {
        const FA_RECORD fa = ix->Rec<FA_RECORD>();
        for (const FaTipo& t : fa.Tipos) {
            if (t.Tipo == 0) continue;
            const int g = t.Tipo <= kGrupos ? t.Tipo : 1;
            a.facturadoConcepto[g] += t.Neto;
        }
    }
    Leido(*ix);
}

// Hall bookings use accounting record 5 and the single group given for code 221. Unlike Grupo
// there is no fallback: without a group from 1 to 20 nothing is added. The amounts reach the group
// only, not the daily vectors, and the period is not applied.
void TRedodidProdu::Salones(Acumulado& a)
{
    FConta = Registro<CO_RECORD>("CONTA", 5);
    int g = 0;
    for (const CoPlaza& p : FConta.Plazas)
        if (p.Codigo == 221) {
            g = p.Cuenta;
            break;
        }
    const bool reservar = g >= 1 && g <= kGrupos;
    OwnCursor ix("SRREFE");
    ix->Clear();
    ix->Rec<SR_RECORD>().Localizador = FLocalizador;
    for (bool ok = ix->Search(); ok && ix->Rec<SR_RECORD>().Localizador == FLocalizador; ok = ix->Next()) {
        const SR_RECORD sr = ix->Rec<SR_RECORD>();
        for (const SrSalon& s : sr.Salones)
            if (s.Salon != 0 && s.Precio != 0 && reservar) a.producidoConcepto[g] += s.Precio;
        for (const SrSalon& s : sr.Salones) {
            OwnCursor sx("SXREFE");
            sx->Clear();
            SX_RECORD& k = sx->Rec<SX_RECORD>();
            k.Localizador = sr.Localizador;
            k.Fecha = sr.Fecha;
            k.Salon = s.Salon;
            // Walks the extras of one hall on one day; the key test ends it at the first record of
            // another booking, date or hall.
            for (bool more = sx->Search(); more; more = sx->Next()) {
                const SX_RECORD e = sx->Rec<SX_RECORD>();
                if (e.Localizador != sr.Localizador || e.Fecha != sr.Fecha || e.Salon != s.Salon) break;
                for (const SxItem& it : e.Items)
                    if (it.Codigo != 0 && it.Cantidad != 0 && reservar) a.producidoConcepto[g] += it.Importe;
            }
            Leido(*sx);
        }
    }
    Leido(*ix);
    if (!FSinFacturado && FDesdeFacturas) Facturas(a);
}

// Works out the chosen room's type, persons and rank among the booking's rooms. It must run before
// RestringirHabitacion, which uses all three and narrows the days read here.
void TRedodidProdu::RepartoHabitacion()
{
    struct Hab {
        int32_t habitacion, tipo, personas, capacidad;
    };
    std::vector<Hab> lista;
    {
        OwnTable tipos("HATIPO");
        OwnTable rack("HABRACK");
        // Types form the outer loop, so rooms are listed by type and then in rack order; the
        // stable sort below keeps that order between rooms with equal persons.
        for (bool t = tipos->First(); t; t = tipos->Next()) {
            const HT_RECORD ht = tipos->Rec<HT_RECORD>();
            for (bool r = rack->First(); r; r = rack->Next()) {
                const HR_RECORD& hr = rack->Rec<HR_RECORD>();
                if (hr.HR_LOCALIZADOR != FLocalizador || hr.HR_TIPO != ht.Numero) continue;
                lista.push_back({hr.HR_NUMERO, hr.HR_TIPO, hr.HR_PERSONAS != 0 ? hr.HR_PERSONAS : ht.Capacidad, ht.Capacidad});
            }
        }
    }
    auto enLista = [&](int32_t hab) {
        return std::any_of(lista.begin(), lista.end(), [hab](const Hab& e) { return e.habitacion == hab; });
    };
    {
        OwnCursor ix("HPFECHA");
        ix->Clear();
        ix->Rec<HP_RECORD>().Fecha = cabecera_.Llegada;
        // Finds the chosen room in the planning when the live rack no longer shows it under this
        // booking. The enLista test keeps later nights from adding it again.
        for (bool ok = ix->Search(); ok; ok = ix->Next()) {
            const HP_RECORD& hp = ix->Rec<HP_RECORD>();
            if (hp.Fecha >= cabecera_.Salida) break;
            for (const HpSlot& s : hp.Slots) {
                if (s.Localizador != FLocalizador || s.Habitacion != FHabitacion || enLista(s.Habitacion)) continue;
                const int32_t tipo = Registro<HD_RECORD>("HABDEF", s.Habitacion).Tipo;
                const int16_t cap = Capacidad(tipo);
                lista.push_back({s.Habitacion, tipo, s.Personas != 0 ? s.Personas : cap, cap});
            }
        }
        Leido(*ix);
    }
    // Expands today's counts into one entry per room: two of type 3 and one of type 5 give 3, 3,
    // 5.
    std::vector<int32_t> tiposHoy;
    for (const ConceptSlot& s : FRedodid.GetEdRecord(BusinessDate()).Conceptos)
        if (s.Codigo >= 1 && s.Codigo <= 19)
            for (int n = 0; n < s.Cantidad; ++n) tiposHoy.push_back(s.Codigo);
    // Fewest persons first; the expanded types are then dealt out by position. Rooms beyond the
    // end of that list keep their own type.
    std::stable_sort(lista.begin(), lista.end(), [](const Hab& x, const Hab& y) { return x.personas < y.personas; });
    for (size_t i = 0; i < lista.size() && i < tiposHoy.size(); ++i) lista[i].tipo = tiposHoy[i];

    if (FGratuidadesHabitacion && cabecera_.TipoTarifa == 'G' && !lista.empty() && FRedodid.BuildFbRecords(true)) {
        int32_t f = FRedodid.GetFbHandling().GetFbRecord(BusinessDate()).PlazasLibres;
        const bool desdeMax = OptGratuidadesDesdeMaxCap();
        const int n = static_cast<int>(lista.size());
        // Takes the free places from one end of the list. With persons 1, 2, 2 and 3 free places,
        // starting at the smallest leaves 0, 0, 2; starting at the largest leaves 1, 1, 0.
        for (int i = desdeMax ? n - 1 : 0; f > 0 && i >= 0 && i < n; i += desdeMax ? -1 : 1) {
            Hab& e = lista[static_cast<size_t>(i)];
            if (e.personas < f) {
                f -= e.personas;
                e.personas = 0;
            } else {
                e.personas -= f;
                f = 0;
            }
        }
    }
    // Rank counts from the fullest room: of three rooms the last in the list is 1 and the first is
    // 3.
    for (size_t i = 0; i < lista.size(); ++i)
        if (lista[i].habitacion == FHabitacion) {
            FTipoHabitacion = lista[i].tipo;
            FPersonas = lista[i].personas;
            FOrdenHabitacion = static_cast<int32_t>(lista.size() - i);
            break;
        }
}

// Rewrites the loaded booking's days as if it held only the chosen room. The change stays in
// FRedodid, so a later calculation starts from the narrowed days unless the booking is loaded
// again.
void TRedodidProdu::RestringirHabitacion()
{
    for (uint32_t d = cabecera_.Llegada; d <= cabecera_.Salida; ++d) {
        ED_RECORD ed = FRedodid.GetEdRecord(static_cast<uint16_t>(d));
        if (ed.Fecha == 0) continue;
        ed.Personas = static_cast<int16_t>(FPersonas);
        ConceptSlot* s = ed.Conceptos;
        for (int i = 0; i < 15;) {
            const int c = s[i].Codigo;
            // Drops the other room types, and discounts that do not reach this room's rank: a
            // count of 2 covers ranks 1 and 2, and rank 3 loses the slot.
            const bool quitar =
                (EsTipo(c) && c != FTipoHabitacion) || ((c == 56 || (c >= 91 && c <= 94)) && s[i].Cantidad < FOrdenHabitacion);
            if (quitar) {
                // Closes the gap and empties the last slot. The index stays put, because the slot
                // moved into this place has not been examined yet.
                std::memmove(&s[i], &s[i + 1], sizeof(ConceptSlot) * static_cast<size_t>(14 - i));
                s[14] = ConceptSlot{};
                continue;
            }
            // What remains is one room, one unit of each discount and one service 51 to 55 per
            // person; other codes keep their count.
            if (EsTipo(c) || c == 56 || (c >= 91 && c <= 94)) s[i].Cantidad = 1;
            else if (c >= 51 && c <= 55) s[i].Cantidad = static_cast<int16_t>(FPersonas);
            ++i;
        }
        (void)FRedodid.PutEdRecord(static_cast<uint16_t>(d), ed);
    }
}
