// WZ_RECORD: one wizard of the replicated table WIZARD (table 55, 659 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct WzPregunta {
    int32_t Numero;            // +0 item number, 0 = empty slot
    ZStr<25> Texto;            // +4 caption
    ZStr<25> Respuesta;        // +30 default answer
    int32_t Clase;             // +56 0 none, 1 number, 2 date, 3 text, 4 yes/no, 5 money, 6 list
    uint8_t Preguntar;         // +60 asked
    uint8_t SiemprePreguntar;  // +61 default of the asked flag / always asked
};

struct WZ_RECORD {
    char Estado;               // +0 ' ' live, anything else deleted
    double Sello;              // +1 change stamp, written by the record store only
    int32_t Numero;            // +9 wizard number; key
    ZStr<25> Titulo;           // +13
    WzPregunta Preguntas[10];  // +39
};
#pragma pack(pop)

static_assert(sizeof(WzPregunta) == 62 && std::is_trivially_copyable_v<WzPregunta>);
static_assert(offsetof(WzPregunta, Numero) == 0);
static_assert(offsetof(WzPregunta, Texto) == 4);
static_assert(offsetof(WzPregunta, Respuesta) == 30);
static_assert(offsetof(WzPregunta, Clase) == 56);
static_assert(offsetof(WzPregunta, Preguntar) == 60);
static_assert(offsetof(WzPregunta, SiemprePreguntar) == 61);
static_assert(sizeof(WZ_RECORD) == 659 && std::is_trivially_copyable_v<WZ_RECORD>);
static_assert(offsetof(WZ_RECORD, Numero) == 9);
static_assert(offsetof(WZ_RECORD, Titulo) == 13);
static_assert(offsetof(WZ_RECORD, Preguntas) == 39);
