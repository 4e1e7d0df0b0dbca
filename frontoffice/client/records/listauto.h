// LA_RECORD: the rights of one listing, replicated table LISTAUTO (table 45, 38 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct LA_RECORD {
    char Estado;             // +0 ' ' live, anything else deleted
    double Sello;            // +1 change stamp, written by the record store only
    int32_t Numero;          // +9 listing 1..93; key
    int32_t Derechos;        // +13 rights mask
    uint8_t Reservado17[1];  // +17 reserved
    uint8_t Operadores[20];  // +18 operator n: bit n mod 8 of byte n div 8
};
#pragma pack(pop)

static_assert(sizeof(LA_RECORD) == 38 && std::is_trivially_copyable_v<LA_RECORD>);
static_assert(offsetof(LA_RECORD, Numero) == 9);
static_assert(offsetof(LA_RECORD, Derechos) == 13);
static_assert(offsetof(LA_RECORD, Operadores) == 18);
