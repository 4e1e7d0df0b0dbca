/*
 * Reads the stored tables of the hotel and compares what they say about the same fact, giving back
 * one entry per contradiction with the name of the check and a text in Spanish. Each check first
 * builds maps in memory from full reads of its tables, then looks one table's claims up in the
 * maps of the others. An empty result means that check found nothing. The checks share only the
 * helpers below and keep nothing between calls, so they can run in any order.
 */
#include "frontoffice/program/tests/hotelinvariants.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libcier.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/printfactdocu.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/builders.h"

namespace {

std::string N(int64_t n) { return std::to_string(n); }

// Indexes the bookings by locator so that the checks can tell a missing booking from one with
// other data. A second record with the same locator would replace the first without notice.
std::map<int32_t, EG_RECORD> Reservas()
{
    std::map<int32_t, EG_RECORD> out;
    for (const EG_RECORD& eg : StoredInKeyOrder<EG_RECORD>("EGRE")) out[int32_t{eg.Localizador}] = eg;
    return out;
}

std::string Factura(const FA_RECORD& f) { return "factura " + GetNumeroFactura(f) + " del redodid " + N(f.Localizador); }

}  // namespace

std::vector<TFalloHotel> ComprobarHabitaciones(uint16_t hoy, uint16_t hasta, const std::vector<int32_t>& habitaciones)
{
    std::vector<TFalloHotel> out;
    auto fallo = [&](std::string texto) { out.push_back({"habitaciones", std::move(texto)}); };
    // The second half of the key is the day number of 1 January, not a year such as 2026, because
    // ocupante looks records up with FirstDayOfYear.
    std::map<std::pair<int32_t, uint16_t>, HC_RECORD> ocupacion;
    // emplace keeps the record already there, so a duplicate is reported and the later checks go
    // on with the first one read.
    for (const HC_RECORD& hc : StoredInKeyOrder<HC_RECORD>("HCNUFE"))
        if (!ocupacion.emplace(std::make_pair(int32_t{hc.Habitacion}, uint16_t{hc.Anyo}), hc).second)
            fallo("dos registros de ocupación de la habitación " + N(hc.Habitacion));
    std::map<uint16_t, HP_RECORD> plan;
    for (const HP_RECORD& hp : StoredInKeyOrder<HP_RECORD>("HPFECHA"))
        if (!plan.emplace(uint16_t{hp.Fecha}, hp).second) fallo("dos días del planning " + ShowDate(hp.Fecha));
    const auto reservas = Reservas();
    // Gives 0 both for a free night and for a room without a record for that year. The array
    // counts days from 1 January: that day is element 0, 1 February element 31.
    auto ocupante = [&](int32_t room, uint16_t d) {
        const auto it = ocupacion.find({room, FirstDayOfYear(d)});
        return it == ocupacion.end() ? 0 : int32_t{it->second.Localizador[d - FirstDayOfYear(d)]};
    };
    // Scans all the slots of the day without stopping, so if a room were listed twice the last
    // slot would decide. A day without a record gives 0, as a free night does in ocupante, which
    // makes the two comparable.
    auto planificado = [&](int32_t room, uint16_t d) {
        int32_t loc = 0;
        if (const auto it = plan.find(d); it != plan.end())
            for (const HpSlot& s : it->second.Slots)
                if (s.Habitacion == room) loc = s.Localizador;
        return loc;
    };
    // The stays of the days: who sleeps in each room each night.
    std::map<std::pair<int32_t, uint16_t>, std::set<int32_t>> estancias;
    for (const ED_RECORD& day : StoredInKeyOrder<ED_RECORD>("EDREFE")) {
        const int32_t loc = day.Localizador;
        const uint16_t fecha = day.Fecha;
        const int32_t hab = day.Habitacion;
        // The missing booking is tested first because the later conditions read it. The departure
        // day is not a night: a stay from the 10th to the 12th counts on the 10th and 11th, and a
        // day record of the 12th is passed over.
        const auto b = reservas.find(loc);
        if (b == reservas.end() || fecha < hoy || fecha >= b->second.Salida || hab == 0 || hab == kHabitacionSinPersonas)
            continue;
        if (HabitacionesDia(day) == 0) continue;
        // A set, so two day records of one booking in the same room and night count once and only
        // different bookings clash.
        estancias[{hab, fecha}].insert(loc);
    }
    for (const auto& [clave, locs] : estancias) {
        const auto [hab, fecha] = clave;
        const std::string donde = "habitación " + N(hab) + " la noche " + ShowDate(fecha);
        // Names the lowest and highest locator. When there are two, at least one of them also
        // fails the comparison below, since ocupante can answer only one locator.
        if (locs.size() > 1) fallo(donde + ": dos estancias, " + N(*locs.begin()) + " y " + N(*locs.rbegin()));
        for (int32_t loc : locs)
            if (ocupante(hab, fecha) != loc || planificado(hab, fecha) != loc)
                fallo(donde + ": del redodid " + N(loc) + ", ocupación " + N(ocupante(hab, fecha)) + ", planning " +
                      N(planificado(hab, fecha)));
    }
    // No return stands between this clone and rack.FreeRecord() below; an early return added in
    // the loop would skip that call.
    TSyncTable rack;
    SyncCatalog().Table("HABRACK").Clone(rack);
    for (int32_t room : habitaciones) {
        // The counter is wider than the dates: with a uint16_t and hasta at 65535, d <= hasta
        // would stay true after wrapping to 0 and the loop would not end.
        for (uint32_t d = hoy; d <= hasta; ++d) {
            const auto noche = static_cast<uint16_t>(d);
            // The opposite direction from the loop above: it starts from what the tables hold, and
            // so finds nights kept for a booking that is missing or whose stay does not cover
            // them.
            const int32_t hc = ocupante(room, noche), hp = planificado(room, noche);
            const std::string donde = "habitación " + N(room) + " la noche " + ShowDate(noche);
            if (hc != hp) fallo(donde + ": ocupación " + N(hc) + ", planning " + N(hp));
            // A night held only by the planning has been reported just above, and there is no
            // occupant to look up.
            if (hc == 0) continue;
            const auto b = reservas.find(hc);
            if (b == reservas.end()) fallo(donde + ": ocupada por el redodid " + N(hc) + ", que no existe");
            else if (!(b->second.Llegada <= noche && noche < b->second.Salida))
                fallo(donde + ": ocupada por el redodid " + N(hc) + ", de " + ShowDate(b->second.Llegada) + " a " +
                      ShowDate(b->second.Salida));
        }
        // Compared for tonight only, once per room. A room without a rack row, or with locator 0
        // there, makes no claim and is not reported, even when the occupancy names someone.
        const int32_t enRack = rack.Find(room) ? int32_t{rack.Rec<HR_RECORD>().HR_LOCALIZADOR} : 0;
        if (enRack != 0 && enRack != ocupante(room, hoy))
            fallo("habitación " + N(room) + ": el rack dice " + N(enRack) + ", la ocupación " + N(ocupante(room, hoy)));
    }
    rack.FreeRecord();
    return out;
}

std::vector<TFalloHotel> ComprobarFacturas(int16_t propia)
{
    std::vector<TFalloHotel> out;
    const auto reservas = Reservas();
    std::map<std::tuple<int32_t, int16_t, char, char, int32_t, int16_t, uint8_t>, std::string> vistas;
    for (const FA_RECORD& f : StoredInKeyOrder<FA_RECORD>("FANUMERO")) {
        // Records without a number take no part in these checks, nor in those of the numbering and
        // the cash book.
        if (f.Numero == 0) continue;
        const std::string cual = Factura(f);
        if (f.Parcial == 0) {
            // Series that share the numbering of 'C' are folded into 'C', so billing the same stay
            // and payer under two of them counts as a repeat. The other series keep their own
            // letter.
            const auto clave = std::make_tuple(int32_t{f.Localizador}, int16_t{f.Agencia},
                                               MismoGrupoNumeracion(f.Serie, 'C') ? 'C' : char{f.Serie}, char{f.TipoPagador},
                                               int32_t{f.Pagador}, int16_t{f.Habitacion}, uint8_t{f.EsPrepago});
            // The map keeps the first invoice of each key, so a third one is also reported as
            // repeating the first.
            if (const auto [it, nueva] = vistas.emplace(clave, GetNumeroFactura(f)); !nueva)
                out.push_back({"una factura por clase", cual + " repite la de " + it->second});
        }
        // A different agency is accepted only when it is propia and the invoice is not a credit
        // one. With propia 1 and a booking of agency 7, a cash invoice under 1 passes and a credit
        // invoice under 1 is reported.
        if (const auto b = reservas.find(int32_t{f.Localizador});
            b != reservas.end() && b->second.Agencia != f.Agencia && !(f.Agencia == propia && !IsFacturaCredito(f)))
            out.push_back({"agencia de la factura",
                           cual + " es de la agencia " + N(f.Agencia) + ", el redodid de la " + N(b->second.Agencia)});
        // Summed in 64 bits so that adding several 32-bit amounts cannot overflow. For bases of
        // 10000 and VAT of 1600, the total has to be 11600 and the breakdown 10000.
        int64_t bases = 0, cuotas = 0, tipos = 0;
        for (std::size_t i = 0; i < sizeof(f.Base) / sizeof(f.Base[0]); ++i) bases += f.Base[i];
        for (std::size_t i = 0; i < sizeof(f.Cuota) / sizeof(f.Cuota[0]); ++i) cuotas += f.Cuota[i];
        // The first entry with type 0 ends the breakdown: with types 1, 2, 0, 3 only the first two
        // are added.
        for (std::size_t i = 0; i < sizeof(f.Tipos) / sizeof(f.Tipos[0]) && f.Tipos[i].Tipo != 0; ++i) tipos += f.Tipos[i].Neto;
        if (int64_t{f.Total} != bases + cuotas)
            out.push_back({"factura igual a sus líneas",
                           cual + ": total " + N(f.Total) + ", bases " + N(bases) + " + cuotas " + N(cuotas)});
        if (tipos != bases)
            out.push_back({"factura igual a sus líneas", cual + ": desglose por tipos " + N(tipos) + ", bases " + N(bases)});
    }
    return out;
}

std::vector<TFalloHotel> ComprobarNumeracion()
{
    std::vector<TFalloHotel> out;
    // Dividing the number by 100000 leaves its year part: 2600123 gives 26 and 2700001 gives 27,
    // so the jump between years is not taken for a gap.
    std::map<std::pair<char, int32_t>, std::vector<FA_RECORD>> grupos;
    const std::string series = "CTSRN";
    for (const FA_RECORD& f : StoredInKeyOrder<FA_RECORD>("FANUMERO")) {
        if (f.Numero == 0) continue;
        char grupo = f.Serie;
        // The first letter of the list that shares the invoice's numbering stands for the whole
        // group. A series that matches none keeps its own letter and forms its own group.
        for (char s : series)
            if (MismoGrupoNumeracion(s, f.Serie)) {
                grupo = s;
                break;
            }
        grupos[{grupo, f.Numero / 100000}].push_back(f);
    }
    for (auto& [clave, facturas] : grupos) {
        // Neighbours are compared below, so the numbers must ascend across all the series mixed in
        // the group.
        std::sort(facturas.begin(), facturas.end(), [](const FA_RECORD& a, const FA_RECORD& b) { return a.Numero < b.Numero; });
        // Starts at the second invoice, as the first has no predecessor; a group may begin at any
        // number. For 5, 6, 6, 9 it reports 6 as repeated and one gap between 6 and 9, which
        // covers both 7 and 8.
        for (std::size_t i = 1; i < facturas.size(); ++i) {
            const int32_t antes = facturas[i - 1].Numero, ahora = facturas[i].Numero;
            if (ahora == antes) out.push_back({"numeración", "el número " + GetNumeroFactura(facturas[i]) + " está dos veces"});
            else if (ahora != antes + 1)
                out.push_back({"numeración", "falta el número entre " + GetNumeroFactura(facturas[i - 1]) + " y " +
                                                 GetNumeroFactura(facturas[i])});
        }
    }
    return out;
}

std::vector<TFalloHotel> ComprobarCaja(bool facturasEnCaja)
{
    std::vector<TFalloHotel> out;
    const auto lineas = StoredInKeyOrder<LC_RECORD>("LCFECHA");
    // Keyed by the exact series, not by its numbering group, and looked up the same way for each
    // invoice.
    std::map<std::pair<int32_t, char>, std::vector<LC_RECORD>> deFactura;
    std::map<std::pair<uint16_t, int32_t>, int> deTalon;
    for (const LC_RECORD& l : lineas) {
        if (l.Factura != 0) deFactura[{int32_t{l.Factura}, char{l.Serie}}].push_back(l);
        if (l.NumeroTalon != 0) ++deTalon[{uint16_t{l.FechaTalon}, int32_t{l.NumeroTalon}}];
    }
    const bool prepagos = OptFacturasDePrepagos();
    LR_RECORD ultimo{};
    // Without any closing, ultimo stays zeroed and hayCierre keeps it from being compared with the
    // lines.
    const bool hayCierre = GetUltimoCierreCaja(ultimo);
    for (const FA_RECORD& f : StoredInKeyOrder<FA_RECORD>("FANUMERO")) {
        if (f.Numero == 0) continue;
        const auto it = deFactura.find({int32_t{f.Numero}, char{f.Serie}});
        int efectivo = 0, tarjeta = 0;
        int64_t cobrado = 0;
        bool cerrada = false;  // a line of a closed period stays as it is when the invoice is issued again
        if (it != deFactura.end())
            for (const LC_RECORD& l : it->second) {
                (l.FormaPago == 0 ? efectivo : tarjeta) += 1;
                // Only cash lines add to the amount, payments out counting as negative; lines of
                // other payment forms are merely counted.
                if (l.FormaPago == 0) cobrado += int64_t{l.Cobro} - l.Pago;
                cerrada = cerrada || (l.FormaPago == 0 && hayCierre && IsAntesDe(l.Fecha, l.Hora, ultimo.Fecha, ultimo.Hora));
            }
        const std::string cual = Factura(f);
        if (efectivo > 1 || tarjeta > 1)
            out.push_back(
                {"cobro en caja una vez", cual + ": " + N(efectivo) + " líneas de efectivo y " + N(tarjeta) + " de tarjeta"});
        // Such a credit invoice is excused from the amount checks, but only after the test for
        // repeated lines.
        if (IsFacturaCredito(f) && f.ImporteAgencia == 0) continue;
        // With another payment form the cash part is ImporteFormaPago. Otherwise it is what the
        // agency does not pay, less the prepayment unless that has its own invoice: total 11600
        // and prepayment 3000 give 8600 with the option off, 11600 with it on.
        const int64_t enEfectivo =
            (f.FormaPago != 0 ? int64_t{f.ImporteFormaPago} : int64_t{f.Total} - f.ImporteAgencia - (prepagos ? 0 : f.Prepago));
        if (enEfectivo != 0 && efectivo == 0)
            out.push_back({"cobro en caja una vez", cual + ": " + N(enEfectivo) + " en efectivo sin línea de caja"});
        else if (efectivo == 1 && cobrado != enEfectivo && !cerrada)
            out.push_back({"cobro en caja una vez", cual + ": " + N(enEfectivo) + " en efectivo, la caja dice " + N(cobrado)});
    }
    for (const TA_RECORD& ta : StoredInKeyOrder<TA_RECORD>("TAFECHA")) {
        // When facturasEnCaja is false, no collection is expected in the cash book and this loop
        // reports nothing.
        if (ta.Agencia == 0 || ta.EnRecepcion == 0 || !facturasEnCaja) continue;
        const auto it = deTalon.find({uint16_t{ta.Fecha}, int32_t{ta.Numero}});
        const int n = it == deTalon.end() ? 0 : it->second;
        if (n != 1)
            out.push_back({"cobro en caja una vez",
                           "el cobro " + N(ta.Numero) + " del " + ShowDate(ta.Fecha) + " tiene " + N(n) + " líneas de caja"});
    }
    // Each closing's balances are its opening balances plus the lines of its period.
    LR_RECORD anterior{};
    // Relies on the closings coming in date order, since anterior must be the one just before. For
    // the first closing it is zeroed, so its opening balances have to be 0.
    for (const LR_RECORD& c : StoredInKeyOrder<LR_RECORD>("LRFECHA")) {
        int64_t suma[26] = {};
        for (const LC_RECORD& l : lineas) {
            // The range test also guards the index into suma, which has 26 elements.
            if (l.Fecha == 0 || l.Banco != 0 || l.FormaPago < 0 || l.FormaPago > 25) continue;
            // Both ends use the same comparison, so a line not before one closing falls to the
            // next and cannot be counted in two periods.
            if (anterior.Fecha != 0 && IsAntesDe(l.Fecha, l.Hora, anterior.Fecha, anterior.Hora)) continue;
            if (!IsAntesDe(l.Fecha, l.Hora, c.Fecha, c.Hora)) continue;
            suma[l.FormaPago] += int64_t{l.Cobro} - l.Pago;
        }
        const std::string cual = "el cierre de " + ShowDate(c.Fecha) + " " + N(c.Hora);
        for (int forma = 0; forma < 26; ++forma) {
            // Only cash, form 0, carries over. If the previous closing ended with 500 in cash and
            // 200 in form 3, this one must open with 500 and 0.
            const int64_t inicial = forma == 0 ? anterior.SaldoFinal[0] : 0;
            if (c.SaldoInicial[forma] != inicial)
                out.push_back({"caja en un periodo", cual + ": saldo inicial " + N(c.SaldoInicial[forma]) + " de la forma " +
                                                         N(forma) + ", el anterior deja " + N(inicial)});
            // Adds to the opening balance as stored, so a wrong opening is not reported a second
            // time through the final balance.
            if (int64_t{c.SaldoFinal[forma]} != c.SaldoInicial[forma] + suma[forma])
                out.push_back({"caja en un periodo", cual + ": saldo final " + N(c.SaldoFinal[forma]) + " de la forma " +
                                                         N(forma) + ", sus líneas dan " +
                                                         N(c.SaldoInicial[forma] + suma[forma])});
        }
        anterior = c;
    }
    return out;
}

std::vector<TFalloHotel> ComprobarCupos()
{
    std::vector<TFalloHotel> out;
    const auto reservas = Reservas();
    std::map<std::pair<int16_t, uint16_t>, int64_t> ocupadas;  // agency and night: rooms of type 1
    for (const ED_RECORD& day : StoredInKeyOrder<ED_RECORD>("EDREFE")) {
        const auto b = reservas.find(int32_t{day.Localizador});
        // Only bookings made on an allotment count, and only for nights from arrival up to, but
        // not including, departure.
        if (b == reservas.end() || b->second.Cupo == 0 || day.Fecha >= b->second.Salida || day.Fecha < b->second.Llegada)
            continue;
        for (const ConceptSlot& s : day.Conceptos)
            if (s.Codigo == 1) ocupadas[{int16_t{b->second.Agencia}, uint16_t{day.Fecha}}] += s.Cantidad;
    }
    for (const CQ_RECORD& cq : StoredInKeyOrder<CQ_RECORD>("CQAGFE")) {
        const std::string cual = "el cupo de la agencia " + N(cq.Agencia) + " la noche " + ShowDate(cq.Noche);
        int64_t cupo = 0, reservadas = 0;
        for (const CqNivel& l : cq.Niveles) {
            cupo += l.Cupo[0];
            reservadas += l.Reservadas[0];
        }
        // Exceeding the count is a fault only while the option forbids it; the comparison with the
        // bookings below applies either way.
        if (OptNoPermitirSobrepasarCupo() && reservadas > cupo)
            out.push_back({"cupos", cual + ": " + N(reservadas) + " reservadas de " + N(cupo)});
        const auto it = ocupadas.find({int16_t{cq.Agencia}, uint16_t{cq.Noche}});
        const int64_t deReservas = it == ocupadas.end() ? 0 : it->second;
        if (reservadas != deReservas)
            out.push_back({"cupos", cual + ": " + N(reservadas) + " reservadas, sus redodids tienen " + N(deReservas)});
    }
    return out;
}

std::vector<TFalloHotel> ComprobarTecleado(const std::map<int32_t, TTecleado>& tecleado)
{
    std::vector<TFalloHotel> out;
    const auto reservas = Reservas();
    for (const auto& [loc, t] : tecleado) {
        const auto b = reservas.find(loc);
        if (b == reservas.end()) {
            out.push_back({"lo tecleado", "el redodid " + N(loc) + " ya no está"});
            continue;
        }
        if (b->second.Nombre.Text() != t.nombre)
            out.push_back({"lo tecleado", "el redodid " + N(loc) + " se llama \"" + b->second.Nombre.Text() + "\", se tecleó \"" +
                                              t.nombre + "\""});
        // Without typed notes there is nothing to compare, so the booking is not loaded.
        if (!t.conNotas) continue;
        TRedodid r;
        // Zero means success, and the notes are read only once the booking has loaded.
        if (r.LoadByLocalizador(loc) != 0 || r.LoadNotas() != 0) {
            out.push_back({"lo tecleado", "las notas del redodid " + N(loc) + " no se pueden leer"});
            continue;
        }
        if (r.GetNotas() != t.notas)
            out.push_back({"lo tecleado",
                           "las notas del redodid " + N(loc) + " son \"" + r.GetNotas() + "\", se tecleó \"" + t.notas + "\""});
    }
    return out;
}
