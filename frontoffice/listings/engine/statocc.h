// TStatOccList: listing 21 "Ocupación y servicios": for whole months, the occupied rooms and their
// share of the hotel's rooms, the persons, the meals and, where the hotel tracks linen, the sheets
// and towels to change; a line per day with a page of rooms per room type each month, or a line
// pair per month and the period's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/helpers/countedblock.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoOcupacionServicios = 21;

// The counts of one day, one month or the whole period.
struct OccupancyTotals {
    uint16_t Fecha = 0;  // days only
    int32_t Personas = 0;
    int32_t Habitaciones = 0;
    int32_t PorTipo[20] = {};  // room type codes 1..20
    int32_t Capacidad = 0;     // the hotel's rooms summed over the days counted
    int32_t Dias = 0;          // days counted
    int32_t Ocupacion = 0;     // per cent
    int32_t Desayunos = 0;
    int32_t Almuerzos = 0;
    int32_t Cenas = 0;
    int32_t DesayunosPaso = 0;
    int32_t AlmuerzosPaso = 0;
    int32_t CenasPaso = 0;
    int32_t Sabanas = 0;
    int32_t Toallas = 0;

    // Adds every count but the date, the rooms per type and the occupancy.
    OccupancyTotals& operator+=(const OccupancyTotals& o);
};

class TStatOccList : public TListThread {
public:
    uint16_t DesdeFecha = 0;  // from the first day of its month
    uint16_t HastaFecha = 0;  // to the last day of its month
    int32_t Tipo = 0;         // 0 "Diario", 1 "Mensual"

protected:
    void Execute() override;

private:
    struct TipoHab {
        int32_t Numero;
        std::string Nombre;
    };

    void Columns();
    void CountDay(OccupancyTotals& dia);
    const EG_RECORD& Cabecera(int32_t localizador);
    void CountLinen(const ED_RECORD& ed, OccupancyTotals& dia);
    void FillLine(OccupancyTotals& t);
    void FillAverage(const OccupancyTotals& t);
    void PrintByRoomType(uint16_t ultimo);

    TDbIndex* cabeceras_ = nullptr;  // the walk's own cursors
    TDbIndex* dias_ = nullptr;
    EG_RECORD cabecera_{};
    std::vector<TipoHab> tipos_;
    std::vector<helpers::CountedBlock> copias_;  // the month's day totals (daily layout)
    std::string columnas_;                       // the column titles of the lines
    int32_t capacidad_ = 0;
    int16_t sabanasGd_ = 0, toallasGd_ = 0;  // GENDAT's default intervals
    bool noShow_ = false, lenceria_ = false, desayunoPaso_ = false, cenaPaso_ = false;
};
