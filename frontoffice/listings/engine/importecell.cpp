// SetImporteCell.
#include "frontoffice/listings/engine/importecell.h"

#include "frontoffice/helpers/amounts.h"

// Narrows a 64-bit sum to 32 bits; the cell is set only when ImporteDe returns 0.
void SetImporteCell(TLineDef& line, int32_t column, int64_t value, std::string_view listado)
{
    int32_t importe = 0;
    if (ImporteDe(value, importe, listado) == 0) line.SetCell(column, importe);
}
