// TListFactDia: the invoices settled one by one, the collections, the totals and the summary.
#include "frontoffice/listings/engine/listfactdia.h"

#include <cstring>
#include <limits>
#include <utility>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/sortlist.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

// Prints invoices with each total split by how it was settled, then optionally the agencies'
// collections, a totals line and a summary. Execute clones its lookup tables, lays out the
// columns, gathers the invoices into a list and, for each one that passes the series filter, lets
// Liquidar compute the split and PrintFactura write it. Liquidar and PrintCobro add to the same
// accumulators (total_, formas_, bancos_), so Totales and Resumen have to run last. The choice
// between dates and invoice numbers also picks the layout: one line per invoice with a column per
// kind, or one line per part.
constexpr char kQueListfactdia[] = "Detalle facturación";
constexpr char kCobro[] = "Cobro crédito";
constexpr char kCobroPorBanco[] = "Cobro por banco";

// A choice outside 0..2 lets no series through.
bool PasaEmisor(int32_t emisor, char serie)
{
    switch (emisor) {
    case 0: return true;
    case 1: return serie == 'C' || serie == 'N' || serie == 'T';
    case 2: return serie == 'R' || serie == 'S';
    default: return false;
    }
}

// One line of the "Por factura" layout: an amount and its text.
struct ParteDia {
    int64_t Importe;
    std::string Concepto;
};

}  // namespace

TListFactDia::TListFactDia() = default;

TListFactDia::~TListFactDia()
{
    // Gives back the index and the three tables cloned in Execute.
    ixGrupo_.Done();
    tarjetas_.FreeRecord();
    bancosT_.FreeRecord();
    agTabla_.FreeRecord();
}

void TListFactDia::Execute()
{
    // Negative choices count as 0: every series, selection by date, index order.
    if (Emisor < 0) Emisor = 0;
    if (Seleccion < 0) Seleccion = 0;
    if (Orden < 0) Orden = 0;
    // Both flags must be set before Columns, which picks the columns by them; Liquidar reads
    // prepagoAparte_ again for the amounts.
    porFactura_ = Seleccion != 0;
    prepagoAparte_ = OptFacturasDePrepagos();
    DbCatalog().Index("EGRE").Clone(ixGrupo_);
    SyncCatalog().Table("TARJETA").Clone(tarjetas_);
    SyncCatalog().Table("BANCOS").Clone(bancosT_);
    SyncCatalog().Table("AGTABLA").Clone(agTabla_);
    // One entry more than the capacity, so that a form or bank number is its own index, from 0 to
    // the capacity inclusive.
    formas_.assign(static_cast<size_t>(tarjetas_.Capacity()) + 1, 0);
    bancos_.assign(static_cast<size_t>(bancosT_.Capacity()) + 1, 0);
    Columns();
    if (!FitPrinter()) return;

    std::string title = "DETALLE FACTURACION  ";
    if (IncluirCobros) title += "Y COBROS ";
    if (!porFactura_) {
        title += "desde " + ShowDate(Desde) + " hasta " + ShowDate(Hasta);
    } else {
        title += "desde factura " + std::to_string(DesdeFactura);
        if (HastaFactura != 0) title += " hasta factura " + std::to_string(HastaFactura);
    }
    PrintList().SetHeader(2, title);

    total_ = {};
    lineas_ = 0;
    // Compares the room alone; invoices of the same room count as equal, and their order is left
    // to Sort.
    TSortList lista(sizeof(FA_RECORD), [](const void* a, const void* b) {
        const int16_t ha = static_cast<const FA_RECORD*>(a)->Habitacion;
        const int16_t hb = static_cast<const FA_RECORD*>(b)->Habitacion;
        return ha < hb ? -1 : ha > hb ? 1 : 0;
    });
    Facturas(lista);
    if (Orden != 0) lista.Sort();
    for (int32_t i = 0; i < lista.Count() && !Cancelled(); ++i) {
        FA_RECORD fa;
        std::memcpy(&fa, lista.Get(i), sizeof fa);
        // Filtered before Liquidar, because that call already adds to the totals: a skipped
        // invoice must leave no trace in them.
        if (!PasaEmisor(Emisor, fa.Serie)) continue;
        PrintFactura(fa, Liquidar(fa));
    }
    lista.Clear();
    if (IncluirCobros && !Cancelled()) Cobros();
    // A cancelled run ends without totals, which would cover only part of the invoices.
    if (Cancelled()) return;
    // The totals line needs at least one detail line above it; the summary follows in either case.
    if (lineas_ > 0) Totales();
    Resumen();
}

int32_t TListFactDia::AddColumn(const char* title, const char* picture)
{
    LineDef().AddColumn(title, picture);
    // The count after adding is the new column's number, starting at 1, which leaves 0 free to
    // mean a column the layout lacks.
    return LineDef().ColumnCount();
}

void TListFactDia::Columns()
{
    // Back to 0 first, so that columns not added below are marked as absent.
    col_ = {};
    col_.Numero = AddColumn("Número", "X13");
    col_.Hab = AddColumn("Hab", "IZZZ9");
    if (!porFactura_) {
        if (!DetallarTarjetas) col_.Cliente = AddColumn("Cliente", "X25");
        col_.Importe = AddColumn("Importe", "M13");
        if (!prepagoAparte_) col_.Prepago = AddColumn("Prepago", "M13");
        col_.Credito = AddColumn("Crédito", "M13");
        col_.Efectivo = AddColumn("Efectivo", "M13");
        col_.ImpTarjeta = AddColumn("Imp. tarjeta", "M13");
        if (DetallarTarjetas) col_.Tarjeta = AddColumn("Tarjeta", "X15");
        col_.Talones = AddColumn("Talones", "M13");
        col_.Comision = AddColumn("Comisión", "M13");
    } else {
        col_.Entrada = AddColumn("Entrada", "JDD-MM-AA");
        col_.TotFactura = AddColumn("Tot. factura", "M13");
        col_.Importe = AddColumn("Importe", "M13");
        col_.Concepto = AddColumn("Concepto", "X25");
    }
    PrintList().SetHeader(5, LineDef().BuildHeader());
    PrintList().SetWidth(LineDef().LineWidth());
    PrintList().CsvTitle = LineDef().BuildCsvHeader();
}

// The invoices of the dates or numbers, in index order.
void TListFactDia::Facturas(TSortList& lista)
{
    // A selection other than 0 or 1 lists no invoices, though Execute treats it as the layout by
    // number and still goes on to the collections and the summary.
    if (Seleccion != 0 && Seleccion != 1) return;
    OwnCursor ix(porFactura_ ? "FANUMERO" : "FAFECHA");
    // An upper number of 0 leaves the range open, so the largest int32_t stands in for it.
    const int32_t hasta = HastaFactura != 0 ? HastaFactura : std::numeric_limits<int32_t>::max();
    // The search key holds just the start of the range, with the rest cleared. The walk follows
    // the index and stops at the first invoice outside the range, so it depends on the index being
    // ordered by that same field.
    ix->Clear();
    if (porFactura_) ix->Rec<FA_RECORD>().Numero = DesdeFactura;
    else ix->Rec<FA_RECORD>().Fecha = Desde;
    for (bool ok = ix->Search(); ok && !Cancelled(); ok = ix->Next()) {
        const FA_RECORD& fa = ix->Rec<FA_RECORD>();
        if (porFactura_ ? fa.Numero < DesdeFactura || fa.Numero > hasta : fa.Fecha > Hasta) break;
        lista.AddCopy(&fa);
    }
}

// Splits the total by taking the known parts off it and giving the rest to one kind: credit for an
// unsettled credit invoice, otherwise the payment form, or cash when there is none. Example with
// total 100, prepayment 20 and commission 10: without a payment form, cash is 100 - (20 + 10) =
// 70; with a form and 30 paid in cash, the form gets 100 - (30 + 20 + 10) = 40. It also adds the
// parts to the accumulators, so it must run exactly once per listed invoice.
TListFactDia::Partes TListFactDia::Liquidar(const FA_RECORD& fa)
{
    Partes p;
    const int64_t t = fa.Total, v = fa.ImporteAgencia, c0 = fa.ImporteFormaPago;
    // Widened before adding, so the sum is made in 64 bits.
    const int64_t k = int64_t{fa.BaseComision} + fa.IvaComision;
    // When prepayments are invoiced apart they count as 0 here, so they are neither deducted nor
    // totalled; the cash in the example above becomes 90.
    const int64_t pr = prepagoAparte_ ? 0 : fa.Prepago;
    p.Total = t;
    p.Comision = k;
    p.Prepago = pr;
    // The cash amount stored in the invoice; the branches that give the rest to cash overwrite it.
    p.Efectivo = c0;
    p.Talones = v;
    if (IsFacturaCredito(fa)) {
        // A credit invoice counts as settled when its agency has an AGTABLA record with a nonzero
        // PrecioModo. The rest is then what remains after vouchers, prepayment and any cash part,
        // with the vouchers taking the place of the commission in the subtraction.
        const bool liquidada = agTabla_.Find(fa.Agencia) && agTabla_.Rec<AT_RECORD>().PrecioModo != 0;
        if (!liquidada) p.Credito = t - (pr + k);
        else if (fa.FormaPago != 0) p.Tarjeta = t - (v + c0 + pr);
        else p.Efectivo = t - (v + pr);
    } else if (fa.FormaPago != 0) {
        p.Tarjeta = t - (c0 + pr + k);
    } else {
        p.Efectivo = t - (pr + k);
    }
    total_.Total += p.Total;
    total_.Comision += p.Comision;
    total_.Efectivo += p.Efectivo;
    total_.Credito += p.Credito;
    total_.Talones += p.Talones;
    total_.Prepago += p.Prepago;
    total_.Tarjeta += p.Tarjeta;
    // Only the payment form's part is kept per form. It is 0 for cash and unsettled credit, and
    // AddForma ignores 0.
    AddForma(fa.FormaPago, p.Tarjeta, "la factura " + GetNumeroFactura(fa));
    return p;
}

// By date, writes one line with the nonzero parts in their columns. By number, writes one line per
// nonzero part, with the invoice's own cells on the first of them only; an invoice whose parts are
// all 0 gets no line there.
void TListFactDia::PrintFactura(const FA_RECORD& fa, const Partes& p)
{
    ixGrupo_.Clear();
    ixGrupo_.Rec<EG_RECORD>().Localizador = fa.Localizador;
    EG_RECORD eg{};  // nothing found: empty name and arrival
    if (ixGrupo_.Find()) eg = ixGrupo_.Rec<EG_RECORD>();
    TLineDef& line = LineDef();
    const auto cabecera = [&] {
        line.SetCell(col_.Numero, GetNumeroFactura(fa));
        line.SetCell(col_.Hab, int32_t{fa.Habitacion});
    };
    if (!porFactura_) {
        cabecera();
        line.SetCell(col_.Cliente, eg.Nombre.Text());
        SetImporteCell(line, col_.Importe, p.Total, kQueListfactdia);
        const std::pair<int32_t, int64_t> importes[] = {{col_.Prepago, p.Prepago},   {col_.Credito, p.Credito},
                                                        {col_.Efectivo, p.Efectivo}, {col_.ImpTarjeta, p.Tarjeta},
                                                        {col_.Talones, p.Talones},   {col_.Comision, p.Comision}};
        for (const auto& [columna, importe] : importes)
            if (importe != 0) SetImporteCell(line, columna, importe, kQueListfactdia);
        if (DetallarTarjetas && fa.FormaPago != 0) line.SetCell(col_.Tarjeta, NombreForma(fa.FormaPago));
        Write();
        return;
    }
    const ParteDia partes[] = {{p.Efectivo, "Efectivo"},  {p.Tarjeta, NombreForma(fa.FormaPago)},
                               {-p.Comision, "Comisión"}, {-p.Prepago, "Prepago"},
                               {p.Credito, "Crédito"},    {p.Talones, "Talones"}};
    bool primera = true;
    for (const ParteDia& parte : partes) {
        if (parte.Importe == 0) continue;
        if (primera) {
            cabecera();
            if (eg.Llegada != 0) line.SetCell(col_.Entrada, eg.Llegada);
            SetImporteCell(line, col_.TotFactura, p.Total, kQueListfactdia);
            primera = false;
        }
        SetImporteCell(line, col_.Importe, parte.Importe, kQueListfactdia);
        line.SetCell(col_.Concepto, parte.Concepto);
        Write();
    }
}

// The agencies' collections of the period (of "Fecha cobros" by invoice number).
void TListFactDia::Cobros()
{
    // By invoice number both ends are the same day, so the collections of that single date are
    // listed.
    const uint16_t desde = porFactura_ ? FechaCobros : Desde;
    const uint16_t hasta = porFactura_ ? FechaCobros : Hasta;
    OwnCursor ix("TAFECHA");
    ix->Clear();
    ix->Rec<TA_RECORD>().Fecha = desde;
    for (bool ok = ix->Search(); ok && !Cancelled(); ok = ix->Next()) {
        const TA_RECORD ta = ix->Rec<TA_RECORD>();
        if (ta.Fecha > hasta) break;
        if (ta.Agencia == 0) continue;  // written by the invoice computation: not an agency's
        PrintCobro(ta);
    }
}

// Money taken at reception is cash or, with a payment form, cash plus the rest on the form: 500
// with 200 in cash gives 200 and 300. Other collections go whole to their bank. The bank's amount
// also enters total_.Tarjeta, so that column total mixes forms and banks, while the summary keeps
// them apart through formas_ and bancos_.
void TListFactDia::PrintCobro(const TA_RECORD& ta)
{
    const std::string de = "el cobro del " + ShowDate(ta.Fecha) + " número " + std::to_string(ta.Numero);
    int64_t efectivo = 0, tarjeta = 0;
    if (ta.EnRecepcion != 0) {
        if (ta.FormaPago == 0) {
            efectivo = ta.Importe;
        } else {
            efectivo = ta.ImporteContado;
            tarjeta = int64_t{ta.Importe} - ta.ImporteContado;
            AddForma(ta.FormaPago, tarjeta, de);
        }
    } else {
        tarjeta = ta.Importe;
        AddBanco(ta.Banco, tarjeta, de);
    }
    total_.Efectivo += efectivo;
    total_.Tarjeta += tarjeta;
    // The first nonzero number names the part: the payment form, then the bank, else the general
    // text.
    const std::string texto = ta.FormaPago != 0 ? NombreForma(ta.FormaPago)
                              : ta.Banco != 0   ? NombreBanco(ta.Banco)
                                                : std::string(kCobroPorBanco);
    TLineDef& line = LineDef();
    if (!porFactura_) {
        line.SetCell(col_.Numero, kCobro);
        if (efectivo != 0) SetImporteCell(line, col_.Efectivo, efectivo, kQueListfactdia);
        if (tarjeta != 0) SetImporteCell(line, col_.ImpTarjeta, tarjeta, kQueListfactdia);
        if (DetallarTarjetas && tarjeta != 0) line.SetCell(col_.Tarjeta, texto);
        Write();
        return;
    }
    // As in PrintFactura, the label goes on the first written part only, and parts of 0 are left
    // out.
    bool primera = true;
    for (const ParteDia& parte : {ParteDia{efectivo, "Efectivo"}, ParteDia{tarjeta, texto}}) {
        if (parte.Importe == 0) continue;
        if (primera) line.SetCell(col_.Numero, kCobro);
        primera = false;
        SetImporteCell(line, col_.Importe, parte.Importe, kQueListfactdia);
        line.SetCell(col_.Concepto, parte.Concepto);
        Write();
    }
}

// total_.Total holds invoices only, whereas the cash and payment form totals include the
// collections as well, so with collections listed the parts need not add up to the total.
void TListFactDia::Totales()
{
    TLineDef& line = LineDef();
    PrintList().PrintSeparator();
    if (!porFactura_) {
        const std::pair<int32_t, int64_t> importes[] = {{col_.Importe, total_.Total},      {col_.Prepago, total_.Prepago},
                                                        {col_.Credito, total_.Credito},    {col_.Efectivo, total_.Efectivo},
                                                        {col_.ImpTarjeta, total_.Tarjeta}, {col_.Talones, total_.Talones},
                                                        {col_.Comision, total_.Comision}};
        for (const auto& [columna, importe] : importes) SetImporteCell(line, columna, importe, kQueListfactdia);
    } else {
        // In this layout the parts share one amount column, so only the invoice total is summed
        // here; Resumen gives the split.
        SetImporteCell(line, col_.TotFactura, total_.Total, kQueListfactdia);
    }
    PrintList().WriteLineNoBreak(line.BuildLine());
}

// "Totales por concepto": each kind, payment form and bank whose amount is not 0.
void TListFactDia::Resumen()
{
    // A line definition of its own, since the summary has other columns than the listing; CsvMode
    // is carried over so both parts come out in the same format.
    TLineDef resumen;
    resumen.CsvMode = LineDef().CsvMode;
    resumen.AddColumn("Concepto", "X25");
    resumen.AddColumn("Importe", "M13");
    PrintList().SetHeader(5, resumen.BuildHeader());
    PrintList().SetHeader(3, "Totales por concepto");
    const auto linea = [&](const std::string& concepto, int64_t importe) {
        if (importe == 0) return;
        resumen.SetCell(1, concepto);
        SetImporteCell(resumen, 2, importe, kQueListfactdia);
        PrintList().WriteLine(resumen.BuildLine());
    };
    linea("Prepagos", total_.Prepago);
    linea("Efectivo", total_.Efectivo);
    // The commission is accumulated as a positive amount and changes sign here to read as a
    // deduction.
    linea("Comisión", -total_.Comision);
    linea("Crédito", total_.Credito);
    linea("Talones", total_.Talones);
    // Starts at 1 because form 0 means no payment form and never receives an amount. Testing the
    // entry first saves a name lookup for each unused form.
    for (size_t f = 1; f < formas_.size(); ++f)
        if (formas_[f] != 0) linea(NombreForma(static_cast<int32_t>(f)), formas_[f]);
    // Starts at 0, unlike the forms: entry 0 gathers the collections that name no bank.
    for (size_t b = 0; b < bancos_.size(); ++b)
        if (bancos_[b] != 0) linea(b == 0 ? std::string(kCobroPorBanco) : NombreBanco(static_cast<int32_t>(b)), bancos_[b]);
}

// Moves the table's current record; a number without a record gives an empty name.
std::string TListFactDia::NombreForma(int32_t forma)
{
    return tarjetas_.Find(forma) ? tarjetas_.Rec<TC_RECORD>().Nombre.Text() : std::string();
}

std::string TListFactDia::NombreBanco(int32_t banco)
{
    return bancosT_.Find(banco) ? bancosT_.Rec<BaRecord>().Banco.Text() : std::string();
}

// A payment form's or bank's part into its entry; a number past the table's capacity has none.
void TListFactDia::AddForma(int32_t forma, int64_t importe, const std::string& de)
{
    if (importe == 0) return;
    // The lower bound is tested before the cast, which would turn a negative number into a huge
    // index.
    if (forma >= 0 && static_cast<size_t>(forma) < formas_.size()) {
        formas_[static_cast<size_t>(forma)] += importe;
        return;
    }
    // The amount stays in total_, so it still counts in the columns and the totals line; this
    // message is the only sign that the summary lacks it.
    DebugLog("Detalle facturación: " + de + " con forma de pago " + std::to_string(forma) + " fuera de 0.." +
             std::to_string(formas_.size() - 1) + ": sin línea en el resumen");
}

void TListFactDia::AddBanco(int32_t banco, int64_t importe, const std::string& de)
{
    if (importe == 0) return;
    if (banco >= 0 && static_cast<size_t>(banco) < bancos_.size()) {
        bancos_[static_cast<size_t>(banco)] += importe;
        return;
    }
    DebugLog("Detalle facturación: " + de + " con banco " + std::to_string(banco) + " fuera de 0.." +
             std::to_string(bancos_.size() - 1) + ": sin línea en el resumen");
}

// Detail lines of invoices and collections go through here, so that lineas_ tells Execute whether
// a totals line is due. Totales and Resumen write directly and are not counted.
void TListFactDia::Write()
{
    PrintList().WriteLine(LineDef().BuildLine());
    ++lineas_;
}
