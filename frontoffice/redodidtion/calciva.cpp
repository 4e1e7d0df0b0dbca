/*
 * Books an invoice's amounts as 64-bit sums per type and class, and derives the figures per class
 * from them. Every addition and every prepayment ends in Calcular, which starts again from the
 * sums, so rounding never builds up from one call to the next. SetFecha loads the percentages
 * without recalculating, so it has to come before the amounts.
 */
#include "frontoffice/redodidtion/calciva.h"

#include <cstdlib>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"

namespace {

int16_t ClaseAlojamiento()
{
    OwnTable t("GENDAT");
    // Without record 1 the accommodation class is 0, whose percentage SetFecha fixes at zero.
    return t->Find(1) ? t->Rec<GD_RECORD>().ClaseIvaFactura : int16_t{0};
}

}  // namespace

void TCalcIva::SetFecha(uint16_t fecha)
{
    fecha_ = fecha;
    for (int c = 0; c < kClases; ++c) rates_[c] = c == 0 ? 0 : GetIvaPorcentaje(fecha, static_cast<int16_t>(c));
    ReadGeneral();
}

void TCalcIva::ReadGeneral()
{
    alojamiento_ = ClaseAlojamiento();
    conPrepagos_ = OptFacturasDePrepagos();
    general_ = true;
}

void TCalcIva::Add(int64_t (&sums)[kTipos + 1][kClases], int tipo, int clase, int32_t importe)
{
    if (tipo < 1 || tipo > kTipos) tipo = 1;
    if (!InClase(clase)) {
        DebugLog("Clase de IVA " + std::to_string(clase) + " fuera de 0..4: importe sin IVA");
        clase = 0;
    }
    sums[tipo][clase] += importe;
    Calcular();
}

void TCalcIva::AddTotal(int tipo, int clase, int32_t importe) { Add(incluido_, tipo, clase, importe); }
void TCalcIva::AddBase(int tipo, int clase, int32_t importe) { Add(neto_, tipo, clase, importe); }

void TCalcIva::SetAnticipo(int32_t importe)
{
    anticipo_ = importe;
    // The class is needed here already, before Calcular would read it. At 10 % a prepayment of 110
    // gets a base of 100.
    if (!general_) ReadGeneral();
    const int16_t clase = alojamiento_;
    baseAnticipo_ = static_cast<int32_t>(NetoDe(importe, InClase(clase) ? rates_[clase] : 0));
    Calcular();
}

TipoImporte TCalcIva::GetTipoImporte(int indice) const
{
    return indice >= 1 && indice <= kTipos ? tipos_[indice - 1] : TipoImporte{};
}

void TCalcIva::Calcular()
{
    if (!general_) ReadGeneral();
    noCabe_ = false;
    const int16_t alojamiento = alojamiento_;
    const bool conPrepagos = conPrepagos_;
    int64_t w[kTipos + 1] = {};
    int64_t g = 0;
    for (int c = 0; c < kClases; ++c) {
        int64_t total = 0, neto = 0, base = 0, cuota = 0;
        if (conPrepagos && c == alojamiento) total = sumar_ ? anticipo_ : -static_cast<int64_t>(anticipo_);
        for (int t = 1; t <= kTipos; ++t) {
            total += incluido_[t][c];
            neto += neto_[t][c];
            w[t] += neto_[t][c];
            if (incluido_[t][c] != 0) w[t] += NetoDe(incluido_[t][c], rates_[c]);
        }
        if (total != 0) {
            base = NetoDe(total, rates_[c]);
            // Taken by subtraction, not from the percentage, so base and quota add up to the
            // amount charged: 210 at 10 % gives 191 and 19.
            cuota = total - base;
        }
        if (neto != 0) {
            base += neto;
            // Net amounts have their VAT put on top, so here the quota is what gets rounded: 95 at
            // 10 % adds 10.
            cuota += Nearest(static_cast<long double>(neto) * rates_[c] / 100);
        }
        bases_[c] = Cabe(base);
        cuotas_[c] = Cabe(cuota);
        totales_[c] = Cabe(base + cuota);
        g += base;
    }
    if (!sumar_) {
        int64_t s = 0;
        int elegido = 0;
        for (int t = 1; t <= kTipos; ++t) {
            s += w[t];
            // The strict comparison leaves a tie with the lowest type.
            if (w[t] != 0 && (elegido == 0 || std::llabs(w[t]) > std::llabs(w[elegido]))) elegido = t;
        }
        // The type with the largest amount takes the rounding, so the breakdown sums to the bases
        // (plus the prepayment's base, which they deduct only when prepayments are invoiced).
        const int64_t objetivo = conPrepagos ? g + baseAnticipo_ : g;
        // Each type was rounded on its own, the class only once. Two types of 105 at 10 % give 95
        // each, 190 in all, while the class base is 191; the first type becomes 96.
        if (s != objetivo && elegido != 0) w[elegido] += objetivo - s;
        int n = 0;
        for (auto& e : tipos_) e = TipoImporte{};
        for (int t = 1; t <= kTipos; ++t)
            if (w[t] != 0) tipos_[n++] = TipoImporte{static_cast<uint8_t>(t), Cabe(w[t])};
    }
    if (unaClase_) {
        for (int c = 1; c < kClases; ++c) {
            // Folded only after the breakdown is done, and widened to 64 bits so that an overflow
            // is flagged by Cabe.
            bases_[0] = Cabe(int64_t{bases_[0]} + bases_[c]);
            bases_[c] = 0;
            cuotas_[c] = 0;
        }
    }
}
