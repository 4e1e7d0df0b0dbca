// salones::TCalcFactura: the hall invoice computed day by day, laid out, printed and stored.
#include "frontoffice/halls/salonfactura.h"

#include <cstdlib>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/exsalon.h"
#include "frontoffice/client/records/factdef.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/halls/salonredodid.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "libraries/recordstore/resultcodes.h"

namespace salones {

namespace {

constexpr int kCodigoSalones = 221;  // the place of the hall charges in CONTA record 5

bool HallIsIn(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// A key that is not found gives an empty record, so an unknown hall or extra yields blank text and
// zero fields instead of stopping the invoice.
template <typename R> R HallTableRec(const char* table, int32_t key)
{
    OwnTable t(table);
    return t->Find(key) ? t->Rec<R>() : R{};
}

// A read that failed for another reason than the end of its records.
bool HallReadFailed(const TDbIndex& ix) { return ix.Result != 0 && !IsNoRecord(ix.Result); }

}  // namespace

void TCalcFactura::SetSalonRedodid(TSalonRedodid& redodid)
{
    // Only the address is kept, so the booking must outlive this object's use of it; Calcular
    // reads from it and writes the resulting invoice back.
    Redodid = &redodid;
    FEG_RECORD = redodid.GetEgRecord();
    SetAgencias(redodid.GetAgRecord(), FEG_RECORD.Agencia);
    FCL_RECORD = redodid.GetClRecord();
    FEM_RECORD = redodid.GetEmRecord();
    FFA_RECORD = redodid.factura;
    // Arrival and departure days both count: arrival 100 and departure 102 give 3 days.
    SetDias(FEG_RECORD.Salida - FEG_RECORD.Llegada + 1);
}

bool TCalcFactura::IsFacturaRedodid(const FA_RECORD& r) const
{
    if (r.Localizador != FEG_RECORD.Localizador) return false;
    // Type 1 continues an invoice of series R or T. The other final types accept any series, types
    // 6 and 7 need a positive prepayment invoice, and 8 and 9 a negative one.
    if (HallIsIn(r.Serie, "RT") && FTIPO == '1' && r.EsPrepago == 0) return true;
    // A prepayment invoice or its credit note never continues the final invoice, nor the reverse.
    if (HallIsIn(FTIPO, "02345") && r.EsPrepago == 0) return true;
    if (HallIsIn(FTIPO, "67") && r.EsPrepago != 0 && r.Neto > 0) return true;
    return HallIsIn(FTIPO, "89") && r.EsPrepago != 0 && r.Neto < 0;
}

// The order of the tests matters. An extra already on this invoice is accepted before the rules
// for new ones, so that a continued invoice keeps its lines, and one on another invoice is
// refused. Only unbilled extras reach the tests on type, series and room.
bool TCalcFactura::IsExtraFacturable(const FX_RECORD& x) const
{
    const FA_RECORD& f = FFA_RECORD;
    const char serie = x.FX_FORMAPAGO;
    const char pago = FEG_RECORD.FormaPago;
    if (x.FX_IMPORTE == 0) return false;
    if (x.FX_FACTURA == f.Numero && x.FX_SERIE == f.Serie && f.Numero != 0) return true;
    if (x.FX_FACTURA != 0) return false;
    // A continued partial invoice takes no new extras, just those already carrying its number.
    if (FCON_NUMERO != 0 && f.Parcial == 1) return false;
    if (FTIPO == '0' && ((serie == 'T' && pago == 'R') || ((serie == 'C' || serie == 'N') && pago == 'O'))) return true;
    if (FTIPO == '1' && serie == 'T') return true;
    // Series T was accepted above, so the option decides only for series other than T, C and N.
    if (FTIPO == '1' && serie != 'C' && serie != 'N' && !OptNoIncluirExtrasAlCredito()) return true;
    if (HallIsIn(FTIPO, "235") && x.FX_HABITACION == 0) return true;
    return FTIPO == '4' && x.FX_HABITACION == 0 && serie != 'T';
}

// Adds magnitudes, not the net: lines of 300 and -200 give 500. While this total fits in 32 bits,
// so does any partial sum of the same amounts, in whatever order they are added.
void TCalcFactura::Importe(int64_t importe) { suma_ += importe < 0 ? -importe : importe; }

void TCalcFactura::PrintDiaSalon(const SR_RECORD& dia)
{
    const int16_t clase = DatosGenerales().ClaseIvaFactura;
    // A date before the arrival would become a huge unsigned index, which the size checks below
    // reject.
    const auto d = static_cast<std::size_t>(dia.Fecha - FEG_RECORD.Llegada);
    std::set<int32_t> leidos;  // a hall's extras are read once per day
    OwnCursor sx("SXREFE");
    for (const SrSalon& s : dia.Salones) {
        if (s.Salon != 0 && s.Precio != 0) {
            LINEA_RECORD l{};
            l.Fecha = dia.Fecha;
            l.Concepto.SetTextCut("Salon " + HallTableRec<SA_RECORD>("SALONES", s.Salon).Nombre.Text());
            l.Cantidad = 1;
            l.Precio = l.Importe = s.Precio;
            calcIva_->AddBase(tipoSalones_, clase, s.Precio);
            Importe(s.Precio);
            // The addition is done in 64 bits and then passed through Cabe, so it cannot overflow
            // before it is checked. Hall prices always enter the commission base, unlike extras,
            // whose EXSALON record decides.
            if (clase >= 0 && clase < 5 && d < FCOMISIONABLE[clase].size())
                FCOMISIONABLE[clase][d] = Cabe(int64_t{FCOMISIONABLE[clase][d]} + s.Precio);
            Layout(l);
        }
        const int32_t salon = s.Salon;
        // A hall entered twice in one day prints both price lines but its extras once. The extras
        // are read even when the entry has no price.
        if (!leidos.insert(salon).second) continue;
        sx->Clear();
        sx->Rec<SX_RECORD>().Localizador = dia.Localizador;
        sx->Rec<SX_RECORD>().Fecha = dia.Fecha;
        sx->Rec<SX_RECORD>().Salon = s.Salon;
        bool ok = sx->Search();
        for (; ok; ok = sx->Next()) {
            const SX_RECORD r = sx->Rec<SX_RECORD>();
            // Next can run past the wanted key. This break leaves ok true, so the failure test
            // below applies just to a read that ended the loop.
            if (r.Localizador != dia.Localizador || r.Fecha != dia.Fecha || r.Salon != s.Salon) break;
            PrintExtrasSalon(r);
        }
        if (!ok && HallReadFailed(*sx)) {
            DbReport(DbReportKind::DebugLog, "Error leyendo extras de salón, error " + std::to_string(sx->Result));
            // The first failure is kept, and Calcular refuses the invoice because of it after the
            // layout.
            if (lecturaFallida_ == 0) lecturaFallida_ = sx->Result;
        }
    }
}

void TCalcFactura::PrintExtrasSalon(const SX_RECORD& sx)
{
    const int16_t clase = DatosGenerales().ClaseIvaFactura;
    const auto d = static_cast<std::size_t>(sx.Fecha - FEG_RECORD.Llegada);
    for (const SxItem& item : sx.Items) {
        if (item.Codigo == 0 || item.Precio == 0) continue;
        const ES_RECORD es = HallTableRec<ES_RECORD>("EXSALON", item.Codigo);
        LINEA_RECORD l{};
        l.Fecha = sx.Fecha;
        l.Concepto.SetTextCut(es.Descripcion.Text());
        l.Cantidad = item.Cantidad;
        l.Precio = item.Precio;
        // The stored amount is used as it is, not worked out again from quantity and price.
        l.Importe = item.Importe;
        calcIva_->AddBase(es.Cuenta, clase, item.Importe);
        Importe(item.Importe);
        if (es.Comisionable != 0 && clase >= 0 && clase < 5 && d < FCOMISIONABLE[clase].size())
            FCOMISIONABLE[clase][d] = Cabe(int64_t{FCOMISIONABLE[clase][d]} + item.Importe);
        Layout(l);
    }
}

void TCalcFactura::PrintExtra(const FX_RECORD& x)
{
    // The hall invoice names no room before an extra's text.
    producer_.habitacion = x.FX_HABITACION;
    // The producer holds its own copy of the invoice, so it is refreshed before the line is
    // printed.
    producer_.factura = FFA_RECORD;
    Importe(x.FX_IMPORTE);
    producer_.PrintExtra(x);
}

void TCalcFactura::PrintPrepago()
{
    // A credit note's line carries its invoice's date: the invoice is made before it.
    if (HallIsIn(FTIPO, "89")) (void)PrepararFactura();
    producer_.factura = FFA_RECORD;
    Importe(FEG_RECORD.Prepago);
    // Types 6 to 9 print the prepayment as a line but leave FPREPAGO alone.
    if (!HallIsIn(FTIPO, "6789")) FPREPAGO = FEG_RECORD.Prepago;
    producer_.PrintPrepago();
}

// Runs the whole invoice: picks the one to continue, chooses printer and layout, walks the stay
// day by day to lay out lines and collect VAT bases, then checks, totals, stores and prints.
// SetSalonRedodid must have been called. Lines are laid out before the checks, so a refusal can
// come late, but totals and storing wait until they pass.
void TCalcFactura::Calcular()
{
    TSalonRedodid& r = *Redodid;
    FEG_RECORD = r.GetEgRecord();
    const EG_RECORD& h = FEG_RECORD;
    const GD_RECORD gd = DatosGenerales();
    suma_ = 0;
    lecturaFallida_ = r.LecturaFallida();  // the agency, client or company given to the invoice

    // The invoice this run continues.
    if (FTIPO != '0' && FNUMERO == 0) {
        FA_RECORD elegida{};
        const int rc = FacturaDelRedodid(
            h.Localizador, [this](const FA_RECORD& f) { return IsFacturaRedodid(f); }, elegida);
        if (rc != 0 && rc != recordstore::kNotFound) lecturaFallida_ = rc;  // unread is not "none to continue"
        // This return comes before the booking's invoice is replaced and before a printer exists,
        // so nothing needs undoing.
        if (RechazarSiDeOtroPuesto(elegida, r.Conocidas())) return;
        r.factura = elegida;
    }
    FFA_RECORD = r.factura;
    FNUMERO = FFA_RECORD.Numero;
    Empezar(FFA_RECORD);
    FCO_RECORD = HallTableRec<CO_RECORD>("CONTA", 5);
    FCON_NUMERO = FNUMERO != 0 ? 1 : 0;
    // Stays 0 when CONTA record 5 has no entry with the hall code, and the hall charges then go to
    // account 0.
    tipoSalones_ = 0;
    for (const CoPlaza& p : FCO_RECORD.Plazas)
        if (p.Codigo == kCodigoSalones) {
            tipoSalones_ = p.Cuenta;
            break;
        }

    // The printer: a stored invoice prints once it is stored, laid out again from its lines.
    const bool aplazada = FPANTALLA == 0 && FELECTRONICA == 0;
    std::unique_ptr<FacturaPrinter> printer = NuevaFacturaPrinter(*this, CrearPrinter, Reprint, PrinterIndex);
    // A deferred printer is created but not connected, so the first layout does not reach it.
    // Reimprimir uses it after storing.
    if (printer && !aplazada) FPRINTER = printer.get();

    // Layout.
    AplicarFactDef(*this, FFACTDEF != 0 ? FFACTDEF : gd.FormatoFactura, printer.get());
    if (FFD_RECORD.Numero == 0 && printer) {  // never printed blank: nothing numbered or stored
        // The local printer is freed on return, so the member must not keep its address.
        FPRINTER = nullptr;
        Avisar(kTextoFaltaDocumento);
        Rechazar(kFaltaDocumentoFactura);
        return;
    }
    if (FFD_RECORD.Numero == 0) Avisar("No hay documento de factura seleccionado");

    // The options ran with.
    TSalonRedodid::OpcionesFactura& o = r.opcionesFactura;
    o.Fax = FFAX;
    o.Pdf = FPDF;
    o.Tipo = FTIPO;
    o.Titular = FPAGADOR;
    o.Operador = FOPERADOR;
    o.Copias = FCOPIAS;
    o.Formato = FFACTDEF;

    // The extras from the first; one dated before the arrival is told and left out.
    const uint16_t llegada = h.Llegada, salida = h.Salida;
    OwnCursor fx("FXREFE");
    fx->Clear();
    fx->Rec<FX_RECORD>().FX_LOCALIZADOR = h.Localizador;
    // The cursor stays on the first extra not yet handled and moves forward through the whole stay
    // without being rewound. This relies on FXREFE returning a booking's extras in date order.
    bool hayExtra = fx->Search() && fx->Rec<FX_RECORD>().FX_LOCALIZADOR == h.Localizador;
    if (!hayExtra && HallReadFailed(*fx) && lecturaFallida_ == 0) lecturaFallida_ = fx->Result;
    if (hayExtra && fx->Rec<FX_RECORD>().FX_FECHA < llegada) Avisar("OJO, redodid tiene extras anterior a la fecha de entrada");

    // VAT date and breakdown.
    const uint16_t fecha = FTIPO == '0' ? salida : (FFA_RECORD.Fecha != 0 ? FFA_RECORD.Fecha : BusinessDate());
    calcIva_ = std::make_unique<TCalcIva>();
    // Type 0 takes the departure date. Other types take the date of the continued invoice, or the
    // business date when it has none.
    calcIva_->SetFecha(fecha);
    calcIva_->SetUnaClase(FAG_RECORD.Comunitaria != 0);
    FDESCUENTO = h.Descuento;

    producer_ = TLineasFactura{};
    // The producer borrows this pointer, which is valid until calcIva_ is reset at the end of the
    // run.
    producer_.calcIva = calcIva_.get();
    producer_.tipo = FTIPO;
    producer_.cabecera = h;
    producer_.facturaReserva = FFA_RECORD;
    producer_.prepagoReserva = r.prepago;
    producer_.agencia = FAG_RECORD;
    producer_.conta = FCO_RECORD;
    producer_.SetDias(FDIAS);
    producer_.printLinea = [this](const LINEA_RECORD& l) { Layout(l); };

    // Extras are marked as billed only in a run that is not type 0, does not go to the screen, and
    // prints or stores.
    const bool marcar = FTIPO != '0' && FPANTALLA == 0 && (FIMPRIMIR != 0 || FGRABAR != 0);
    // The counter is wider than the dates: with 16 bits, a departure of 65535 would wrap to 0 and
    // the loop would not end.
    for (uint32_t d = llegada; d <= salida; ++d) {
        const auto dia = static_cast<uint16_t>(d);
        if (HallIsIn(FTIPO, "012345")) {
            // Types 4 and 5 bill extras without the hall charges.
            if (HallIsIn(FTIPO, "0123"))
                for (int i = 0; i < r.GetDiaCount(); ++i)
                    if (r.GetDia(i).Fecha == dia) PrintDiaSalon(r.GetDia(i));
            for (; hayExtra; hayExtra = fx->Next()) {
                const FX_RECORD x = fx->Rec<FX_RECORD>();
                // An extra of a later day stops the loop without advancing, so it is still current
                // when its day comes. One dated before this day is skipped by the next test.
                if (x.FX_LOCALIZADOR != h.Localizador || x.FX_FECHA > dia) break;
                if (x.FX_FECHA < dia || !IsExtraFacturable(x)) continue;
                PrintExtra(x);
                if (!marcar || (FFA_RECORD.Numero == 0 && !porNumerar_)) continue;
                FX_RECORD nuevo = x;
                nuevo.FX_FACTURA = FFA_RECORD.Numero;
                nuevo.FX_SERIE = FFA_RECORD.Serie;
                nuevo.FX_FORMAPAGO = FFA_RECORD.Serie;
                // With the number still to be given, the extra is passed on even if its fields
                // look unchanged. Otherwise it is passed on only when a field differs.
                if (porNumerar_ || nuevo.FX_FACTURA != x.FX_FACTURA || nuevo.FX_SERIE != x.FX_SERIE ||
                    nuevo.FX_FORMAPAGO != x.FX_FORMAPAGO)
                    MarcarExtra(fx->RecNo, nuevo);
            }
            if (HallReadFailed(*fx)) {
                DbReport(DbReportKind::DebugLog, "Error TPrintFactura leendo Fx, error " + std::to_string(fx->Result));
                if (lecturaFallida_ == 0) lecturaFallida_ = fx->Result;
            }
        }
        // Types 6 to 9 put the prepayment on the arrival day. Types 0, 1, 2, 3 and 5 put it on the
        // departure day if the booking has one, and type 4 and partial invoices leave it out.
        if (FFA_RECORD.Parcial != 1 &&
            ((HallIsIn(FTIPO, "6789") && dia == llegada) || (HallIsIn(FTIPO, "01235") && dia == salida && r.TienePrepago())))
            PrintPrepago();
        FSALTAR_LINEA = 1;
    }

    if (producer_.noCabe) noCabe_ = true;
    // Read failures are tested first, since the amounts may then be incomplete. Each branch that
    // refuses skips the totals, the VAT and the storing.
    if (lecturaFallida_ != 0) {
        Avisar("Error " + std::to_string(lecturaFallida_) + " leyendo los datos de la factura; no se ha hecho");
        Rechazar(lecturaFallida_);
    } else if (suma_ > std::numeric_limits<int32_t>::max()) {
        Avisar(kTextoImporteNoCabe);
        Rechazar(kImporteNoCabe);
    } else if (RechazarSiNoCabe()) {
    } else {
        if (FLINEAS == 0 && FFA_RECORD.Copias != 0) Linea("FACTURA ANULADA", 0);
        // Commission bases from the producer's lines are added to those of halls and hall extras,
        // class by class and day by day, before the totals are made.
        for (int c = 0; c < 5; ++c)
            for (std::size_t i = 0; i < FCOMISIONABLE[c].size() && i < producer_.comisionable[c].size(); ++i)
                FCOMISIONABLE[c][i] = Cabe(int64_t{FCOMISIONABLE[c][i]} + producer_.comisionable[c][i]);
        if (FLINEAS != 0) {
            Totales();
            (void)PrintTotales();
        }
        VolcarIva();
        if (printer && !aplazada) (void)printer->EndDoc();
        if (FPANTALLA == 0 && NoGrabar == 0) GuardarFactura();
        // A deferred invoice is printed only if storing returned 0, so paper does not come out for
        // one that failed to store.
        if (aplazada && printer && GuardarResult() == 0) {
            // The copy keeps the record as stored, whatever laying it out again does to
            // FFA_RECORD, because the booking receives it below.
            const FA_RECORD guardada = FFA_RECORD;
            Reimprimir(*printer);
            (void)printer->EndDoc();
            FFA_RECORD = guardada;
        }
    }
    if (printer) {
        // The printer choice is kept and passed to NuevaFacturaPrinter in the next run. FPRINTER
        // is cleared before the printer it may point to is freed.
        PrinterIndex = printer->PrinterIndex();
        FPRINTER = nullptr;
        printer.reset();
    }
    // The stored invoice is added to the known ones, which RechazarSiDeOtroPuesto receives when a
    // later run picks an invoice to continue.
    if (guardada_) r.Conocidas().Conocer(FFA_RECORD);
    r.factura = FFA_RECORD;
    calcIva_.reset();
}

}  // namespace salones
