// ET_RECORD: data file ENTREGAS (file 47, 295 bytes), what a feed stored of a work file another
// program handed over (point-of-sale tickets, the exchange's call file): its first `Lineas` lines,
// whose fingerprint is `Huella`. Written in the write group of those lines' charges, so a pass
// whose commit answer was lost (the server gone after it committed) leaves the next pass the
// lines it must not post again. One record per feed and work file name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct ET_RECORD {
    char Estado;          // +0 ' ' live, anything else deleted
    double Sello;         // +1 change stamp, written by the record store only
    int32_t Origen;       // +9 the feed: 1 point of sale, 2 call file
    uint32_t ClaveAlta;   // +13 high half of the work file name's 64-bit hash
    uint32_t ClaveBaja;   // +17 low half
    int32_t Lineas;       // +21 the work file's first lines stored
    uint32_t HuellaAlta;  // +25 high half of those lines' 64-bit fingerprint
    uint32_t HuellaBaja;  // +29 low half
    uint16_t Fecha;       // +33 date it was written
    int32_t Hora;         // +35 time of day it was written
    ZStr<255> Fichero;    // +39 the work file's name (its first 255 bytes)
};
#pragma pack(pop)

static_assert(sizeof(ET_RECORD) == 295 && std::is_trivially_copyable_v<ET_RECORD>);
static_assert(offsetof(ET_RECORD, Origen) == 9);
static_assert(offsetof(ET_RECORD, ClaveAlta) == 13);
static_assert(offsetof(ET_RECORD, ClaveBaja) == 17);
static_assert(offsetof(ET_RECORD, Lineas) == 21);
static_assert(offsetof(ET_RECORD, HuellaAlta) == 25);
static_assert(offsetof(ET_RECORD, HuellaBaja) == 29);
static_assert(offsetof(ET_RECORD, Fecha) == 33);
static_assert(offsetof(ET_RECORD, Hora) == 35);
static_assert(offsetof(ET_RECORD, Fichero) == 39);
