/*
 * Keeps the detail lines of one received invoice in LIBDET through the index LDFECHA, ordered by
 * creation date, creation time and line number. The date and time copied from the invoice are the
 * link: searches start from them, and lines written get them whatever the caller's record holds.
 * Each operation opens its own cursor, so no position carries over from one to the next. The sums
 * are made from the stored lines, so a line has to be written or deleted before GuardarSumas runs.
 */
#include "frontoffice/billing/lineasrecibidas.h"

#include <limits>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/amounts.h"
#include "frontoffice/helpers/cashbook.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

// The highest line number the search bound leaves room for.
constexpr int16_t kLineaTope = std::numeric_limits<int16_t>::max();

}  // namespace

// Three values are copied here and the invoice is not kept, so a FechaFactura changed in the
// caller's record afterwards reaches the lines only through a new object.
TLineasRecibidas::TLineasRecibidas(const LC_RECORD& factura)
    : fecha_(factura.FechaCreacion), hora_(static_cast<uint32_t>(factura.HoraCreacion)), fechaFactura_(factura.FechaFactura)
{}

int TLineasRecibidas::Leer(std::vector<LD_RECORD>& lineas) const
{
    lineas.clear();
    OwnCursor ix("LDFECHA");
    ix->Clear();
    ix->ReadAhead = true;
    LD_RECORD& desde = ix->Rec<LD_RECORD>();
    desde.Fecha = fecha_;
    desde.Hora = hora_;
    desde.Linea = 0;
    LD_RECORD& hasta = ix->Rec2<LD_RECORD>();
    hasta.Fecha = fecha_;
    hasta.Hora = hora_;
    hasta.Linea = kLineaTope;
    for (bool more = ix->Search(); more; more = ix->Next()) {
        const LD_RECORD& l = ix->Rec<LD_RECORD>();
        if (l.Fecha != fecha_ || l.Hora != hora_) break;  // the block bound keeps to the link; so does this
        lineas.push_back(l);
    }
    // Running out of entries is the normal end and gives 0, also for an invoice without lines.
    // After a real read failure `lineas` may hold the lines read before it.
    return IsNoRecord(ix->Result) || ix->OK() ? 0 : ix->Result;
}

int TLineasRecibidas::SiguienteLinea(int16_t& linea) const
{
    OwnCursor ix("LDFECHA");
    ix->Clear();
    LD_RECORD& key = ix->Rec<LD_RECORD>();
    key.Fecha = fecha_;
    key.Hora = hora_;
    key.Linea = kLineaTope;
    const bool found = ix->Search() ? ix->Prev() : ix->Last();  // the entry before (link, 32767)
    if (!found && !IsNoRecord(ix->Result)) return ix->Result;
    const LD_RECORD& l = ix->Rec<LD_RECORD>();
    // The entry before may belong to an earlier invoice, so the link is compared before its number
    // is used.
    if (!found || l.Fecha != fecha_ || l.Hora != hora_ || l.Linea < 1) {
        linea = 1;
        return 0;
    }
    if (l.Linea >= kLineaTope - 1) {
        DbReport(DbReportKind::Message,
                 "La factura recibida ya tiene la línea " + std::to_string(l.Linea) + ": no caben más líneas");
        return kLineaSinNumero;
    }
    linea = static_cast<int16_t>(l.Linea + 1);
    return 0;
}

int TLineasRecibidas::Anadir(LD_RECORD& linea) const
{
    // The amount is made before the number is looked up, so one out of range ends the call with
    // nothing written.
    int32_t importe = 0;
    if (int rc = ImporteDe(int64_t{linea.Cantidad} * int64_t{linea.Precio}, importe, "El importe de la línea"); rc != 0)
        return rc;
    int16_t numero = 0;
    if (int rc = SiguienteLinea(numero); rc != 0) return rc;
    OwnCursor ix("LDFECHA");
    ix->Clear();
    LD_RECORD& l = ix->Rec<LD_RECORD>();
    // The whole record is copied first and the link, number, amount and date are set over it; in
    // the other order the caller's values would win.
    l = linea;
    l.Sello = 0.0;
    l.Fecha = fecha_;
    l.Hora = hora_;
    l.Linea = numero;
    l.Importe = importe;
    l.FechaFactura = fechaFactura_;
    if (!ix->Add()) return ix->Result;
    linea = ix->Rec<LD_RECORD>();
    return 0;
}

bool TLineasRecibidas::FindLinea(TDbIndex& ix, int16_t linea) const
{
    ix.Clear();
    LD_RECORD& key = ix.Rec<LD_RECORD>();
    key.Fecha = fecha_;
    key.Hora = hora_;
    key.Linea = linea;
    return ix.Find();
}

int TLineasRecibidas::Cambiar(LD_RECORD& linea) const
{
    int32_t importe = 0;
    if (int rc = ImporteDe(int64_t{linea.Cantidad} * int64_t{linea.Precio}, importe, "El importe de la línea"); rc != 0)
        return rc;
    OwnCursor ix("LDFECHA");
    if (!FindLinea(*ix, linea.Linea)) return ix->Result;
    LD_RECORD& l = ix->Rec<LD_RECORD>();
    // The caller's stamp comes in with the copy, so the update compares the caller's version and
    // not the one FindLinea has just read.
    l = linea;
    l.Fecha = fecha_;
    l.Hora = hora_;
    l.Importe = importe;
    l.FechaFactura = fechaFactura_;
    const bool ok = ix->Update();
    linea = ix->Rec<LD_RECORD>();  // as stored, or the stored line after a stale update
    return ok ? 0 : ix->Result;
}

int TLineasRecibidas::LeerLinea(int16_t linea, LD_RECORD& stored) const
{
    OwnCursor ix("LDFECHA");
    if (!FindLinea(*ix, linea)) return IsNoRecord(ix->Result) ? recordstore::kNotFound : ix->Result;
    stored = ix->Rec<LD_RECORD>();
    return 0;
}

int TLineasRecibidas::Borrar(int16_t linea) const
{
    OwnCursor ix("LDFECHA");
    if (!FindLinea(*ix, linea)) return ix->Result;
    return ix->Delete() ? 0 : ix->Result;
}

int TLineasRecibidas::Sumas(std::array<int32_t, kClasesIva>& totales) const
{
    std::vector<LD_RECORD> lineas;
    if (int rc = Leer(lineas); rc != 0) return rc;
    std::array<int64_t, kClasesIva> suma{};
    for (const LD_RECORD& l : lineas) {
        if (l.ClaseIva < 0 || l.ClaseIva >= kClasesIva) {
            DebugLog("Línea " + std::to_string(l.Linea) + " de la factura recibida creada el " + ShowDate(fecha_) + " " +
                     TimeStr(static_cast<int32_t>(hora_)) + " con clase de I.V.A. " + std::to_string(l.ClaseIva) +
                     " fuera de 0..4: no cuenta en las sumas");
            continue;
        }
        suma[static_cast<std::size_t>(l.ClaseIva)] += l.Importe;
    }
    // The results go to a local array first, so `totales` stays as it was when a class does not
    // fit in 32 bits.
    std::array<int32_t, kClasesIva> result{};
    for (std::size_t c = 0; c < suma.size(); ++c)
        if (int rc = ImporteDe(suma[c], result[c], "La suma de las líneas de I.V.A. " + std::to_string(c)); rc != 0) return rc;
    totales = result;
    return 0;
}

int TLineasRecibidas::GuardarSumas(const CajaLock& caja, LC_RECORD& factura, int32_t recno) const
{
    std::array<int32_t, kClasesIva> totales{};
    if (int rc = Sumas(totales); rc != 0) return rc;
    // `factura` takes the new sums before the write, so after a failed write the caller's copy
    // differs from the stored invoice.
    for (std::size_t c = 0; c < totales.size(); ++c) factura.TotalesIva[c] = totales[c];
    return GrabarLibCaja(caja, factura, recno);
}

int TLineasRecibidas::BorrarTodas() const
{
    // Commit is reached only when no line of the invoice is left; a failed search or delete
    // returns before it.
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    OwnCursor ix("LDFECHA");
    for (;;) {
        ix->Clear();
        LD_RECORD& key = ix->Rec<LD_RECORD>();
        key.Fecha = fecha_;
        key.Hora = hora_;
        // Starts at the lowest possible number, so lines numbered below 0, which Leer does not
        // reach, go too. The search is made afresh after each delete and finds the first line
        // still there.
        key.Linea = std::numeric_limits<int16_t>::min();
        if (!ix->Search()) {
            if (!IsNoRecord(ix->Result)) return ix->Result;
            break;
        }
        const LD_RECORD& l = ix->Rec<LD_RECORD>();
        if (l.Fecha != fecha_ || l.Hora != hora_) break;
        if (!ix->Delete()) return ix->Result;
    }
    return group.Commit();
}
