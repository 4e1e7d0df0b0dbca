// The ledger-account listings: the definitions of the extra and expense accounts, and the
// received-invoice lines of a period per expense account.
#include "frontoffice/listings/engine/cuentaslist.h"

#include <array>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/gcuentas.h"
#include "frontoffice/client/records/libdet.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/redodidtion/calciva.h"

namespace {

// Cells of listing 44 by position.
enum : int32_t {
    // Each value is the place of a column in the full set offered, not among those shown. Taking a
    // column out of the selection therefore leaves the numbers of the others unchanged.
    kCeNumero = 1,
    kCeUsali,
    kCeDescripcion,
    kCePrecio,
    kCeIva,
    kCeComisionable,
    kCeCuenta,
    kCeNombreCuenta,
};
// These are catalogue ids, the kind RemoveColumn looks for; they can't be used as cell numbers in
// SetCell.
constexpr int32_t kIdUsali = 130, kIdCuenta = 134, kIdNombreCuenta = 135;

// Cells of listing 73 (its own columns) and 74 (by position).
enum : int32_t { kCuNumero = 1, kCuDescripcion, kCuIva, kCuCuenta };
enum : int32_t { kCfFecha = 1, kCfBase, kCfTipo, kCfCuota, kCfImporte };
constexpr char kListadoCompras[] = "Compras por cuenta";

// The header and the width once the columns are settled.
void Cabecera(TListThread& l, const std::string& titulo)
{
    TLineDef& line = l.LineDef();
    line.CsvMode = l.ToFile();
    l.PrintList().SetHeader(2, titulo);
    l.PrintList().SetHeader(5, line.BuildHeader());
    l.PrintList().CsvTitle = line.BuildCsvHeader();
    l.PrintList().SetWidth(line.LineWidth());
}

}  // namespace

std::string NombreClaseIva(int32_t clase)
{
    static constexpr std::array<const char*, 5> kNombres = {"Sin I.V.A.", "Reducida", "Baja", "Normal", "Alta"};
    return clase >= 0 && clase < 5 ? kNombres[static_cast<size_t>(clase)] : "";
}

TCuentaExtraList::TCuentaExtraList() = default;
TCuentaExtraList::~TCuentaExtraList() = default;

void TCuentaExtraList::Execute()
{
    // Columns have to go before Cabecera runs, because it takes the header, the CSV title and the
    // line width from the columns that are left.
    if (!OptSistemaUSALI()) DefineLine().RemoveColumn(kIdUsali);
    if (FAgrupado) {
        // When grouped, the account's number and name stand in header 3, so their columns would
        // only repeat it on every line.
        DefineLine().RemoveColumn(kIdCuenta);
        DefineLine().RemoveColumn(kIdNombreCuenta);
    }
    Cabecera(*this, FAgrupado ? "Cuentas de extras por cuenta contable" : "Cuentas de extras");
    OwnTable cextra("CEXTRA");
    OwnTable ccont("CCONT");
    TLineDef& line = LineDef();
    // Writes one extra account, for both the flat and the grouped pass. In the flat pass `ce`
    // refers straight into the record of `cextra`, so nothing in here may move that table.
    const auto linea = [&](const CE_RECORD& ce) {
        line.SetCell(kCeNumero, int32_t{ce.Numero});
        line.SetCell(kCeUsali, ce.Usali.Text());
        line.SetCell(kCeDescripcion, ce.Descripcion.Text());
        // A price of 0 leaves the cell unset instead of printing a zero.
        if (ce.Precio != 0) line.SetCell(kCePrecio, int32_t{ce.Precio});
        // Class 3 with IvaIncluido set reads "Normal incluido"; without it, just "Normal".
        line.SetCell(kCeIva, NombreClaseIva(ce.ClaseIva) + (ce.IvaIncluido ? " incluido" : ""));
        if (ce.Comisionable) line.SetCell(kCeComisionable, "Si");
        // The lookup belongs to the flat pass alone: in the grouped one `ccont` drives the outer
        // loop, and a Find here would act on that same table.
        if (!FAgrupado) {
            line.SetCell(kCeCuenta, int32_t{ce.Cuenta});
            CC_RECORD cc{};  // an account not found: an empty name
            if (ccont->Find(ce.Cuenta)) cc = ccont->Rec<CC_RECORD>();
            line.SetCell(kCeNombreCuenta, cc.Descripcion.Text());
        }
        PrintList().WriteLine(line.BuildLine());
    };
    if (!FAgrupado) {
        for (bool ok = cextra->First(); ok && !Cancelled(); ok = cextra->Next()) linea(cextra->Rec<CE_RECORD>());
        return;
    }
    // Reads the whole of CEXTRA again for each concept account and keeps the matching records: 3
    // accounts and 200 extras mean 600 reads. An extra whose account isn't in CCONT matches no
    // pass and isn't listed here, while the flat listing shows it with an empty name.
    for (bool hay = ccont->First(); hay && !Cancelled(); hay = ccont->Next()) {
        const CC_RECORD cc = ccont->Rec<CC_RECORD>();
        PrintList().SetHeader(3, "Cuenta " + std::to_string(cc.Numero) + " " + cc.Descripcion.Text());
        for (bool ok = cextra->First(); ok && !Cancelled(); ok = cextra->Next()) {
            const CE_RECORD ce = cextra->Rec<CE_RECORD>();
            if (ce.Cuenta == cc.Numero) linea(ce);
        }
    }
}

TCuentaCompraList::TCuentaCompraList() = default;
TCuentaCompraList::~TCuentaCompraList() = default;

void TCuentaCompraList::Execute()
{
    TLineDef& line = LineDef();
    // The order of these calls numbers the columns, so it must stay in step with kCuNumero to
    // kCuCuenta. They also have to come before Cabecera, which builds the header from them.
    line.AddColumn("Número", "LZZZ9");
    line.AddColumn("Descripción", "X25");
    line.AddColumn("I.V.A.", "X15");
    line.AddColumn("Cuenta contable", "X25");
    Cabecera(*this, "Cuentas de compras");
    OwnTable gcuentas("GCUENTAS");
    for (bool ok = gcuentas->First(); ok && !Cancelled(); ok = gcuentas->Next()) {
        const GU_RECORD gu = gcuentas->Rec<GU_RECORD>();
        line.SetCell(kCuNumero, int32_t{gu.Numero});
        line.SetCell(kCuDescripcion, gu.Descripcion.Text());
        line.SetCell(kCuIva, NombreClaseIva(gu.ClaseIva));
        line.SetCell(kCuCuenta, gu.Cuenta.Text());
        PrintList().WriteLine(line.BuildLine());
    }
}

TCompraFechaList::TCompraFechaList() = default;
TCompraFechaList::~TCompraFechaList() = default;

void TCompraFechaList::Execute()
{
    Cabecera(*this, "Compras por cuenta desde " + ShowDate(FDesde) + " hasta " + ShowDate(FHasta));
    OwnCursor ix("LDGCFE");
    OwnTable gcuentas("GCUENTAS");
    TLineDef& line = LineDef();
    // One pass per expense account: its lines in the period are searched, printed and summed, and
    // the sums start from 0 again for the next account.
    for (bool hay = gcuentas->First(); hay && !Cancelled(); hay = gcuentas->Next()) {
        const GU_RECORD gu = gcuentas->Rec<GU_RECORD>();
        int64_t base = 0, cuota = 0, importe = 0;
        PrintList().SetHeader(3, std::to_string(gu.Numero) + " " + gu.Descripcion.Text());
        // The search starts at this account and the first day. It sets no upper end, so the loop
        // has to test for it.
        ix->Clear();
        ix->Rec<LD_RECORD>().Cuenta = gu.Numero;
        ix->Rec<LD_RECORD>().FechaFactura = FDesde;
        for (bool ok = ix->Search(); ok && !Cancelled(); ok = ix->Next()) {
            const LD_RECORD ld = ix->Rec<LD_RECORD>();
            // Stopping at the first mismatch relies on the index running by account and then by
            // invoice date: after another account or a date past FHasta nothing more can match.
            if (ld.Cuenta != gu.Numero || ld.FechaFactura > FHasta) break;
            // A class outside 1..4 has no rate.
            const double p =
                ld.ClaseIva >= 1 && ld.ClaseIva <= 4 ? GetIvaPorcentaje(ld.FechaFactura, static_cast<int16_t>(ld.ClaseIva)) : 0.0;
            // VAT is rounded line by line and the rounded amounts are summed, so the totals equal
            // the sum of the printed lines. Two lines of 1234 at 10 % give 123 each and a total of
            // 246, where 10 % of 2468 would round to 247.
            const int64_t iva = Nearest(static_cast<long double>(ld.Importe) * p / 100);
            line.SetCell(kCfFecha, uint16_t{ld.FechaFactura});
            SetImporteCell(line, kCfBase, ld.Importe, kListadoCompras);
            // Only the printed rate is rounded to a whole number; the VAT above was worked out
            // with the exact one.
            line.SetCell(kCfTipo, static_cast<int32_t>(Nearest(p)));
            SetImporteCell(line, kCfCuota, iva, kListadoCompras);
            SetImporteCell(line, kCfImporte, ld.Importe + iva, kListadoCompras);
            base += ld.Importe;
            cuota += iva;
            importe += ld.Importe + iva;
            PrintList().WriteLine(line.BuildLine());
        }
        // No totals line follows when the account had no lines or its amounts cancel out, such as
        // 500 and -500. After a cancel the sums are partial and aren't printed either.
        if (base == 0 || Cancelled()) continue;
        PrintList().PrintSeparator();
        SetImporteCell(line, kCfBase, base, kListadoCompras);
        SetImporteCell(line, kCfCuota, cuota, kListadoCompras);
        SetImporteCell(line, kCfImporte, importe, kListadoCompras);
        PrintList().WriteLineNoBreak(line.BuildLine());
    }
}
