/*
 * Adds, changes and deletes the lines of a received invoice while keeping the sums stored with it
 * in step, and computes the VAT of lines. Each change goes through ConSumas, which checks that the
 * invoice is stored and still in place, then writes the line and the sums under the cash book's
 * lock in one group. The caller's line is replaced only after a commit.
 */
#include "frontoffice/billing/detallerecibida.h"

#include <cmath>
#include <cstring>

#include "frontoffice/billing/cajapanel.h"
#include "frontoffice/billing/lineasrecibidas.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/recfields.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/helpers/texts.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/writegroup.h"

namespace {

// The invoice stored at `recno`, when it is still the one of that creation date and time.
int Refind(const LC_RECORD& factura, int32_t recno, LC_RECORD& stored)
{
    OwnCursor ix("LCCREA");
    ix->Clear();
    ix->Rec<LC_RECORD>() = factura;
    ix->RecNo = recno;
    // A record number alone does not prove it is the same invoice, so the creation stamp must
    // match too.
    if (!ix->SearchRecRef() || ix->RecNo != recno || ix->Rec<LC_RECORD>().FechaCreacion != factura.FechaCreacion ||
        ix->Rec<LC_RECORD>().HoraCreacion != factura.HoraCreacion) {
        DbReport(DbReportKind::Message, "La factura recibida ya no está en el libro de caja");
        return kMovimientoNoEncontrado;
    }
    stored = ix->Rec<LC_RECORD>();
    return 0;
}

bool SinEnlace(const LC_RECORD& factura)
{
    if (!NeverStored(&factura) && (factura.FechaCreacion != 0 || factura.HoraCreacion != 0)) return false;
    DbReport(DbReportKind::Message, "Guarde antes la factura recibida: sin guardar no puede tener líneas");
    return true;
}

// Runs `write` on the line and stores the sums, in one group; after a failure `factura` is the
// stored invoice again.
template <class Write> int ConSumas(LC_RECORD& factura, int32_t recno, Write write)
{
    if (SinEnlace(factura)) return kFacturaSinGuardar;
    LC_RECORD stored{};
    if (int rc = Refind(factura, recno, stored); rc != 0) return rc;
    int rc = 0;
    {
        const CajaLock caja;
        recordstore::WriteGroup group(DbEngine());
        rc = caja.Status() != 0 ? caja.Status() : group.Status();
        // The sums are worked out on a copy; the caller's invoice takes it over once the commit
        // has succeeded.
        LC_RECORD working = factura;
        const TLineasRecibidas lineas(working);
        // Each step runs only while rc is 0, so the first failure skips the rest, Commit included,
        // and is the code returned.
        if (rc == 0) rc = write(lineas);
        if (rc == 0) rc = lineas.GuardarSumas(caja, working, recno);
        if (rc == 0) rc = group.Commit();
        if (rc == 0) {
            factura = working;
            return 0;
        }
    }
    // Rolled back: the held copy takes the stored stamp again.
    if (Refind(factura, recno, stored) == 0) factura = stored;
    return rc;
}

}  // namespace

// llround rounds halves away from zero: 1050 at 21 % is 220.5 and gives 221, and -1050 gives -221.
int64_t IvaDe(int64_t neto, double porcentaje) { return std::llround(static_cast<double>(neto) * porcentaje / 100.0); }

int64_t SumaBrutaLineas(const std::vector<LD_RECORD>& lineas, uint16_t fechaFactura)
{
    // VAT is rounded line by line: two lines of 1050 at 21 % make 2 * 1271 = 2542, where rounding
    // once on 2100 would make 2541.
    int64_t suma = 0;
    for (const LD_RECORD& l : lineas)
        suma += l.Importe + IvaDe(l.Importe, GetIvaPorcentaje(fechaFactura, static_cast<int16_t>(l.ClaseIva)));
    return suma;
}

int GuardarLineaFactura(LC_RECORD& factura, int32_t recno, LD_RECORD& linea)
{
    // Working on a copy keeps `linea` unchanged if the group fails. A line never stored is added,
    // any other is changed.
    LD_RECORD result = linea;
    const int rc = ConSumas(factura, recno, [&](const TLineasRecibidas& lineas) {
        return NeverStored(&result) ? lineas.Anadir(result) : lineas.Cambiar(result);
    });
    if (rc == 0) linea = result;
    return rc;
}

int BorrarLineaFactura(LC_RECORD& factura, int32_t recno, int16_t linea)
{
    return ConSumas(factura, recno, [&](const TLineasRecibidas& lineas) { return lineas.Borrar(linea); });
}
