/*
 * Keeps the assignments between collections and invoices in step with two totals: an assigned
 * amount is added to the collection's Asignado and taken off the invoice's Pendiente. SetTaRecord
 * or SetFaRecord sets the mode and fills the lists. A change is then either AsignarFactura on a
 * pending invoice, or EmpezarCambio, which loads the working records, followed by CambiarImporte.
 * Both paths alter the working records in memory and end in Grabar, which writes them in one group
 * and lets Releer replace them with what is stored.
 */
#include "frontoffice/billing/pagodetalle.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/helpers/collections.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "libraries/recordstore/writegroup.h"

namespace {

// Number and series together identify an invoice; the number alone is not enough.
bool MismaFactura(const PA_RECORD& p, const FA_RECORD& f) { return p.Factura == f.Numero && p.Serie == f.Serie; }

// The stored invoice with the number and series of `f`: true with `f` replaced; false with rc 0
// when it is gone, or the read's code.
bool LeerFactura(FA_RECORD& f, int& rc)
{
    OwnCursor ix("FANUMERO");
    ix->Clear();
    ix->Rec<FA_RECORD>().Numero = f.Numero;
    ix->Rec<FA_RECORD>().Serie = f.Serie;
    rc = 0;
    if (!ix->Find()) {
        if (!IsNoRecord(ix->Result)) rc = ix->Result;
        return false;
    }
    f = ix->Rec<FA_RECORD>();
    return true;
}

// Works like LeerFactura, with date and number as the key. The agency is not part of that key, and
// `t` stays as it was when nothing is found.
bool LeerTalon(TA_RECORD& t, int& rc)
{
    OwnCursor ix("TAFECHA");
    ix->Clear();
    ix->Rec<TA_RECORD>().Fecha = t.Fecha;
    ix->Rec<TA_RECORD>().Numero = t.Numero;
    rc = 0;
    if (!ix->Find()) {
        if (!IsNoRecord(ix->Result)) rc = ix->Result;
        return false;
    }
    t = ix->Rec<TA_RECORD>();
    return true;
}

// Works in 64 bits so that the lowest 32-bit amount also has a magnitude that fits.
int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

}  // namespace

int TPagoDetalle::SetTaRecord(const TA_RECORD& talon)
{
    modo_ = 'T';
    talon_ = talon;
    // The agency comes first because LlenarPendientes chooses its index and its limits by it. The
    // first failing read ends the loading.
    if (int rc = LeerAgencia(talon.Agencia); rc != 0) return rc;
    if (int rc = LlenarPagos(); rc != 0) return rc;
    return LlenarPendientes();
}

int TPagoDetalle::SetFaRecord(const FA_RECORD& factura)
{
    modo_ = 'F';
    factura_ = factura;
    if (int rc = LeerAgencia(factura.Agencia); rc != 0) return rc;
    return LlenarPagos();
}

bool TPagoDetalle::MuestraPendientes() const
{
    // With 10000 collected and 7500 assigned the list shows; at 10000 it hides. A collection of 0
    // with nothing assigned still shows it, because a negative pending amount can be assigned:
    // -500 makes Asignado -500 and leaves 500 for another invoice.
    return modo_ == 'T' && (talon_.Importe != talon_.Asignado || (talon_.Importe == 0 && talon_.Asignado == 0));
}

int TPagoDetalle::LeerAgencia(int16_t numero)
{
    agencia_ = AG_RECORD{};
    OwnCursor ix("AGNUMERO");
    ix->Clear();
    ix->Rec<AG_RECORD>().Numero = numero;
    // An agency that is gone is no error: agencia_ stays cleared and the lists are still filled.
    if (ix->Find()) agencia_ = ix->Rec<AG_RECORD>();
    else if (!IsNoRecord(ix->Result)) return ix->Result;
    return 0;
}

int TPagoDetalle::LlenarPagos()
{
    pagos_.clear();
    if (modo_ == 'T') {
        OwnCursor ix("PAAGFE");
        ix->Clear();
        PA_RECORD& key = ix->Rec<PA_RECORD>();
        key.Agencia = talon_.Agencia;
        key.Fecha = talon_.Fecha;
        key.Numero = talon_.Numero;
        // The lowest possible invoice number starts the search ahead of all assignments of this
        // collection.
        key.Factura = std::numeric_limits<int32_t>::min();
        for (bool more = ix->Search(); more; more = ix->Next()) {
            const PA_RECORD& p = ix->Rec<PA_RECORD>();
            // The assignments of one collection lie together in the index, so the first foreign
            // one ends the list.
            if (p.Agencia != talon_.Agencia || p.Fecha != talon_.Fecha || p.Numero != talon_.Numero) return 0;
            pagos_.push_back(p);
        }
        // Reached when the index itself ends or a read fails; only the second is passed on as an
        // error.
        return IsNoRecord(ix->Result) ? 0 : ix->Result;
    }
    OwnCursor ix("PAFAFE");
    ix->Clear();
    ix->Rec<PA_RECORD>().Factura = factura_.Numero;
    ix->Rec<PA_RECORD>().Serie = factura_.Serie;
    for (bool more = ix->Search(); more; more = ix->Next()) {
        const PA_RECORD& p = ix->Rec<PA_RECORD>();
        if (!MismaFactura(p, factura_)) return 0;
        pagos_.push_back(p);
    }
    return IsNoRecord(ix->Result) ? 0 : ix->Result;
}

int TPagoDetalle::LlenarPendientes()
{
    pendientes_.clear();
    if (modo_ != 'T') return 0;
    // With a Cif and price mode 0 the list covers the pending invoices of every agency with that
    // Cif, otherwise those of the collection's own agency.
    const bool porCif = agencia_.Cif.Raw().empty() == false && GetPrecioModo(agencia_) == 0;
    OwnCursor ix(porCif ? "FAPECIF" : "FAPEAG");
    ix->Clear();
    FA_RECORD& key = ix->Rec<FA_RECORD>();
    key.ConPendiente = 1;
    key.Agencia = talon_.Agencia;
    std::memcpy(key.Cif.Chars, agencia_.Cif.Chars, sizeof key.Cif.Chars);
    const bool multiples = OptMultiplesSociedades();
    for (bool more = ix->Search(); more; more = ix->Next()) {
        const FA_RECORD& f = ix->Rec<FA_RECORD>();
        // Both indexes are entered at ConPendiente 1, so a settled invoice means that the pending
        // ones are over.
        if (f.ConPendiente == 0) return 0;
        if (porCif ? f.Cif.Raw() != agencia_.Cif.Raw() : f.Agencia != talon_.Agencia) return 0;
        // Invoices of another company can lie between the wanted ones, so they are skipped and do
        // not end the loop.
        if (multiples && f.Sociedad != talon_.Sociedad) continue;
        pendientes_.push_back(f);
    }
    return IsNoRecord(ix->Result) ? 0 : ix->Result;
}

int TPagoDetalle::AsignarFactura(std::size_t fila)
{
    if (modo_ != 'T' || IsSoloLectura() || fila >= pendientes_.size()) return 0;
    const int64_t resto = int64_t{talon_.Importe} - talon_.Asignado;
    factura_ = pendientes_[fila];
    int64_t importe = factura_.Pendiente;
    pago_ = PA_RECORD{};
    pago_.Estado = ' ';
    pago_.Factura = factura_.Numero;
    pago_.Serie = factura_.Serie;
    pago_.Agencia = talon_.Agencia;
    pago_.Fecha = talon_.Fecha;
    pago_.Numero = talon_.Numero;
    // If this collection already pays part of the invoice, that assignment grows instead of a
    // second one being made with the same key.
    for (const PA_RECORD& p : pagos_)
        if (MismaFactura(p, factura_)) pago_ = p;
    // The smaller of the two is assigned: with 3000 left and 5000 pending it is 3000, and the
    // invoice keeps 2000 pending.
    if (resto < importe) importe = resto;
    if (importe == 0) return 0;
    // The stored amounts are 32-bit: a sum that does not fit is refused like any too large amount.
    const int64_t nuevoPago = int64_t{pago_.Importe} + importe;
    const int64_t nuevoAsignado = int64_t{talon_.Asignado} + importe;
    const int64_t nuevoPendiente = int64_t{factura_.Pendiente} - importe;
    // All three sums are checked before the first is stored in a record, so a refusal leaves the
    // amounts as they were.
    for (int64_t v : {nuevoPago, nuevoAsignado, nuevoPendiente})
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            DbReport(DbReportKind::Message, "Valor no permitido");
            return kValorNoPermitido;
        }
    pago_.Importe = static_cast<int32_t>(nuevoPago);
    talon_.Asignado = static_cast<int32_t>(nuevoAsignado);
    factura_.Pendiente = static_cast<int32_t>(nuevoPendiente);
    // The flag must follow the amount, since the pending list is found through it.
    factura_.ConPendiente = factura_.Pendiente != 0 ? 1 : 0;
    return Grabar();
}

int TPagoDetalle::EmpezarCambio(std::size_t fila)
{
    // A read-only session or a row outside the list also gives 0 without loading anything, so
    // callers test both beforehand, as the form does.
    if (IsSoloLectura() || fila >= pagos_.size()) return 0;
    pago_ = pagos_[fila];
    int rc = 0;
    if (modo_ == 'T') {
        factura_ = FA_RECORD{};
        factura_.Numero = pago_.Factura;
        factura_.Serie = pago_.Serie;
        // Without its invoice the assignment works against a cleared record with Pendiente 0: with
        // 1000 left on the collection, the limit in CambiarImporte is then the assignment's
        // present amount.
        if (!LeerFactura(factura_, rc)) factura_ = FA_RECORD{};
        return rc;
    }
    talon_ = TA_RECORD{};
    talon_.Fecha = pago_.Fecha;
    talon_.Numero = pago_.Numero;
    if (!LeerTalon(talon_, rc)) talon_ = TA_RECORD{};
    if (rc != 0) return rc;
    // The collection was found by date and number, so it can belong to another agency. It is then
    // cleared and Grabar leaves it alone, but the result is 0 and the amount can still be edited.
    if (talon_.Agencia != pago_.Agencia) {
        DbReport(DbReportKind::Message, "Pago erróneo, borrar");
        talon_ = TA_RECORD{};
    }
    return 0;
}

int TPagoDetalle::CambiarImporte(int32_t importe)
{
    if (IsSoloLectura()) return 0;
    const int64_t resto = int64_t{talon_.Importe} - talon_.Asignado;
    // The present amount is given back before the limit is taken: with 2000 left on the
    // collection, 500 pending and 1000 assigned, up to 1500 is accepted. Only magnitudes are
    // compared.
    const int64_t maximo = std::min<int64_t>(resto, factura_.Pendiente) + pago_.Importe;
    if (Abs(importe) > Abs(maximo)) {
        DbReport(DbReportKind::Message, "Valor no permitido");
        return kValorNoPermitido;
    }
    if (importe == pago_.Importe) return 0;
    // Only the difference moves: from 1000 to 1500, Asignado rises by 500 and Pendiente falls by
    // 500.
    const int64_t asignado = int64_t{talon_.Asignado} + importe - pago_.Importe;
    const int64_t pendiente = int64_t{factura_.Pendiente} + pago_.Importe - importe;
    for (int64_t v : {asignado, pendiente})
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            DbReport(DbReportKind::Message, "Valor no permitido");
            return kValorNoPermitido;
        }
    talon_.Asignado = static_cast<int32_t>(asignado);
    factura_.Pendiente = static_cast<int32_t>(pendiente);
    factura_.ConPendiente = factura_.Pendiente != 0 ? 1 : 0;
    pago_.Importe = importe;
    return Grabar();
}

int TPagoDetalle::Grabar()
{
    int rc = 0;
    {
        recordstore::WriteGroup group(DbEngine());
        rc = group.Status();
        if (rc == 0) {
            OwnCursor fa("FANUMERO");
            fa->Clear();
            fa->Rec<FA_RECORD>().Numero = factura_.Numero;
            fa->Rec<FA_RECORD>().Serie = factura_.Serie;
            // An invoice that is gone is passed over, and the collection and the assignment are
            // still written. Any other read failure stops the writing.
            if (fa->Find()) {
                // The whole record is replaced, not just the amounts, so factura_ has to be a
                // complete copy read from the store.
                fa->Rec<FA_RECORD>() = factura_;
                if (!fa->Update()) rc = fa->Result;
            } else if (!IsNoRecord(fa->Result)) {
                rc = fa->Result;
            }
        }
        if (rc == 0) {
            OwnCursor ta("TAFECHA");
            ta->Clear();
            ta->Rec<TA_RECORD>().Fecha = talon_.Fecha;
            ta->Rec<TA_RECORD>().Numero = talon_.Numero;
            if (talon_.Fecha != 0 && ta->Find()) {  // a cleared collection is not written
                ta->Rec<TA_RECORD>() = talon_;
                if (!ta->Update()) rc = ta->Result;
            } else if (talon_.Fecha != 0 && !IsNoRecord(ta->Result)) {
                rc = ta->Result;
            }
        }
        if (rc == 0) rc = GrabarPagoTalon(pago_);
        if (rc == 0) rc = group.Commit();
    }  // not committed: rolled back
    // Must stay outside the block: the group is closed by then, so this reads either the committed
    // or the rolled back state. The result returned is that of the writing, not of this read.
    Releer();
    return rc;
}

// The two records are read before the lists, because the lists are searched with their keys. A
// cleared record has no key and is not looked up.
void TPagoDetalle::Releer()
{
    // The working records and lists as the store holds them now: after a commit the new stamps,
    // after a failure the records as they were, so a second action never writes a partial change.
    int rc = 0;
    if (factura_.Numero != 0) (void)LeerFactura(factura_, rc);
    if (talon_.Fecha != 0) (void)LeerTalon(talon_, rc);
    PA_RECORD guardado = pago_;
    // An assignment no longer in the list keeps its key with amount 0, so a further change is
    // calculated from 0.
    guardado.Importe = 0;
    (void)LlenarPagos();
    // The whole key is compared because the list varies by invoice in mode 'T' and by collection
    // in mode 'F'.
    for (const PA_RECORD& p : pagos_)
        if (p.Agencia == pago_.Agencia && p.Fecha == pago_.Fecha && p.Numero == pago_.Numero && p.Factura == pago_.Factura &&
            p.Serie == pago_.Serie)
            guardado = p;
    pago_ = guardado;
    (void)LlenarPendientes();
}
