// OP_RECORD: one operator of the replicated table OPERADOR (table 22, 65 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct OP_RECORD {
    char Estado;                  // +0 ' ' live, anything else deleted
    double Sello;                 // +1 change stamp, written by the record store only
    int32_t Numero;               // +9 operator 1..50; key
    ZStr<25> Nombre;              // +13
    ZStr<10> Clave;               // +39 kept blank: the password lives hashed in the credential file
    int32_t Derechos;             // +50 1 Facturacion 2 Contabilidad 4 Recepcion 8 Servicio tecnico 16 Prot. datos; -17 master
    uint8_t SoloLectura;          // +54
    double UltimaIdentificacion;  // +55 last identification
    uint16_t CaducidadClave;      // +63 password expiry date
};
#pragma pack(pop)

static_assert(sizeof(OP_RECORD) == 65 && std::is_trivially_copyable_v<OP_RECORD>);
static_assert(offsetof(OP_RECORD, Numero) == 9);
static_assert(offsetof(OP_RECORD, Nombre) == 13);
static_assert(offsetof(OP_RECORD, Clave) == 39);
static_assert(offsetof(OP_RECORD, Derechos) == 50);
static_assert(offsetof(OP_RECORD, SoloLectura) == 54);
static_assert(offsetof(OP_RECORD, UltimaIdentificacion) == 55);
static_assert(offsetof(OP_RECORD, CaducidadClave) == 63);
