// TFactList: the invoice listing's walks, lines and totals.
#include "frontoffice/listings/engine/factlist.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/agnomcif.h"
#include "platform/qx/maskedit.h"

namespace {

// Cell numbers: the listing's catalogue columns in their offered order.
enum : int32_t {
    kCelFechaFactlist = 1,
    kCelFacturaFactlist,
    kCelAgenciaFactlist,
    kCelNombreAgenciaFactlist,
    kCelNombreFactlist,
    kCelBonoFactlist,
    kCelImporteFactlist,
    kCelPagadoFactlist,
    kCelPendienteFactlist,
    kCelModificacion,
};
// Catalogue ids of the columns a run may take out.
constexpr int32_t kIdAgenciaFactlist = 48, kIdNombreAgenciaFactlist = 49, kIdPagado = 24, kIdPendienteFactlist = 25,
                  kIdModificacion = 138;

bool IsSerie(char serie, std::string_view series) { return series.find(serie) != std::string_view::npos; }

// Credit invoices, and those of the alternative numbering, which can be owed like them, take their
// paid and pending parts from what was collected; cash invoices are paid.
bool SeCobra(const FA_RECORD& fa) { return IsFacturaCredito(fa) || fa.Serie == 'N'; }

}  // namespace

// Type 0 leaves out series N, which type 5 adds and type 4 lists alone. Type 3 goes by the
// prepayment flag whatever the series, and an unknown type matches nothing.
bool FacturaDeTipo(const FA_RECORD& fa, int32_t tipo)
{
    switch (tipo) {
    case 0: return IsSerie(fa.Serie, "CRST");
    case 1: return IsSerie(fa.Serie, "CS");
    case 2: return IsSerie(fa.Serie, "RT");
    case 3: return fa.EsPrepago == 1;
    case 4: return fa.Serie == 'N';
    case 5: return IsSerie(fa.Serie, "CNRST");
    default: return false;
    }
}

// Cuts across the types: series S is of type 1 together with C, but belongs to issuer 2 together
// with R. Any other issuer value lets all series through.
bool FacturaDeEmisor(const FA_RECORD& fa, int32_t emisor)
{
    switch (emisor) {
    case 1: return IsSerie(fa.Serie, "CNT");
    case 2: return IsSerie(fa.Serie, "RS");
    default: return true;
    }
}

TFactList::TFactList() = default;

TFactList::~TFactList()
{
    ixPago_.Done();
    ixRedodid_.Done();
    agTabla_.FreeRecord();
}

// Prepares the filters, columns and title, then runs one of three walks. Each sends its invoices
// to PrintFactura, which decides on them, prints them and adds them up. Normalize comes first
// because the later steps read the values it corrects.
void TFactList::Execute()
{
    Normalize();
    DbCatalog().Index("PAFAFE").Clone(ixPago_);
    DbCatalog().Index("EGRE").Clone(ixRedodid_);
    SyncCatalog().Table("AGTABLA").Clone(agTabla_);
    Columns();
    // Tested after Columns has taken out what the run does not need, so the width judged is the
    // final one.
    if (!FitPrinter()) return;
    Title();
    Limits();
    total_ = {};
    if (Orden == 2) PorFecha();
    else if (AgrupadoCIF) PorCif();
    else PorAgencia();
    PrintTotales(total_);
}

void TFactList::Normalize()
{
    for (int32_t* v : {&Emisor, &Tipo, &Estado, &Orden})
        if (*v < 0) *v = 0;
    // Grouping by tax id exists only in name order; clearing the flag here lets the later code
    // test it without the order.
    if (Orden != 1) AgrupadoCIF = 0;
    // A pending listing (state 1) reaches from the earliest date to Fecha; a listing of a period
    // (state 0) uses DesdeFecha and HastaFecha.
    fin_ = Estado == 1 ? Fecha : HastaFecha;
    inicio_ = Estado == 0 ? DesdeFecha : 0;
}

void TFactList::Columns()
{
    // On paper the section header already names the agency; in a file the two columns stay, so
    // each row carries its own agency.
    if (Orden != 2 && !ToFile()) {
        DefineLine().RemoveColumn(kIdAgenciaFactlist);
        DefineLine().RemoveColumn(kIdNombreAgenciaFactlist);
    }
    if (Tipo == 1) {
        DefineLine().RemoveColumn(kIdPagado);
        DefineLine().RemoveColumn(kIdPendienteFactlist);
    }
    // The condition matches the one in PrintFactura that fills this cell; change both together.
    if (Orden != 2 || !DebugMode()) DefineLine().RemoveColumn(kIdModificacion);
}

void TFactList::Title()
{
    PrintList().SetHeader(5, LineDef().BuildHeader());
    PrintList().SetWidth(LineDef().LineWidth());
    std::string title = "FACTURAS ";
    if (Tipo == 3) title += "DE PREPAGOS ";
    if (Estado == 1) title += "PENDIENTES ";
    title += Orden == 2 ? "POR FECHA " : "POR AGENCIA ";
    if (Estado == 0) {
        if (DesdeFecha != 0) title += " DESDE " + ShowDate(DesdeFecha);
        title += " HASTA " + ShowDate(HastaFecha);
    } else {
        title += " AL " + ShowDate(Fecha);
    }
    PrintList().SetHeader(2, title);
    PrintList().CsvTitle = LineDef().BuildCsvHeader();
}

void TFactList::Limits() { NombresLimite(DesdeAgencia, HastaAgencia, nombreDesde_, nombreHasta_); }

// Every invoice from the start date to the end date in date order; the progress bar counts the
// dates walked.
void TFactList::PorFecha()
{
    OwnCursor ix("FAFECHA");
    ix->Clear();
    ix->Rec<FA_RECORD>().Fecha = inicio_;
    // The second buffer holds the end of the range for reading ahead. It starts as a copy of the
    // first key, so the copy must come before its own date and number are set.
    std::memcpy(ix->Buffer2(), ix->Buffer(), static_cast<size_t>(ix->RecLen()));
    ix->Rec2<FA_RECORD>().Fecha = fin_;
    // The highest possible number keeps all invoices of the last day inside the range.
    ix->Rec2<FA_RECORD>().Numero = std::numeric_limits<int32_t>::max();
    ix->ReadAhead = true;
    ix->BlockSize = 50;
    bool ok = ix->Search();
    uint16_t paso = ok ? ix->Rec<FA_RECORD>().Fecha : inicio_;
    // The bar counts days from the first invoice found: with dates 100 and 103 and the end at 110
    // it has 11 steps, and reaching 103 takes 3 of them.
    if (ok && paso <= fin_) StartProgress(fin_ - paso + 1);
    for (; ok && !Cancelled(); ok = ix->Next()) {
        const FA_RECORD& fa = ix->Rec<FA_RECORD>();
        if (fa.Fecha > fin_) break;
        for (; paso < fa.Fecha; ++paso) StepProgress();
        if (Pasa(fa)) PrintFactura(fa);
    }
}

void TFactList::PorAgencia()
{
    OwnCursor ix(Orden == 1 ? "AGNOMBRE" : "AGNUMERO");
    ix->Clear();
    bool ok = false;
    if (DesdeAgencia == 0) {
        ok = ix->First();
    } else {
        // The start name is cut to 30 characters for the key; the end name further down is
        // compared uncut.
        if (Orden == 1) (void)ix->Rec<AG_RECORD>().Nombre.SetRaw(std::string_view(nombreDesde_).substr(0, 30));
        else ix->Rec<AG_RECORD>().Numero = static_cast<int16_t>(DesdeAgencia);
        ok = ix->Search();
    }
    for (; ok && !Cancelled(); ok = ix->Next()) {
        const AG_RECORD ag = ix->Rec<AG_RECORD>();
        if (HastaAgencia != 0) {
            // The walk follows the chosen order, so the first agency past the limit ends it. Limit
            // 0 means no end.
            if (Orden == 0 && ag.Numero > HastaAgencia) break;
            if (Orden == 1 && ag.Nombre.Raw() > nombreHasta_) break;
        }
        // A pending listing leaves out the house's own agencies; a listing of a period keeps them.
        if (Estado == 1 && IsAgenciaPropia(ag.Numero)) continue;
        Section(ag);
    }
}

// By name with the agencies of one tax id as one group, under the first of them.
void TFactList::PorCif()
{
    TAgNomCIF agencias;
    agencias.First();
    while (agencias.Valid() && !Cancelled()) {
        // A copy, because Next below replaces the walker's record while the tax id and name are
        // still needed.
        const AG_RECORD ag = agencias.AgRecord;
        const std::string nombre = ag.Nombre.Raw();
        if (!nombreHasta_.empty() && nombre > nombreHasta_) break;
        const bool enRango = nombre >= nombreDesde_;
        if (enRango) Section(ag);
        const std::string cif = ag.Cif.Raw();
        agencias.Next();
        // Section has already printed all invoices of the tax id, so its other agencies are passed
        // over to avoid printing them twice. When the first one lies before the start name they
        // are not: with start "H", a group of "A" and "M" is printed under "M". Agencies without
        // tax id stay separate.
        if (!enRango || cif.empty()) continue;
        while (agencias.Valid() && agencias.AgRecord.Cif.Raw() == cif) agencias.Next();
    }
}

void TFactList::Section(const AG_RECORD& ag)
{
    // The group's sums start at zero for each section; PrintFactura fills them and they join the
    // grand total here.
    grupo_ = {};
    PrintList().SetHeader(3, "AGENCIA " + MaskEdit(ag.Numero, "IZZZ9") + " " + ag.Nombre.Text() + " " + ag.Poblacion.Text() +
                                 " " + ag.Telefono.Text());
    PrintAgencia(ag);
    total_.Importe += grupo_.Importe;
    total_.Pagado += grupo_.Pagado;
    total_.Pendiente += grupo_.Pendiente;
    PrintSubtotal();
}

void TFactList::PrintAgencia(const AG_RECORD& ag)
{
    const bool porCif = AgrupadoCIF && ag.Cif.Chars[0] != 0;
    // FAPEAG reaches only invoices that still have something pending now. An accumulated listing
    // needs the state at its closing date, when invoices collected since were still owed, so it
    // walks all of the agency's invoices through FAAGFE.
    OwnCursor ix(porCif ? "FACIF" : (Estado == 0 || Acumulado) ? "FAAGFE" : "FAPEAG");
    ix->Clear();
    FA_RECORD& clave = ix->Rec<FA_RECORD>();
    clave.Agencia = ag.Numero;
    std::memcpy(clave.Cif.Chars, ag.Cif.Chars, sizeof clave.Cif.Chars);
    // All key fields are filled whichever index is open. For a pending listing the date stays 0,
    // so the walk begins at the oldest invoice.
    if (Estado == 0) clave.Fecha = inicio_;
    else clave.ConPendiente = 1;
    for (bool ok = ix->Search(); ok && !Cancelled(); ok = ix->Next()) {
        const FA_RECORD& fa = ix->Rec<FA_RECORD>();
        if (!FacturaEnGrupo(fa, ag)) break;
        if (Pasa(fa)) PrintFactura(fa);
    }
}

// A false result ends the walk instead of skipping one invoice, so it relies on the invoices of
// one key coming in date order.
bool TFactList::FacturaEnGrupo(const FA_RECORD& fa, const AG_RECORD& ag) const
{
    if (fa.Fecha > fin_) return false;
    if (AgrupadoCIF && ag.Cif.Chars[0] != 0) return fa.Cif.Raw() == ag.Cif.Raw();
    return fa.Agencia == ag.Numero;
}

// Tests the issuer alone; type, credit notes and pending amount are decided in PrintFactura.
bool TFactList::Pasa(const FA_RECORD& fa) const { return FacturaDeEmisor(fa, Emisor); }

void TFactList::PrintFactura(const FA_RECORD& fa)
{
    if (Tipo == 1 && IsFacturaCredito(fa)) return;
    // An amount of 0 passes as well, since only positive ones are turned away.
    if (SoloAbonos && fa.Neto > 0) return;
    const int64_t importe = fa.Neto;
    int64_t pagado = importe;
    int64_t pendiente = 0;
    // The stored pending part is the present one: 10000 with 2500 pending shows 7500 paid.
    if (SeCobra(fa) && !Acumulado) {
        pagado = importe - fa.Pendiente;
        pendiente = fa.Pendiente;
    } else if (SeCobra(fa)) {
        // Accumulated: the paid part is rebuilt from payments up to the closing date. For 10000
        // with 4000 paid before it and 6000 after, the line shows 4000 paid and 6000 pending,
        // though nothing is pending today.
        pagado = 0;
        ixPago_.Clear();
        ixPago_.Rec<PA_RECORD>().Factura = fa.Numero;
        ixPago_.Rec<PA_RECORD>().Serie = fa.Serie;
        for (bool ok = ixPago_.Search(); ok; ok = ixPago_.Next()) {
            const PA_RECORD& pa = ixPago_.Rec<PA_RECORD>();
            // Stopping at the first later payment relies on the payments of an invoice coming in
            // date order.
            if (pa.Factura != fa.Numero || pa.Serie != fa.Serie || pa.Fecha > fin_) break;
            pagado += pa.Importe;
        }
        pendiente = importe - pagado;
    }
    // Can be tested only now, because an accumulated pending amount does not exist before the
    // payments are added. Nothing has been summed yet, so the totals cover printed lines alone.
    if (Estado == 1 && pendiente == 0) return;
    if (!FacturaDeTipo(fa, Tipo)) return;

    // The booking's header; none when it is gone (a failed find leaves the buffer as it was).
    EG_RECORD eg{};
    ixRedodid_.Clear();
    ixRedodid_.Rec<EG_RECORD>().Localizador = fa.Localizador;
    if (ixRedodid_.Find()) eg = ixRedodid_.Rec<EG_RECORD>();
    (void)agTabla_.Find(fa.Agencia);  // a miss leaves the record zero

    TLineDef& line = LineDef();
    line.SetCell(kCelFechaFactlist, fa.Fecha);
    line.SetCell(kCelFacturaFactlist, GetNumeroFactura(fa));
    line.SetCell(kCelAgenciaFactlist, fa.Agencia);
    line.SetCell(kCelNombreAgenciaFactlist, agTabla_.Rec<AT_RECORD>().Nombre.Text());
    line.SetCell(kCelNombreFactlist, eg.Nombre.Text());
    const std::string bono = eg.Bono.Text();
    // A lone dash stands for no voucher, and the cell is left unset.
    if (bono != "-") line.SetCell(kCelBonoFactlist, bono);
    SetImporte(kCelImporteFactlist, importe);
    if (Tipo != 1) {
        SetImporte(kCelPagadoFactlist, pagado);
        SetImporte(kCelPendienteFactlist, pendiente);
    }
    if (Orden == 2 && DebugMode()) line.SetCell(kCelModificacion, TimeStampText(fa.Sello));
    // By date there are no sections, so the line adds straight to the grand total. Otherwise it
    // adds to the group, which Section carries over; adding to both here would count it twice.
    Sumas& sumas = Orden == 2 ? total_ : grupo_;
    sumas.Importe += importe;
    sumas.Pagado += pagado;
    sumas.Pendiente += pendiente;
    PrintList().WriteLine(line.BuildLine());
}

// A group whose amounts add up to 0 gets no subtotal line.
void TFactList::PrintSubtotal()
{
    if (grupo_.Importe != 0) PrintTotales(grupo_);
}

// Serves the subtotals and the grand total alike; the caller's sums are printed under a separator,
// in the columns of the invoice lines.
void TFactList::PrintTotales(const Sumas& s)
{
    SetImporte(kCelImporteFactlist, s.Importe);
    SetImporte(kCelPagadoFactlist, s.Pagado);
    SetImporte(kCelPendienteFactlist, s.Pendiente);
    PrintList().PrintSeparator();
    PrintList().WriteLineNoBreak(LineDef().BuildLine());
}

void TFactList::SetImporte(int32_t column, int64_t value) { SetImporteCell(LineDef(), column, value, "Listado de facturas"); }
