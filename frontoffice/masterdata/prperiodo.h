// Price periods (PRECIOS) and their details (PRDETALL) as stored: the periods of one agency or
// tariff, the grouped save of a period (re-keyed details, the next period's start moved, the
// prices of an earlier period copied with an increase) and the grouped deletion of a period.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/records/precios.h"

inline constexpr char kSegmentosPrecio[] = "GPAT";  // the detail records of a period, in order

// Refusals of GuardarPeriodo, shown by the caller with TextoPeriodo.
inline constexpr int kPeriodoSolapado = -2;     // the end reaches the end of the following period
inline constexpr int kPeriodoRepetido = -3;     // another period already ends on that day
inline constexpr int kPrecioFueraDeRango = -4;  // an increased price no longer fits 32 bits
std::string TextoPeriodo(int rc);

// The stored periods of kind ('A' agency, 'T' tariff) and number, in PRAGFE order (by end date).
std::vector<PrRecord> PeriodosPrecio(char kind, int16_t number);

// price × (100 + increment) / 100, rounded half away from zero, the product in 64 bits; false
// when the result does not fit 32 bits.
bool IncrementarPrecio(int32_t price, int32_t increment, int32_t& result);

struct TCopiaPrecios {
    bool Copiar = false;  // copy the details of the period ending on HastaOrigen
    uint16_t HastaOrigen = 0;
    int32_t Incremento = 0;  // percentage added to every used entry's price
};

// Saves the period in one grouped write: adds it when its stamp is 0, else updates the stored
// record whose end is oldEnd (a stale stamp is refused by the cursor); when the end changed its
// details are re-keyed and the following period starts on the day after the new end; then the
// copy. On success record holds the stored period. 0, a refusal above (nothing written), or the
// cursor's result (nothing written).
[[nodiscard]] int GuardarPeriodo(PrRecord& record, uint16_t oldEnd, const TCopiaPrecios& copia);

// The period of `period`'s kind, number and end as stored now, into `period`: 0, recordstore's
// not-found code when there is none, or the read's failure (nothing said).
[[nodiscard]] int LeerPeriodo(PrRecord& period);

// Deletes the period's details and then the period itself in one grouped write; records not
// found are skipped. 0 or the cursor's result.
[[nodiscard]] int BorrarPeriodo(const PrRecord& period);
