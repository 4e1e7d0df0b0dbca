// The prepayment marks, invoice holders and guest links brought in line with the bookings.
#include "frontoffice/audit/consistency.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/audit/recordwalk.h"
#include "frontoffice/audit/recovertask.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/helpers/operador.h"

namespace {

constexpr int16_t kPrepago = 1;

// The headers from `eg`'s position while `mine` holds, those without the mark added to `marcar`
// with it set (an agency's or a client's bookings).
int MarcarCabeceras(TDbIndex& eg, const std::function<bool(const EG_RECORD&)>& mine, TRewriteBatch<EG_RECORD>& marcar)
{
    for (bool ok = eg.Search(); ok && mine(eg.Rec<EG_RECORD>()); ok = eg.Next()) {
        if (eg.Rec<EG_RECORD>().PrepagoPedido != 0) continue;
        EG_RECORD h = eg.Rec<EG_RECORD>();
        h.PrepagoPedido = 1;
        marcar.Add(eg.RecNo, h);
    }
    return eg.Result != 0 && !IsNoRecord(eg.Result) ? eg.Result : 0;
}

// The header of a locator on `eg`: 1 found, 0 none, else the failure negated.
int Cabecera(TDbIndex& eg, int32_t localizador)
{
    eg.Clear();
    eg.Rec<EG_RECORD>().Localizador = localizador;
    if (eg.Find()) return 1;
    return IsNoRecord(eg.Result) ? 0 : -eg.Result;
}

}  // namespace

int MarcarPrepagos(TRecoverProgress& progress)
{
    progress.SetTotal(DbCatalog().File("AGENCIA").UsedRecs() + DbCatalog().File("CLIENTE").UsedRecs());
    TRewriteBatch<EG_RECORD> marcar("EGRE");  // headers marked
    OwnCursor eg("EGAGFE");
    OwnCursor ag("AGNUMERO");
    for (bool ok = ag->First(); ok; ok = ag->Next()) {
        progress.Step();
        const int16_t agencia = ag->Rec<AG_RECORD>().Numero;
        if (ag->Rec<AG_RECORD>().EstadoCuenta != kPrepago) continue;
        eg->Clear();
        eg->Rec<EG_RECORD>().Agencia = agencia;
        if (const int rc = MarcarCabeceras(
                *eg, [agencia](const EG_RECORD& h) { return h.Agencia == agencia; }, marcar);
            rc != 0)
            return rc;
        if (const int rc = marcar.Flush(kRegistrosPorGrupo); rc != 0) return rc;
    }
    if (!IsNoRecord(ag->Result)) return ag->Result;
    // Written before the clients' walk, which would read a header of both as still unmarked.
    if (const int rc = marcar.Flush(); rc != 0) return rc;
    OwnCursor egcl("EGCLFE");
    OwnCursor cl("CLNUMERO");
    for (bool ok = cl->First(); ok; ok = cl->Next()) {
        progress.Step();
        const int32_t cliente = cl->Rec<CL_RECORD>().Numero;
        if (cl->Rec<CL_RECORD>().EstadoCuenta != kPrepago) continue;
        egcl->Clear();
        egcl->Rec<EG_RECORD>().Cliente = cliente;
        if (const int rc = MarcarCabeceras(
                *egcl, [cliente](const EG_RECORD& h) { return h.Cliente == cliente; }, marcar);
            rc != 0)
            return rc;
        if (const int rc = marcar.Flush(kRegistrosPorGrupo); rc != 0) return rc;
    }
    if (!IsNoRecord(cl->Result)) return cl->Result;
    return marcar.Flush();
}

int DistribuirFacturas(TRecoverProgress& progress)
{
    progress.SetTotal(DbCatalog().File("FACTURAS").UsedRecs());
    OwnTable at("AGTABLA");
    OwnCursor eg("EGRE");
    OwnCursor fa("FAFECHA");
    OwnCursor escritas("FAFECHA");
    const int32_t operador = GetOperador();
    std::vector<FA_RECORD> antes;                        // as read, for the history
    std::vector<std::pair<int32_t, FA_RECORD>> despues;  // record number, invoice as it is to be
    // The invoices of whole dates rewritten together, each after its previous record in the history.
    const auto escribir = [&] {
        if (despues.empty()) return 0;
        const int rc = WriteUnit([&] {
            for (const FA_RECORD& a : antes) {
                const int history = AppendInvoiceHistory(a, operador);
                if (history != 0 && history != kInvoiceNotIssued) return history;
            }
            return RewriteAt(*escritas, despues);
        });
        antes.clear();
        despues.clear();
        return rc;
    };
    for (bool ok = fa->First(); ok; ok = fa->Next()) {
        progress.Step();
        const FA_RECORD& f = fa->Rec<FA_RECORD>();
        if (despues.size() >= kRegistrosPorGrupo && despues.back().second.Fecha != f.Fecha)
            if (const int rc = escribir(); rc != 0) return rc;
        if (!at->Find(f.Agencia) || at->Rec<AT_RECORD>().PrecioModo == 0) continue;
        const int found = Cabecera(*eg, f.Localizador);
        if (found < 0) return -found;
        if (found == 0) continue;  // the booking is gone: nothing to take the holder from
        const EG_RECORD& h = eg->Rec<EG_RECORD>();
        const std::string cif = h.Documento.Raw();
        if (f.TipoPagador == 'C' && f.Pagador == h.Cliente && f.Cif.Raw() == cif) continue;
        antes.push_back(f);
        FA_RECORD g = f;
        g.TipoPagador = 'C';
        g.Pagador = h.Cliente;
        (void)g.Cif.SetRaw(cif);  // 15 characters into 15
        despues.emplace_back(fa->RecNo, g);
    }
    if (!IsNoRecord(fa->Result)) return fa->Result;
    return escribir();
}

int ComprobarEnlaces(TRecoverProgress& progress)
{
    progress.SetTotal(DbCatalog().File("ENLACE").UsedRecs());
    OwnCursor eg("EGRE");
    OwnCursor el("ELREFE");
    bool ok = el->First();
    while (ok) {
        const int32_t loc = el->Rec<EL_RECORD>().Localizador;
        const int found = Cabecera(*eg, loc);
        if (found < 0) return -found;
        if (found == 1) {
            for (; ok && el->Rec<EL_RECORD>().Localizador == loc; ok = el->Next()) progress.Step();
            continue;
        }
        const int rc = WriteUnit([&] {
            for (;;) {
                el->Clear();
                el->Rec<EL_RECORD>().Localizador = loc;
                if (!el->Search()) return IsNoRecord(el->Result) ? 0 : int{el->Result};
                if (el->Rec<EL_RECORD>().Localizador != loc) return 0;
                if (!el->Delete()) return int{el->Result};
                progress.Step();
            }
        });
        if (rc != 0) return rc;
        // Back at the first link not below the locator: the next booking's.
        el->Clear();
        el->Rec<EL_RECORD>().Localizador = loc;
        ok = el->Search();
    }
    return IsNoRecord(el->Result) ? 0 : el->Result;
}
