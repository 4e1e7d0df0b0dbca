/*
 * Numbers and stores agency collections and keeps their invoice assignments attached to them.
 * GrabarTalon drives the work: under the file lock and inside one write group it takes a number,
 * adds or updates the collection, moves the assignments if the date changed, runs the caller's
 * extra step and commits. The assignments hang on the collection only by agency, date and number,
 * which is why a renumbered collection must take them along. Moving and summing both start from
 * FirstPago.
 */
#include "frontoffice/helpers/collections.h"

#include <limits>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/recfields.h"
#include "frontoffice/helpers/amounts.h"
#include "frontoffice/helpers/filelock.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

// Places the PAAGFE cursor on the first assignment of the collection; false at the end of them.
bool FirstPago(TDbIndex& ix, int16_t agencia, uint16_t fecha, int16_t numero, int& rc)
{
    ix.Clear();
    PA_RECORD& key = ix.Rec<PA_RECORD>();
    key.Agencia = agencia;
    key.Fecha = fecha;
    key.Numero = numero;
    key.Factura = std::numeric_limits<int32_t>::min();  // before every invoice of the collection
    rc = 0;
    // Finding nothing at or after the key is a normal end: false with rc 0. Other results reach
    // the caller through rc.
    if (!ix.Search()) {
        if (!IsNoRecord(ix.Result)) rc = ix.Result;
        return false;
    }
    const PA_RECORD& p = ix.Rec<PA_RECORD>();
    // The search may land on the next collection's first assignment, so the key fields are
    // compared.
    return p.Agencia == agencia && p.Fecha == fecha && p.Numero == numero;
}

}  // namespace

int SiguienteNumeroTalon(uint16_t fecha, int16_t& numero)
{
    OwnCursor ix("TAFECHA");
    ix->Clear();
    bool found = false;
    // Looks for the first key of the following day and steps back one. For day 100 it searches
    // from (101, -32768), and the record before that is the highest number of day 100 or of an
    // earlier day. With nothing later, the last record serves; day 65535 has no next day and goes
    // straight there.
    if (fecha < std::numeric_limits<uint16_t>::max()) {
        ix->Rec<TA_RECORD>().Fecha = static_cast<uint16_t>(fecha + 1);  // before every number of the next day
        ix->Rec<TA_RECORD>().Numero = std::numeric_limits<int16_t>::min();
        found = ix->Search() ? ix->Prev() : ix->Last();
    } else {
        found = ix->Last();
    }
    if (!found && !IsNoRecord(ix->Result)) return ix->Result;
    const TA_RECORD& last = ix->Rec<TA_RECORD>();
    if (!found || last.Fecha != fecha) {
        numero = 1;
        return 0;
    }
    if (last.Numero >= std::numeric_limits<int16_t>::max()) {
        DbReport(DbReportKind::Message, "No quedan números de talón para el " + ShowDate(fecha));
        return kTalonSinNumero;
    }
    // A highest number of 7 gives 8; a negative one starts the date at 1.
    numero = static_cast<int16_t>(last.Numero < 0 ? 1 : last.Numero + 1);
    return 0;
}

int MoverPagosTalon(int16_t agencia, uint16_t fecha, int16_t numero, uint16_t nuevaFecha, int16_t nuevoNumero)
{
    // With an unchanged key the loop below would find the same assignment again and never end.
    if (fecha == nuevaFecha && numero == nuevoNumero) return 0;
    OwnCursor ix("PAAGFE");
    int rc = 0;
    // Each update takes the assignment out of the old key, so searching from the start again
    // yields the next one until none is left.
    while (FirstPago(*ix, agencia, fecha, numero, rc)) {
        PA_RECORD& p = ix->Rec<PA_RECORD>();
        p.Fecha = nuevaFecha;
        p.Numero = nuevoNumero;
        if (!ix->Update()) return ix->Result;
    }
    return rc;
}

int SumaPagosTalon(int16_t agencia, uint16_t fecha, int16_t numero, int32_t& suma)
{
    OwnCursor ix("PAAGFE");
    int rc = 0;
    // Two amounts of 2,000,000,000 already exceed 32 bits; ImporteDe checks the total before it
    // becomes the result.
    int64_t total = 0;
    for (bool more = FirstPago(*ix, agencia, fecha, numero, rc); more;) {
        total += ix->Rec<PA_RECORD>().Importe;
        if (!ix->Next()) {
            if (!IsNoRecord(ix->Result)) return ix->Result;
            break;
        }
        const PA_RECORD& p = ix->Rec<PA_RECORD>();
        more = p.Agencia == agencia && p.Fecha == fecha && p.Numero == numero;
    }
    if (rc != 0) return rc;
    return ImporteDe(total, suma, "Lo asignado del talón " + std::to_string(numero) + " del " + ShowDate(fecha));
}

int GrabarPagoTalon(const PA_RECORD& pago)
{
    OwnCursor ix("PAAGFE");
    ix->Clear();
    PA_RECORD& key = ix->Rec<PA_RECORD>();
    key.Agencia = pago.Agencia;
    key.Fecha = pago.Fecha;
    key.Numero = pago.Numero;
    key.Factura = pago.Factura;
    key.Serie = pago.Serie;
    if (!ix->Find()) {
        if (!IsNoRecord(ix->Result)) return ix->Result;
        if (pago.Importe == 0) return 0;
        ix->Clear();
        ix->Rec<PA_RECORD>() = pago;
        // The copy may bring a stamp from elsewhere; 0.0 marks it as never stored.
        ix->Rec<PA_RECORD>().Sello = 0.0;
        return ix->Add() ? 0 : ix->Result;
    }
    if (pago.Importe == 0) return ix->Delete() ? 0 : ix->Result;  // an assignment of 0 is no assignment
    if (ix->Rec<PA_RECORD>().Importe == pago.Importe) return 0;
    // Only the amount is taken over; the other fields of the stored assignment stay as they are.
    ix->Rec<PA_RECORD>().Importe = pago.Importe;
    return ix->Update() ? 0 : ix->Result;
}

int GrabarTalon(TA_RECORD& talon, const TA_RECORD& leido) { return GrabarTalon(talon, leido, nullptr); }

int GrabarTalon(TA_RECORD& talon, const TA_RECORD& leido, const std::function<int(const TA_RECORD&)>& tambien)
{
    // The number is overwritten before anything is stored, so fail() needs this copy to give the
    // caller the record back as it came.
    const TA_RECORD entrada = talon;
    FileLock lock("TALONES");
    if (!lock.Locked()) return lock.Result();
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();

    const bool nuevo = NeverStored(&talon);
    const bool renumerar = nuevo || talon.Fecha != leido.Fecha;
    auto fail = [&](int rc) {
        talon = entrada;
        return rc;
    };
    if (renumerar) {
        int16_t numero = 0;
        if (int rc = SiguienteNumeroTalon(talon.Fecha, numero); rc != 0) return fail(rc);
        talon.Numero = numero;
    } else {
        talon.Numero = leido.Numero;  // same date: the collection keeps its number
    }

    OwnCursor ix("TAFECHA");
    ix->Clear();
    if (nuevo) {
        ix->Rec<TA_RECORD>() = talon;
        if (!ix->Add()) return fail(ix->Result);
    } else {
        // The stored record is still under the date and number it was read with; talon may already
        // carry new ones.
        TA_RECORD& key = ix->Rec<TA_RECORD>();
        key.Fecha = leido.Fecha;
        key.Numero = leido.Numero;
        if (!ix->Find()) {
            if (IsNoRecord(ix->Result))
                DbReport(DbReportKind::Message, "El talón " + std::to_string(leido.Numero) + " del " + ShowDate(leido.Fecha) +
                                                    " ya no existe: lo han borrado en otro puesto");
            return fail(ix->Result);
        }
        ix->Rec<TA_RECORD>() = talon;
        if (!ix->Update()) {
            // A stale update is the one failure that bypasses fail(): the caller gets the record
            // stored now, to show or edit again.
            if (ix->Result != recordstore::kChanged) return fail(ix->Result);
            talon = ix->Rec<TA_RECORD>();  // the stored record, as the cursor brings it back
            return recordstore::kChanged;
        }
        // Collection 3 of day 200 moved to day 205, whose highest number is 7, becomes number 8,
        // and its assignments go from (200, 3) to (205, 8).
        if (renumerar && leido.Fecha != 0) {
            if (int rc = MoverPagosTalon(leido.Agencia, leido.Fecha, leido.Numero, talon.Fecha, talon.Numero); rc != 0)
                return fail(rc);
        }
    }
    // Kept apart from talon until the commit succeeds, so a failure in the extra step or the
    // commit does not leave the caller with a record that was rolled back.
    const TA_RECORD stored = ix->Rec<TA_RECORD>();
    if (tambien) {
        if (int rc = tambien(stored); rc != 0) return fail(rc);
    }
    if (int rc = group.Commit(); rc != 0) return fail(rc);
    talon = stored;
    return 0;
}
