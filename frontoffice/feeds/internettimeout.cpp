#include "frontoffice/feeds/internettimeout.h"

#include <cstring>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/feeds/internetrequest.h"
#include "frontoffice/redodidtion/redodid.h"

namespace feeds {

TimeoutOutcome CancelUnauthorised(int32_t localizador, uint16_t day, int32_t time)
{
    IR_RECORD last{};
    {
        OwnCursor ix("IRRE");
        std::memset(ix->Buffer(), 0, static_cast<std::size_t>(ix->RecLen()));
        ix->Key = {};
        ix->Rec<IR_RECORD>().Localizador = localizador + 1;
        const bool found = ix->Search() ? ix->Prev() : ix->Last();
        if (!found || ix->Rec<IR_RECORD>().Localizador != localizador) return TimeoutOutcome::NotLogged;
        last = ix->Rec<IR_RECORD>();
    }
    if (!last.Autorizacion.Raw().empty()) return TimeoutOutcome::Authorised;
    TRedodid r;
    if (r.LoadByLocalizador(localizador) != 0) return TimeoutOutcome::Failed;
    r.WaitEdThread();
    EG_RECORD h = r.GetEgRecord();
    h.Prepago = 0;
    h.PrepagoPedido = 0;
    r.SetEgRecord(h);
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
