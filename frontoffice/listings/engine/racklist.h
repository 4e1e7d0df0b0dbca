// TRackList: listing 25 "Listado rack": a line per room with its type, state, departure, agency,
// persons and guest for a day: the live rack on the business date (and, without pre-assignment, a
// forecast from it for a later day), else the day's planning, from the arriving or the leaving side.
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoRack = 25;

class TRackList : public TListThread {
public:
    TRackList();
    ~TRackList() override;

    int32_t Situacion = 0;  // 1 the leaving side ("Salida"); anything else the arriving side
    uint16_t Fecha = 0;

protected:
    void Execute() override;

private:
    struct Run;
};
