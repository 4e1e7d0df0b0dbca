// QT_RECORD: one owner charge kind of the replicated table MPCARGOS (table 50, 47 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct QT_RECORD {
    char Estado;             // +0 ' ' live, anything else deleted
    double Sello;            // +1 change stamp, written by the record store only
    int32_t Numero;          // +9 kind 1..50; key
    ZStr<25> Descripcion;    // +13
    int32_t Importe;         // +39 0 = no fixed amount, entered by hand
    int32_t TipoHabitacion;  // +43 apartment type, 0 = every type
};
#pragma pack(pop)

static_assert(sizeof(QT_RECORD) == 47 && std::is_trivially_copyable_v<QT_RECORD>);
static_assert(offsetof(QT_RECORD, Numero) == 9);
static_assert(offsetof(QT_RECORD, Descripcion) == 13);
static_assert(offsetof(QT_RECORD, Importe) == 39);
static_assert(offsetof(QT_RECORD, TipoHabitacion) == 43);
