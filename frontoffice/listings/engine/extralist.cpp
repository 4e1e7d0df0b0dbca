// TExtraList: the walk of a booking's extras, their VAT and the two totals lines.
#include "frontoffice/listings/engine/extralist.h"

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/redodidtion/calciva.h"

namespace {

// Cell numbers: the catalogue columns of listing 84 in their offered order.
enum : int32_t {
    kCelFechaExtralist = 1,
    kCelHabitacion,
    kCelConceptoExtralist,
    kCelCantidad,
    kCelPrecio,
    kCelBaseExtralist,
    kCelIvaExtralist,
    kCelImporteExtralist,
    kCelFacturaExtralist,
};
// This is the column's catalogue id, as RemoveColumn takes it; SetCell uses the separate numbering
// of the enum above.
constexpr int32_t kIdHabitacion = 32;
constexpr char kListadoExtralist[] = "Listado de extras";

}  // namespace

TExtraList::TExtraList() = default;
TExtraList::~TExtraList() = default;

// Walks the extras of one booking through FXREFE, works out base, VAT and total for each, prints
// it and adds it to the running sums that Totales prints at the end.
void TExtraList::Execute()
{
    SetListing(kListadoExtras);
    SetPreview(true);
    // The room column goes before the header and the width are built, since both come from the
    // columns that remain. For a single room the title carries its number instead.
    if (Habitacion != 0) DefineLine().RemoveColumn(kIdHabitacion);
    PrintList().SetHeader(5, LineDef().BuildHeader());
    PrintList().SetWidth(LineDef().LineWidth());
    std::string title = "Extras";
    if (Habitacion != 0) title += " habitacion " + std::to_string(Habitacion);
    PrintList().SetHeader(2, title + " " + Nombre);

    Sumas todos, pendientes;
    OwnCursor ix("FXREFE");
    OwnTable cextra("CEXTRA");
    TLineDef& line = LineDef();
    ix->Clear();
    // Only the booking is set in the key, so the search stops at its first extra and the first
    // extra of another booking ends the loop.
    ix->Rec<FX_RECORD>().FX_LOCALIZADOR = Localizador;
    for (bool ok = ix->Search(); ok && !Cancelled(); ok = ix->Next()) {
        const FX_RECORD fx = ix->Rec<FX_RECORD>();
        if (fx.FX_LOCALIZADOR != Localizador) break;
        // Skips instead of stopping, because the walk covers the whole booking and extras of the
        // wanted room may still follow.
        if (Habitacion != 0 && fx.FX_HABITACION != Habitacion) continue;
        CE_RECORD ce{};  // a code without record: class 0, price without VAT
        if (cextra->Find(fx.FX_CUENTA)) ce = cextra->Rec<CE_RECORD>();
        // The percentage is asked for at the extra's own date, so extras on either side of a rate
        // change each get their own rate.
        const double p = GetIvaPorcentaje(fx.FX_FECHA, ce.ClaseIva);
        Sumas s;
        if (ce.IvaIncluido != 0) {
            s.Total = fx.FX_IMPORTE;
            s.Base = NetoDe(fx.FX_IMPORTE, p);
            // VAT is the difference and is not rounded separately, so base and VAT add up to the
            // charged amount exactly: 1100 at 10 % is 1000 + 100.
            s.Iva = s.Total - s.Base;
        } else {
            s.Base = fx.FX_IMPORTE;
            // Here the amount is the base and VAT goes on top: 1000 at 10 % gives 100 and a total
            // of 1100. The result is rounded to a whole unit for each extra, so the totals are
            // sums of rounded figures.
            s.Iva = Nearest(static_cast<long double>(fx.FX_IMPORTE) * p / 100);
            s.Total = s.Base + s.Iva;
        }
        line.SetCell(kCelFechaExtralist, fx.FX_FECHA);
        line.SetCell(kCelHabitacion, int32_t{fx.FX_HABITACION});
        line.SetCell(kCelConceptoExtralist, fx.FX_CONCEPTO.Text());
        line.SetCell(kCelCantidad, int16_t{fx.FX_CANTIDAD});
        SetImporteCell(line, kCelPrecio, fx.FX_PRECIO, kListadoExtralist);
        SetImporteCell(line, kCelBaseExtralist, s.Base, kListadoExtralist);
        SetImporteCell(line, kCelIvaExtralist, s.Iva, kListadoExtralist);
        SetImporteCell(line, kCelImporteExtralist, s.Total, kListadoExtralist);
        line.SetCell(kCelFacturaExtralist, GetFacturaExtra(fx));
        // An extra without invoice number adds to both sums; an invoiced one puts a null in the
        // second place and adds to the first sum alone.
        for (Sumas* t : {&todos, fx.FX_FACTURA == 0 ? &pendientes : nullptr}) {
            if (t == nullptr) continue;
            t->Base += s.Base;
            t->Iva += s.Iva;
            t->Total += s.Total;
        }
        PrintList().WriteLine(line.BuildLine());
    }
    // Both bases are tested because they can cancel out separately: an invoiced -500 and a pending
    // 500 leave 0 overall but 500 pending, and then the pending line alone is printed.
    if (todos.Base == 0 && pendientes.Base == 0) return;
    PrintList().PrintSeparator();
    Totales("Total extras", todos);
    Totales("Total extras pendientes", pendientes);
}

// A totals line, only when its base is not 0.
void TExtraList::Totales(const char* texto, const Sumas& s)
{
    if (s.Base == 0) return;
    TLineDef& line = LineDef();
    line.SetCell(kCelConceptoExtralist, texto);
    SetImporteCell(line, kCelBaseExtralist, s.Base, kListadoExtralist);
    SetImporteCell(line, kCelIvaExtralist, s.Iva, kListadoExtralist);
    SetImporteCell(line, kCelImporteExtralist, s.Total, kListadoExtralist);
    PrintList().WriteLineNoBreak(line.BuildLine());
}
