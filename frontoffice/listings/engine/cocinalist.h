// TCoList: listing 3, the kitchen list of a date: breakfasts, lunches and dinners in turn, one line
// per room-day taking the meal with how many times its booking has had it so far and a total per
// meal; with function rooms, the day's hall services marked for the kitchen.
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoCocina = 3;

class TCoList : public TListThread {
public:
    TCoList();
    ~TCoList() override;

    uint16_t Fecha = 0;

protected:
    void Execute() override;

private:
    struct Run;
};
