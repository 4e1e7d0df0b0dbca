#include "frontoffice/feeds/internettimeout.h"

#include <cstring>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/feeds/internetrequest.h"
#include "frontoffice/redodidtion/redodid.h"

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
        if (ir.Resultado != kIrCorrecto || ir.Agencia != agencia || ir.SoloPrecio != 0) continue;
        if (!ir.Autorizacion.Raw().empty()) {
            out.Autorizada = true;
        } else {
            out.Creada = true;
            out.Creacion = ir;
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
    if (ReadBookingRequests(localizador, r.GetEgRecord().Agencia, log) != 0) return TimeoutOutcome::Failed;
    if (log.Autorizada) return TimeoutOutcome::Authorised;
    if (!log.Creada) return TimeoutOutcome::NotLogged;
    r.WaitEdThread();
    EG_RECORD h = r.GetEgRecord();
    h.Prepago = 0;
    h.PrepagoPedido = 0;
    r.SetEgRecord(h);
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
    return ok ? TimeoutOutcome::Cancelled : TimeoutOutcome::Failed;
}

}  // namespace feeds
