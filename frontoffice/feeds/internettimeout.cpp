/*
 * Decides what the request log says of a booking and acts on it. ReadBookingRequests sums up the
 * log records of one locator and agency, and CancelUnauthorised uses that summary twice: first to
 * decide whether the booking may be cancelled, then, if the cancellation reports failure, to find
 * out what was stored. FindRepeatedBooking walks the same index backwards from the newest locator
 * and compares requests through SameRequest, which looks only at the peer's values.
 */
#include "frontoffice/feeds/internettimeout.h"

#include <cstring>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/feeds/internetrequest.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/dates/clock.h"

namespace feeds {

int ReadBookingRequests(int32_t localizador, int32_t agencia, BookingRequests& out)
{
    out = {};
    OwnCursor ix("IRRE");
    std::memset(ix->Buffer(), 0, static_cast<std::size_t>(ix->RecLen()));
    ix->Key = {};
    ix->Rec<IR_RECORD>().Localizador = localizador;
    bool more = ix->Search();
    for (; more && ix->Rec<IR_RECORD>().Localizador == localizador; more = ix->Next()) {
        const IR_RECORD& ir = ix->Rec<IR_RECORD>();
        if (ir.Resultado == kIrSinAutorizar && ir.Agencia == agencia) out.Anulada = true;
        if (ir.Resultado != kIrCorrecto || ir.Agencia != agencia || ir.SoloPrecio != 0) continue;
        if (!ir.Autorizacion.Raw().empty()) {
            out.Autorizada = true;
        } else {
            // Each later match overwrites Creacion, so the last one in index order stays.
            out.Creada = true;
            out.Creacion = ir;
        }
    }
    // Leaving the loop on another locator keeps `more` true and counts as success; only a search
    // or step that failed for a reason other than running out of records is returned.
    if (!more && !IsNoRecord(ix->Result)) return ix->Result;
    return 0;
}

namespace {

// Only what the peer sent: the rest cleared.
IR_RECORD PeerValues(IR_RECORD ir)
{
    const IR_RECORD peer = ir;
    ir = {};
    ir.Apellido1 = peer.Apellido1;
    ir.Apellido2 = peer.Apellido2;
    ir.Nombre = peer.Nombre;
    ir.Llegada = peer.Llegada;
    ir.Salida = peer.Salida;
    ir.Regimen = peer.Regimen;
    ir.ComidaEntradaSalida = peer.ComidaEntradaSalida;
    std::memcpy(ir.Lineas, peer.Lineas, sizeof ir.Lineas);
    ir.Documento = peer.Documento;
    ir.Personas = peer.Personas;
    ir.Ninos = peer.Ninos;
    ir.Telefono = peer.Telefono;
    ir.Fax = peer.Fax;
    ir.EMail = peer.EMail;
    ir.SoloPrecio = peer.SoloPrecio;
    ir.TarjetaNumero = peer.TarjetaNumero;
    ir.TarjetaTitular = peer.TarjetaTitular;
    ir.TarjetaCaducidad = peer.TarjetaCaducidad;
    ir.Observaciones = peer.Observaciones;
    ir.ServiciosIncluidos = peer.ServiciosIncluidos;
    return ir;
}

}  // namespace

bool SameRequest(const IR_RECORD& a, const IR_RECORD& b)
{
    // Fields that PeerValues does not copy hold the same cleared value on both sides, so a stored
    // record with its locator and result still equals a fresh request without them.
    const IR_RECORD x = PeerValues(a), y = PeerValues(b);
    return std::memcmp(&x, &y, sizeof x) == 0;
}

int FindRepeatedBooking(const IR_RECORD& request, int32_t agencia, bool& found, IR_RECORD& creacion)
{
    found = false;
    // With today as day 1000, desde is 999: a booking of day 999 is still compared, one of day 998
    // ends the walk.
    const int32_t desde = int32_t{dates::ClockNow().Day} - 1;
    // Locators grow with time: from the last one back to the first booking created before yesterday.
    OwnCursor ix("IRRE");
    bool more = ix->Last();
    for (; more && ix->Rec<IR_RECORD>().Localizador > 0; more = ix->Prev()) {
        const IR_RECORD& ir = ix->Rec<IR_RECORD>();
        if (ir.Resultado != kIrCorrecto || ir.SoloPrecio != 0 || !ir.Autorizacion.Raw().empty()) continue;
        // Tested after the filter above, so the date of a refusal, price enquiry or authorisation
        // cannot end the walk, while an old booking of any agency does.
        if (ir.Fecha < desde) break;
        if (ir.Agencia == agencia && SameRequest(ir, request)) {
            found = true;
            creacion = ir;
            return 0;
        }
    }
    if (!more && !IsNoRecord(ix->Result)) return ix->Result;
    return 0;
}

TimeoutOutcome CancelUnauthorised(int32_t localizador, uint16_t day, int32_t time)
{
    TRedodid r;
    if (const int rc = r.LoadByLocalizador(localizador); rc != 0)
        return IsNoRecord(rc) ? TimeoutOutcome::NotLogged : TimeoutOutcome::Failed;
    BookingRequests log;
    // Nothing is written yet, so a failed read is Failed here; after Anular the same failure is
    // Unknown.
    if (ReadBookingRequests(localizador, r.GetEgRecord().Agencia, log) != 0) return TimeoutOutcome::Failed;
    if (log.Autorizada) return TimeoutOutcome::Authorised;
    // A second call for the same locator ends here and adds no second 402 record.
    if (log.Anulada) return TimeoutOutcome::Cancelled;
    if (!log.Creada) return TimeoutOutcome::NotLogged;
    r.WaitEdThread();
    EG_RECORD h = r.GetEgRecord();
    h.Prepago = 0;
    h.PrepagoPedido = 0;
    r.SetEgRecord(h);
    // The copy keeps the creating request's locator and agency, by which ReadBookingRequests later
    // finds it as Anulada.
    IR_RECORD last = log.Creacion;
    StampRequestRecord(last, day, time, kIrSinAutorizar);
    last.Estado = ' ';
    last.Sello = 0;
    // The cancellation and its request record are one write group.
    const bool ok = r.Anular([&last] {
        TDbFile& f = DbCatalog().File("INTRES");
        std::memcpy(f.Buffer(), &last, sizeof last);
        return f.AddRec();
    });
    if (ok) return TimeoutOutcome::Cancelled;
    // Its commit may have been done with the answer lost: the 402 record tells.
    if (ReadBookingRequests(localizador, last.Agencia, log) != 0) return TimeoutOutcome::Unknown;
    return log.Anulada ? TimeoutOutcome::Cancelled : TimeoutOutcome::Failed;
}

}  // namespace feeds
