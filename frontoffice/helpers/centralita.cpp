/*
 * Turns the lines a telephone exchange sends into call or room-state records, prices the calls and
 * charges them to a booking as extras. CargarCentralita fills the working copies, which hold only
 * zeros until then; ProcessLlamada saves the raw line, parses it on one snapshot and stores its
 * effects and the event in one write group. CargarLlamada finds who pays, for calls and for
 * charges of other origins alike. The rest keeps the tables that tie extensions to rooms, salons
 * and bookings: EXTENS is rebuilt from the room and salon records, and SALRACK gives a booking
 * without a room a number of its own.
 */
#include "frontoffice/helpers/centralita.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <mutex>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/centtel.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/defcent.h"
#include "frontoffice/client/records/extens.h"
#include "frontoffice/client/records/exthotel.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/llamtar.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/client/records/salrack.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/foundation/csvtext.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/tablerecords_p.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/qx/qxeuro.h"

namespace {

// The charging settings (DEFCENT) and the line layout of the chosen model (CENTTEL), copied
// together so that prices and column positions come from the same load.
struct Centralita {
    DC_RECORD dc{};
    CT_RECORD ct{};
};

std::mutex gMutex;  // guards the working copies and the raw copy file name
Centralita gCentralita;
std::string gFichero;

// The working copies as they are now: a line is handled wholly on one snapshot.
Centralita Snapshot()
{
    std::lock_guard lock(gMutex);
    return gCentralita;
}

// Narrows to the limits of T instead of wrapping: 70000 becomes 65535 in a uint16_t, where a plain
// cast would give 4464.
template <typename T> T Saturate(int64_t v)
{
    return static_cast<T>(std::clamp<int64_t>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// The field at the 1-based position, cut at the end of the line; empty for position 0.
std::string_view Campo(int position, int length, std::string_view line)
{
    // The test against the line's size is needed because substr throws when its start lies beyond
    // the end, and short lines do arrive.
    if (position <= 0 || length <= 0 || static_cast<size_t>(position) > line.size()) return {};
    return line.substr(static_cast<size_t>(position - 1), static_cast<size_t>(length));
}

// A two-character part as text: blanks and characters beyond the line read as '0'.
std::string Parte2(int position, std::string_view line)
{
    std::string s(Campo(position, 2, line));
    // Pads a part that is cut off or has no column, so the result is two characters long in each
    // case: " 7" gives "07", no column gives "00".
    s.resize(2, '0');
    for (char& c : s)
        if (c == ' ') c = '0';
    return s;
}

// A two-character part as a number (its digits).
int Numero2(int position, std::string_view line) { return static_cast<int>(LeerNumeroCampo(position, 2, false, line)); }

bool CaracterEn(int position, char c, std::string_view line)
{
    return position > 0 && static_cast<size_t>(position) <= line.size() && line[position - 1] == c;
}

// Date of the yy, mm and dd parts; today without a month part; 0 when no such date.
uint16_t FechaDeLinea(int anyo, int mes, int dia, std::string_view line)
{
    if (mes == 0) return TodaysDate();
    // Builds yymmdd. When the layout has no year column, the year is taken from today's date.
    const std::string texto =
        (anyo != 0 ? Parte2(anyo, line) : DateText(TodaysDate()).substr(0, 2)) + Parte2(mes, line) + Parte2(dia, line);
    const uint16_t fecha = DateFromText(texto);
    // Converting back and comparing refuses a day such as 30 February even if the conversion moved
    // it on to March. The 0 makes ProcessLlamada drop the line.
    return fecha != 0 && DateText(fecha) == texto ? fecha : 0;
}

int32_t HoraDeLinea(int hora, int minuto, bool ampm, std::string_view line)
{
    if (hora == 0) return TimeOfDay();
    std::string texto = Parte2(hora, line) + Parte2(minuto, line);
    if (ampm && minuto > 0) {
        // The marker is looked for right behind the two minute digits: with minutes at column 13,
        // at 15 and 16. Only its first letter is added, so "0230" with "PM" becomes "0230P", that
        // is 14:30.
        const std::string_view marca = Campo(minuto + 2, 2, line);
        if (marca == "AM" || marca == "PM") texto += marca[0];
    }
    return HoraDeTexto(texto);
}

int32_t DuracionInicioFin(const CT_RECORD& ct, std::string_view line)
{
    const int hi = Numero2(ct.InicioHoraPos, line), mi = Numero2(ct.InicioMinutoPos, line);
    const int si = Numero2(ct.InicioSegundoPos, line);
    int hf = Numero2(ct.FinHoraPos, line), mf = Numero2(ct.FinMinutoPos, line), sf = Numero2(ct.FinSegundoPos, line);
    // Borrows as in a written subtraction. From 23:59:50 to 00:01:10, the seconds become 70 and
    // the minutes 0, then 60 with hour -1; adding 24 gives hour 23, and the result is 60 + 20 = 80
    // seconds.
    if (sf < si) {
        sf += 60;
        --mf;
    }
    if (mf < mi) {
        mf += 60;
        --hf;
    }
    // An end hour before the start hour means the call passed midnight. Without a date in the
    // calculation, a full day or more cannot be told from its remainder.
    if (hf < hi) hf += 24;
    // The whole count is kept (not cut to 16 bits): a call of over 18 hours keeps its length.
    return (hf - hi) * 3600 + (mf - mi) * 60 + (sf - si);
}

int32_t Duracion(const CT_RECORD& ct, std::string_view line)
{
    // With DecMinutos the last figure counts tenths of a minute, 6 seconds each. A single field
    // "2.5" is read as 25 and gives 150 seconds.
    const int64_t factor = ct.DecMinutos != 0 ? 6 : 1;
    if (ct.DuracionPos != 0) return Saturate<int32_t>(LeerNumeroCampo(ct.DuracionPos, ct.DuracionLon, false, line) * factor);
    // Here only the seconds part is multiplied: 2 minutes and a part of 05 in tenths give 120 + 30
    // = 150 seconds.
    if (ct.DuracionMinutoPos != 0) {
        const int h = ct.DuracionHoraPos != 0 ? Numero2(ct.DuracionHoraPos, line) : 0;
        return h * 3600 + Numero2(ct.DuracionMinutoPos, line) * 60 +
               static_cast<int32_t>(Numero2(ct.DuracionSegundoPos, line) * factor);
    }
    if (ct.InicioHoraPos != 0 && ct.FinHoraPos != 0) return DuracionInicioFin(ct, line);
    return 0;
}

std::string NumeroMarcado(const CT_RECORD& ct, std::string_view line)
{
    std::string_view campo = Campo(ct.NumeroPos, ct.NumeroLon, line);
    while (!campo.empty() && campo.back() == ' ') campo.remove_suffix(1);
    while (!campo.empty() && campo.front() == ' ') campo.remove_prefix(1);
    // The prefix is taken off once, after the outer blanks and before the inner ones: with prefix
    // '0', " 0 12 34" becomes "1234". It has to go, since the tariff lookup compares from the
    // first digit.
    if (!campo.empty() && ct.Prefijo != 0 && campo.front() == ct.Prefijo) campo.remove_prefix(1);
    std::string numero;
    for (char c : campo)
        if (c != ' ') numero += c;
    return numero.substr(0, 25);
}

LL_RECORD LineaLlamada(const Centralita& c, std::string_view line)
{
    const CT_RECORD& ct = c.ct;
    const DC_RECORD& dc = c.dc;
    LL_RECORD ll{};
    ll.Origen = kOrigenCentralita;
    // Without digits in its column the extension is 0, which ProcessLlamada takes as a line to
    // drop.
    ll.Extension = Saturate<uint16_t>(LeerNumeroCampo(ct.ExtensionPos, ct.ExtensionLon, false, line));
    ll.Fecha = FechaDeLinea(ct.AnyoPos, ct.MesPos, ct.DiaPos, line);
    ll.Hora = HoraDeLinea(ct.HoraPos, ct.MinutoPos, true, line);
    ll.Linea = Saturate<uint16_t>(LeerNumeroCampo(ct.LineaExternaPos, ct.LineaExternaLon, false, line));
    ll.Duracion = Duracion(ct, line);
    const std::string numero = NumeroMarcado(ct, line);
    (void)ll.Numero.SetRaw(BlankControls(numero));  // at most 25 characters
    ll.Pasos = Saturate<uint16_t>(LeerNumeroCampo(ct.PasosPos, ct.PasosLon, false, line));
    int64_t importe = 0;
    // The price comes from the first source that applies: the LLAMTAR tariff, the pulses times
    // their price when the line has no amount, or the amount itself. An amount in pesetas stops at
    // the decimal sign ("125,00" is 125), while otherwise the decimals are kept as cents ("1,25"
    // is 125).
    if (dc.PrecioLlamtar != 0) importe = ImporteTarifa(numero, ll.Duracion);
    else if (ct.ImportePos == 0) importe = int64_t{ll.Pasos} * dc.PrecioPaso;
    else if (dc.Pesetas != 0) importe = PesetasToEuroCents(LeerNumeroCampo(ct.ImportePos, ct.ImporteLon, true, line));
    else importe = LeerNumeroCampo(ct.ImportePos, ct.ImporteLon, false, line);
    // A free call stays free unless MinimoSiempre is set. With a minimum of 20, an amount of 12
    // becomes 20, and 0 becomes 20 only with that option.
    if (importe < dc.PrecioMinimo && (importe != 0 || dc.MinimoSiempre != 0)) importe = dc.PrecioMinimo;
    ll.Importe = Saturate<int32_t>(importe);
    return ll;
}

// The amount stays 0, so the event is never charged; Extension carries the number of the room to
// mark.
LL_RECORD LineaEstado(const CT_RECORD& ct, std::string_view line)
{
    LL_RECORD ll{};
    ll.Origen = kOrigenEstado;
    ll.Extension = Saturate<uint16_t>(LeerNumeroCampo(ct.EstadoExtensionPos, ct.EstadoExtensionLon, false, line));
    ll.Fecha = FechaDeLinea(ct.EstadoAnyoPos, ct.EstadoMesPos, ct.EstadoDiaPos, line);
    ll.Hora = HoraDeLinea(ct.EstadoHoraPos, ct.EstadoMinutoPos, false, line);
    ll.Numero.SetTextCut("Habitación limpia");
    return ll;
}

LL_RECORD Parse(const Centralita& c, std::string_view line)
{
    const CT_RECORD& ct = c.ct;
    // A layout without a call mark takes each line of the minimum length as a call, so there only
    // shorter lines can reach the room-state test. A line that is neither gives a zeroed record.
    const bool marca = ct.MarcaLlamadaPos == 0 || CaracterEn(ct.MarcaLlamadaPos, ct.MarcaLlamada, line);
    if (marca && line.size() >= static_cast<size_t>(std::max(int{ct.LongitudMinima}, 0))) return LineaLlamada(c, line);
    if (OptIndicarHabLimpiaSucia() && ct.MarcaEstadoPos != 0 && CaracterEn(ct.MarcaEstadoPos, ct.MarcaEstado, line))
        return LineaEstado(ct, line);
    return LL_RECORD{};
}

void CopiaEnBruto(std::string_view line)
{
    // The name is fetched before the lock below is taken, because the getter locks gMutex itself
    // and a std::mutex cannot be locked twice by one thread.
    const std::string fichero = GetFicheroCentralita();
    if (fichero.empty()) return;
    std::lock_guard lock(gMutex);  // one line at a time in the file
    // Binary mode keeps the "\r\n" written below as it is; in text mode Windows would turn it into
    // "\r\r\n".
    std::ofstream out(fichero, std::ios::binary | std::ios::app);
    if (!out) return;  // written without error reporting
    out << line << "\r\n";
}

// The room's clean mark set from a room-state event.
int MarcarLimpia(int32_t habitacion)
{
    OwnTable t("HABRACK");
    // A room that is not found is no error, so the caller still stores the event.
    if (!t->Find(habitacion)) return 0;
    t->Rec<HR_RECORD>().HR_LIMPIA = 1;
    const int rc = t->Update();
    // FailureReported avoids a second message for a failure the table has already reported.
    if (rc != 0 && !t->FailureReported()) ReportWriteFailure(rc, DbWrite::Update, "HABRACK");
    return rc;
}

// True for an extension marked as Cabina in EXTHOTEL. ProcessLlamada stores its calls as not
// charged and looks for no booking.
bool ExtensionDelHotel(int32_t extension)
{
    bool found = false;
    const auto eh = helpers_p::TableRecord<EH_RECORD>("EXTHOTEL", extension, &found);
    return found && eh.Cabina != 0;
}

// Returns 0 both when the extra was stored and when there was nobody to charge; NoCargada tells
// the two apart. Another code means a failed step, and the caller must then leave its write group
// uncommitted.
int CargarLlamada(const Centralita& c, LL_RECORD& ll)
{
    if (ll.Importe == 0 || ll.Extension == 0 || ll.Fecha == 0) return 0;
    // Not posted until the extra is stored: a priced call on an extension with no room is also
    // marked, so that it can be charged by hand.
    ll.NoCargada = 1;
    const DC_RECORD& dc = c.dc;
    int32_t habitacion = 0;
    int32_t localizador = 0;
    bool hab = false;
    switch (ll.Origen) {
    case kOrigenCentralita: {
        bool found = false;
        // EXTENS decides first. Failing that, the extension is taken as a room number, but only
        // for a room without an extension of its own: a call from 101 goes to room 101 if its
        // HABDEF record has Extension 0.
        const auto ex = helpers_p::TableRecord<EX_RECORD>("EXTENS", ll.Extension, &found);
        if (found) {
            habitacion = ex.Habitacion;
        } else {
            const auto hd = helpers_p::TableRecord<HD_RECORD>("HABDEF", ll.Extension, &found);
            if (found && hd.Extension == 0) habitacion = ll.Extension;
        }
        break;
    }
    case kOrigenTpv: {
        bool found = false;
        (void)helpers_p::TableRecord<HD_RECORD>("HABDEF", ll.Extension, &found);
        if (found) {
            habitacion = ll.Extension;
        } else {
            // An extension that is no room may be a number given out by AsignarExtensionRedodid.
            // It leads straight to the booking, and the extra then carries room 0.
            OwnTable sk("SALRACK");
            if (sk->Find(ll.Extension)) localizador = sk->Rec<SK_RECORD>().Localizador;
        }
        break;
    }
    default: habitacion = ll.Extension; break;
    }
    HR_RECORD hr{};
    if (habitacion != 0) hr = helpers_p::TableRecord<HR_RECORD>("HABRACK", habitacion, &hab);
    if (!hab && localizador == 0) return 0;
    // A booking found through SALRACK is kept. For a room, HR_LOCSALIDA is used only when
    // HR_LOCALIZADOR is 0.
    if (localizador == 0) localizador = hr.HR_LOCALIZADOR != 0 ? hr.HR_LOCALIZADOR : hr.HR_LOCSALIDA;

    FX_RECORD fx{};
    fx.FX_FECHA = ll.Fecha;
    fx.FX_HORA = ll.Hora;
    switch (ll.Origen) {
    case kOrigenCentralita:
        fx.FX_CUENTA = dc.CuentaLlamadas;
        fx.FX_CONCEPTO.SetTextCut(dc.OcultarNumero != 0 ? std::string("Telefono") : "Telefono " + ll.Numero.Text());
        break;
    case kOrigenTpv:
        // For this origin Pasos holds the account number of the extra, a CEXTRA key, and not a
        // count of pulses.
        fx.FX_CUENTA = ll.Pasos;
        fx.FX_CONCEPTO.SetTextCut(dc.OcultarTicket != 0 ? helpers_p::TableRecord<CE_RECORD>("CEXTRA", ll.Pasos).Descripcion.Text()
                                                        : ll.Numero.Text());
        break;
    default:
        fx.FX_CUENTA = dc.PayTvCuenta;
        fx.FX_CONCEPTO.SetTextCut(ll.Numero.Text());
        break;
    }
    fx.FX_HABITACION = habitacion;
    fx.FX_PRECIO = ll.Importe;
    fx.FX_IMPORTE = ll.Importe;
    fx.FX_CANTIDAD = 1;
    fx.FX_FORMAPAGO = 'C';
    if (localizador == 0) return 0;  // an empty room: nothing to charge

    OwnCursor eg("EGRE");
    eg->Clear();
    eg->Rec<EG_RECORD>().Localizador = localizador;
    if (!eg->Find()) return IsNoRecord(eg->Result) ? 0 : eg->Result;  // no such booking: not posted
    const EG_RECORD& cab = eg->Rec<EG_RECORD>();
    if (cab.FormaPago == 'R') {
        // In a booking with FormaPago 'R' the extra becomes 'T' if the booking has CreditoTotal,
        // or if both the account and the agency allow it. One of those two alone leaves it at 'C'.
        const bool credito =
            cab.CreditoTotal != 0 || (helpers_p::TableRecord<CE_RECORD>("CEXTRA", fx.FX_CUENTA).CreditoAgencia != 0 &&
                                      helpers_p::TableRecord<AT_RECORD>("AGTABLA", cab.Agencia).ExtrasCredito != 0);
        if (credito) fx.FX_FORMAPAGO = 'T';
    }
    fx.FX_LOCALIZADOR = localizador;
    OwnCursor ix("FXREFE");
    ix->Clear();
    ix->Rec<FX_RECORD>() = fx;
    if (!ix->Add()) return ix->Result;
    // Cleared only once the extra is in, so callers must store the call record after this function
    // and not before.
    ll.NoCargada = 0;
    return 0;
}

}  // namespace

// DEFCENT record 1 names the model whose CENTTEL record gives the layout, so it is read first. The
// tables are read outside the lock, which covers just the swap. Changed settings have no effect on
// incoming lines until this runs again.
void CargarCentralita()
{
    Centralita c;
    c.dc = helpers_p::TableRecord<DC_RECORD>("DEFCENT", 1);
    c.ct = helpers_p::TableRecord<CT_RECORD>("CENTTEL", c.dc.Modelo);
    std::lock_guard lock(gMutex);
    gCentralita = c;
}

CT_RECORD GetModeloCentralita() { return Snapshot().ct; }

void SetFicheroCentralita(std::string path)
{
    std::lock_guard lock(gMutex);
    gFichero = std::move(path);
}

std::string GetFicheroCentralita()
{
    std::lock_guard lock(gMutex);
    return gFichero;
}

int ProcessLlamada(std::string_view line)
{
    CopiaEnBruto(line);
    const Centralita c = Snapshot();
    LL_RECORD ll = Parse(c, line);
    if (ll.Extension == 0 || ll.Fecha == 0) return 0;  // dropped; only the raw copy keeps it
    // The room's mark or the charge, and the event: one write group, stored together or not at all.
    recordstore::WriteGroup group(DbEngine());
    if (const int rc = group.Status(); rc != 0) return rc;
    // Each return before Commit leaves the group uncommitted, so a room mark or an extra is not
    // kept without its event.
    int rc = 0;
    if (ll.Origen == kOrigenEstado) {
        rc = MarcarLimpia(ll.Extension);
    } else if (ll.Importe != 0) {
        if (ExtensionDelHotel(ll.Extension)) ll.NoCargada = 1;
        else rc = CargarLlamada(c, ll);
    }
    if (rc != 0) return rc;
    // A call without a price is stored only if GuardarSinImporte asks for it; room-state events
    // have no price and are stored regardless.
    if (ll.Origen == kOrigenEstado || ll.Importe != 0 || c.dc.GuardarSinImporte != 0) {
        OwnCursor ix("LLFECHA");
        ix->Clear();
        ix->Rec<LL_RECORD>() = ll;
        if (!ix->Add()) return ix->Result;
    }
    rc = group.Commit();
    if (rc != 0) DbReport(DbReportKind::Message, WithEngineText(DbEngine(), "Error " + std::to_string(rc) + " grabando llamada"));
    else if (ll.Origen == kOrigenEstado) SyncCatalog().WaitForNotices();  // the rack copy as committed
    return rc;
}

// Shows what a line would give: it charges nothing, stores nothing and adds nothing to the raw
// copy.
LL_RECORD ParseLlamada(std::string_view line) { return Parse(Snapshot(), line); }

int CargarLlamada(LL_RECORD& ll) { return CargarLlamada(Snapshot(), ll); }

// For a record already filled in, stored whatever its amount. It opens its own write group. The
// charge comes first because it sets NoCargada, which the stored copy must carry.
int CargarYGrabarLlamada(LL_RECORD& ll)
{
    recordstore::WriteGroup group(DbEngine());
    if (const int rc = group.Status(); rc != 0) return rc;
    if (const int rc = CargarLlamada(ll); rc != 0) return rc;
    OwnCursor ix("LLFECHA");
    ix->Clear();
    ix->Rec<LL_RECORD>() = ll;
    if (!ix->Add()) return ix->Result;
    return group.Commit();
}

int64_t LeerNumeroCampo(int position, int length, bool stopAtDecimal, std::string_view line)
{
    int64_t n = 0;
    for (char c : Campo(position, length, line)) {
        if (stopAtDecimal && (c == ',' || c == '.')) break;
        // Characters that are not digits are skipped and do not end the number: "1.234" gives
        // 1234. The limit leaves room for one more digit, so an overlong field loses its last
        // digits instead of overflowing.
        if (c >= '0' && c <= '9' && n < std::numeric_limits<int64_t>::max() / 100) n = n * 10 + (c - '0');
    }
    return n;
}

int32_t HoraDeTexto(std::string_view text)
{
    // Two digits as a number; a missing or foreign character counts as 0, so a short text still
    // gives a time.
    auto digitos = [&](size_t from) {
        int v = 0;
        for (size_t i = from; i < from + 2 && i < text.size(); ++i)
            v = v * 10 + (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : 0);
        return v;
    };
    int hora = digitos(0);
    const int minutos = digitos(2);
    if (text.size() >= 5) {
        // Twelve counts as 0 before the afternoon is added: "1205A" is 00:05 (30000 hundredths)
        // and "1205P" is 12:05 (4350000).
        hora %= 12;
        if (text[4] == 'P') hora += 12;
    }
    return hora * 360000 + minutos * 6000;
}

int32_t DuracionInicioFin(std::string_view line) { return DuracionInicioFin(Snapshot().ct, line); }

// Price of a call by the longest LLAMTAR prefix its number starts with, or 0 if none fits.
int32_t ImporteTarifa(std::string_view numero, int32_t duracion)
{
    OwnTable t("LLAMTAR");
    size_t mejorLargo = 0;
    LT_RECORD mejor{};
    for (bool more = t->First(); more; more = t->Next()) {
        const LT_RECORD& lt = t->Rec<LT_RECORD>();
        const std::string prefijo = lt.Prefijo.Raw();
        // The longer prefix wins wherever it stands in the table; of two equal ones the first is
        // kept. An empty prefix never matches, since its length is not above 0.
        if (prefijo.size() > mejorLargo && numero.starts_with(prefijo)) {
            mejorLargo = prefijo.size();
            mejor = lt;
        }
    }
    if (mejorLargo == 0) return 0;
    // Charged by the second and rounded once: 100 seconds at 15 a minute are 1500 / 60 = 25, plus
    // 10 for the connection, 35. The product is formed in 64 bits because a long call could exceed
    // 32.
    const int64_t importe = RoundedDivision(int64_t{duracion} * mejor.PrecioMinuto, 60) + int64_t{mejor.Establecimiento};
    return Saturate<int32_t>(importe);
}

bool SinCampoImporte() { return Snapshot().ct.ImportePos == 0; }

// Refills EXTENS from HABDEF and SALONES, so an assignment made only in EXTENS does not outlast
// it.
int RebuildExtens()
{
    OwnTable ex("EXTENS");
    if (int rc = ex->Zap(); rc != 0) return rc;
    auto add = [&](int32_t extension, int32_t habitacion, int32_t salon) {
        EX_RECORD& r = ex->Rec<EX_RECORD>();
        // The buffer is used again for each entry, so it is cleared first or values of the
        // previous one would remain. One of Habitacion and Salon stays 0, which is how
        // CheckExtensionAsignada tells rooms from salons.
        r = EX_RECORD{};
        r.Estado = ' ';
        r.Extension = extension;
        r.Habitacion = habitacion;
        r.Salon = salon;
        return ex->Add();
    };
    OwnTable hd("HABDEF");
    for (bool more = hd->First(); more; more = hd->Next()) {
        const HD_RECORD h = hd->Rec<HD_RECORD>();
        if (h.Extension != 0 && h.Extension != h.Numero)
            if (int rc = add(h.Extension, h.Numero, 0); rc != 0) return rc;
    }
    OwnTable sa("SALONES");
    for (bool more = sa->First(); more; more = sa->Next()) {
        const SA_RECORD s = sa->Rec<SA_RECORD>();
        if (s.Extension != 0)
            if (int rc = add(s.Extension, 0, s.Numero); rc != 0) return rc;
    }
    return 0;
}

bool CheckExtensionAsignada(int32_t extension, bool showMsg)
{
    bool found = false;
    const auto ex = helpers_p::TableRecord<EX_RECORD>("EXTENS", extension, &found);
    if (found && showMsg) {
        if (ex.Habitacion != 0)
            DbReport(DbReportKind::Message, "Extensión asignada a habitación " + std::to_string(ex.Habitacion));
        else
            DbReport(DbReportKind::Message,
                     "Extensión asignada a salón " + helpers_p::TableRecord<SA_RECORD>("SALONES", ex.Salon).Nombre.Text());
    }
    return found;
}

int AsignarExtensionRedodid(const EG_RECORD& redodid, int32_t& extension)
{
    OwnTable sk("SALRACK");
    // The first number at or after the start that no entry holds (entries below the start, left
    // by an earlier start setting, are passed over).
    int32_t candidato = Snapshot().dc.BaseSalones;
    // Relies on the table being walked in ascending order of Extension. With start 900 and entries
    // 900, 901 and 903, the candidate moves to 902 and the walk stops at 903.
    for (bool more = sk->First(); more; more = sk->Next()) {
        const int32_t n = sk->Rec<SK_RECORD>().Extension;
        if (n == candidato) ++candidato;
        else if (n > candidato) break;
    }
    SK_RECORD& r = sk->Rec<SK_RECORD>();
    r = SK_RECORD{};
    r.Estado = ' ';
    r.Extension = candidato;
    r.Localizador = redodid.Localizador;
    r.Salida = redodid.Salida;
    (void)r.Nombre.SetRaw(redodid.Nombre.Raw().substr(0, 25));
    if (int rc = sk->Add(); rc != 0) return rc;  // a number taken meanwhile is refused, not doubled
    // Set only after the record is in, so a failed call leaves the caller's number alone.
    extension = candidato;
    return 0;
}

namespace {

// SALRACK is looked up by extension, so finding a booking takes a walk through the table. The
// match stays the current record, which the callers then read or delete.
bool FindSalrack(TSyncTable& t, int32_t localizador)
{
    for (bool more = t.First(); more; more = t.Next())
        if (t.Rec<SK_RECORD>().Localizador == localizador) return true;
    return false;
}

}  // namespace

int32_t GetExtensionRedodid(int32_t localizador)
{
    OwnTable sk("SALRACK");
    return FindSalrack(*sk, localizador) ? sk->Rec<SK_RECORD>().Extension : 0;
}

int QuitarExtensionRedodid(int32_t localizador)
{
    OwnTable sk("SALRACK");
    // Deletes the record FindSalrack has just left current. A booking without an entry gives 0, so
    // a repeated call is no error.
    return FindSalrack(*sk, localizador) ? sk->Delete() : 0;
}
