// TPlanningList: listings 36 and 38 "Planning": the daily planning (every room of each day with its
// state and occupant), the arrivals planning of one day (by name, with the rooms pre-assigned) and
// the month planning (rooms by days with the occupied nights and daily totals).
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoPlanning = 36;
inline constexpr int32_t kListadoPlanningEntradas = 38;

class TPlanningList : public TListThread {
public:
    TPlanningList();
    ~TPlanningList() override;

    int32_t Tipo = 0;  // 0 daily (negative too), 1 monthly; others print nothing
    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;
    uint8_t SoloEntradas = 0;  // non-zero with the daily kind: the arrivals planning of DesdeFecha

protected:
    void Execute() override;

private:
    void Diario();
    void Entradas();
    void Mensual();
};
