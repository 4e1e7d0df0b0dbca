// The invoice document's own steps of a computation: its lines kept for the print after the
// store, the warnings, and the totals: discount, VAT, commission, total and payment lines.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/printfactdocu.h"
#include "platform/qx/maskedit.h"

namespace {

bool IsInPrintfactdocutotales(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// A card type missing from TARJETA gives a zeroed record instead of an error, so the payment line
// built from it in Totales is still printed.
TC_RECORD Tarjeta(int32_t tipo)
{
    OwnTable t("TARJETA");
    return t->Find(tipo) ? t->Rec<TC_RECORD>() : TC_RECORD{};
}

// x * 100 / (100 + rate), halves to even (the net of the VAT-included total of the discount).
int64_t NetoPar(int64_t x, double rate)
{
    if (x == 0) return 0;
    // With x = 11000 and rate 10 this gives 1100000 / 110 = 10000. An exact half goes to the even
    // neighbour under the default rounding mode: 2.5 becomes 2.
    const long double v = static_cast<long double>(x) * 100 / (100 + static_cast<long double>(rate));
    return static_cast<int64_t>(std::nearbyint(v));
}

}  // namespace

void TPrintFactDocu::Empezar(const FA_RECORD& cargada)
{
    lineas_.clear();
    saltos_.clear();
    extras_.clear();
    guardarResult_ = 0;
    guardada_ = false;
    noCabe_ = false;
    cargada_ = cargada;
}

bool TPrintFactDocu::RechazarSiDeOtroPuesto(const FA_RECORD& elegida, const TFacturasConocidas& conocidas)
{
    // The electronic copy does not count as a real document, so it may show an invoice the booking
    // does not know. Number 0 means no invoice was chosen.
    const bool real = FELECTRONICA == 0 && (FIMPRIMIR != 0 || FGRABAR != 0);
    if (elegida.Numero == 0 || !real || conocidas.Conoce(elegida)) return false;
    Avisar("La redodid ya se ha facturado en otro puesto: factura " + GetNumeroFactura(elegida));
    Rechazar(kFacturadaEnOtroPuesto);
    return true;
}

// The breakdown keeps its own overflow flag, which counts only while calcIva_ exists, so ask
// before it is released.
bool TPrintFactDocu::NoCabe() const { return noCabe_ || (calcIva_ && calcIva_->NoCabe()); }

bool TPrintFactDocu::RechazarSiNoCabe()
{
    if (!NoCabe()) return false;
    Avisar(kTextoImporteNoCabe);
    Rechazar(kImporteNoCabe);
    return true;
}

void TPrintFactDocu::SetDias(int32_t dias)
{
    FDIAS = dias;
    // A negative count stays in FDIAS, but the arrays become empty. Code walking the nights should
    // therefore take its bounds from the arrays, as Totales does.
    const auto n = static_cast<std::size_t>(dias > 0 ? dias : 0);
    for (auto& dia : FCOMISIONABLE) dia.assign(n, 0);
    FCOMISION_DIA.assign(n, 0);
}

void TPrintFactDocu::SetAgencias(const AG_RECORD& agencia, int16_t numero)
{
    FAG_RECORD = agencia;
    if (IsAgenciaPropia(numero)) {
        FAG_HOTEL = FAG_RECORD;
        return;
    }
    OwnCursor ag("AGNUMERO");
    ag->Clear();
    ag->Rec<AG_RECORD>().Numero = DatosGenerales().AgenciaPropia;
    FAG_HOTEL = ag->Find() ? ag->Rec<AG_RECORD>() : AG_RECORD{};
}

void TPrintFactDocu::Reimprimir(InvoiceOutput& out)
{
    // The store counted the copy this print makes: the document shows the count it had before.
    if (guardada_) FFA_RECORD.Copias = static_cast<int16_t>(FFA_RECORD.Copias - 1);
    FPRINTER = &out;
    FLINEAS = 0;
    for (std::size_t i = 0; i < lineas_.size(); ++i) {
        // The blank row before a line is state outside the LINEA_RECORD, so it is set again from
        // saltos_, which runs parallel to lineas_.
        FSALTAR_LINEA = saltos_[i] ? 1 : 0;
        (void)PrintLinea(lineas_[i]);
    }
    // With no line laid out there is no page for the totals to go on.
    if (FLINEAS != 0) (void)PrintTotales();
}

void TPrintFactDocu::Avisar(const std::string& texto) const
{
    if (Aviso) Aviso(texto);
    else DbReport(DbReportKind::Message, texto);
}

void TPrintFactDocu::Informar(const std::string& texto) const
{
    if (Informe) Informe(texto);
    else Avisar(texto);
}

int32_t TPrintFactDocu::Clase() const { return DatosGenerales().ClaseIvaFactura; }

void TPrintFactDocu::Layout(const LINEA_RECORD& l)
{
    // Read before PrintLinea, which may use up the flag. A line that fails is not kept, so lineas_
    // and saltos_ stay the same length.
    const bool salto = FSALTAR_LINEA != 0;
    if (PrintLinea(l) != 0) return;
    lineas_.push_back(l);
    saltos_.push_back(salto);
    if (FPRINTER == nullptr) FSALTAR_LINEA = 0;  // as the printed line would have taken it
}

void TPrintFactDocu::Linea(const std::string& texto, int32_t importe, bool imprimir)
{
    if (!imprimir) return;
    LINEA_RECORD l{};
    l.Concepto.SetTextCut(texto);
    l.Importe = importe;
    Layout(l);
}

void TPrintFactDocu::VolcarIva()
{
    FCALCIVA = InvoiceVatTotals{};
    if (!calcIva_) return;
    for (int c = 0; c < 5; ++c) {
        FCALCIVA.Base[c] = calcIva_->GetBase(c);
        FCALCIVA.Cuota[c] = c == 0 ? 0 : calcIva_->GetCuota(c);
    }
}

// Needs calcIva_ set. The order matters: the discount enters the VAT breakdown before the bases
// are read, and the commission must be known before the totals. The sums are added to what the
// fields already hold, so a second call on the same computation would count them twice.
void TPrintFactDocu::Totales()
{
    const EG_RECORD& h = FEG_RECORD;
    const GD_RECORD gd = DatosGenerales();
    const bool conPrepagos = OptFacturasDePrepagos();
    // When FTOTALES is set, the VAT and total lines are left out, but their amounts are still
    // computed for the steps below.
    const bool imprimir = FTOTALES == 0;
    // A pro forma takes the VAT rates of the departure date. Other types use the invoice's date,
    // or the business date while the record has none.
    const uint16_t fechaIva = FTIPO == '0' ? h.Salida : (FFA_RECORD.Fecha != 0 ? FFA_RECORD.Fecha : BusinessDate());
    TCalcIva& iva = *calcIva_;

    // The booking's discount percentage over the lodging totals.
    if (!IsInPrintfactdocutotales(FTIPO, "6789")) FDESCUENTO = h.Descuento;
    if (FDESCUENTO != 0 && (FTOTAL_IVA_INCLUIDO != 0 || FTOTAL_SIN_IVA != 0)) {
        const int64_t l1 = NetoPar(FTOTAL_IVA_INCLUIDO, GetIvaPorcentaje(fechaIva, static_cast<int16_t>(Clase())));
        // The two parts are rounded separately. With 11000 including 10% VAT, 5000 without VAT and
        // a 10% discount: -1000 - 500 = -1500.
        FIMPORTE_DESCUENTO = Cabe(-Nearest(static_cast<long double>(l1) * FDESCUENTO / 100) -
                                  Nearest(static_cast<long double>(FTOTAL_SIN_IVA) * FDESCUENTO / 100));
        // The negative amount lowers the base of the invoice's VAT class, so the loop below
        // already sees the discounted base.
        iva.AddBase(95, Clase(), FIMPORTE_DESCUENTO);
        Linea("Descuento " + MaskEdit(FDESCUENTO, "IZZ9%"), FIMPORTE_DESCUENTO);
    }

    // VAT lines per class.
    for (int c = 0; c < 5; ++c) {
        const int32_t base = iva.GetBase(c);
        if (base == 0) continue;
        Linea("Base I.V.A. ", base, imprimir);
        // Added in 64 bits, so that an overflow reaches Cabe and is remembered instead of
        // wrapping.
        FTOTAL_BASE = Cabe(int64_t{FTOTAL_BASE} + base);
        if (c >= 1) {
            const int32_t cuota = iva.GetCuota(c);
            Linea("I.V.A. " + MaskEdit(GetIvaPorcentaje(fechaIva, static_cast<int16_t>(c)), "DZ9%"), cuota, imprimir);
            FTOTAL_IVA = Cabe(int64_t{FTOTAL_IVA} + cuota);
        }
    }
    VolcarIva();

    // Commission per night, nights of equal percentage merged.
    if (!IsAgenciaPropia(FFA_RECORD.Agencia)) {
        const int noches = static_cast<int>(FCOMISION_DIA.size());
        for (int i = 0; i < noches; ++i)
            for (int j = i + 1; j < noches; ++j) {
                // Percentages 10, 8, 10 move the third night's amounts into the first and zero its
                // percentage, leaving one line for 10 and one for 8. A night at 0 is never merged
                // and earns nothing.
                if (FCOMISION_DIA[j] != FCOMISION_DIA[i] || FCOMISION_DIA[i] == 0) continue;
                for (auto& clase : FCOMISIONABLE) {
                    if (j >= static_cast<int>(clase.size())) continue;
                    clase[i] = Cabe(int64_t{clase[i]} + clase[j]);
                    clase[j] = 0;
                }
                FCOMISION_DIA[j] = 0;
            }
        const bool detalle = FFD_RECORD.ComisionDetalles != 0 || imprimir;
        int lineas = 0;
        for (int i = 0; i < noches; ++i) {
            const int32_t p = FCOMISION_DIA[i];
            if (p == 0) continue;
            int64_t a = 0;
            for (int c = 0; c < 5; ++c) {
                if (i >= static_cast<int>(FCOMISIONABLE[c].size())) continue;
                // Each class is reduced at its own rate before the sum, so the commission is taken
                // on one amount across classes. A sum of 20000 at 8% gives 1600.
                const double rate = c == 0 ? 0 : GetIvaPorcentaje(fechaIva, static_cast<int16_t>(c));
                a += NetoDe(FCOMISIONABLE[c][i], rate);
            }
            if (a == 0) continue;
            const int32_t importe = Cabe(Nearest(static_cast<long double>(a) * p / 100));
            Linea("Comisión " + MaskEdit(p, "IZ9%") + " sobre " + MaskEdit(Cabe(a), "M10"), importe, detalle);
            FBASE_COMISION = Cabe(int64_t{FBASE_COMISION} + importe);
            ++lineas;
        }
        // A single commission line is its own total, so the sum is printed only from two lines on.
        if (lineas > 1 && FBASE_COMISION != 0) Linea("Total comisión ", FBASE_COMISION, detalle);
        FTOTAL_COMISION = FBASE_COMISION;
        // VAT is added only to a positive commission of an agency whose Comunitaria is 0;
        // otherwise the total commission stays equal to its base.
        if (FBASE_COMISION > 0 && FAG_RECORD.Comunitaria == 0) {
            const double rate = GetIvaPorcentaje(fechaIva, gd.ClaseIvaComision);
            FIVA_COMISION = Cabe(Nearest(static_cast<long double>(FBASE_COMISION) * rate / 100));
            Linea("I.V.A. " + MaskEdit(rate, "DZ9%"), FIVA_COMISION, imprimir);
            FTOTAL_COMISION = Cabe(int64_t{FTOTAL_COMISION} + FIVA_COMISION);
        }
    }

    // Totals.
    const int64_t s = int64_t{FTOTAL_BASE} + FTOTAL_IVA;
    const int64_t k = FTOTAL_COMISION;
    if (FTOTAL_BASE == 0) {
        Linea("Total Factura", Cabe(s - k), imprimir);
    } else if (FTIPO == '0') {
        Linea("Total Pro Forma", Cabe(s - k), imprimir);
    } else if (k != 0 && imprimir) {
        // Gross first, then what remains after commission: 11000 with a commission of 1210 prints
        // 11000 and 9790.
        Linea("Total factura", Cabe(s));
        Linea(FTIPO == '1' ? "Total crédito" : "Total a pagar", Cabe(s - k));
    } else {
        Linea(FTIPO == '1' && k == 0 && imprimir ? "Total crédito" : "Total factura", Cabe(s), imprimir);
    }

    // Vouchers and prepayment.
    if (FIMPORTE_AGENCIA != 0) Linea("Pago con talones", FIMPORTE_AGENCIA);
    if (FPREPAGO != 0 && !conPrepagos) Linea("Prepago", FPREPAGO);

    // The payment line of a cash invoice.
    if ((IsInPrintfactdocutotales(FFA_RECORD.Serie, "CNS") || FTIPO == '5') && FTIPO != '0') {
        // What remains after the other payments: 11000 without commission, less 3000 in vouchers,
        // 2000 in FIMPORTE_FORMA and 1000 prepaid, leaves 5000. With the prepayment invoices
        // option on, the prepayment is neither shown nor deducted.
        int64_t pago = s - (k + FIMPORTE_AGENCIA + FIMPORTE_FORMA);
        if (!conPrepagos) pago -= FPREPAGO;
        std::string texto = "Pago en efectivo";
        if (FFORMA_PAGO != 0) texto = "Forma de pago " + Tarjeta(FFORMA_PAGO).Nombre.Text();
        if (pago != 0) Linea(texto, Cabe(pago));
        // With a payment form, the remainder is the card amount, set even when it is 0 and no line
        // is printed.
        if (FFORMA_PAGO != 0) FIMPORTE_TARJETA = Cabe(pago);
        if (FIMPORTE_FORMA != 0) Linea("Pago en efectivo", FIMPORTE_FORMA);
    }

    // What is left to pay on a credit invoice.
    if (FTIPO == '1' && FPREPAGO != 0 && !conPrepagos && imprimir) Linea("Total a pagar", Cabe(s - (k + FPREPAGO)));
    // The pending amount comes from the record as chosen before this computation, so nothing
    // computed here changes it.
    if (FTIPO == '1' && FactDefAjusteLetra(FFD_RECORD) && cargada_.ConPendiente != 0) Linea("Pendiente", cargada_.Pendiente);
}
