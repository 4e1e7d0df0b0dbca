/*
 * Saves, re-reads and deletes an agency collection, keeping the cash book line of a reception
 * payment in step with it. Saving leaves the collection to GrabarTalon and, with the cash book
 * option on, passes it a step that works on the record as stored, so a new number or date reaches
 * the line too. The two records are tied only by date and number. Checking and adjusting the
 * fields are separate calls that saving does not make.
 */
#include "frontoffice/billing/talonwriter.h"

#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/recfields.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/helpers/collections.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/helpers/options.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

// Finds the automatic cash movement of the collection (fecha, numero) by LCTAFE: true with `mov`
// and `recno` set; false with rc 0 when there is none, or the read's code.
bool MovimientoDeTalon(uint16_t fecha, int16_t numero, LC_RECORD& mov, int32_t& recno, int& rc)
{
    OwnCursor ix("LCTAFE");
    ix->Clear();
    ix->Rec<LC_RECORD>().FechaTalon = fecha;
    ix->Rec<LC_RECORD>().NumeroTalon = numero;
    rc = 0;
    if (!ix->Find()) {
        if (!IsNoRecord(ix->Result)) rc = ix->Result;
        return false;
    }
    mov = ix->Rec<LC_RECORD>();
    recno = ix->RecNo;
    return true;
}

int BorrarMovimiento(int32_t recno)
{
    // Deletes by record number, not by key, so recno must come from a read made under the same
    // cash book lock.
    OwnCursor ix("LCTAFE");
    ix->Clear();
    ix->RecNo = recno;
    return ix->Delete() ? 0 : ix->Result;
}

// Inside the collection's write group, under the cash book's lock: the cash movement of the
// stored collection `nuevo`, which was `viejo` before (all zeros for a new one).
int GrabarMovimientoTalon(const CajaLock& caja, const TA_RECORD& nuevo, const TA_RECORD& viejo)
{
    LC_RECORD mov{};
    int32_t recno = 0;
    bool encontrado = false;
    // A new collection has no old line to look for. For a stored one the old date and number are
    // the key, because the line carries them until it is rewritten below.
    if (viejo.EnRecepcion == 1 && viejo.Fecha != 0) {
        int rc = 0;
        encontrado = MovimientoDeTalon(viejo.Fecha, viejo.Numero, mov, recno, rc);
        if (rc != 0) return rc;
        if (encontrado) {
            // Tested before the kind, so a closed line also stays when the collection stops being
            // a reception one; 0 lets the collection itself be saved.
            if (caja.Cerrado(mov.Fecha, mov.Hora)) return 0;  // a closed period stays as it is
            if (nuevo.EnRecepcion != 1) return BorrarMovimiento(recno);
        }
    }
    if (nuevo.EnRecepcion != 1) return 0;
    if (!encontrado) {
        mov = LC_RECORD{};
        mov.Estado = ' ';
        caja.Ahora(mov);
        mov.Concepto.SetTextCut(kConceptoCobroCredito + std::to_string(nuevo.Agencia));
    }
    mov.FechaTalon = nuevo.Fecha;
    mov.NumeroTalon = nuevo.Numero;
    mov.Automatico = 1;
    mov.Cobro = nuevo.Importe;
    mov.FormaPago = nuevo.FormaPago;
    return GrabarLibCaja(caja, mov, recno);
}

}  // namespace

int ComprobarTalon(const TA_RECORD& talon)
{
    const char* texto = nullptr;
    // An amount of 0 is refused only while the collection is new. With 8000 assigned to a stored
    // one, 5000 is refused and 8000 passes.
    if (NeverStored(&talon)) {
        if (talon.Agencia == 0) texto = "Agencia errónea";
        else if (talon.Fecha == 0) texto = "Fecha errónea";
        else if (talon.Importe == 0) texto = "Falta el importe del cobro";
    } else if (talon.Importe > 0 && talon.Importe < talon.Asignado) {
        texto = "Importe erróneo";
    }
    if (texto == nullptr) return 0;
    DbReport(DbReportKind::Message, texto);
    return kTalonRefusado;
}

void AjustarCamposTalon(TA_RECORD& talon)
{
    if (talon.EnRecepcion != 1) {
        talon.FormaPago = 0;
        talon.ImporteContado = 0;
        return;
    }
    talon.Vencimiento = 0;
    talon.Banco = 0;
    (void)talon.Identificacion.SetRaw("");
    // Payment form 0 drops the cash part as well. With another form and an amount of 10000, a cash
    // part of 4000 stays, while 10000 turns both fields to 0.
    if (talon.FormaPago == 0 || talon.ImporteContado == talon.Importe) {
        talon.FormaPago = 0;
        talon.ImporteContado = 0;
    }
}

int WriteTalon(TA_RECORD& talon, const TA_RECORD& viejo)
{
    if (!OptFacturasEnCaja()) return GrabarTalon(talon, viejo);
    const CajaLock caja;  // before the collections' lock, as an invoice takes them
    if (caja.Status() != 0) return caja.Status();
    return GrabarTalon(talon, viejo, [&](const TA_RECORD& stored) { return GrabarMovimientoTalon(caja, stored, viejo); });
}

int LeerTalon(uint16_t fecha, int16_t numero, TA_RECORD& talon)
{
    OwnCursor ix("TAFECHA");
    ix->Clear();
    ix->Rec<TA_RECORD>().Fecha = fecha;
    ix->Rec<TA_RECORD>().Numero = numero;
    if (!ix->Find()) return IsNoRecord(ix->Result) ? recordstore::kNotFound : ix->Result;
    talon = ix->Rec<TA_RECORD>();
    return 0;
}

int BorrarTalon(uint16_t fecha, int16_t numero)
{
    // Taken whatever the cash book option says, since a line written while it was on must still be
    // found when it is off.
    const CajaLock caja;  // its movement may go with it
    if (caja.Status() != 0) return caja.Status();
    FileLock lock("TALONES");
    if (!lock.Locked()) return lock.Result();
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();

    OwnCursor ix("TAFECHA");
    ix->Clear();
    ix->Rec<TA_RECORD>().Fecha = fecha;
    ix->Rec<TA_RECORD>().Numero = numero;
    if (!ix->Find()) return IsNoRecord(ix->Result) ? recordstore::kNotFound : ix->Result;
    const TA_RECORD stored = ix->Rec<TA_RECORD>();
    if (stored.Asignado != 0) {
        DbReport(DbReportKind::Message, "Talon ya adjudicado a facturas");
        return kTalonAdjudicado;
    }
    if (!ix->Delete()) return ix->Result;
    if (stored.EnRecepcion == 1) {
        LC_RECORD mov{};
        int32_t recno = 0;
        int rc = 0;
        // rc stays 0 when there is no line or its period is closed, so the collection's delete is
        // still committed; a failed read leaves its code and returns before the commit.
        if (MovimientoDeTalon(stored.Fecha, stored.Numero, mov, recno, rc) && !caja.Cerrado(mov.Fecha, mov.Hora))
            rc = BorrarMovimiento(recno);
        if (rc != 0) return rc;
    }
    return group.Commit();
}
