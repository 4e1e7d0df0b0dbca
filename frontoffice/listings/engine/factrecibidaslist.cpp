// TListFactRecibidas: the received invoices by date or per supplier, their totals.
#include "frontoffice/listings/engine/factrecibidaslist.h"

#include <string>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

// Cells: the default columns of listing 71 by position.
enum : int32_t {
    kFrFecha = 1,
    kFrProveedor,
    kFrNombre,
    kFrConcepto,
    kFrBase,
    kFrIva,
    kFrTotal,
};
// These are column ids as RemoveColumn takes them, a different numbering from the cell positions
// above.
constexpr int32_t kIdProveedor = 83, kIdNombreFactrecibidaslist = 81;
constexpr char kListadoFactrecibidaslist[] = "Facturas recibidas";

}  // namespace

TListFactRecibidas::TListFactRecibidas() = default;
TListFactRecibidas::~TListFactRecibidas() = default;

int64_t TListFactRecibidas::BaseDe(const LC_RECORD& lc)
{
    int64_t bases = 0;
    for (int c = 0; c < 5; ++c) bases += lc.Bases[c];
    return bases;
}

// VAT is not read from the record but taken as what Pago holds beyond the bases: bases of 100 and
// 50 with a Pago of 181 give 31. Base plus VAT therefore equals Pago on each line and in the
// totals.
int64_t TListFactRecibidas::IvaDe(const LC_RECORD& lc) { return int64_t{lc.Pago} - BaseDe(lc); }

void TListFactRecibidas::Execute()
{
    // Choosing one supplier forces the grouped walk even when FPorProveedor is not 1.
    const bool agrupado = FPorProveedor == 1 || FProveedor != 0;
    std::string titulo = "Facturas recibidas ";
    if (agrupado) {
        titulo += "por proveedor ";
        // The grouped walk names the supplier in header 3, so its two columns are dropped. This
        // comes before BuildHeader and LineWidth so that the header and the width match the lines.
        DefineLine().RemoveColumn(kIdProveedor);
        DefineLine().RemoveColumn(kIdNombreFactrecibidaslist);
    }
    TLineDef& line = LineDef();
    line.CsvMode = ToFile();
    PrintList().SetHeader(2, titulo + "desde " + ShowDate(FDesde) + " hasta " + ShowDate(FHasta));
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().CsvTitle = line.BuildCsvHeader();
    PrintList().SetWidth(line.LineWidth());
    total_ = {};
    if (agrupado) PorProveedor();
    else PorFecha();
    // The test is on the sum, not on the lines printed: entries of 100 and -100 leave no grand
    // total. With one supplier chosen it would only repeat that supplier's total.
    if (Cancelled() || total_.Total == 0 || FProveedor != 0) return;
    PrintList().WriteLineNoBreak(line.BuildLine());  // a blank line
    Totales(total_, "Total general");
}

// Every entry of the period in invoice-date order; the bar by dates.
void TListFactRecibidas::PorFecha()
{
    OwnCursor ix("LCFAFE");
    // An inverted period starts no bar, and the walk then stops at the first entry, dated after
    // FHasta.
    if (FHasta >= FDesde) StartProgress(FHasta - FDesde + 1);
    uint16_t paso = FDesde;
    ix->Clear();
    ix->Rec<LC_RECORD>().FechaFactura = FDesde;
    for (bool ok = ix->Search(); ok && !Cancelled(); ok = ix->Next()) {
        const LC_RECORD lc = ix->Rec<LC_RECORD>();
        if (lc.FechaFactura > FHasta) break;
        // One step per day passed, days without entries included: from day 100 to an entry of day
        // 103 there are three steps, and none for a second entry of that day.
        for (; paso < lc.FechaFactura; ++paso) StepProgress();
        Entrada(lc, false);
    }
}

// Supplier by supplier (only the chosen one when there is one), each with its entries of the
// period and its totals; the bar by suppliers.
void TListFactRecibidas::PorProveedor()
{
    OwnCursor proveedores("PVNUMERO");
    OwnCursor ix("LCPVFE");
    StartProgress(FProveedor != 0 ? 1 : DbCatalog().File("PROVE").UsedRecs());
    proveedores->Clear();
    proveedores->Rec<PV_RECORD>().Numero = FProveedor;
    for (bool ok = proveedores->Search(); ok && !Cancelled(); ok = proveedores->Next()) {
        const PV_RECORD pv = proveedores->Rec<PV_RECORD>();
        // The search may land on a later supplier when the chosen number does not exist, so this
        // ends the walk in that case as well as after the chosen one.
        if (FProveedor != 0 && pv.Numero != FProveedor) break;
        PrintList().SetHeader(3, "Proveedor " + std::to_string(pv.Numero) + " " + pv.Nombre.Text());
        // Starts again for each supplier, while total_ runs on through the whole listing.
        proveedor_ = {};
        ix->Clear();
        ix->Rec<LC_RECORD>().Proveedor = pv.Numero;
        // The index runs by supplier and then by date, so the entries wanted lie together and the
        // first one outside ends the inner walk.
        ix->Rec<LC_RECORD>().FechaFactura = FDesde;
        for (bool hay = ix->Search(); hay && !Cancelled(); hay = ix->Next()) {
            const LC_RECORD lc = ix->Rec<LC_RECORD>();
            if (lc.Proveedor != pv.Numero || lc.FechaFactura > FHasta) break;
            Entrada(lc, true);
        }
        StepProgress();
        if (proveedor_.Total != 0 && !Cancelled()) Totales(proveedor_, "Total proveedor");
    }
}

// One entry's line, when it passes the pending filter and names an invoice date and a supplier.
void TListFactRecibidas::Entrada(const LC_RECORD& lc, bool agrupado)
{
    // Entries rejected here and below return before the sums, so the totals cover just the lines
    // written.
    if (FPendientes && lc.Fecha != 0) return;
    if (lc.FechaFactura == 0 || lc.Proveedor == 0) return;
    TLineDef& line = LineDef();
    line.SetCell(kFrFecha, uint16_t{lc.FechaFactura});
    if (!agrupado) {
        OwnCursor proveedores("PVNUMERO");
        proveedores->Clear();
        proveedores->Rec<PV_RECORD>().Numero = lc.Proveedor;
        if (proveedores->Find()) {  // a supplier not found: empty cells
            line.SetCell(kFrProveedor, int32_t{proveedores->Rec<PV_RECORD>().Numero});
            line.SetCell(kFrNombre, proveedores->Rec<PV_RECORD>().Nombre.Text());
        }
    }
    const int64_t base = BaseDe(lc);
    const int64_t iva = IvaDe(lc);
    line.SetCell(kFrConcepto, lc.Concepto.Text());
    SetImporteCell(line, kFrBase, base, kListadoFactrecibidaslist);
    SetImporteCell(line, kFrIva, iva, kListadoFactrecibidaslist);
    SetImporteCell(line, kFrTotal, lc.Pago, kListadoFactrecibidaslist);
    // Both sums are fed in either walk; by date, proveedor_ is not printed.
    for (Sumas* s : {&proveedor_, &total_}) {
        s->Base += base;
        s->Iva += iva;
        s->Total += lc.Pago;
    }
    PrintList().WriteLine(line.BuildLine());
}

void TListFactRecibidas::Totales(const Sumas& s, const char* texto)
{
    TLineDef& line = LineDef();
    line.SetCell(kFrConcepto, texto);
    SetImporteCell(line, kFrBase, s.Base, kListadoFactrecibidaslist);
    SetImporteCell(line, kFrIva, s.Iva, kListadoFactrecibidaslist);
    SetImporteCell(line, kFrTotal, s.Total, kListadoFactrecibidaslist);
    PrintList().PrintSeparator();
    PrintList().WriteLineNoBreak(line.BuildLine());
}
