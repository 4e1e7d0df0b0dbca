// tcalcdisponible: the rooms still free and the rooms reserved per room type in one agency's
// allotment of one night (a CUPODET record), after the reservations beyond the allotment of a
// level or type were moved to later levels and weighed against the other types.
// HasCupoHabitaciones: whether an allotment release entry (CUPOAG) holds any room.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/cupoag.h"
#include "frontoffice/client/records/cupodet.h"

class tcalcdisponible {
public:
    static constexpr int kTipos = 10;  // room types 1..10, the capacity of HATIPO
    static constexpr int kNiveles = 4;

    // Computes the results of rec against the working date (BusinessDate); replaces the last ones.
    void Calcular(const CQ_RECORD& rec);
    // The same against a given working date (a level released before it gives no free rooms).
    void Calcular(const CQ_RECORD& rec, uint16_t fechaTrabajo);

    // Free rooms of room type 1..10 (negative when overbooked); 0 for a type outside 1..10.
    int32_t GetLibres(int tipo) const;
    int32_t GetLibresTotal() const;
    // Reserved rooms of room type 1..10; 0 for a type outside 1..10.
    int32_t GetRedodiddas(int tipo) const;
    int32_t GetRedodiddasTotal() const;

    const CQ_RECORD& Record() const { return record_; }  // the record last computed

private:
    int32_t libres_[kTipos] = {};
    int32_t reservadas_[kTipos] = {};
    CQ_RECORD record_{};
};

// True when any of the entry's ten room counts is not zero.
bool HasCupoHabitaciones(const CP_RECORD& cupoAg);
