// TProdPrevisionList: listing 79 "Estadística de distribución": for every day of a period, the
// occupied rooms split by board (room only, bed and breakfast, half board, full board) as the
// meals booked and the room types' capacities give it, with the rooms, the persons, the rooms of
// agencies with voucher books and the persons of VIP bookings.
#pragma once
#include <cstdint>
#include <vector>

#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoDistribucion = 79;

struct DistributionDay {
    uint16_t Fecha = 0;
    int32_t Alojamiento = 0;
    int32_t AlojamientoDesayuno = 0;
    int32_t MediaPension = 0;
    int32_t PensionCompleta = 0;
    int32_t Habitaciones = 0;
    int32_t Personas = 0;
    int32_t Talonario = 0;
    int32_t Vip = 0;
};

class TProdPrevisionList : public TListThread {
public:
    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;

    // The days of the last run, in date order (also when nothing was printed).
    const std::vector<DistributionDay>& Dias() const { return dias_; }

protected:
    void Execute() override;

private:
    void CountRedodidtion(const ED_RECORD& ed);

    std::vector<DistributionDay> dias_;
    TSyncTable* hatipo_ = nullptr;
    TSyncTable* agtabla_ = nullptr;
};
