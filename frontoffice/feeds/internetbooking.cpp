#include "frontoffice/feeds/internetbooking.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/feeds/internettimeout.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/clientdoc.h"
#include "frontoffice/helpers/fechacupodisponible.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/fbhandling.h"
#include "frontoffice/redodidtion/printfactdocu.h"
#include "frontoffice/redodidtion/printthread.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/dates/datepicture.h"
#include "libraries/recordstore/writegroup.h"

namespace feeds {

namespace {

using Wide = __int128;

// num / den (den > 0) to the nearest integer, halves to the even one.
Wide HalfEven(Wide num, Wide den)
{
    Wide q = num / den, r = num % den;
    if (r < 0) {
        --q;
        r += den;
    }
    if (2 * r > den || (2 * r == den && q % 2 != 0)) ++q;
    return q;
}

// num / den (den > 0) to the nearest integer, halves away from zero.
Wide HalfAway(Wide num, Wide den)
{
    const Wide q = ((num < 0 ? -num : num) * 2 + den) / (2 * den);
    return num < 0 ? -q : q;
}

// The invoice's base (classes 0..4) and VAT (classes 1..4).
void SumasFactura(const FA_RECORD& fa, int64_t& base, int64_t& iva)
{
    int32_t bases[5], cuotas[4];  // the record's fields are packed
    std::memcpy(bases, fa.Base, sizeof bases);
    std::memcpy(cuotas, fa.Cuota, sizeof cuotas);
    for (int32_t b : bases) base += b;
    for (int32_t c : cuotas) iva += c;
}

bool Fits(Wide v) { return v >= INT32_MIN && v <= INT32_MAX; }

bool Marked(const AgInetRecord& ag, int key) { return ag.CamposObligatorios[key - 1] != 0; }

// The checks in their order; the first failing one gives its code, else 0.
int32_t FirstFailingCheck(const TInternetRequest& rq, const AgInetRecord& ag)
{
    const IR_RECORD& ir = rq.Record;
    const bool proforma = ir.SoloPrecio != 0;
    const int32_t noches = int32_t{ir.Salida} - int32_t{ir.Llegada};
    if (ir.Llegada == 0) return kIrFaltaEntrada;
    if (ir.Salida == 0) return kIrFaltaSalida;
    if (ir.Llegada <= BusinessDate()) return kIrEntradaPasada;
    if (noches <= 0) return kIrSalidaAnterior;
    if (noches > ag.EstanciaMaxima) return kIrEstanciaMaxima;
    if (rq.Detalle && proforma) return kIrCorrecto;
    int64_t habitaciones = 0;
    bool negativa = false;
    for (int t = 1; t <= kInternetMaxRoomType; ++t) {
        habitaciones += rq.Rooms[t];
        negativa = negativa || rq.Rooms[t] < 0;
    }
    const std::string email = ir.EMail.Raw();
    const struct {
        bool falla;
        int32_t code;
    } checks[] = {
        {!proforma && ir.Apellido1.Raw().empty(), kIrFaltaApellido},
        {!proforma && ir.Personas == 0, kIrFaltanPersonas},
        {!proforma && Marked(ag, 11) && email.empty(), kIrFaltaEmail},
        {habitaciones == 0, kIrFaltanHabitaciones},
        // Counts the day records cannot hold would store a booking of negative rooms or persons.
        {negativa, kIrHabitacionesErronea},
        {ir.Personas < 0 || ir.Personas > INT16_MAX, kIrPersonasErronea},
        {!proforma && Marked(ag, 7) && ir.Telefono.Raw().empty(), kIrFaltaTelefono},
        {!proforma && Marked(ag, 4) && ir.Documento.Raw().empty(), kIrFaltaDni},
        {!proforma && Marked(ag, 8) && ir.Fax.Raw().empty(), kIrFaltaFax},
        {!proforma && !email.empty() && email.find('@') == std::string::npos, kIrEmailErroneo},
        {ir.Ninos > ir.Personas || ir.Ninos < 0, kIrNinosErroneo},
        {BoardPlanResult(ir.Regimen, ir.ComidaEntradaSalida) != 0, kIrServOptErroneo},
    };
    for (const auto& c : checks)
        if (c.falla) return c.code;
    return kIrCorrecto;
}

bool EstanciaCorta(const IR_RECORD& ir, const AgInetRecord& ag)
{
    return int32_t{ir.Salida} - int32_t{ir.Llegada} < GetTarifaDia(ag.Agencia, ir.Llegada);
}

template <std::size_t N, std::size_t M> bool TakeIfEmpty(ZStr<N>& to, const ZStr<M>& from)
{
    if (!to.Raw().empty() || from.Raw().empty()) return false;
    (void)to.SetRaw(from.Raw().substr(0, N));
    return true;
}

// The request record's values of the answer.
void ValoresRespuesta(IR_RECORD& ir, const Prepayment& pp)
{
    ir.Base = pp.Base;
    ir.Iva = pp.Iva;
    ir.Total = pp.Base + pp.Iva;
    ir.Prepago = pp.Prepago;
}

EG_RECORD Cabecera(const IR_RECORD& ir, const AgInetRecord& ag, const CL_RECORD& cl)
{
    const GD_RECORD gd = DatosGenerales();
    EG_RECORD h{};
    h.Estado = ' ';
    h.Agencia = static_cast<int16_t>(ag.Agencia);
    h.Nombre.SetTextCut(GetNombreCliente(cl));
    h.Llegada = ir.Llegada;
    h.Salida = ir.Salida;
    h.TipoTarifa = 'P';
    h.Cupo = 1;
    (void)h.Documento.SetRaw(ir.Documento.Raw());
    h.Cliente = cl.Numero;
    h.FormaPago = 'O';
    h.ServiciosIncluidos = ir.ServiciosIncluidos;
    h.Regimen = static_cast<int16_t>(ir.Regimen);
    h.ComidaEntradaSalida = static_cast<int16_t>(ir.ComidaEntradaSalida);
    (void)h.ObsRecepcion.SetRaw(ir.Observaciones.Raw().substr(0, 35));
    h.ExtrasPrincipal = gd.Opciones4;
    h.Titular = 'C';
    h.Intermediario = ag.Intermediario;
    h.Tarifa = ag.Tarifa;
    h.PrepagoPedido = ag.Prepago;
    h.Marcas = 2;
    return h;
}

enum class Guardado { Si, No, NoSeSabe };

// After a commit that failed, which may have been done with its answer lost: whether the request's
// record, written in that group with its booking (or its authorisation), is stored; said in the
// debug log unless it is not.
Guardado TrasCommitFallido(TInternetRequest& rq, int32_t agencia)
{
    const IR_RECORD& ir = rq.Record;
    const bool autorizacion = rq.Kind == InternetKind::Authorisation;
    const std::string que = (autorizacion ? "la autorización de la reserva " : "la reserva ") + std::to_string(ir.Localizador);
    BookingRequests log;
    if (ReadBookingRequests(ir.Localizador, agencia, log) != 0) {
        DebugLog("Pasarela: no se sabe si se grabó " + que + "; no se contesta");
        rq.OutcomeUnknown = true;
        return Guardado::NoSeSabe;
    }
    // The gateway processes an agency's requests one at a time: what is stored now of this agency's
    // booking is this request's.
    const bool guardado = autorizacion ? log.Autorizada : log.Creada && SameRequest(log.Creacion, ir);
    if (!guardado) return Guardado::No;
    DebugLog("Pasarela: " + que + " se grabó aunque se perdió la respuesta de la base de datos");
    rq.Recorded = true;
    return Guardado::Si;
}

}  // namespace

int32_t CreateInternetBooking(TInternetRequest& rq, const AgInetRecord& ag, const InternetHooks& hooks, TRedodid& r,
                              Prepayment& pp)
{
    IR_RECORD& ir = rq.Record;
    const bool proforma = ir.SoloPrecio != 0;
    // A booking's client (new, or its empty fields filled) is stored in the booking's group, the
    // client numbers' lock held to the group's end: a refused booking stores no client, and its
    // request names no new one.
    std::optional<FileLock> clientes;
    std::optional<recordstore::WriteGroup> group;
    if (!proforma) {
        clientes.emplace("CLIENTE");
        if (!clientes->Locked()) return kIrRechazada;
        group.emplace(DbEngine());
        if (group->Status() != 0) return kIrRechazada;
    }
    CL_RECORD cl{};
    if (InternetClient(ir, ag, false, cl) != 0) return kIrRechazada;
    const bool nuevo = cl.Numero == 0;
    if (nuevo && group && AddClienteNumerado(cl) != 0) return kIrRechazada;
    const auto rechazada = [&ir, &group, nuevo](int32_t code) {
        if (group && nuevo) ir.Cliente = 0;
        return code;
    };
    ir.Cliente = cl.Numero;
    ir.Agencia = ag.Agencia;
    r.LoadEgRecord(Cabecera(ir, ag, cl));
    TRedodidBase& b = r.Base();
    b.Clear();
    b.personas = ir.Personas;
    b.personas2 = ir.Ninos;
    for (int t = 1; t <= 10; ++t) b.SetHabitaciones(t, rq.Rooms[t]);
    b.regimen = ir.Regimen;
    b.regla = ir.ComidaEntradaSalida;
    if (!r.ApplyRedodidBase()) return rechazada(kIrRechazada);
    r.silencio = 0;
    {
        TCalcFactura calc;
        calc.SetRedodid(r);
        calc.FTIPO = '3';
        calc.RehacerFacturacion = 1;
        calc.Aviso = hooks.Aviso;
        calc.Calcular();
    }
    if (!CalcPrepago(r, ag, pp)) return rechazada(kIrRechazada);
    // A price while the invoices' VAT was never chosen would be quoted and stored without it.
    if (!IvaFacturaElegido(DatosGenerales()) && (pp.Base != 0 || pp.Iva != 0 || pp.Prepago != 0)) {
        DebugLog(std::string("Pasarela: reserva con precio rechazada. ") + kTextoIvaSinElegir);
        return rechazada(kIrRechazada);
    }
    if (proforma) return kIrCorrecto;
    (void)r.PreciosHabitacionDeFacturacion();
    EG_RECORD h = r.GetEgRecord();
    h.Prepago = pp.Prepago;
    r.SetEgRecord(h);
    // The booking and the request record that created it are stored together or not at all.
    const bool saved = r.Save([&] {
        IR_RECORD registro = ir;
        registro.Localizador = r.GetLocalizador();
        ValoresRespuesta(registro, pp);
        return AddInternetRequestRecord(registro, kIrCorrecto);
    });
    if (!saved) return rechazada(r.LastResult() == kNoHayCupo ? kIrSinDisponibilidad : kIrRechazada);
    ir.Localizador = r.GetLocalizador();
    if (group->Commit() != 0) {
        const Guardado guardado = TrasCommitFallido(rq, ag.Agencia);
        if (guardado == Guardado::No) ir.Localizador = 0;
        if (guardado != Guardado::Si) return rechazada(kIrRechazada);
    }
    rq.Recorded = true;
    return kIrCorrecto;
}

namespace {

// "#detalle" and every date of the stay with the prices of the available room types (nights only)
// and of the meals.
std::string Detalle(TRedodid& r, const InternetAvailability& disponible)
{
    static constexpr struct {
        int concepto;
        const char* nombre;
    } kComidas[] = {{51, "desayuno"}, {52, "almuerzo"}, {53, "cena"}};
    bool alguno = false;
    for (int t = 1; t <= kInternetMaxRoomType; ++t) alguno = alguno || disponible[t];
    const std::vector<InternetRoomType> tipos = alguno ? ReadInternetRoomTypes() : std::vector<InternetRoomType>{};
    const EG_RECORD h = r.GetEgRecord();
    TFbHandling& fb = r.GetFbHandling();
    std::string s = "#detalle";
    for (uint32_t d = h.Llegada; d <= h.Salida; ++d) {
        const auto fecha = static_cast<uint16_t>(d);
        s += "#fecha=" + dates::EditDate(fecha, "DDMMAAAA");
        if (!alguno) continue;
        if (fecha < h.Salida)
            for (const InternetRoomType& t : tipos) {
                if (t.Numero < 1 || t.Numero > kInternetMaxRoomType || !disponible[t.Numero]) continue;
                const int32_t precio = fb.GetPrecio(t.Numero, fecha);
                if (precio != 0) s += "," + t.Descripcion + "=" + std::to_string(precio);
            }
        for (const auto& c : kComidas) s += std::string(",") + c.nombre + "=" + std::to_string(fb.GetPrecio(c.concepto, fecha));
    }
    return s;
}

}  // namespace

void CheckInternetBooking(TInternetRequest& rq, const AgInetRecord& ag, InternetAvailability& disponible)
{
    IR_RECORD& ir = rq.Record;
    const bool proforma = ir.SoloPrecio != 0;
    if (rq.Resultado == kIrCorrecto) {
        rq.Resultado = FirstFailingCheck(rq, ag);
        const bool saltadas = rq.Detalle && proforma;
        if (rq.Resultado == kIrCorrecto && !saltadas) {
            ir.Intermediario = ag.Intermediario;
            if (OptUsarEstanciaMinimaEnPasarela() && !proforma && EstanciaCorta(ir, ag)) rq.Resultado = kIrEstanciaMinima;
        }
    }
    FillRoomLines(rq);
    disponible.fill(true);
    disponible[0] = false;
    if (rq.Resultado == kIrCorrecto && OptUsarEstanciaMinimaEnPasarela() && EstanciaCorta(ir, ag)) disponible.fill(false);
    const bool ninguno = std::none_of(disponible.begin(), disponible.end(), [](bool b) { return b; });
    if (ninguno || rq.Resultado != kIrCorrecto || !ir.Autorizacion.Raw().empty()) return;
    TFechaCupoDisponible cupo;
    cupo.SetAgencia(ag.Agencia);
    for (uint32_t d = ir.Llegada; d < ir.Salida && rq.Resultado == kIrCorrecto; ++d) {
        if (cupo.LoadFecha(static_cast<uint16_t>(d)) != 0) {
            rq.Resultado = kIrRechazada;
            break;
        }
        for (int t = 1; t <= kInternetMaxRoomType; ++t) {
            const int32_t libres = cupo.GetDisponible(t <= 10 ? t : -1);
            if (libres == 0) disponible[t] = false;
            if (rq.Rooms[t] > libres) {
                rq.Resultado = kIrSinDisponibilidad;
                break;
            }
        }
    }
}

bool CalcPrepago(int64_t base, int64_t iva, int32_t noches, const AgInetRecord& ag, double ivaPorcentaje, Prepayment& out)
{
    out = {};
    if (!Fits(base) || !Fits(iva) || !Fits(Wide{base} + iva)) return false;
    out.Base = static_cast<int32_t>(base);
    out.Iva = static_cast<int32_t>(iva);
    Wide p = 0;
    if (ag.Prepago == 0) p = 0;
    else if (ag.PrepagoNoches != 0) p = HalfEven(Wide{base} * ag.PrepagoNoches, Wide{noches} + 1);
    else p = HalfAway(Wide{base} * ag.PrepagoPorcentaje, 100);
    if (!Fits(p)) return false;
    // The percentage in hundredths keeps the VAT step exact.
    const Wide centesimas = std::llround(ivaPorcentaje * 100);
    const Wide conIva = p == 0 ? 0 : HalfEven(p * (10000 + centesimas), 10000);
    if (!Fits(conIva)) return false;
    out.Prepago = static_cast<int32_t>(conIva);
    return true;
}

bool CalcPrepago(const TRedodid& r, const AgInetRecord& ag, Prepayment& out)
{
    const FA_RECORD fa = r.GetFaRecord();
    int64_t base = 0, iva = 0;
    SumasFactura(fa, base, iva);
    const EG_RECORD h = r.GetEgRecord();
    const double porcentaje = GetIvaPorcentaje(TodaysDate(), DatosGenerales().ClaseIvaFactura);
    return CalcPrepago(base, iva, int32_t{h.Salida} - int32_t{h.Llegada}, ag, porcentaje, out);
}

int InternetClient(const IR_RECORD& ir, const AgInetRecord& ag, bool guardar, CL_RECORD& cl)
{
    cl = {};
    if (!ir.Documento.Raw().empty()) {
        OwnCursor ix("CLDNI");
        ix->Clear();
        (void)ix->Rec<CL_RECORD>().Documento.SetRaw(ir.Documento.Raw());
        if (ix->Find()) {
            CL_RECORD& c = ix->Rec<CL_RECORD>();
            bool cambiado = TakeIfEmpty(c.Apellido2, ir.Apellido2);
            cambiado = TakeIfEmpty(c.Nombre, ir.Nombre) || cambiado;
            cambiado = TakeIfEmpty(c.Fax, ir.Fax) || cambiado;
            cambiado = TakeIfEmpty(c.EMail, ir.EMail) || cambiado;
            cambiado = TakeIfEmpty(c.Telefono, ir.Telefono) || cambiado;
            if (cambiado && !ix->Update()) return ix->Result;
            cl = ix->Rec<CL_RECORD>();
            return 0;
        }
        if (!IsNoRecord(ix->Result)) return ix->Result;  // unread is not a new client
    }
    cl.Estado = ' ';
    (void)cl.Apellido1.SetRaw(ir.Apellido1.Raw());
    (void)cl.Apellido2.SetRaw(ir.Apellido2.Raw());
    (void)cl.Nombre.SetRaw(ir.Nombre.Raw());
    (void)cl.Telefono.SetRaw(ir.Telefono.Raw());
    (void)cl.Documento.SetRaw(ir.Documento.Raw());
    (void)cl.EMail.SetRaw(ir.EMail.Raw());
    (void)cl.Fax.SetRaw(ir.Fax.Raw());
    cl.Procedencia = ag.Procedencia;
    return guardar ? AddClienteNumerado(cl) : 0;
}

namespace {

// A request of the agency whose booking a request with the same values stored (its answer lost,
// or not known): answered with that booking again, nothing stored; its record is the earlier one.
// False when it is no repeat. What cannot be read is answered with nothing (OutcomeUnknown).
bool AnswerRepeat(TInternetRequest& rq, const AgInetRecord& ag, std::string& answer)
{
    FillRoomLines(rq);  // its record's room lines, as the earlier one stored them
    bool repetida = false;
    IR_RECORD creacion{};
    const int rc = FindRepeatedBooking(rq.Record, ag.Agencia, repetida, creacion);
    if (rc == 0 && !repetida) return false;
    TRedodid r;
    if (rc != 0 || (rq.Detalle && r.LoadByLocalizador(creacion.Localizador) != 0)) {
        DebugLog("Pasarela: no se pudo leer si la petición ya se grabó; no se contesta");
        rq.OutcomeUnknown = true;
        return true;
    }
    std::string detalle;
    if (rq.Detalle) {
        r.WaitEdThread();
        TInternetRequest comprobada = rq;
        InternetAvailability disponible{};
        CheckInternetBooking(comprobada, ag, disponible);
        detalle = Detalle(r, disponible);
    }
    DebugLog("Pasarela: petición repetida de la reserva " + std::to_string(creacion.Localizador) +
             "; se contesta la reserva grabada");
    rq.Record = creacion;
    rq.Recorded = true;
    rq.Resultado = kIrCorrecto;
    answer = BookingAnswer({creacion.Localizador, creacion.Base, creacion.Iva, creacion.Prepago}, detalle);
    return true;
}

}  // namespace

void ProcessInternetBooking(TInternetRequest& rq, const AgInetRecord& ag, const InternetHooks& hooks, std::string& answer)
{
    rq.Record.Localizador = 0;  // a booking names no earlier one; a price enquiry books nothing
    if (rq.Resultado == kIrCorrecto && rq.Record.SoloPrecio == 0 && AnswerRepeat(rq, ag, answer)) return;
    InternetAvailability disponible{};
    CheckInternetBooking(rq, ag, disponible);
    if (rq.Resultado != kIrCorrecto) {
        answer = RefusalAnswer(rq.Resultado);
        return;
    }
    TRedodid r;
    Prepayment pp;
    rq.Resultado = CreateInternetBooking(rq, ag, hooks, r, pp);
    IR_RECORD& ir = rq.Record;
    if (rq.OutcomeUnknown) {
        // Its time-out too: it does nothing to a booking that was not stored.
        if (ag.MinutosTemporizador != 0 && hooks.Temporizador) hooks.Temporizador(ir.Localizador, ag.MinutosTemporizador);
        return;
    }
    if (rq.Resultado != kIrCorrecto) {
        answer = RefusalAnswer(rq.Resultado);
        return;
    }
    ValoresRespuesta(ir, pp);
    answer = BookingAnswer({ir.Localizador, pp.Base, pp.Iva, pp.Prepago}, rq.Detalle ? Detalle(r, disponible) : std::string());
    if (ir.SoloPrecio == 0 && ag.MinutosTemporizador != 0 && hooks.Temporizador)
        hooks.Temporizador(ir.Localizador, ag.MinutosTemporizador);
}

bool AuthoriseInternetBooking(TInternetRequest& rq, const AgInetRecord& ag, std::string& answer)
{
    IR_RECORD& ir = rq.Record;
    const auto noAplica = [&rq] {
        rq.Kind = InternetKind::None;
        return false;
    };
    const auto rechazada = [&rq, &answer] {
        rq.Resultado = kIrRechazada;
        answer = RefusalAnswer(rq.Resultado);
        return true;
    };
    if (ir.Localizador <= 0 || ir.Autorizacion.Raw().empty()) return noAplica();
    // The booking decides whose it is: only the agency that made it authorises it, and only the
    // request of that agency that created it, never a refused one or another agency's.
    TRedodid r;
    if (const int rc = r.LoadByLocalizador(ir.Localizador); rc != 0) return IsNoRecord(rc) ? noAplica() : rechazada();
    if (r.GetEgRecord().Agencia != ag.Agencia) return noAplica();
    BookingRequests log;
    if (ReadBookingRequests(ir.Localizador, ag.Agencia, log) != 0) return rechazada();
    if (!log.Creada || log.Autorizada || log.Creacion.Prepago == 0) return noAplica();
    IR_RECORD copia = log.Creacion;
    copia.Autorizacion = ir.Autorizacion;
    copia.Transaccion = ir.Transaccion;
    ir = copia;
    r.WaitEdThread();
    // The invoice, the booking and the request record: all stored or nothing.
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return rechazada();
    std::string texto = "#begin#resultado=0#end#";
    if (OptFacturasDePrepagos()) {
        // The request's work on this thread's own connection, its completion event posted and
        // waited for; its result comes back with it.
        TPrintFacturaDatos datos;
        CreateEventSem(datos.Evento);
        datos.Redodid = &r;
        datos.Tipo = '7';
        datos.FormaPago = static_cast<int16_t>(ag.TipoTarjeta);
        datos.Grabar = 1;
        r.opcionesFactura.Tipo = '7';
        r.opcionesFactura.FormaPago = ag.TipoTarjeta;
        const int resultado = EjecutarPrintFactura(datos);
        (void)WaitEventSem(datos.Evento, -1);
        CloseEventSem(datos.Evento);
        if (resultado != 0) return rechazada();
        const FA_RECORD fa = r.GetFaRecord();
        int64_t base = 0, iva = 0;
        SumasFactura(fa, base, iva);
        texto = "#begin#resultado=0#factura=" + GetNumeroFactura(fa) + "#base=" + std::to_string(base) +
                "#iva=" + std::to_string(iva) + "#total=" + std::to_string(base + iva) + "#end#";
        ir.FacturaPrepago = fa.Numero;
        ir.SeriePrepago = fa.Serie;
    }
    EG_RECORD h = r.GetEgRecord();
    h.Confirmacion = TodaysDate();
    h.PrepagoPedido = 1;
    h.Prepago = ir.Prepago;
    r.SetEgRecord(h);
    if (!r.Save([&ir] { return AddInternetRequestRecord(ir, kIrCorrecto); })) return rechazada();
    if (group.Commit() != 0) {
        const Guardado guardado = TrasCommitFallido(rq, ag.Agencia);
        if (guardado == Guardado::NoSeSabe) return false;
        if (guardado == Guardado::No) return rechazada();
    }
    rq.Recorded = true;
    rq.Resultado = kIrCorrecto;
    answer = texto;
    return true;
}

bool ProcessInternetRequest(TInternetRequest& rq, const AgInetRecord& ag, const InternetHooks& hooks, std::string& answer)
{
    if (rq.Kind == InternetKind::Authorisation) return AuthoriseInternetBooking(rq, ag, answer);
    ProcessInternetBooking(rq, ag, hooks, answer);
    return !rq.OutcomeUnknown;
}

}  // namespace feeds
