// The function-room listings: 64 "Redodids de salones" (TSalonRedodidList), the hall bookings of
// a date, one block per booking with a line per hall and session; 65 "Números de cargo para
// salones" (TExtSalonList), the charge numbers in use (SALRACK).
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoSalonRedodids = 64;
inline constexpr int32_t kListadoExtSalones = 65;

class TSalonRedodidList : public TListThread {
public:
    TSalonRedodidList();
    ~TSalonRedodidList() override;

    uint16_t Fecha = 0;

protected:
    void Execute() override;
};

class TExtSalonList : public TListThread {
public:
    TExtSalonList();
    ~TExtSalonList() override;

protected:
    void Execute() override;
};
