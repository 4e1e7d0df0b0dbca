// TStatVentaList: listing 40 "Estadística de ventas": the sales of a period month by month (up to
// 12 month columns and a total) by origin of the bookings ("Grupos", "Part. Agencia", "Part.
// Directo", "Part. Talonario", "Uso interno" and their total): room, breakfast and service
// production, the extras by concept, occupancy, average prices, person-nights and average stay.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoStatVentas = 40;
inline constexpr int32_t kStatVentaMeses = 12;

class TStatVentaList : public TListThread {
public:
    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;  // cut to the last day of the 12th month of the period
    int32_t Meses = 0;        // month columns, set by Execute
    uint8_t ExcluirInterno = 0;

    // The sums of one origin group in one month column.
    struct Sumas {
        int64_t Habitaciones = 0, Personas = 0, ProdHabitaciones = 0, ProdServicios = 0, ProdDesayunos = 0;
        int64_t Llegadas = 0, Estancias = 0;
    };
    static constexpr int kGrupos = 6;  // 1..5 the origins, 6 their total

protected:
    void Execute() override;

private:
    int32_t Columna(uint16_t fecha) const;
    void SumarRedodid(const ED_RECORD& ed);
    void ImprimirSecciones();

    TDbIndex* cabeceras_ = nullptr;
    TDbIndex* agencias_ = nullptr;
    TDbIndex* extras_ = nullptr;
    std::vector<uint16_t> inicios_;  // the first day of each month column
    std::vector<int64_t> capacidad_;
    // [group 1..6][column 1..12]
    std::array<std::array<Sumas, kStatVentaMeses + 1>, kGrupos + 1> tabla_{};
    bool noShow_ = false, desayunos_ = false, usoInterno_ = false;
};
