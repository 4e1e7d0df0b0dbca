/*
 * Turns extras, prepayments and room or board amounts into invoice lines. Each amount is booked in
 * the VAT accumulator as a VAT-included total or as a net base, while the line handed to
 * printLinea carries the net amount. Extras also feed the per-day commissionable arrays, so
 * SetDias has to run before them for those amounts to be kept. Conversions to 32 bits go through
 * Cabe, which shares the noCabe mark.
 */
#include "frontoffice/redodidtion/lineasfactura.h"

#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"

namespace {

int16_t ClaseAlojamientoLineasfactura()
{
    OwnTable t("GENDAT");
    return t->Find(1) ? t->Rec<GD_RECORD>().ClaseIvaFactura : int16_t{0};
}

// An unknown account gives a zero-filled record, so its extra is booked as a net base of class 0
// and earns no commission.
CE_RECORD CuentaExtra(int32_t cuenta)
{
    OwnTable t("CEXTRA");
    return t->Find(cuenta) ? t->Rec<CE_RECORD>() : CE_RECORD{};
}

}  // namespace

void TLineasFactura::SetDias(int32_t dias)
{
    for (auto& a : comisionable) a.assign(dias > 0 ? static_cast<size_t>(dias) : 0, 0);
}

uint16_t TLineasFactura::FechaIva() const
{
    if (tipo == '0') return cabecera.Salida;
    const uint16_t f = facturaReserva.Fecha;
    return f != 0 ? f : BusinessDate();
}

int TLineasFactura::TipoConcepto(int concepto) const
{
    // Concept 0 is refused explicitly, so it can't match an entry whose code is 0.
    for (const CoPlaza& p : conta.Plazas)
        if (p.Codigo == concepto && concepto != 0) return p.Cuenta;
    return 0;
}

void TLineasFactura::Print(const LINEA_RECORD& linea) const
{
    if (printLinea) printLinea(linea);
}

void TLineasFactura::PrintExtra(const FX_RECORD& x)
{
    LINEA_RECORD l{};
    l.Fecha = x.FX_FECHA;
    l.Concepto.SetTextCut(x.FX_CONCEPTO.Text());
    const int32_t hab = x.FX_HABITACION;
    // An extra from another room shows that room's number before its text.
    if (hab != 0 && hab != habitacion) l.Concepto.SetTextCut(std::to_string(hab) + " " + l.Concepto.Text());
    const CE_RECORD ce = CuentaExtra(x.FX_CUENTA);
    const int clase = ce.ClaseIva;
    const int32_t importe = x.FX_IMPORTE;
    const bool conIva = ce.IvaIncluido != 0 && clase != 0;
    if (conIva) {
        // At 10 % VAT, 1100 prints as 1000 while the accumulator receives the full 1100.
        l.Importe = Cabe(NetoDe(importe, GetIvaPorcentaje(FechaIva(), static_cast<int16_t>(clase))));
        calcIva->AddTotal(ce.Cuenta, clase, importe);
    } else {
        l.Importe = importe;
        calcIva->AddBase(ce.Cuenta, clase, importe);
    }
    l.Cantidad = x.FX_CANTIDAD;
    // The unit price comes from the net amount and is rounded, so it need not multiply back: 1000
    // for 3 units shows 333.
    if (l.Cantidad != 0) l.Precio = Cabe(Nearest(static_cast<long double>(l.Importe) / l.Cantidad));
    if (ce.Comisionable != 0 && !comisionable[0].empty()) {
        // An extra dated outside the stay counts on its nearest day, never outside the arrays.
        const int32_t ultimo = static_cast<int32_t>(comisionable[0].size()) - 1;
        int32_t d = static_cast<int32_t>(l.Fecha) - cabecera.Llegada;
        // In a 4-day stay arriving on day 100, an extra of day 98 counts at index 0 and one of day
        // 110 at index 3.
        d = d < 0 ? 0 : (d > ultimo ? ultimo : d);
        const int c = conIva && clase >= 1 && clase <= 4 ? clase : 0;
        // The stored amount is added, not the line's net one, because classes 1 to 4 hold their
        // VAT.
        comisionable[c][d] = Cabe(static_cast<int64_t>(comisionable[c][d]) + importe);
    }
    Print(l);
}

void TLineasFactura::PrintPrepago()
{
    LINEA_RECORD l{};
    const int32_t prepago = cabecera.Prepago;
    const std::string loc = std::to_string(cabecera.Localizador);
    if (tipo == '6' || tipo == '7' || tipo == '8' || tipo == '9') {
        const bool abono = tipo == '8' || tipo == '9';
        l.Fecha = abono ? factura.Fecha : cabecera.FechaPrepago;
        l.Importe = abono ? -prepago : prepago;
        l.Concepto.SetTextCut((abono ? "Abono prepago localizador " : "Prepago localizador ") + loc);
        calcIva->SetSumarAnticipo(true);
        calcIva->SetAnticipo(l.Importe);
    } else {
        if (restaurante) return;
        l.Importe = -prepago;
        // The accumulator takes the deduction as a positive advance, although the line itself is
        // negative.
        calcIva->SetAnticipo(prepago);
        l.Concepto.SetTextCut("Prepago fact." + GetNumeroFactura(prepagoReserva));
    }
    const double p = GetIvaPorcentaje(BusinessDate(), ClaseAlojamientoLineasfactura());
    // The accumulator already has the advance with VAT; only the printed line is reduced to net.
    l.Importe = Cabe(NetoDe(l.Importe, p));
    if (l.Importe != 0) Print(l);
}

void TLineasFactura::PrintLineaConcepto(int concepto, LINEA_RECORD& l, int32_t unidades, const std::vector<ParteLinea>& partes)
{
    const int modo = GetPrecioModo(agencia);
    int64_t propia = l.Importe;
    // What the shares leave belongs to the concept: 5000 with a share of 1200 leaves 3800.
    for (const ParteLinea& s : partes) propia -= s.importe;
    if (concepto <= 20 && modo != 0 && facturaReserva.Parcial == 0) {
        // Only the concept's own part is scaled, so 3800 for 2 units becomes 7600 and the 1200
        // share stays as it is. The agency total takes this figure before any VAT is removed.
        propia *= unidades;
        l.Precio = 0;
        importeAgencia = Cabe(static_cast<int64_t>(importeAgencia) + propia);
    }
    const int16_t clase = ClaseAlojamientoLineasfactura();
    const double p = GetIvaPorcentaje(FechaIva(), clase);
    // Each share booked under its concept's type; the VAT-included ones are summed and converted
    // once, so a line's net never depends on how its amount was split.
    int64_t conIva = 0, neto = 0;
    auto anotar = [&](int c, int64_t importe, bool incluido) {
        if (incluido) {
            calcIva->AddTotal(TipoConcepto(c), clase, Cabe(importe));
            conIva += importe;
        } else {
            calcIva->AddBase(TipoConcepto(c), clase, Cabe(importe));
            neto += importe;
        }
    };
    // Agency modes 1 and 5 make a room concept's own part VAT-included even when the line isn't
    // marked so; the shares follow the line's mark alone.
    anotar(concepto, propia, (concepto <= 20 && (modo == 1 || modo == 5)) || l.IvaIncluido != 0);
    for (const ParteLinea& s : partes) anotar(s.concepto, s.importe, l.IvaIncluido != 0);
    l.Importe = Cabe(NetoDe(conIva, p) + neto);
    if (l.IvaIncluido != 0) l.Precio = Cabe(NetoDe(l.Precio, p));
    Print(l);
}
