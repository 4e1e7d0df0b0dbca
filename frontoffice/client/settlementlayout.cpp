/*
 * Describes the fields of an owner's settlement by code, section and caption, and edits where an
 * FP_RECORD places them by line and column. The field queries read one constant table; the
 * placement functions work directly in the record's array, whose list ends at the first entry with
 * code 0. SetColocacion relies on ascending codes without gaps and keeps them so.
 */
#include "frontoffice/client/settlementlayout.h"

#include <algorithm>
#include <iterator>

namespace {

using S = SeccionLiquidacion;

// Entries of one section must stay adjacent, because the query by section returns a single
// contiguous span.
constexpr CampoLiquidacion kCampos[] = {
    {1, S::Cabecera, "Fecha"},
    {2, S::Cabecera, "Número propietario"},
    {3, S::Cabecera, "Nombre propietario"},
    {4, S::Cabecera, "Dirección"},
    {5, S::Cabecera, "Cod. postal"},
    {6, S::Cabecera, "Ciudad"},
    {7, S::Cabecera, "Provincia"},
    {8, S::Cabecera, "País"},
    {9, S::Cabecera, "Periodo"},
    {10, S::Cabecera, "Desde fecha"},
    {11, S::Cabecera, "Hasta fecha"},
    {21, S::Detalle, "Nº apartamento"},
    {22, S::Detalle, "Cargos"},
    {23, S::Detalle, "Abonos"},
    {24, S::Detalle, "% comisión"},
    {25, S::Detalle, "Comisión"},
    {26, S::Detalle, "Importe"},
    {27, S::Detalle, "Concepto"},
    {51, S::Pie, "Total cargos"},
    {52, S::Pie, "Total abonos"},
    {53, S::Pie, "Total comisión"},
    {54, S::Pie, "Total liquidación"},
    {55, S::Pie, "Total cobros - pagos"},
    {56, S::Pie, "Total pendiente de liquidar"},
};

int ColocacionCount(const FP_RECORD& fp)
{
    int n = 0;
    while (n < kColocacionesFp && fp.Colocaciones[n].Codigo != 0) ++n;
    return n;
}

}  // namespace

std::span<const CampoLiquidacion> CamposLiquidacion() { return kCampos; }

std::span<const CampoLiquidacion> CamposLiquidacion(SeccionLiquidacion seccion)
{
    const auto first = std::find_if(std::begin(kCampos), std::end(kCampos), [&](const auto& c) { return c.Seccion == seccion; });
    // For a section without entries both iterators are the table's end, giving an empty span.
    const auto last = std::find_if(first, std::end(kCampos), [&](const auto& c) { return c.Seccion != seccion; });
    return {first, last};
}

std::string_view NombreCampoLiquidacion(int codigo)
{
    for (const CampoLiquidacion& c : kCampos)
        if (c.Codigo == codigo) return c.Nombre;
    return {};
}

// The pointer leads into fp itself; a later SetColocacion may shift a different entry under it.
const FpColocacion* FindColocacion(const FP_RECORD& fp, int codigo)
{
    const int n = ColocacionCount(fp);
    for (int i = 0; i < n; ++i)
        if (fp.Colocaciones[i].Codigo == codigo) return &fp.Colocaciones[i];
    return nullptr;
}

void SetColocacion(FP_RECORD& fp, int codigo, int linea, int columna)
{
    FpColocacion* e = fp.Colocaciones;
    const int n = ColocacionCount(fp);
    int at = 0;
    while (at < n && e[at].Codigo < codigo) ++at;
    // Only both zeros remove the placement; one zero alone is stored like any position.
    const bool quitar = linea == 0 && columna == 0;
    const FpColocacion nueva{static_cast<uint8_t>(codigo), static_cast<uint8_t>(linea), static_cast<uint8_t>(columna)};
    if (at < n && e[at].Codigo == codigo) {
        if (!quitar) {
            e[at] = nueva;
            return;
        }
        // Removing 5 from 1, 5, 21 shifts to 1, 21, 21; clearing the last entry then restores the
        // end mark.
        std::copy(e + at + 1, e + n, e + at);
        e[n - 1] = FpColocacion{};
        return;
    }
    if (quitar) return;
    // Only 24 codes exist: a list of 100 entries is never full.
    const int fin = std::min(n, kColocacionesFp - 1);
    // Adding 9 to 1, 5, 21 gives at = 2: 21 moves to index 3 and 9 takes index 2. Copied from the
    // back because the ranges overlap.
    std::copy_backward(e + at, e + fin, e + fin + 1);
    e[at] = nueva;
}
