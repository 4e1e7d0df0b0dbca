// Client renumbering.
#include "frontoffice/audit/clientrenumber.h"

#include <climits>
#include <cstdint>
#include <functional>

#include "frontoffice/audit/recovertask.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/helpers/operador.h"

namespace {

constexpr int32_t kFuera = INT32_MIN;  // a record outside the clients' range of the index

// Every record of `index` naming client `viejo` moved to `nuevo`: `poner` sets the record's
// client (and the key fields before it), `de` reads it (kFuera outside the range). After each
// update the search starts again at the beginning of the old number's range, which the updated
// record has left. `antes` writes what goes with a record, given it as read.
template <class R, class Poner, class De>
int Mover(const char* index, int32_t nuevo, int32_t viejo, Poner poner, De de, const std::function<int(const R&)>& antes = {})
{
    OwnCursor ix(index);
    for (;;) {
        ix->Clear();
        poner(ix->Rec<R>(), viejo);
        if (!ix->Search() || de(ix->Rec<R>()) != viejo) break;
        if (antes)
            if (const int rc = antes(ix->Rec<R>()); rc != 0) return rc;
        poner(ix->Rec<R>(), nuevo);
        if (!ix->Update()) return ix->Result;
    }
    return ix->OK() || IsNoRecord(ix->Result) ? 0 : ix->Result;
}

// Every reference to client `viejo` moved to `nuevo`, the client record last.
int MoverCliente(TDbIndex& cl, int32_t nuevo, int32_t viejo, int32_t operador)
{
    if (const int rc = Mover<EG_RECORD>(
            "EGCLFE", nuevo, viejo, [](EG_RECORD& r, int32_t n) { r.Cliente = n; }, [](const EG_RECORD& r) { return r.Cliente; });
        rc != 0)
        return rc;
    if (const int rc = Mover<FA_RECORD>(
            "FATIPA", nuevo, viejo,
            [](FA_RECORD& r, int32_t n) {
                r.TipoPagador = 'C';
                r.Pagador = n;
            },
            [](const FA_RECORD& r) { return r.TipoPagador == 'C' ? r.Pagador : kFuera; },
            [operador](const FA_RECORD& r) { return AppendInvoiceHistory(r, operador); });
        rc != 0)
        return rc;
    if (const int rc = Mover<EL_RECORD>(
            "ELCLFE", nuevo, viejo, [](EL_RECORD& r, int32_t n) { r.Cliente = n; }, [](const EL_RECORD& r) { return r.Cliente; });
        rc != 0)
        return rc;
    if (const int rc = Mover<IR_RECORD>(
            "IRCLFE", nuevo, viejo, [](IR_RECORD& r, int32_t n) { r.Cliente = n; }, [](const IR_RECORD& r) { return r.Cliente; });
        rc != 0)
        return rc;
    if (const int rc = Mover<MP_RECORD>(
            "MPCLHD", nuevo, viejo, [](MP_RECORD& r, int32_t n) { r.Propietario = n; },
            [](const MP_RECORD& r) { return r.Propietario; });
        rc != 0)
        return rc;
    if (const int rc = Mover<LQ_RECORD>(
            "LQCLFE", nuevo, viejo, [](LQ_RECORD& r, int32_t n) { r.Propietario = n; },
            [](const LQ_RECORD& r) { return r.Propietario; });
        rc != 0)
        return rc;
    if (const int rc = Mover<QH_RECORD>(
            "QHCLFE", nuevo, viejo, [](QH_RECORD& r, int32_t n) { r.Propietario = n; },
            [](const QH_RECORD& r) { return r.Propietario; });
        rc != 0)
        return rc;
    if (const int rc = Mover<LP_RECORD>(
            "LPCLPR", nuevo, viejo, [](LP_RECORD& r, int32_t n) { r.Propietario = n; },
            [](const LP_RECORD& r) { return r.Propietario; });
        rc != 0)
        return rc;
    cl.Rec<CL_RECORD>().Numero = nuevo;
    return cl.Update() ? 0 : cl.Result;
}

}  // namespace

int RenumerarClientes(TRecoverProgress& progress)
{
    progress.SetTotal(DbCatalog().File("CLIENTE").UsedRecs());
    const int32_t operador = GetOperador();
    OwnCursor cl("CLNUMERO");
    int32_t nuevo = 1;
    int32_t desde = 1;  // the walk goes on from this number: numbers 0 and below are left alone
    for (;;) {
        cl->Clear();
        cl->Rec<CL_RECORD>().Numero = desde;
        if (!cl->Search()) break;
        progress.Step();
        const int32_t viejo = cl->Rec<CL_RECORD>().Numero;
        if (viejo != nuevo) {
            FileLock lock("CLIENTE");
            if (!lock.Locked()) return lock.Result();
            // Read again under the lock: a client deleted meanwhile is not counted.
            cl->Clear();
            cl->Rec<CL_RECORD>().Numero = viejo;
            if (cl->Find()) {
                if (const int rc = WriteUnit([&] { return MoverCliente(*cl, nuevo, viejo, operador); }); rc != 0) return rc;
                ++nuevo;
            } else if (!IsNoRecord(cl->Result)) {
                return cl->Result;
            }
        } else {
            ++nuevo;
        }
        if (viejo == INT32_MAX) break;
        desde = viejo + 1;
    }
    return IsNoRecord(cl->Result) ? 0 : cl->Result;
}
