// SL_RECORD: one line of the server's log, data file SERVLOG (file 44, 275 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct SL_RECORD {
    char Estado;      // +0 ' ' live, anything else deleted
    double Sello;     // +1 change stamp, written by the record store only
    uint16_t Fecha;   // +9 date of the call
    int32_t Hora;     // +11 time of day of the call
    uint32_t Puesto;  // +15 workstation, ConnectionId()
    ZStr<255> Texto;  // +19 cut to 255 characters
};
#pragma pack(pop)

static_assert(sizeof(SL_RECORD) == 275 && std::is_trivially_copyable_v<SL_RECORD>);
static_assert(offsetof(SL_RECORD, Fecha) == 9);
static_assert(offsetof(SL_RECORD, Hora) == 11);
static_assert(offsetof(SL_RECORD, Puesto) == 15);
static_assert(offsetof(SL_RECORD, Texto) == 19);
