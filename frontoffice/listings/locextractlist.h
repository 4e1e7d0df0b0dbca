// TLocExtractList: listing 45 "Exportar localizadores": every booking created in a range of days,
// whatever its state, with the day and time of its last change, one line each in locator order.
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

class TLocExtractList : public TListThread {
public:
    TLocExtractList();
    ~TLocExtractList() override;

    uint16_t Desde = 0;  // creation days, both included
    uint16_t Hasta = 0;

protected:
    void Execute() override;
};
