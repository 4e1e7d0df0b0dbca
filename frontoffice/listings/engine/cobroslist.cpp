// TCobrosList: the walks by agency, date and bank, the collection lines and their payments.
#include "frontoffice/listings/engine/cobroslist.h"

#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/talonpagos.h"
#include "platform/qx/maskedit.h"

namespace {

// Cell numbers: the listing's catalogue columns in their offered order.
enum : int32_t {
    kCelFechaCobroslist = 1,
    kCelAgenciaCobroslist,
    kCelNombreAgencia,
    kCelBanco,
    kCelVencimiento,
    kCelIdentificacion,
    kCelImporteCobroslist,
    kCelAsignado,
};
// Catalogue ids of the columns the grouping key stands in for.
constexpr int32_t kIdAgencia = 48, kIdNombreAgencia = 49, kIdBanco = 75;

// Cells of the payment line, in the order in which Columns adds them to lineaPago_.
enum : int32_t { kPagFactura = 1, kPagFecha, kPagAgencia, kPagNombre, kPagImporte };

constexpr char kQueCobroslist[] = "Listado de cobros";

}  // namespace

TCobrosList::TCobrosList() = default;

// Execute can return early, when the printer does not fit or on cancellation, so its cursors and
// tables are released here.
TCobrosList::~TCobrosList()
{
    ixAgencia_.Done();
    ixPago_.Done();
    ixFactura_.Done();
    bancos_.FreeRecord();
    agTabla_.FreeRecord();
}

// Columns fixes the line for the chosen order, one of three walks prints it, and the sums gathered
// on the way end in total_. Each walk filters through Pasa and prints through PrintTalon.
void TCobrosList::Execute()
{
    // A negative order counts as 0, so that the comparisons of Orden further down see an agency
    // order.
    if (Orden < 0) Orden = 0;
    DbCatalog().Index("AGNUMERO").Clone(ixAgencia_);
    DbCatalog().Index("PAAGFE").Clone(ixPago_);
    DbCatalog().Index("FANUMERO").Clone(ixFactura_);
    SyncCatalog().Table("BANCOS").Clone(bancos_);
    SyncCatalog().Table("AGTABLA").Clone(agTabla_);
    Columns();
    // Comes after Columns, which has set the line's width.
    if (!FitPrinter()) return;
    total_ = {};
    if (Orden == 2) PorFecha();
    else if (Orden == 3) PorBanco();
    else PorAgencia();
    if (total_.Importe != 0 && !Cancelled()) PrintSumas(total_);
}

void TCobrosList::Columns()
{
    // In the agency orders header 3 already names the agency, so its two columns go. PrintTalon
    // tests Orden the same way and leaves their cells alone.
    if (Orden == 0 || Orden == 1) {
        DefineLine().RemoveColumn(kIdAgencia);
        DefineLine().RemoveColumn(kIdNombreAgencia);
    }
    // Likewise for the bank, which header 3 names in this order.
    if (Orden == 3) DefineLine().RemoveColumn(kIdBanco);
    if (Detallado) {
        // The payment lines have a layout of their own but go to the same output, so they take
        // over the main line's CSV mode.
        lineaPago_.CsvMode = LineDef().CsvMode;
        lineaPago_.AddColumn("Factura", "X8");
        lineaPago_.AddColumn("Fecha", "J");
        lineaPago_.AddColumn("Nº", "I9999");
        lineaPago_.AddColumn("Agencia", "X30");
        lineaPago_.AddColumn("Importe", "M12");
    }
    // Built after the removals, so header and width match the columns that are left.
    PrintList().SetHeader(5, LineDef().BuildHeader());
    PrintList().SetWidth(LineDef().LineWidth());
    PrintList().SetHeader(2, std::string("COBROS ") + (Orden == 2 ? "POR FECHA " : "POR AGENCIA ") + "DESDE " +
                                 ShowDate(DesdeFecha) + " HASTA " + ShowDate(HastaFecha));
    PrintList().CsvTitle = LineDef().BuildCsvHeader();
}

void TCobrosList::PorAgencia()
{
    StartProgress(OwnTable("AGNOMBRE")->Count());
    // Name order only makes sense for all agencies. A chosen one is searched by its number, which
    // needs the index by number.
    OwnCursor ix(Orden == 1 && Agencia == 0 ? "AGNOMBRE" : "AGNUMERO");
    OwnCursor talones("TAAGFE");
    ix->Clear();
    bool ok = false;
    if (Agencia != 0) {
        ix->Rec<AG_RECORD>().Numero = Agencia;
        ok = ix->Search();
    } else {
        ok = ix->First();
    }
    for (; ok && !Cancelled(); ok = ix->Next()) {
        const AG_RECORD ag = ix->Rec<AG_RECORD>();
        // Ends the walk after the chosen agency, and also when it does not exist: asked for 12,
        // the search may stop at 13.
        if (Agencia != 0 && ag.Numero != Agencia) break;
        StepProgress();
        PrintList().SetHeader(3, "AGENCIA " + MaskEdit(ag.Numero, "IZZZ9") + " " + ag.Nombre.Text() + " " + ag.Poblacion.Text() +
                                     " " + ag.Telefono.Text());
        talones->Clear();
        talones->Rec<TA_RECORD>().Agencia = ag.Numero;
        // Agency and first date together place the cursor on the agency's first collection of the
        // period; Grupo does the search and finds the end.
        talones->Rec<TA_RECORD>().Fecha = DesdeFecha;
        Grupo(*talones, [&](const TA_RECORD& ta) { return ta.Agencia == ag.Numero; });
    }
}

// Every collection of the period in date order; no groups.
void TCobrosList::PorFecha()
{
    OwnCursor ix("TAFECHA");
    ix->Clear();
    ix->Rec<TA_RECORD>().Fecha = DesdeFecha;
    bool ok = ix->Search();
    // Progress is counted in days from the first collection found, not from DesdeFecha. With the
    // first on day 105 and the period ending on 110 there are 6 steps.
    uint16_t paso = ok ? ix->Rec<TA_RECORD>().Fecha : DesdeFecha;
    if (ok && paso <= HastaFecha) StartProgress(HastaFecha - paso + 1);
    for (; ok && !Cancelled(); ok = ix->Next()) {
        const TA_RECORD ta = ix->Rec<TA_RECORD>();
        if (ta.Fecha > HastaFecha) break;
        // One step for each day left behind, with or without collections: going from day 105 to
        // 108 makes 3, and further collections of day 108 make none.
        for (; paso < ta.Fecha; ++paso) StepProgress();
        if (Pasa(ta)) PrintTalon(ta);
    }
}

// The banks of BANCOS in table order (or the one chosen); collections of a bank the table does
// not hold are never reached.
void TCobrosList::PorBanco()
{
    StartProgress(Banco != 0 ? 1 : bancos_.Count());
    OwnCursor talones("TABANCO");
    // With a bank chosen the walk starts at it, otherwise at the first of the table; Next is the
    // same for both, so the test below has to stop after the chosen one.
    for (bool found = Banco != 0 ? bancos_.Find(Banco) : bancos_.First(); found && !Cancelled(); found = bancos_.Next()) {
        const BaRecord ba = bancos_.Rec<BaRecord>();
        if (Banco != 0 && ba.Numero != Banco) break;
        StepProgress();
        PrintList().SetHeader(3, "Banco " + ba.Banco.Text() + " Cuenta " + ba.NumeroCuenta.Text());
        talones->Clear();
        talones->Rec<TA_RECORD>().Banco = ba.Numero;
        talones->Rec<TA_RECORD>().Fecha = DesdeFecha;
        Grupo(*talones, [&](const TA_RECORD& ta) { return ta.Banco == ba.Numero; });
    }
}

// The caller sets the cursor's key to the group and DesdeFecha. The index must run by group and
// then by date, since the first record of another group or after HastaFecha ends the loop.
template <typename F> void TCobrosList::Grupo(TDbIndex& talones, F enGrupo)
{
    grupo_ = {};
    int32_t cuenta = 0;
    for (bool ok = talones.Search(); ok && !Cancelled(); ok = talones.Next()) {
        const TA_RECORD ta = talones.Rec<TA_RECORD>();
        if (!enGrupo(ta) || ta.Fecha > HastaFecha) break;
        // A filtered collection is passed over without ending the group and does not count towards
        // the subtotal.
        if (!Pasa(ta)) continue;
        PrintTalon(ta);
        ++cuenta;
    }
    // With a single collection the subtotal would only repeat its line.
    if (cuenta > 1 && !Cancelled()) PrintSumas(grupo_);
    // Added even when no subtotal was printed, so groups of one collection still reach the grand
    // total.
    total_.Importe += grupo_.Importe;
    total_.Asignado += grupo_.Asignado;
}

bool TCobrosList::Pasa(const TA_RECORD& ta) const
{
    // A collection of 5000 with 5000 assigned is left out; one with 3000 assigned stays.
    if (Descuadrados && ta.Importe == ta.Asignado) return false;
    return FormaCobro == 0 || ta.FormaPago == FormaCobro;
}

// Written by the invoice computation (agency 0): not a collection of an agency, left out.
void TCobrosList::PrintTalon(const TA_RECORD& ta)
{
    if (ta.Agencia == 0) return;
    TLineDef& line = LineDef();
    line.SetCell(kCelFechaCobroslist, ta.Fecha);
    // Only the date and bank orders keep the agency columns. If the agency is not found its cells
    // stay empty, but the collection is still printed and added.
    if (Orden >= 2) {
        ixAgencia_.Clear();
        ixAgencia_.Rec<AG_RECORD>().Numero = ta.Agencia;
        if (ixAgencia_.Find()) {
            line.SetCell(kCelAgenciaCobroslist, ixAgencia_.Rec<AG_RECORD>().Numero);
            line.SetCell(kCelNombreAgencia, ixAgencia_.Rec<AG_RECORD>().Nombre.Text());
        }
    }
    if (Orden <= 2 && bancos_.Find(ta.Banco)) line.SetCell(kCelBanco, bancos_.Rec<BaRecord>().Banco.Text());
    // Date 0 means no due date; the cell is left empty.
    if (ta.Vencimiento != 0) line.SetCell(kCelVencimiento, ta.Vencimiento);
    line.SetCell(kCelIdentificacion, ta.Identificacion.Text());
    line.SetCell(kCelImporteCobroslist, ta.Importe);
    line.SetCell(kCelAsignado, ta.Asignado);
    // The date order has no groups and adds straight to total_. The others add to grupo_, which
    // Grupo later passes on to total_; adding to both here would count each collection twice.
    Sumas& sumas = Orden == 2 ? total_ : grupo_;
    sumas.Importe += ta.Importe;
    sumas.Asignado += ta.Asignado;
    PrintList().WriteLine(line.BuildLine());
    if (Detallado) PrintPagos(ta);
}

// The invoices the collection paid: number, date and, when it is another agency's, that agency.
void TCobrosList::PrintPagos(const TA_RECORD& ta)
{
    ForEachPagoDeTalon(ixPago_, ta, [&](const PA_RECORD& pa) {
        // Taken from the payment itself, so the number is printed even when the invoice cannot be
        // found.
        lineaPago_.SetCell(kPagFactura, GetFacturaPago(pa));
        ixFactura_.Clear();
        // An invoice is identified by number and series together; both must be in the key.
        ixFactura_.Rec<FA_RECORD>().Numero = pa.Factura;
        ixFactura_.Rec<FA_RECORD>().Serie = pa.Serie;
        if (ixFactura_.Find()) {
            const FA_RECORD& fa = ixFactura_.Rec<FA_RECORD>();
            lineaPago_.SetCell(kPagFecha, fa.Fecha);
            if (fa.Agencia != ta.Agencia) {
                lineaPago_.SetCell(kPagAgencia, fa.Agencia);
                if (agTabla_.Find(fa.Agencia)) lineaPago_.SetCell(kPagNombre, agTabla_.Rec<AT_RECORD>().Nombre.Text());
            }
        }
        // The part of the collection that went to this invoice, which need not be the invoice's
        // full amount.
        lineaPago_.SetCell(kPagImporte, pa.Importe);
        PrintList().WriteLine(lineaPago_.BuildLine());
    });
}

// The sums go in the same columns as the single amounts, through the main line, so they stand
// beneath them also after payment lines.
void TCobrosList::PrintSumas(const Sumas& s)
{
    SetImporteCell(LineDef(), kCelImporteCobroslist, s.Importe, kQueCobroslist);
    SetImporteCell(LineDef(), kCelAsignado, s.Asignado, kQueCobroslist);
    PrintList().PrintSeparator();
    PrintList().WriteLineNoBreak(LineDef().BuildLine());
}
