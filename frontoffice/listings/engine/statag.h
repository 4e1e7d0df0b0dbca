// TStatAgList: listing 34 "Estadistica por agencia": per agency, over the period or month by
// month, the person-nights and room-nights of its bookings with their shares of all agencies and
// of the hotel's capacity, and the production of those stays with its share and its averages per
// room-night. TStatAgLlegadas: listing 72 "Llegadas - estancias por agencia": per agency, the
// bookings arriving in the period with their rooms and persons on arrival and over the stay.
#pragma once
#include <cstdint>
#include <vector>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoStatAgencia = 34;
inline constexpr int32_t kListadoLlegadasAgencia = 72;
inline constexpr int32_t kStatAgMaxAgencia = 10000;

class TStatAgList : public TListThread {
public:
    int32_t Agencia = 0;  // 0 = all agencies
    uint8_t Mensual = 0;
    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;
    uint8_t ExcluirInterno = 0;

protected:
    void Execute() override;

private:
    // The sums of one agency, or of all agencies, in one month slot.
    struct Sumas {
        int64_t Habitaciones = 0, Personas = 0, Produccion = 0, ProdHabitaciones = 0;
        int64_t CapCamas = 0, CapHabitaciones = 0;  // all agencies only
    };

    int32_t Slot(uint16_t fecha) const;
    void SumarRedodid(const ED_RECORD& ed);
    void ImprimirListado();

    TDbIndex* cabeceras_ = nullptr;
    TDbIndex* agencias_ = nullptr;
    TSyncTable* agtabla_ = nullptr;
    bool leerCabecera_ = false;
    int32_t slots_ = 1;
    int32_t primerMes_ = 0;  // months since year 0 of the period's first month
    int64_t capHabitaciones_ = 0, capCamas_ = 0;
    std::vector<std::vector<Sumas>> tabla_;  // by agency 1..10000, slots only for those with figures
    std::vector<Sumas> totales_;             // by slot
};

class TStatAgLlegadas : public TListThread {
public:
    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;
    int32_t Orden = 0;  // 0 "Por número", 1 "Por nombre", 2 "Por N.I.F."; -1 counts as 0

protected:
    void Execute() override;
};
