// TStatEntradaList: listings 19 "Entrada de viajeros" and 20 "Plazas ocupadas": the travellers of a
// period by autonomous community (Spanish guests), by country or by the statistics group of their
// country, per day (blocks of 7 days) or per month (blocks of 12 months), with each row's share.
#pragma once
#include <cstdint>
#include <vector>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/helpers/countedblock.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoEntradaViajeros = 19;
inline constexpr int32_t kListadoPlazasOcupadas = 20;

class TStatEntradaList : public TListThread {
public:
    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;
    int32_t Tipo = 0;     // 1 arrivals (listing 19), 2 occupied places (listing 20)
    uint8_t Mensual = 0;  // "Tipo" is "Mensual"

    // The counts after the walk, for the totals lines of listing 19.
    int64_t Viajeros() const { return viajeros_; }
    int64_t Noches() const { return noches_; }

protected:
    void Execute() override;

private:
    // One counter list: an array of a 32-bit counter per day of the period for each entry.
    using Lista = std::vector<helpers::CountedBlock>;

    void Count(const ED_RECORD& ed, EG_RECORD eg, int32_t dia);
    void PrintBlock(uint16_t desde, uint16_t hasta);
    void PrintTotales();
    int32_t& Contador(Lista& lista, int32_t entrada, int32_t dia);
    int64_t Valor(Lista& lista, int32_t entrada, uint16_t desde, uint16_t hasta);

    Lista comunidades_, paises_, grupos_;
    int64_t viajeros_ = 0;
    int64_t noches_ = 0;
    TDbIndex* enlaces_ = nullptr;  // the walk's own cursors
    TDbIndex* clientes_ = nullptr;
};
