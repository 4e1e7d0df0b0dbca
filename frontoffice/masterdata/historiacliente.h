// THistoriaCliente: a client's stays from a from date on (his booking headers by EGCLFE, with no
// upper limit, so future bookings count): stays, nights, room-nights (day quantities of room-type
// concepts 1..20), overnight stays (the days' persons) and the last arrival; and the tariff his
// room-nights earn under "Tarifa dinámica" (the TARIFA tariffs that demand room-nights within months).
#pragma once
#include <cstdint>
#include <vector>

#include "frontoffice/client/records/engrupo.h"

struct THistoriaItem {
    EG_RECORD Redodid{};       // the stay's header as read
    int32_t Habitaciones = 0;  // its room-nights
};

// The same day of the month `meses` months before `fecha`, or that month's last day when it is
// shorter (31 March → 28 or 29 February); 0 stays 0.
uint16_t MesesAtras(uint16_t fecha, int32_t meses);

class THistoriaCliente {
public:
    // Loads the client's stays arriving on or after Desde; nothing when the client is the one
    // loaded. Client 0 leaves the history empty.
    void SetCliente(int32_t cliente);
    // Room-nights of the stays that touch the last `meses` months up to the reference date.
    int32_t GetNochesPeriodo(int32_t meses) const;
    // The tariff of the highest demand (room-nights per month) the client meets; 0 when none
    // or while "Tarifa dinámica" is off.
    int32_t GetTarifa() const;

    uint16_t Desde = 0;       // first arrival taken in
    uint16_t Referencia = 0;  // end of the tariffs' periods: the business date at the last load
    int32_t Cliente = 0;
    int32_t Estancias = 0;
    uint16_t UltimaLlegada = 0;
    int32_t Noches = 0;
    int32_t Habitaciones = 0;
    int32_t Pernoctaciones = 0;
    std::vector<THistoriaItem> Items;

private:
    void Clear();
};
