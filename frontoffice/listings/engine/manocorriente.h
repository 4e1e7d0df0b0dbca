// TManoCorriente: listing 54 "Mano corriente": for one date, each booking present in each room
// of that day's planning with what it produced for that room on the date (or from its arrival to
// the date), one column per concept account of CCONT, and a grand totals line.
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

struct HR_RECORD;

class TManoCorriente : public TListThread {
public:
    static constexpr int kConceptos = 20;  // CCONT holds at most 20 accounts

    TManoCorriente();
    ~TManoCorriente() override;

    uint16_t FFecha = 0;
    bool FSinCargos = false;                      // "Hab. sin cargos": bookings that produce nothing print too
    int64_t FTotalConcepto[kConceptos + 1] = {};  // by position in CCONT, 1-based
    int64_t FTotal = 0;
    bool FAcumulado = false;  // from each booking's arrival to the date

protected:
    void Execute() override;

private:
    // One booking's line for the room; true when it was printed.
    bool Imprimir(int32_t localizador, const HR_RECORD& rack);

    int32_t cuentas_[kConceptos + 1] = {};  // the codes of CCONT in table order
    int32_t nCuentas_ = 0;
};
