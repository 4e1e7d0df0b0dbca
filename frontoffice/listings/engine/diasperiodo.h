// The room days of a period in EDFETI's order: a read-ahead search from the first record of the
// first day to the last record of the last, so that the records arrive in blocks.
#pragma once
#include <cstdint>
#include <cstring>
#include <limits>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/endia.h"

inline bool BuscarDiasPeriodo(TDbIndex& dias, uint16_t desde, uint16_t hasta)
{
    dias.Clear();
    dias.Rec<ED_RECORD>().Fecha = desde;
    std::memcpy(dias.Buffer2(), dias.Buffer(), static_cast<size_t>(dias.RecLen()));
    dias.Rec2<ED_RECORD>().Fecha = hasta;
    dias.Rec2<ED_RECORD>().TipoDia = std::numeric_limits<uint8_t>::max();
    dias.Rec2<ED_RECORD>().Lista = std::numeric_limits<uint16_t>::max();
    dias.ReadAhead = true;
    return dias.Search();
}
