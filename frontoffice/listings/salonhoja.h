// TSalonHoja: the work sheet of one function-room booking (a hall, a day and a session): the
// booking's data, the party that booked it, its notes and the extras ordered for that session.
// Always previewed; reads through a connection of its own thread.
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

class TSalonHoja : public TListThread {
public:
    TSalonHoja();
    ~TSalonHoja() override;

    int32_t Salon = 0;  // SALONES
    int32_t Localizador = 0;
    int32_t Sesion = 0;  // 1 "Mañana", 2 "Tarde", 3 "Noche"
    uint16_t Fecha = 0;

protected:
    void Execute() override;

private:
    void Field(const std::string& label, const std::string& value);
};
