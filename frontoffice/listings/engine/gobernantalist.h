// TGoList: listing 2 "Gobernanta", the housekeeper's list of a date: the rooms whose guest stays
// on and, on request, the departures and arrivals, with cleaning and linen changes; on the
// business date also the rooms needing attention (dirty or blocked). Merges the live rack with
// the day's planning room by room, a blank line between floors.
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoGobernanta = 2;

class TGoList : public TListThread {
public:
    TGoList();
    ~TGoList() override;

    uint16_t Fecha = 0;
    uint8_t Entradas = 0;  // non-zero: list the arrivals
    uint8_t Salidas = 0;   // non-zero: list the departures

protected:
    void Execute() override;

private:
    struct Run;
};
