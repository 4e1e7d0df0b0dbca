// SX_RECORD: the extras of one hall session, data file SALEXTRA (521 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct SxItem {
    int32_t Codigo;          // +0 EXSALON, 0 = end
    int32_t Cantidad;        // +4
    int32_t Precio;          // +8
    int32_t Importe;         // +12
    uint8_t Reservado16[4];  // +16
};

struct SX_RECORD {
    char Estado;          // +0 ' ' live, anything else deleted
    double Sello;         // +1 change stamp, written by the record store only
    int32_t Localizador;  // +9
    uint16_t Fecha;       // +13
    int16_t Sesion;       // +15 1..3
    int32_t Salon;        // +17
    SxItem Items[25];     // +21
};
#pragma pack(pop)

static_assert(sizeof(SxItem) == 20 && std::is_trivially_copyable_v<SxItem>);
static_assert(offsetof(SxItem, Codigo) == 0);
static_assert(offsetof(SxItem, Cantidad) == 4);
static_assert(offsetof(SxItem, Precio) == 8);
static_assert(offsetof(SxItem, Importe) == 12);
static_assert(sizeof(SX_RECORD) == 521 && std::is_trivially_copyable_v<SX_RECORD>);
static_assert(offsetof(SX_RECORD, Localizador) == 9);
static_assert(offsetof(SX_RECORD, Fecha) == 13);
static_assert(offsetof(SX_RECORD, Sesion) == 15);
static_assert(offsetof(SX_RECORD, Salon) == 17);
static_assert(offsetof(SX_RECORD, Items) == 21);
