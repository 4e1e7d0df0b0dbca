// TPreFactList: listing 11 "Previsión facturación de contado": room by room, the invoice each
// departing guest (or each room of one group) would get now, what is already invoiced for the room
// and what is left; two lines per room with "Restaurante separado", hotel first. Run silently for a
// group it only learns whether anything is left (Pendiente).
#pragma once
#include <cstdint>

#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoPrevisionFacturacion = 11;

class TPreFactList : public TListThread {
public:
    TPreFactList();
    ~TPreFactList() override;

    uint16_t Fecha = 0;       // the departure date of the rooms; with Localizador 0 too, the business date
    int32_t Localizador = 0;  // 0 by date; else the rooms of this group booking ("Saldos pendientes")
    uint8_t Pendiente = 0;    // set by the run: some room has something left to invoice

protected:
    void Execute() override;

private:
    void Title(const EG_RECORD& grupo);
    bool Toma(const HR_RECORD& entrada) const;
    void Habitacion(const HR_RECORD& entrada, const EG_RECORD& eg, int pasadas);
};
