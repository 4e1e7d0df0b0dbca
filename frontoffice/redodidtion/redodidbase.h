// TRedodidBase: the short form of a booking's days that the booking screens edit: persons,
// rooms and price per room type 1..10, board plan and rule, and whether the days agree with it.
#pragma once
#include <cstdint>

// Board plan bits of the pass-through concepts (plans above 3, day-use bookings).
constexpr int32_t kPlanDesayunoPaso = 0x10;  // concept 61
constexpr int32_t kPlanComidaPaso = 0x04;    // concept 62
constexpr int32_t kPlanComida2Paso = 0x08;   // concept 63
constexpr int32_t kPlanCenaPaso = 0x20;      // concept 64
constexpr int32_t kPlanCena2Paso = 0x40;     // concept 65

class TRedodidBase {
public:
    int32_t plazasLibres = 0;  // free places (group bookings)
    int32_t personas = 0;
    int32_t personas2 = 0;         // second person count
    bool mismosDias = true;        // every day carries the base's figures
    bool regimenCoherente = true;  // every day's board is what plan and rule give
    int32_t regla = 0;             // which days have lunch and dinner, 0..3
    int32_t regimen = 0;           // 0 none, 1 breakfast, 2 half, 3 full; above 3 pass-through bits

    // Room type 1..10 (not checked).
    void SetHabitaciones(int tipo, int32_t n) { habitaciones_[tipo - 1] = n; }
    int32_t GetHabitaciones(int tipo) const { return habitaciones_[tipo - 1]; }
    void SetPrecio(int tipo, int32_t precio) { precios_[tipo - 1] = precio; }
    int32_t GetPrecio(int tipo) const { return precios_[tipo - 1]; }
    // Persons, counts, rooms and prices 0, rule and plan 0, both flags true; free places stay.
    void Clear();

private:
    int32_t habitaciones_[10]{};
    int32_t precios_[10]{};
};
