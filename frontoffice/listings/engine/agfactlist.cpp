// TAgFactList: the walks by agency or tax id, each agency's invoices and the lines.
#include "frontoffice/listings/engine/agfactlist.h"

#include <string>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/agnomcif.h"
#include "frontoffice/listings/engine/linedef.h"
#include "platform/qx/maskedit.h"

namespace {

enum : int32_t { kCelNumero = 1, kCelNombre, kCelCif, kCelTelefono, kCelImporte };
constexpr char kListado[] = "Total facturado";

}  // namespace

TAgFactList::TAgFactList() = default;

TAgFactList::~TAgFactList()
{
    ixFactura_.Done();
    ixPago_.Done();
}

void TAgFactList::Execute()
{
    if (Orden < 0) Orden = 0;
    if (Estado < 0) Estado = 0;
    if (Orden != 1) AgrupadoCIF = 0;
    fin_ = Estado == 1 ? Fecha : HastaFecha;
    DbCatalog().Index("FAAGFE").Clone(ixFactura_);
    // AddFactura reads this index only while Estado is 1; otherwise it is not cloned, so the two
    // conditions must stay in step.
    if (Estado == 1) DbCatalog().Index("PAFAFE").Clone(ixPago_);
    TLineDef& line = LineDef();
    line.AddColumn("", "IZZZ9");
    line.AddColumn("Agencia", "X25");
    line.AddColumn("C.I.F.", "X10");
    line.AddColumn("Teléfono", "X15");
    line.AddColumn(Estado == 0 ? "Total bruto" : "Pendiente", "M12");
    line.CsvMode = ToFile();
    Title();
    total_ = {};
    escrita_ = false;
    if (AgrupadoCIF) PorCif();
    else PorAgencia();
    // No total line when no agency passed the threshold, nor after a cancel, when the sums may be
    // partial.
    if (!escrita_ || Cancelled()) return;
    SetImporteCell(line, kCelImporte, Estado == 0 ? total_.Bruto : total_.Pendiente, kListado);
    PrintList().PrintSeparator();
    PrintList().WriteLine(line.BuildLine());
}

void TAgFactList::Title()
{
    PrintList().SetHeader(5, LineDef().BuildHeader());
    PrintList().SetWidth(LineDef().LineWidth());
    std::string title = "TOTAL ";
    title += Estado == 0 ? "FACTURADO " : "PENDIENTE ";
    title += "POR AGENCIA ";
    if (Estado == 0) {
        if (DesdeFecha != 0) title += " DESDE " + ShowDate(DesdeFecha);
        title += " HASTA " + ShowDate(HastaFecha);
    } else {
        title += " AL " + ShowDate(Fecha);
    }
    if (Limite != 0) title += " SUPERIOR A " + MaskEdit(Limite, "M12") + " EURO";
    PrintList().SetHeader(2, title);
}

// Every agency in number or name order; the progress bar counts agencies.
void TAgFactList::PorAgencia()
{
    OwnCursor ix(Orden == 1 ? "AGNOMBRE" : "AGNUMERO");
    StartProgress(DbCatalog().File("AGENCIA").UsedRecs());
    ix->Clear();
    for (bool ok = ix->First(); ok && !Cancelled(); ok = ix->Next()) {
        const AG_RECORD ag = ix->Rec<AG_RECORD>();
        agencia_ = {};
        AddAgencia(ag);
        PrintAgencia(ag);
        StepProgress();
    }
}

// By name with the agencies of one tax id as one line, under the first of them.
void TAgFactList::PorCif()
{
    TAgNomCIF agencias;
    StartProgress(agencias.Count());
    agencias.First();
    AG_RECORD cabeza = agencias.AgRecord;
    agencia_ = {};
    while (agencias.Valid() && !Cancelled()) {
        AddAgencia(agencias.AgRecord);
        agencias.Next();
        StepProgress();
        // The agency just loaded decides whether the group in cabeza is complete; an empty tax id
        // closes at once. Tax ids A, A, none, B give three lines: the first two summed, then one
        // each. Past the end AgRecord is all zero, so its empty tax id closes the last group
        // inside the loop.
        if (cabeza.Cif.Chars[0] == 0 || agencias.AgRecord.Cif.Raw() != cabeza.Cif.Raw()) {
            PrintAgencia(cabeza);
            cabeza = agencias.AgRecord;
            agencia_ = {};
        }
    }
}

// The agency's invoices up to the end date (from DesdeFecha for the period); every series counts.
void TAgFactList::AddAgencia(const AG_RECORD& ag)
{
    ixFactura_.Clear();
    ixFactura_.Rec<FA_RECORD>().Agencia = ag.Numero;
    // With Estado 1 the date in the key stays zero, so the walk starts at the agency's first
    // invoice.
    if (Estado == 0) ixFactura_.Rec<FA_RECORD>().Fecha = DesdeFecha;
    for (bool ok = ixFactura_.Search(); ok; ok = ixFactura_.Next()) {
        const FA_RECORD& fa = ixFactura_.Rec<FA_RECORD>();
        if (fa.Fecha > fin_ || fa.Agencia != ag.Numero) break;
        AddFactura(fa);
    }
}

void TAgFactList::AddFactura(const FA_RECORD& fa)
{
    // Without Acumulado the pending amount stored in the invoice is taken as it is; with it, an
    // invoice outside series T counts as 0.
    int64_t pendiente = Acumulado ? 0 : int64_t{fa.Pendiente};
    if (Acumulado && Estado == 1 && fa.Serie == 'T') {
        // The amount is rebuilt as of Fecha: Neto 500, Prepago 100 and payments of 150 up to that
        // day and 250 after it give 500 - 100 - 150 = 250.
        pendiente = int64_t{fa.Neto} - fa.Prepago;
        ixPago_.Clear();
        ixPago_.Rec<PA_RECORD>().Factura = fa.Numero;
        ixPago_.Rec<PA_RECORD>().Serie = fa.Serie;
        for (bool ok = ixPago_.Search(); ok; ok = ixPago_.Next()) {
            const PA_RECORD& pa = ixPago_.Rec<PA_RECORD>();
            // Stopping at the first later payment relies on the index giving an invoice's payments
            // in date order.
            if (pa.Factura != fa.Numero || pa.Serie != fa.Serie || pa.Fecha > Fecha) break;
            pendiente -= pa.Importe;
        }
    }
    // Leaves the invoice out of Bruto too, so in pending mode Bruto sums only invoices with an
    // open amount, and PrintAgencia tests that sum when there is no threshold.
    if (Estado == 1 && pendiente == 0) return;
    agencia_.Bruto += fa.Total;
    agencia_.Pendiente += pendiente;
}

void TAgFactList::PrintAgencia(const AG_RECORD& ag)
{
    // With no threshold a nonzero gross is enough to list the agency, even a negative one.
    // Otherwise the amount must be greater: with Limite 100, 100 is left out and 101 printed.
    const bool pasa = (Limite == 0 && agencia_.Bruto != 0) || (Estado == 1 && agencia_.Pendiente > Limite) ||
                      (Estado == 0 && agencia_.Bruto > Limite);
    if (!pasa) return;
    // Added only past the test, so the total line equals the sum of the printed lines.
    total_.Bruto += agencia_.Bruto;
    total_.Pendiente += agencia_.Pendiente;
    TLineDef& line = LineDef();
    line.SetCell(kCelNumero, int16_t{ag.Numero});
    line.SetCell(kCelNombre, ag.Nombre.Text());
    line.SetCell(kCelCif, ag.Cif.Text());
    line.SetCell(kCelTelefono, ag.Telefono.Text());
    SetImporteCell(line, kCelImporte, Estado == 0 ? agencia_.Bruto : agencia_.Pendiente, kListado);
    PrintList().WriteLine(line.BuildLine());
    escrita_ = true;
}
