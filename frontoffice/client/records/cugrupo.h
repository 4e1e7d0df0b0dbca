// CG_RECORD: one allotment contract, data file CUGRUPO (87 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct CgEntrada {
    int16_t Dias;            // +0 release days, 0 = empty
    int16_t Habitaciones;    // +2
    uint8_t Reservado4[14];  // +4
};

struct CG_RECORD {
    char Estado;            // +0 ' ' live, anything else deleted
    double Sello;           // +1 change stamp, written by the record store only
    int16_t Agencia;        // +9
    uint16_t Desde;         // +11 first night
    uint16_t Hasta;         // +13 last night
    CgEntrada Entradas[4];  // +15
};
#pragma pack(pop)

static_assert(sizeof(CgEntrada) == 18 && std::is_trivially_copyable_v<CgEntrada>);
static_assert(offsetof(CgEntrada, Dias) == 0);
static_assert(offsetof(CgEntrada, Habitaciones) == 2);
static_assert(offsetof(CgEntrada, Reservado4) == 4);
static_assert(sizeof(CG_RECORD) == 87 && std::is_trivially_copyable_v<CG_RECORD>);
static_assert(offsetof(CG_RECORD, Estado) == 0);
static_assert(offsetof(CG_RECORD, Sello) == 1);
static_assert(offsetof(CG_RECORD, Agencia) == 9);
static_assert(offsetof(CG_RECORD, Desde) == 11);
static_assert(offsetof(CG_RECORD, Hasta) == 13);
static_assert(offsetof(CG_RECORD, Entradas) == 15);
static_assert(offsetof(CG_RECORD, Entradas) + 3 * sizeof(CgEntrada) == 69);  // entry 4
