// TLogList: listing 90 "Accesos": the operators' access log of a period of days, one line per LOG
// record with its date, time, operator and operation, in date order.
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoAccesos = 90;

class TLogList : public TListThread {
public:
    TLogList();
    ~TLogList() override;

    uint16_t Desde = 0;
    uint16_t Hasta = 0;

protected:
    void Execute() override;
};
