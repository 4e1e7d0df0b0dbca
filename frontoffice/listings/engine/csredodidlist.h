// TCsRedodidList: listing 42 "Redodids por intermediario": the bookings arriving in a period
// through each intermediary (CENTRAL), one or all, with their agency, persons and rooms.
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoRedodidsIntermediario = 42;

class TCsRedodidList : public TListThread {
public:
    TCsRedodidList();
    ~TCsRedodidList() override;

    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;
    int32_t Orden = 0;          // 0 the table's order, 1 by name
    int32_t Intermediario = 0;  // below 1 every one

protected:
    void Execute() override;
};
