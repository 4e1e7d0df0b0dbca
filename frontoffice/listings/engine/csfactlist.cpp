// TCsFactList: the walks by company, client or intermediary and the invoice lines.
#include "frontoffice/listings/engine/csfactlist.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/redodidwalk.h"
#include "frontoffice/redodidtion/redodid.h"
#include "platform/qx/maskedit.h"

namespace {

// Cell numbers: the catalogue columns of listing 43 in their offered order.
enum : int32_t {
    // These number the ids of row 43 in kDefaultSets, counting from 1, so the order here must
    // follow that row.
    kCelFacturaCsfactlist = 1,
    kCelFechaCsfactlist,
    kCelAgenciaCsfactlist,
    kCelNombreAgenciaCsfactlist,
    kCelBonoCsfactlist,
    kCelBase,
    kCelIva,
    kCelTotalCsfactlist,
    kCelPendienteCsfactlist,
    kCelNoches,
};
// Catalogue ids, the numbers RemoveColumn takes, not cell numbers: id 25 is cell 9 and id 102 is
// cell 10 of this listing.
constexpr int32_t kIdAgenciaCsfactlist = 48, kIdNombreAgenciaCsfactlist = 49, kIdPendiente = 25, kIdNoches = 102;
constexpr char kListadoCsfactlist[] = "Facturas por intermediario, empresa o cliente";
constexpr char kPorIntermediario = 'I';  // Grupo's walk of FACSFE

// The room units of room types 1..10 over the nights of the stay.
int64_t NochesHabitacion(TRedodid& r)
{
    // Adds up the quantities of codes 1 to 10 on each day from arrival up to, but not including,
    // departure. Two rooms arriving on day 10 and leaving on day 13 count on days 10, 11 and 12,
    // which makes 6. A booking with equal arrival and departure gives 0.
    const EG_RECORD h = r.GetEgRecord();
    int64_t total = 0;
    for (uint16_t d = h.Llegada; d < h.Salida; d = NextDate(d)) {
        const ED_RECORD dia = r.GetEdRecord(d);
        for (const ConceptSlot& slot : dia.Conceptos)
            if (slot.Codigo >= 1 && slot.Codigo <= 10) total += int16_t{slot.Cantidad};
    }
    return total;
}

}  // namespace

TCsFactList::TCsFactList() = default;
TCsFactList::~TCsFactList() = default;

void TCsFactList::Execute()
{
    // Columns must be removed before BuildHeader and LineWidth are called below, or the heading
    // and width would still include them. The cell numbers stay as they are, and PrintFactura goes
    // on setting the removed columns' cells.
    if (Emisor == 1 || Emisor == 2) {
        for (const int32_t id : {kIdAgenciaCsfactlist, kIdNombreAgenciaCsfactlist, kIdPendiente}) DefineLine().RemoveColumn(id);
    }
    if (!NochesHab) DefineLine().RemoveColumn(kIdNoches);
    PrintList().SetHeader(5, LineDef().BuildHeader());
    PrintList().SetWidth(LineDef().LineWidth());
    // An Emisor other than -1, 0, 1 or 2 starts no walk, so no section is printed.
    if (Emisor == 1) WalkEmpresas();
    else if (Emisor == 2) WalkClientes();
    else if (Emisor == 0 || Emisor == -1) WalkIntermediarios();
}

void TCsFactList::WalkEmpresas()
{
    PrintList().SetHeader(2, "Facturas por empresa desde " + ShowDate(DesdeFecha) + " hasta " + ShowDate(HastaFecha));
    OwnCursor ix(Orden == 1 ? "EMNOMBRE" : "EMNUMERO");
    StartProgress(DbCatalog().File("EMPRESA").UsedRecs());
    ix->Clear();
    for (bool ok = ix->First(); ok && !Cancelled(); ok = ix->Next()) {
        const EM_RECORD em = ix->Rec<EM_RECORD>();
        // Counted before the filter, since the total given to StartProgress is that of the whole
        // file and skipped companies belong to it.
        StepProgress();
        if (Empresa > 0 && em.Numero != Empresa) continue;
        Grupo("Empresa " + std::to_string(em.Numero) + " " + em.Nombre.Text() + " " + em.Poblacion.Text() + " " +
                  em.Telefono.Text(),
              'E', em.Numero);
    }
}

void TCsFactList::WalkClientes()
{
    PrintList().SetHeader(2, "Facturas por cliente desde " + ShowDate(DesdeFecha) + " hasta " + ShowDate(HastaFecha));
    OwnCursor ix(Orden == 1 ? "CLNOMBRE" : "CLNUMERO");
    StartProgress(DbCatalog().File("CLIENTE").UsedRecs());
    ix->Clear();
    for (bool ok = ix->First(); ok && !Cancelled(); ok = ix->Next()) {
        const CL_RECORD cl = ix->Rec<CL_RECORD>();
        StepProgress();
        // Choosing one client skips the others but still reads the index to its end.
        if (Cliente > 0 && cl.Numero != Cliente) continue;
        Grupo("Cliente " + std::to_string(cl.Numero) + " " + GetNombreCliente(cl) + " " + cl.Poblacion.Text() + " " +
                  cl.Telefono.Text(),
              'C', cl.Numero);
    }
}

void TCsFactList::WalkIntermediarios()
{
    // The choice and the order are settled by this call, so the loop needs no filter and the
    // progress total is the size of the result.
    const std::vector<CS_RECORD> intermediarios = IntermediariosListados(Intermediario, Orden);
    PrintList().SetHeader(2, "Facturas por intermediario desde " + ShowDate(DesdeFecha) + " hasta " + ShowDate(HastaFecha));
    StartProgress(static_cast<int32_t>(intermediarios.size()));
    for (const CS_RECORD& cs : intermediarios) {
        if (Cancelled()) return;
        Grupo("Intermediario " + MaskEdit(cs.Numero, "LZZ9") + " " + cs.Nombre.Text() + " " + cs.Poblacion.Text() + " " +
                  cs.Telefono.Text(),
              kPorIntermediario, cs.Numero);
        StepProgress();
    }
}

void TCsFactList::Grupo(const std::string& seccion, char tipo, int32_t numero)
{
    PrintList().SetHeader(3, seccion);
    Sumas sumas;
    // The index must match the key fields filled in below: FACSFE goes with Intermediario, FATIPA
    // with TipoPagador and Pagador, and both with Fecha.
    OwnCursor ix(tipo == kPorIntermediario ? "FACSFE" : "FATIPA");
    ix->Clear();
    FA_RECORD& clave = ix->Rec<FA_RECORD>();
    if (tipo == kPorIntermediario) {
        clave.Intermediario = numero;
    } else {
        clave.TipoPagador = tipo;
        clave.Pagador = numero;
    }
    clave.Fecha = DesdeFecha;
    for (bool ok = ix->Search(); ok && !Cancelled(); ok = ix->Next()) {
        const FA_RECORD fa = ix->Rec<FA_RECORD>();
        const bool suyo = tipo == kPorIntermediario ? fa.Intermediario == numero : fa.TipoPagador == tipo && fa.Pagador == numero;
        // Leaving at the first foreign or later invoice relies on the index keeping one holder's
        // invoices together in date order. HastaFecha itself is still included.
        if (!suyo || fa.Fecha > HastaFecha) break;
        PrintFactura(fa, sumas);
    }
    // A section without invoices ends here with no subtotal line, and a cancelled one prints none
    // because its sums would be partial.
    if (sumas.Base == 0 || Cancelled()) return;
    TLineDef& line = LineDef();
    SetImporteCell(line, kCelBase, sumas.Base, kListadoCsfactlist);
    SetImporteCell(line, kCelIva, sumas.Iva, kListadoCsfactlist);
    // The total is worked out from the two sums, so it agrees with the lines above, where each
    // total is also base plus VAT.
    SetImporteCell(line, kCelTotalCsfactlist, sumas.Base + sumas.Iva, kListadoCsfactlist);
    SetImporteCell(line, kCelPendienteCsfactlist, sumas.Pendiente, kListadoCsfactlist);
    line.SetCell(kCelNoches, static_cast<int32_t>(std::min<int64_t>(sumas.Noches, INT32_MAX)));
    PrintList().PrintSeparator();
    PrintList().WriteLineNoBreak(line.BuildLine());
}

// One invoice's line; its booking is loaded (and freed) for the voucher and the room nights. An
// agency or booking that cannot be read leaves its cells empty.
void TCsFactList::PrintFactura(const FA_RECORD& fa, Sumas& sumas)
{
    TRedodid r;
    // LoadByLocalizador returns 0 on success. The invoice is printed either way; only the voucher
    // and the nights depend on the booking.
    const bool conReserva = r.LoadByLocalizador(fa.Localizador) == 0;
    // Must stay ahead of NochesHabitacion, which reads the booking's day records.
    if (conReserva) r.WaitEdThread();
    TLineDef& line = LineDef();
    line.SetCell(kCelFacturaCsfactlist, GetNumeroFactura(fa));
    line.SetCell(kCelFechaCsfactlist, fa.Fecha);
    line.SetCell(kCelAgenciaCsfactlist, int16_t{fa.Agencia});
    {
        OwnCursor ag("AGNUMERO");
        ag->Clear();
        ag->Rec<AG_RECORD>().Numero = fa.Agencia;
        if (ag->Find()) line.SetCell(kCelNombreAgenciaCsfactlist, ag->Rec<AG_RECORD>().Nombre.Text());
    }
    int64_t noches = 0;
    if (conReserva) {
        const EG_RECORD h = r.GetEgRecord();
        const std::string localizador = h.LocalizadorAgencia.Text();
        // The agency's own locator takes precedence; the voucher is used only when that is empty.
        line.SetCell(kCelBonoCsfactlist, localizador.empty() ? h.Bono.Text() : localizador);
        if (NochesHab) noches = NochesHabitacion(r);
    }
    int64_t base = 0, iva = 0;
    // Five bases but four VAT amounts, so the two loops have different bounds. Adding in 64 bits
    // keeps five large 32-bit amounts from overflowing.
    for (size_t i = 0; i < 5; ++i) base += int32_t{fa.Base[i]};  // packed: by value
    for (size_t i = 0; i < 4; ++i) iva += int32_t{fa.Cuota[i]};
    SetImporteCell(line, kCelBase, base, kListadoCsfactlist);
    SetImporteCell(line, kCelIva, iva, kListadoCsfactlist);
    SetImporteCell(line, kCelTotalCsfactlist, base + iva, kListadoCsfactlist);
    SetImporteCell(line, kCelPendienteCsfactlist, fa.Pendiente, kListadoCsfactlist);
    // Stays 0 when the nights column is off or the booking was not loaded. The cell takes 32 bits,
    // so a larger count is capped for printing.
    line.SetCell(kCelNoches, static_cast<int32_t>(std::min<int64_t>(noches, INT32_MAX)));
    PrintList().WriteLine(line.BuildLine());
    // The sums take the full values and not the capped cell, so the subtotal is capped only once,
    // when Grupo prints it.
    sumas.Base += base;
    sumas.Iva += iva;
    sumas.Pendiente += fa.Pendiente;
    sumas.Noches += noches;
}
