// TjRecord: payment card block held inside client, company and booking records (51 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct TjRecord {
    int16_t Tipo;             // +0 card type (TARJETA), 0 = none
    int16_t Anyo;             // +2 expiry year, four digits
    int16_t Mes;              // +4 expiry month
    ZStr<16> Numero;          // +6 card number
    ZStr<25> Titular;         // +23 holder
    int16_t CodigoSeguridad;  // +49 security code: never stored, always 0
};
#pragma pack(pop)

static_assert(sizeof(TjRecord) == 51 && std::is_trivially_copyable_v<TjRecord>);
static_assert(offsetof(TjRecord, Tipo) == 0);
static_assert(offsetof(TjRecord, Anyo) == 2);
static_assert(offsetof(TjRecord, Mes) == 4);
static_assert(offsetof(TjRecord, Numero) == 6);
static_assert(offsetof(TjRecord, Titular) == 23);
static_assert(offsetof(TjRecord, CodigoSeguridad) == 49);
