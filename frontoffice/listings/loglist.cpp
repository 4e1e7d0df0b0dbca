// TLogList: the walk of LGFECHA over the period.
#include "frontoffice/listings/loglist.h"

#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/log.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

enum : int32_t { kCelFecha = 1, kCelHora, kCelOperador, kCelOperacion };

}  // namespace

TLogList::TLogList() = default;
TLogList::~TLogList() = default;

void TLogList::Execute()
{
    if (ListingNumber() == 0) SetListing(kListadoAccesos);
    TLineDef& line = LineDef();
    PrintList().SetHeader(2, "Log de acceso PRAVELDOMO desde " + ShowDate(Desde) + " hasta " + ShowDate(Hasta));
    PrintList().SetHeader(5, line.BuildHeader());
    OwnCursor log("LGFECHA");
    OwnTable operadores("OPERADOR");
    log->Clear();
    log->Rec<LG_RECORD>().Fecha = Desde;
    for (bool ok = log->Search(); ok && !Cancelled(); ok = log->Next()) {
        const LG_RECORD lg = log->Rec<LG_RECORD>();
        if (lg.Fecha > Hasta) break;
        line.SetCell(kCelFecha, lg.Fecha);
        line.SetCell(kCelHora, TimeStr(lg.Hora).substr(0, 5));
        line.SetCell(kCelOperador, operadores->Find(lg.Operador) ? operadores->Rec<OP_RECORD>().Nombre.Text() : std::string());
        line.SetCell(kCelOperacion, GetNombreOperacion(lg.Operacion));
        PrintList().WriteLine(line.BuildLine());
    }
}
