// Settlement document layouts (FORMPAG): the 24 fields a layout places, by section, and the
// placements of a layout kept sorted by code.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "frontoffice/client/records/formpag.h"

// The sections of a settlement layout; the header, detail and footer codes start at 1, 21 and 51.
enum class SeccionLiquidacion : uint8_t { Cabecera = 1, Detalle = 2, Pie = 3 };

struct CampoLiquidacion {
    int Codigo;
    SeccionLiquidacion Seccion;
    std::string_view Nombre;
};

constexpr int kColocacionesFp = 100;

// Every field in code order, and the fields of one section.
std::span<const CampoLiquidacion> CamposLiquidacion();
std::span<const CampoLiquidacion> CamposLiquidacion(SeccionLiquidacion seccion);
// The name of a field code; empty for a code that names none.
std::string_view NombreCampoLiquidacion(int codigo);

// The placement of a code, null when the layout does not place it.
const FpColocacion* FindColocacion(const FP_RECORD& fp, int codigo);
// Places, moves or removes (line and column both 0) the field of code in the entries kept sorted
// by code, without gaps and each code once; line and column are kept as one byte each.
void SetColocacion(FP_RECORD& fp, int codigo, int linea, int columna);
