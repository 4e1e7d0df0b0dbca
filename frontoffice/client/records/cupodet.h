// CQ_RECORD: the allotment of one agency on one night, data file CUPODET (181 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct CqNivel {
    uint16_t Liberacion;     // +0 release date, 0 = level empty
    int16_t Cupo[10];        // +2 allotted rooms per type
    int16_t Reservadas[10];  // +22 reserved rooms per type
};

struct CQ_RECORD {
    char Estado;         // +0 ' ' live, anything else deleted
    double Sello;        // +1 change stamp, written by the record store only
    int16_t Agencia;     // +9
    uint16_t Noche;      // +11
    CqNivel Niveles[4];  // +13
};
#pragma pack(pop)

static_assert(sizeof(CqNivel) == 42 && std::is_trivially_copyable_v<CqNivel>);
static_assert(offsetof(CqNivel, Liberacion) == 0);
static_assert(offsetof(CqNivel, Cupo) == 2);
static_assert(offsetof(CqNivel, Reservadas) == 22);
static_assert(sizeof(CQ_RECORD) == 181 && std::is_trivially_copyable_v<CQ_RECORD>);
static_assert(offsetof(CQ_RECORD, Estado) == 0);
static_assert(offsetof(CQ_RECORD, Sello) == 1);
static_assert(offsetof(CQ_RECORD, Agencia) == 9);
static_assert(offsetof(CQ_RECORD, Noche) == 11);
static_assert(offsetof(CQ_RECORD, Niveles) == 13);
static_assert(offsetof(CQ_RECORD, Niveles) + 3 * sizeof(CqNivel) == 139);  // level 4
