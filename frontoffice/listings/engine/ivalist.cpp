// TIvaList: the register's walk, selection, class lines and totals.
#include "frontoffice/listings/engine/ivalist.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/factlist.h"

namespace {

// Prints the VAT register in one walk over the invoices by date. Execute prepares the lookups and
// keys, FacturaValida selects, and PrintFactura fills the identifying cells and then either writes
// one commission line or leaves the amounts to PrintClases. Both ways add to bases_ and cuotas_,
// which PrintTotales prints at the end. Output VAT keeps those sums by VAT class, while the
// commission register keeps its single sum in slot 1. Rates come from Porcentaje, which remembers
// those of the last date asked.
enum : int32_t {
    kCelFacturaIvalist = 1,
    kCelFechaIvalist,
    kCelNombreIvalist,
    kCelCifIvalist,
    kCelBaseIvalist,
    kCelTipo,
    kCelCuota,
    kCelImporteIvalist
};

}  // namespace

TIvaList::TIvaList() = default;

TIvaList::~TIvaList()
{
    // The clones are members that Execute opens and Titular uses for each invoice, so they are
    // given back with the listing and not at the end of the walk.
    ixAgencia_.Done();
    ixRedodid_.Done();
    ixEmpresa_.Done();
    ixCliente_.Done();
    agTabla_.FreeRecord();
}

void TIvaList::Execute()
{
    // Negative choices count as 0 and are put right before anything reads them.
    if (Emisor < 0) Emisor = 0;
    if (Tipo < 0) Tipo = 0;
    DbCatalog().Index("AGNUMERO").Clone(ixAgencia_);
    DbCatalog().Index("EGRE").Clone(ixRedodid_);
    DbCatalog().Index("EMNUMERO").Clone(ixEmpresa_);
    DbCatalog().Index("CLNUMERO").Clone(ixCliente_);
    SyncCatalog().Table("AGTABLA").Clone(agTabla_);
    {
        OwnTable gd("GENDAT");
        // Without this record the class stays at its initial 0.
        if (gd->Find(1)) claseComision_ = gd->Rec<GD_RECORD>().ClaseIvaComision;
    }
    bases_ = {};
    cuotas_ = {};
    // Leaves before the title when the list cannot be fitted to the printer, so nothing is
    // printed.
    if (!FitPrinter()) return;
    Title();

    OwnCursor ix("FAFECHA");
    ix->Clear();
    ix->Rec<FA_RECORD>().Fecha = DesdeFecha;
    // The upper key starts as a copy of the lower one and then differs only in date and number;
    // the highest number takes in all the invoices of the last day.
    std::memcpy(ix->Buffer2(), ix->Buffer(), static_cast<size_t>(ix->RecLen()));
    ix->Rec2<FA_RECORD>().Fecha = HastaFecha;
    ix->Rec2<FA_RECORD>().Numero = std::numeric_limits<int32_t>::max();
    ix->ReadAhead = true;
    ix->BlockSize = 50;
    bool ok = ix->Search();
    // Progress starts at the first invoice found, not at the start of the period: for days 1 to 31
    // with a first invoice on day 10 it is set to 22 steps.
    uint16_t paso = ok ? ix->Rec<FA_RECORD>().Fecha : DesdeFecha;
    if (ok && paso <= HastaFecha) StartProgress(HastaFecha - paso + 1);
    for (; ok && !Cancelled(); ok = ix->Next()) {
        const FA_RECORD& fa = ix->Rec<FA_RECORD>();
        if (fa.Fecha > HastaFecha) break;
        // Catches up one step for each day passed, including days without invoices; several
        // invoices on one date add no step.
        for (; paso < fa.Fecha; ++paso) StepProgress();
        if (FacturaValida(fa)) PrintFactura(fa);
    }
    if (!Cancelled()) PrintTotales();
}

void TIvaList::Title()
{
    PrintList().SetHeader(5, LineDef().BuildHeader());
    PrintList().SetWidth(LineDef().LineWidth());
    std::string title = "REGISTRO DE I.V.A. ";
    title += Soportado ? "SOPORTADO " : "REPERCUTIDA ";
    if (!Soportado && Tipo == 1) title += "FACTURAS AL CONTADO ";
    if (!Soportado && Tipo == 2) title += "FACTURAS AL CREDITO ";
    title += "DESDE " + ShowDate(DesdeFecha) + " HASTA " + ShowDate(HastaFecha);
    PrintList().SetHeader(2, title);
    PrintList().CsvTitle = LineDef().BuildCsvHeader();
}

// The issuer's series, then the kind; the input register also takes every invoice with a
// commission. Series N is listed like any other series: the books see every invoice.
bool TIvaList::FacturaValida(const FA_RECORD& fa) const
{
    if (!FacturaDeEmisor(fa, Emisor)) return false;
    // With Tipo 0 the input register takes only invoices with a commission; another kind adds its
    // own invoices even when their commission is 0.
    if (Soportado) return fa.BaseComision != 0 || (Tipo != 0 && FacturaDeTipo(fa, Tipo));
    return FacturaDeTipo(fa, Tipo);
}

void TIvaList::PrintFactura(const FA_RECORD& fa)
{
    TLineDef& line = LineDef();
    line.SetCell(kCelFacturaIvalist, GetNumeroFactura(fa));
    line.SetCell(kCelFechaIvalist, fa.Fecha);
    line.SetCell(kCelNombreIvalist, Titular(fa));
    line.SetCell(kCelCifIvalist, fa.Cif.Text());
    // The four cells set above stay in the line, so they come out with the first class line only:
    // building that line empties the cells and the further classes have them blank.
    if (!Soportado) {
        PrintClases(fa);
        return;
    }
    // Widened to 64 bits so that adding base and tax cannot overflow.
    const int64_t base = fa.BaseComision, cuota = fa.IvaComision;
    SetImporte(kCelBaseIvalist, base);
    line.SetCell(kCelTipo, Porcentaje(fa.Fecha, claseComision_));
    SetImporte(kCelCuota, cuota);
    SetImporte(kCelImporteIvalist, base + cuota);
    // Always slot 1, whatever class the commissions have; PrintTotales reads the same slot.
    bases_[1] += base;
    cuotas_[1] += cuota;
    PrintList().WriteLine(line.BuildLine());
}

// One line per VAT class with a base (class 0 also for an invoice of amount 0), then the
// invoice's sum when there were several, and a blank line.
void TIvaList::PrintClases(const FA_RECORD& fa)
{
    TLineDef& line = LineDef();
    int lineas = 0;
    int64_t sumaBase = 0, sumaCuota = 0;
    for (int c = 0; c < kClases; ++c) {
        const int64_t base = fa.Base[c];
        // The exception gives an invoice of amount 0 a line of its own, so it still appears in the
        // register.
        if (base == 0 && !(c == 0 && fa.Neto == 0)) continue;
        ++lineas;
        sumaBase += base;
        int64_t total = base;
        SetImporte(kCelBaseIvalist, base);
        bases_[c] += base;
        line.SetCell(kCelTipo, Porcentaje(fa.Fecha, static_cast<int16_t>(c)));
        // Class 0 bears no tax, so Cuota starts at class 1: class 3 finds its amount in Cuota[2].
        // For class 0 the tax cell stays blank and the total is the base.
        if (c >= 1) {
            const int64_t cuota = fa.Cuota[c - 1];
            SetImporte(kCelCuota, cuota);
            sumaCuota += cuota;
            total += cuota;
            cuotas_[c] += cuota;
        }
        SetImporte(kCelImporteIvalist, total);
        // Set before each line after the first, so that it applies to the line about to be
        // written.
        if (lineas > 1) PrintList().KeepTogether = true;
        PrintList().WriteLine(line.BuildLine());
    }
    // A sum is printed only from two lines on: bases of 100 and 50 in two classes give a sum line
    // of 150, while a single class would only be repeated.
    if (lineas > 1) PrintSuma(sumaBase, sumaCuota);
    if (lineas > 0) PrintList().SkipLine();
    // Without this the number, date and name set by PrintFactura could turn up in the totals line.
    if (lineas == 0) (void)line.BuildLine();  // leaves no cells behind
}

// The invoice's holder: an agency (its fiscal name when it has one) unless it works with price
// modes, a company, else a client or, without one, the booking. Empty when the record is gone.
std::string TIvaList::Titular(const FA_RECORD& fa)
{
    (void)agTabla_.Find(fa.Agencia);  // a miss leaves the record zero
    const bool modo = agTabla_.Rec<AT_RECORD>().PrecioModo != 0;
    // An agency that works with price modes passes this test by, and the code below treats it as a
    // client: Pagador is then looked up as a client number, or the booking is used.
    if (fa.TipoPagador == 'A' && !modo) {
        ixAgencia_.Clear();
        ixAgencia_.Rec<AG_RECORD>().Numero = fa.Agencia;
        if (!ixAgencia_.Find()) return {};
        const AG_RECORD& ag = ixAgencia_.Rec<AG_RECORD>();
        // The fiscal name counts as present when its first character is not zero.
        return ag.NombreFiscal.Chars[0] != 0 ? ag.NombreFiscal.Text() : ag.Nombre.Text();
    }
    if (fa.TipoPagador == 'E') {
        ixEmpresa_.Clear();
        ixEmpresa_.Rec<EM_RECORD>().Numero = fa.Pagador;
        return ixEmpresa_.Find() ? ixEmpresa_.Rec<EM_RECORD>().Nombre.Text() : std::string();
    }
    if (fa.TipoPagador != 'C' && fa.TipoPagador != 'A') return {};
    // Payer number 0 means that no client is recorded, so the name comes from the booking with the
    // invoice's Localizador.
    if (fa.Pagador == 0) {
        ixRedodid_.Clear();
        ixRedodid_.Rec<EG_RECORD>().Localizador = fa.Localizador;
        return ixRedodid_.Find() ? ixRedodid_.Rec<EG_RECORD>().Nombre.Text() : std::string();
    }
    ixCliente_.Clear();
    ixCliente_.Rec<CL_RECORD>().Numero = fa.Pagador;
    return ixCliente_.Find() ? GetNombreCliente(ixCliente_.Rec<CL_RECORD>()) : std::string();
}

// Only once something was printed: the classes with a base, at the rates of the last day.
void TIvaList::PrintTotales()
{
    // No page means that no line was written, and then there is nothing to total.
    if (PrintList().PageCount() == 0) return;
    TLineDef& line = LineDef();
    PrintList().PrintSeparator();
    line.SetCell(kCelCifIvalist, "Totales");
    // The commission register has one rate and one sum, so it ends with a single line and needs no
    // sum below it.
    if (Soportado) {
        SetImporte(kCelBaseIvalist, bases_[1]);
        line.SetCell(kCelTipo, Porcentaje(HastaFecha, claseComision_));
        SetImporte(kCelCuota, cuotas_[1]);
        SetImporte(kCelImporteIvalist, bases_[1] + cuotas_[1]);
        PrintList().WriteLineNoBreak(line.BuildLine());
        return;
    }
    int lineas = 0;
    int64_t sumaBase = 0, sumaCuota = 0;
    for (int c = 0; c < kClases; ++c) {
        if (bases_[c] == 0) continue;
        ++lineas;
        sumaBase += bases_[c];
        sumaCuota += cuotas_[c];
        SetImporte(kCelBaseIvalist, bases_[c]);
        line.SetCell(kCelTipo, Porcentaje(HastaFecha, static_cast<int16_t>(c)));
        // Class 0 never receives tax in PrintClases, so its tax cell is left blank here too.
        if (c >= 1) SetImporte(kCelCuota, cuotas_[c]);
        SetImporte(kCelImporteIvalist, bases_[c] + cuotas_[c]);
        PrintList().WriteLineNoBreak(line.BuildLine());
    }
    if (lineas > 1) PrintSuma(sumaBase, sumaCuota);
}

// Under a separator, the sum of the lines above.
void TIvaList::PrintSuma(int64_t base, int64_t cuota)
{
    PrintList().PrintSeparator();
    // The rate cell is not set, since the sum joins classes with different rates.
    SetImporte(kCelBaseIvalist, base);
    SetImporte(kCelCuota, cuota);
    SetImporte(kCelImporteIvalist, base + cuota);
    PrintList().WriteLineNoBreak(LineDef().BuildLine());
}

// The rates of a date, rounded, read once per date walked (invoices come in date order).
int32_t TIvaList::Porcentaje(uint16_t fecha, int16_t clase)
{
    // Tested before the stored rates are touched, as clase is used as an index into them.
    if (clase < 0 || clase >= kClases) return 0;
    // The flag is needed besides the date: tasasFecha_ starts at 0, so a first request for date 0
    // would otherwise take the unread rates as valid.
    if (!tasasLeidas_ || fecha != tasasFecha_) {
        for (int c = 0; c < kClases; ++c)
            tasas_[static_cast<size_t>(c)] = static_cast<int32_t>(std::lround(GetIvaPorcentaje(fecha, static_cast<int16_t>(c))));
        tasasFecha_ = fecha;
        tasasLeidas_ = true;
    }
    return tasas_[static_cast<size_t>(clase)];
}

void TIvaList::SetImporte(int32_t column, int64_t value) { SetImporteCell(LineDef(), column, value, "Listado de I.V.A."); }
