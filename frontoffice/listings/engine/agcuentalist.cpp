// TAgCuentaList: the agency walks, each account's opening balance and its merged lines.
#include "frontoffice/listings/engine/agcuentalist.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/agnomcif.h"
#include "frontoffice/listings/engine/talonpagos.h"
#include "platform/qx/maskedit.h"

namespace {

enum : int32_t { kCelFecha = 1, kCelConcepto, kCelAgencia, kCelFactura, kCelComision, kCelCobro, kCelSaldo };

constexpr int32_t kSinFecha = 0x10000;  // after every day number

// Sets agency and tax id together so that one key serves the indexes by agency and those by tax
// id; the date stays cleared, which starts the search at the account's earliest record.
template <typename R> void Clave(TDbIndex& ix, const AG_RECORD& ag)
{
    ix.Clear();
    R& r = ix.Rec<R>();
    r.Agencia = ag.Numero;
    r.Cif = ag.Cif;
}

}  // namespace

TAgCuentaList::TAgCuentaList() = default;

TAgCuentaList::~TAgCuentaList()
{
    ixNumero_.Done();
    ixPago_.Done();
    agTabla_.FreeRecord();
}

void TAgCuentaList::Execute()
{
    if (Orden < 0) Orden = 0;
    if (Orden != 1) AgrupadoCIF = 0;
    DbCatalog().Index("FANUMERO").Clone(ixNumero_);
    DbCatalog().Index("PAAGFE").Clone(ixPago_);
    SyncCatalog().Table("AGTABLA").Clone(agTabla_);
    NombresLimite(DesdeAgencia, HastaAgencia, nombreDesde_, nombreHasta_);
    // Passing the text through a 15-character field cuts and encodes it as the agency records hold
    // it, since PorIndice compares it raw with their Cif.
    ZStr<15> cif{};
    cif.SetTextCut(CIF);
    cif_ = cif.Raw();
    Columns();
    if (!FitPrinter()) return;
    if (AgrupadoCIF == 0 || Orden == 2) PorIndice();
    else PorCif();
}

void TAgCuentaList::Columns()
{
    TLineDef& line = LineDef();
    line.AddColumn("Fecha", "J");
    line.AddColumn("Concepto", "X20");
    line.AddColumn("Ag", "IZZZ9");
    line.AddColumn("Tot. Factura", "M12");
    line.AddColumn("Tot. Comisión", "M12");
    line.AddColumn("Cobro", "M12");
    line.AddColumn("Saldo", "M12");
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetWidth(line.LineWidth());
    PrintList().SetHeader(2, std::string("Extracto de cuenta de agencia ") + (AgrupadoCIF ? "agrupado por C.I.F. " : "") +
                                 "desde " + ShowDate(DesdeFecha) + " hasta " + ShowDate(HastaFecha));
    PrintList().CsvTitle = line.BuildCsvHeader();
}

// The agencies by number, name or tax id, the hotel's own left out; by tax id the agencies that
// share one are printed once, with the first of them.
void TAgCuentaList::PorIndice()
{
    StartProgress(OwnTable("AGNOMBRE")->Count());
    OwnCursor ix(Orden == 0 ? "AGNUMERO" : Orden == 1 ? "AGNOMBRE" : "AGCIF");
    ix->Clear();
    bool ok = false;
    if ((DesdeAgencia == 0 && Orden != 2) || (Orden == 2 && cif_.empty())) {
        ok = ix->First();
    } else {
        AG_RECORD& clave = ix->Rec<AG_RECORD>();
        if (Orden == 0) clave.Numero = static_cast<int16_t>(DesdeAgencia);
        else if (Orden == 1) (void)clave.Nombre.SetRaw(std::string_view(nombreDesde_).substr(0, 30));
        else (void)clave.Cif.SetRaw(cif_);
        ok = ix->Search();
    }
    while (ok && !Cancelled()) {
        const AG_RECORD ag = ix->Rec<AG_RECORD>();
        if (Orden == 0 && HastaAgencia != 0 && ag.Numero > HastaAgencia) break;
        // An upper agency that AGNOMBRE does not hold leaves nombreHasta_ empty, and the walk then
        // runs to the last name.
        if (Orden == 1 && !nombreHasta_.empty() && ag.Nombre.Raw() > nombreHasta_) break;
        if (Orden == 2 && !cif_.empty() && ag.Cif.Raw() != cif_) break;
        StepProgress();
        // Stays empty for one of the hotel's own agencies, so others with its tax id are not
        // passed over and the next of them can head the account.
        std::string grupo;
        if (!IsAgenciaPropia(ag.Numero)) {
            grupo = ag.Cif.Raw();
            PrintCuenta(ag);
        }
        ok = ix->Next();
        if (Orden != 2 || grupo.empty()) continue;
        for (; ok && ix->Rec<AG_RECORD>().Cif.Raw() == grupo; ok = ix->Next()) StepProgress();
    }
}

// By name with the agencies of one tax id as one account, under the first of them.
void TAgCuentaList::PorCif()
{
    TAgNomCIF agencias;
    StartProgress(agencias.Count());
    agencias.First();
    while (agencias.Valid() && !Cancelled()) {
        const AG_RECORD ag = agencias.AgRecord;
        const std::string nombre = ag.Nombre.Raw();
        // The name tested is that of the group's first member: the inner loop below passes the
        // others without looking at their names, so a group is in or out of the range as a whole.
        if (!nombreHasta_.empty() && nombre > nombreHasta_) break;
        StepProgress();
        if (ag.Numero != 0 && nombre >= nombreDesde_) PrintCuenta(ag);
        const std::string cif = ag.Cif.Raw();
        agencias.Next();
        if (cif.empty()) continue;
        for (; agencias.Valid() && agencias.AgRecord.Cif.Raw() == cif; agencias.Next()) StepProgress();
    }
}

// Merges two cursors, invoices and collections, by date. Movements before DesdeFecha only change
// the balance, the others also print a line, and an account with neither lines nor balance prints
// nothing.
void TAgCuentaList::PrintCuenta(const AG_RECORD& ag)
{
    facturas_ = comisiones_ = cobros_ = saldo_ = 0;
    lineas_ = 0;
    const int precioModo = GetPrecioModo(ag);
    // The tax id indexes bring in the whole group; an agency with no tax id or with a price mode
    // is read through the agency indexes instead.
    const bool porCif = (AgrupadoCIF != 0 || Orden == 2) && ag.Cif.Chars[0] != 0 && precioModo == 0;
    OwnCursor facturas(porCif ? "FACIF" : "FAAGFE");
    OwnCursor talones(porCif ? "TACIF" : "TAAGFE");
    PrintList().SetHeader(3, "AGENCIA " + MaskEdit(ag.Numero, "IZZZ9") + " " + ag.Nombre.Text() + " " + ag.Poblacion.Text() +
                                 " " + ag.Cif.Text());
    SaldoAnterior(ag, *talones);

    Clave<FA_RECORD>(*facturas, ag);
    // SaldoAnterior has moved this cursor through the account, so it must be placed at the start
    // again.
    Clave<TA_RECORD>(*talones, ag);
    bool okF = facturas->Search();
    bool okT = talones->Search();
    while (!Cancelled()) {
        // A side that has reached another account or a date after HastaFecha is not advanced
        // again, so it stays closed while the other runs out.
        const bool talon = okT && TalonEnCuenta(*talones, ag);
        const bool factura = okF && FacturaEnCuenta(*facturas, ag);
        if (!talon && !factura) break;
        // The earlier date wins, with kSinFecha standing in when no collection is left: invoices
        // of days 10 and 20 with a collection of day 15 print as 10, 15, 20.
        int32_t siguiente = talon ? talones->Rec<TA_RECORD>().Fecha : kSinFecha;
        if (factura && facturas->Rec<FA_RECORD>().Fecha < siguiente) siguiente = facturas->Rec<FA_RECORD>().Fecha;
        if (siguiente > DesdeFecha && lineas_ == 0 && saldo_ != 0) SaldoInicial();
        // On equal dates the invoice comes first.
        if (factura && facturas->Rec<FA_RECORD>().Fecha == siguiente) {
            Factura(facturas->Rec<FA_RECORD>(), precioModo);
            okF = facturas->Next();
        } else {
            Talon(talones->Rec<TA_RECORD>());
            okT = talones->Next();
        }
    }
    // A balance carried into a period without movements still gets its opening line, and with it
    // the totals below.
    if (lineas_ == 0 && saldo_ != 0) SaldoInicial();
    if (lineas_ == 0) return;
    PrintList().PrintSeparator();
    SetImporte(kCelFactura, facturas_);
    SetImporte(kCelComision, comisiones_);
    SetImporte(kCelCobro, cobros_);
    SetImporte(kCelSaldo, saldo_);
    PrintList().WriteLineNoBreak(LineDef().BuildLine());
}

// What the account carries from payments whose invoice is gone: their amounts went out with the
// collections but no invoice of the file takes them.
void TAgCuentaList::SaldoAnterior(const AG_RECORD& ag, TDbIndex& talones)
{
    Clave<TA_RECORD>(talones, ag);
    for (bool ok = talones.Search(); ok && TalonEnCuenta(talones, ag); ok = talones.Next()) {
        ForEachPagoDeTalon(ixPago_, talones.Rec<TA_RECORD>(), [&](const PA_RECORD& pa) {
            ixNumero_.Clear();
            ixNumero_.Rec<FA_RECORD>().Numero = pa.Factura;
            ixNumero_.Rec<FA_RECORD>().Serie = pa.Serie;
            // Talon later subtracts the whole collection, so the part that paid a missing invoice
            // is put back first. A collection of 300 that paid 200 on a present credit invoice and
            // 100 on a missing one adds 100 here; then +200 and -300 leave 0.
            if (!ixNumero_.Find()) saldo_ += pa.Importe;
        });
    }
}

bool TAgCuentaList::EnCuenta(uint16_t fecha, int16_t agencia, const ZStr<15>& cif, const AG_RECORD& ag) const
{
    if (fecha > HastaFecha) return false;
    // Without this test agencies with no tax id would all match one another, empty being equal to
    // empty.
    const bool conCif = ag.Cif.Chars[0] != 0;
    const bool mismoCif = std::strncmp(ag.Cif.Chars, cif.Chars, sizeof cif.Chars) == 0;
    if (Orden == 2) return agencia == ag.Numero || (conCif && mismoCif);
    if (AgrupadoCIF != 0 && conCif) return mismoCif;
    return agencia == ag.Numero;
}

bool TAgCuentaList::FacturaEnCuenta(TDbIndex& ix, const AG_RECORD& ag) const
{
    const FA_RECORD& fa = ix.Rec<FA_RECORD>();
    return EnCuenta(fa.Fecha, fa.Agencia, fa.Cif, ag);
}

bool TAgCuentaList::TalonEnCuenta(TDbIndex& ix, const AG_RECORD& ag) const
{
    const TA_RECORD& ta = ix.Rec<TA_RECORD>();
    return EnCuenta(ta.Fecha, ta.Agencia, ta.Cif, ag);
}

void TAgCuentaList::Factura(const FA_RECORD& fa, int precioModo)
{
    const int64_t comision = int64_t{fa.BaseComision} + fa.IvaComision;
    const bool credito = IsFacturaCredito(fa);
    // Total 1000, BaseComision 100, IvaComision 21 and Prepago 200 add 679. With a price mode
    // ImporteAgencia replaces total less commission, except that a total of zero or less is added
    // as it is. Invoices not on credit leave the balance alone.
    if (credito && precioModo == 0) saldo_ += fa.Total - (comision + fa.Prepago);
    else if (credito && fa.Total > 0) saldo_ += int64_t{fa.ImporteAgencia} - fa.Prepago;
    else if (credito) saldo_ += fa.Total;
    if (fa.Fecha < DesdeFecha) return;

    std::optional<int64_t> cobro;
    // The order of the cases matters: price mode 0 reaches the last one only for credit invoices.
    // Not on credit, a total of 1000 with commission 121 shows 879. With a price mode and no
    // ImporteAgencia the cell is left unset and nothing is summed.
    if (!credito && precioModo == 0) cobro = fa.Total - comision;
    else if (precioModo != 0 && fa.ImporteAgencia != 0) cobro = int64_t{fa.Total} - fa.ImporteAgencia;
    else if (precioModo == 0) cobro = int64_t{fa.Prepago};
    TLineDef& line = LineDef();
    line.SetCell(kCelFecha, fa.Fecha);
    line.SetCell(kCelConcepto, "Factura " + GetNumeroFactura(fa));
    line.SetCell(kCelAgencia, fa.Agencia);
    SetImporte(kCelFactura, fa.Total);
    if (comision != 0) SetImporte(kCelComision, comision);
    if (cobro) SetImporte(kCelCobro, *cobro);
    SetImporte(kCelSaldo, saldo_);
    facturas_ += fa.Total;
    comisiones_ += comision;
    cobros_ += cobro.value_or(0);
    PrintList().WriteLine(line.BuildLine());
    ++lineas_;
}

void TAgCuentaList::Talon(const TA_RECORD& ta)
{
    (void)agTabla_.Find(ta.Agencia);  // a miss leaves the record zero: price mode 0
    // The price mode is that of the collection's own agency, which in a group can differ from the
    // one heading the account; such a collection touches neither balance nor sums.
    if (AgrupadoCIF != 0 && agTabla_.Rec<AT_RECORD>().PrecioModo != 0) return;
    saldo_ -= ta.Importe;
    if (ta.Fecha < DesdeFecha) return;
    TLineDef& line = LineDef();
    line.SetCell(kCelFecha, ta.Fecha);
    line.SetCell(kCelConcepto, "Cobro");
    line.SetCell(kCelAgencia, ta.Agencia);
    SetImporte(kCelCobro, ta.Importe);
    SetImporte(kCelSaldo, saldo_);
    cobros_ += ta.Importe;
    PrintList().WriteLine(line.BuildLine());
    ++lineas_;
}

void TAgCuentaList::SaldoInicial()
{
    LineDef().SetCell(kCelConcepto, "Saldo inicial");
    SetImporte(kCelSaldo, saldo_);
    PrintList().WriteLine(LineDef().BuildLine());
    // Counting this line keeps PrintCuenta from writing it twice and makes the totals follow.
    ++lineas_;
}

void TAgCuentaList::SetImporte(int32_t column, int64_t value)
{
    SetImporteCell(LineDef(), column, value, "Extracto de cuenta de agencia");
}
