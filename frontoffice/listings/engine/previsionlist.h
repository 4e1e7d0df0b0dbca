// TPrevisionList: listing 14 "Previsión de ocupación": one line per date of a period with the
// persons in house, the rooms occupied and free (in total and, on request, per room type), the
// meals to serve and, with allotments, the allotment rooms still available; a totals line.
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoPrevisionOcupacion = 14;

class TPrevisionList : public TListThread {
public:
    TPrevisionList();
    ~TPrevisionList() override;

    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;
    uint8_t DetalleHabitaciones = 0;  // non-zero: a free-rooms column per room type

protected:
    void Execute() override;
};
