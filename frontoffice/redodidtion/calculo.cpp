/*
 * Spreads a day's units over a full-price column and five discount columns. Recalcular first
 * copies the slot quantities into column 0, then hands the discount counts to the room concepts
 * 1..20 and to the board concepts 51..63. Both steps read those counts from column 0 of the
 * discount concepts' own rows, so the copy must come first.
 */
#include "frontoffice/redodidtion/calculo.h"

void TCalculo::AddFbRecord(const FB_RECORD& rec)
{
    fecha_ = rec.Fecha;
    personas_ = rec.Personas;
    libres_ = rec.PlazasLibres;
    for (const ConceptSlot& s : rec.Conceptos) SetSlot(s);
    Recalcular();
}

void TCalculo::SetSlot(const ConceptSlot& slot)
{
    if (InConcepto(slot.Codigo)) slots_[slot.Codigo] = slot;
}

int32_t TCalculo::GetTotal(int concepto) const
{
    if (!InConcepto(concepto)) return 0;
    const int32_t precio = slots_[concepto].Precio;
    if (precio != 0) return precio;
    const int32_t desayuno = slots_[51].Precio, almuerzo = slots_[52].Precio, cena = slots_[53].Precio;
    // Half board counts one main meal, dinner only when lunch has no price: breakfast 500, lunch 0
    // and dinner 1200 give 1700.
    if (concepto == 54) return desayuno + (almuerzo != 0 ? almuerzo : cena);
    if (concepto == 55) return desayuno + almuerzo + cena;
    return 0;
}

int TCalculo::ColumnaDe(int codigo)
{
    for (int j = 1; j < 6; ++j)
        if (kColumnas[j] == codigo) return j;
    return 0;
}

int32_t TCalculo::GetImporte(int concepto, int codigo) const
{
    return InConcepto(concepto) ? filas_[concepto][ColumnaDe(codigo)] : 0;
}

void TCalculo::SetImporte(int concepto, int codigo, int32_t valor)
{
    if (InConcepto(concepto)) filas_[concepto][ColumnaDe(codigo)] = valor;
}

bool TCalculo::HasImporte(int concepto) const
{
    if (!InConcepto(concepto)) return false;
    for (int32_t v : filas_[concepto])
        if (v != 0) return true;
    return false;
}

void TCalculo::Recalcular()
{
    int32_t habitaciones = 0;
    for (int i = 1; i <= 100; ++i) {
        filas_[i][0] = slots_[i].Cantidad;
        if (i <= 20) habitaciones += filas_[i][0];
    }
    RepartirDescuentos();
    // Only when the room units count the paying persons can the discounted ones come off them.
    if (habitaciones + libres_ == personas_) DescontarDescuentos();
    RepartirPension();
}

void TCalculo::RepartirDescuentos()
{
    bool primero = true;
    for (int i = 20; i >= 1; --i) {
        if (filas_[i][0] == 0) continue;
        // The highest room concept with units takes all the discounts at first; the others with
        // units start at zero and get only what DescontarDescuentos carries down.
        for (int j = 1; j < 6; ++j) filas_[i][j] = primero ? filas_[kColumnas[j]][0] : 0;
        primero = false;
    }
}

void TCalculo::DescontarDescuentos()
{
    int32_t arrastre[6] = {};
    for (int i = 20; i >= 1; --i)
        for (int j = 5; j >= 1; --j) {
            // What a concept cannot cover passes to the next lower one in the same column. With 1
            // unit in concept 20, 3 in 19 and a discount of 2, concept 20 keeps 1 and drops to 0
            // full price, and 19 takes the other 1 and drops to 2.
            int32_t& d = filas_[i][j];
            d += arrastre[j];
            arrastre[j] = 0;
            if (d == 0) continue;
            if (filas_[i][0] < d) {
                arrastre[j] = d - filas_[i][0];
                d = filas_[i][0];
                filas_[i][0] = 0;
            } else {
                filas_[i][0] -= d;
            }
        }
}

void TCalculo::RepartirPension()
{
    for (int i = 51; i <= 63; ++i) {
        // Row 56 is itself the source of column 1; treating it as a meal would subtract it from
        // itself and leave zero for the rows after it.
        if (i == 56 || filas_[i][0] == 0) continue;
        for (int j = 1; j < 6; ++j) {
            filas_[i][j] = filas_[kColumnas[j]][0];
            filas_[i][0] -= filas_[i][j];
        }
    }
}
