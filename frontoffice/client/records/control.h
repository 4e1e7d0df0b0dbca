// CN_RECORD: the control record (number 1) of the data file CONTROL (19 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct CN_RECORD {
    char Estado;             // +0 ' ' live, anything else deleted
    double Sello;            // +1 change stamp, written by the record store only
    int16_t Numero;          // +9 always 1
    uint16_t Fecha;          // +11 business date of the last date change
    uint8_t Reservado13[1];  // +13
    uint8_t Ocupado;         // +14 1 while a date change runs
    int32_t HojaViajeros;    // +15 last entry-sheet number
};
#pragma pack(pop)

static_assert(sizeof(CN_RECORD) == 19 && std::is_trivially_copyable_v<CN_RECORD>);
static_assert(offsetof(CN_RECORD, Numero) == 9);
static_assert(offsetof(CN_RECORD, Fecha) == 11);
static_assert(offsetof(CN_RECORD, Ocupado) == 14);
static_assert(offsetof(CN_RECORD, HojaViajeros) == 15);
