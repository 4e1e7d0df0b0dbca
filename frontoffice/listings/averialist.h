// TAveriaList: listing 41 "Averías": the breakdowns of rooms and locations reported in a period
// with their solution, or those still pending, optionally of one technician and one location or
// room, by date or by location and room.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/manten.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoAverias = 41;

class TAveriaList : public TListThread {
public:
    TAveriaList();
    ~TAveriaList() override;

    static constexpr int32_t kPendientes = 1;    // any other kind: every breakdown of the period
    static constexpr int32_t kPorUbicacion = 1;  // any other order: by date
    int32_t Tipo = 0;
    uint16_t Desde = 0;
    uint16_t Hasta = 0;
    int32_t Orden = 0;
    int32_t Tecnico = 0;     // 0 or less: every technician
    int32_t Ubicacion = 0;   // 0: none chosen
    int32_t Habitacion = 0;  // 0: none chosen

    // The order "Por hab. / ub.": location, room, report date, report time.
    static bool CompareAverias(const MT_RECORD& a, const MT_RECORD& b);

protected:
    void Execute() override;

private:
    struct Run;
};
