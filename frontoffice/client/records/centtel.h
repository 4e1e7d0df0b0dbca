// CT_RECORD: one telephone-exchange model of the replicated table CENTTEL (table 6, 129 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
// Describes, for one exchange model, the serial defaults and where each value sits in the text
// lines the exchange sends. Two line layouts share the record: the call line, and further down the
// room-state line, which has its own mark, date, time and extension positions. The struct holds
// layout data and has no parsing of its own. Byte packing puts many 16-bit fields at odd
// addresses, so access them through the struct or copy them out instead of taking an int16_t
// pointer to them.
struct CT_RECORD {
    char Estado;                 // +0 ' ' live, anything else deleted
    double Sello;                // +1 change stamp, written by the record store only
    int32_t Numero;              // +9 exchange model; key
    ZStr<25> Nombre;             // +13
    // These four bytes hold indexes, not the settings themselves: a byte stops at 255, far below a
    // usual baud rate.
    uint8_t Baudios;             // +39 default serial indexes
    uint8_t Datos;               // +40
    uint8_t Parada;              // +41
    uint8_t Paridad;             // +42
    int16_t LongitudMinima;      // +43 minimum line length
    // Its two bytes must stay even though the value is not read; without them Orden2 would move
    // from 47 to 45 and every later field would shift too.
    int16_t Orden1;              // +45 "Orden", not read
    int16_t Orden2;              // +47
    int16_t ExtensionPos;        // +49 (position, length) pairs and position triples of the call line
    int16_t ExtensionLon;        // +51
    // The date and time parts carry a position but no length, so their width is not set per model.
    int16_t AnyoPos;             // +53
    int16_t MesPos;              // +55
    int16_t DiaPos;              // +57
    int16_t HoraPos;             // +59
    int16_t MinutoPos;           // +61
    // The duration has two descriptions: one field in seconds with position and length, or
    // separate hour, minute and second positions in the three members after DuracionLon.
    int16_t DuracionPos;         // +63 seconds
    int16_t DuracionLon;         // +65
    int16_t DuracionHoraPos;     // +67
    int16_t DuracionMinutoPos;   // +69
    int16_t DuracionSegundoPos;  // +71
    int16_t PasosPos;            // +73
    int16_t PasosLon;            // +75
    int16_t ImportePos;          // +77
    int16_t ImporteLon;          // +79
    int16_t NumeroPos;           // +81 dialled number
    int16_t NumeroLon;           // +83
    uint8_t DecMinutos;          // +85 "Dec. minutos"
    uint8_t Opciones;            // +86 1 NAK continuo, 2 flip-flop DTR
    int16_t LineaExternaPos;     // +87
    int16_t LineaExternaLon;     // +89
    // Start and end times are position triples like the split duration, with no lengths.
    int16_t InicioHoraPos;       // +91
    int16_t InicioMinutoPos;     // +93
    int16_t InicioSegundoPos;    // +95
    int16_t FinHoraPos;          // +97
    int16_t FinMinutoPos;        // +99
    int16_t FinSegundoPos;       // +101
    char Prefijo;                // +103
    uint8_t Bidireccional;       // +104
    // Each mark is one character paired with the position that follows it, one pair per kind of
    // line.
    char MarcaLlamada;           // +105 call-line mark
    int16_t MarcaLlamadaPos;     // +106
    char MarcaEstado;            // +108 room-state mark
    int16_t MarcaEstadoPos;      // +109
    // Repeats the order of AnyoPos to MinutoPos for the room-state line, so the two layouts can
    // differ within one model.
    int16_t EstadoAnyoPos;       // +111 room-state date
    int16_t EstadoMesPos;        // +113
    int16_t EstadoDiaPos;        // +115
    int16_t EstadoHoraPos;       // +117 room-state time
    int16_t EstadoMinutoPos;     // +119
    int16_t CodigoEstadoPos;     // +121 status code, not read
    int16_t CodigoEstadoLon;     // +123
    int16_t EstadoExtensionPos;  // +125 room-state extension
    int16_t EstadoExtensionLon;  // +127
};
#pragma pack(pop)

// Trivial copyability lets a record be moved as raw bytes, and it requires the same of ZStr. The
// size leaves no tail padding: the last field starts at 127 and takes 2 bytes.
static_assert(sizeof(CT_RECORD) == 129 && std::is_trivially_copyable_v<CT_RECORD>);
// Pins the packing: Estado and Sello take 1 + 8 bytes. With usual 8-byte alignment of double,
// Numero would land at 16.
static_assert(offsetof(CT_RECORD, Numero) == 9);
static_assert(offsetof(CT_RECORD, Nombre) == 13);
// ZStr<25> takes 26 bytes, one more than its parameter: 13 + 26 = 39.
static_assert(offsetof(CT_RECORD, Baudios) == 39);
static_assert(offsetof(CT_RECORD, Datos) == 40);
static_assert(offsetof(CT_RECORD, Parada) == 41);
static_assert(offsetof(CT_RECORD, Paridad) == 42);
static_assert(offsetof(CT_RECORD, LongitudMinima) == 43);
static_assert(offsetof(CT_RECORD, Orden1) == 45);
static_assert(offsetof(CT_RECORD, Orden2) == 47);
// Swapping two fields of equal width, such as this one and ExtensionLon, keeps the size at 129;
// the offset checks are what catch it.
static_assert(offsetof(CT_RECORD, ExtensionPos) == 49);
static_assert(offsetof(CT_RECORD, ExtensionLon) == 51);
static_assert(offsetof(CT_RECORD, AnyoPos) == 53);
static_assert(offsetof(CT_RECORD, MesPos) == 55);
static_assert(offsetof(CT_RECORD, DiaPos) == 57);
static_assert(offsetof(CT_RECORD, HoraPos) == 59);
static_assert(offsetof(CT_RECORD, MinutoPos) == 61);
static_assert(offsetof(CT_RECORD, DuracionPos) == 63);
static_assert(offsetof(CT_RECORD, DuracionLon) == 65);
static_assert(offsetof(CT_RECORD, DuracionHoraPos) == 67);
static_assert(offsetof(CT_RECORD, DuracionMinutoPos) == 69);
static_assert(offsetof(CT_RECORD, DuracionSegundoPos) == 71);
static_assert(offsetof(CT_RECORD, PasosPos) == 73);
static_assert(offsetof(CT_RECORD, PasosLon) == 75);
static_assert(offsetof(CT_RECORD, ImportePos) == 77);
static_assert(offsetof(CT_RECORD, ImporteLon) == 79);
static_assert(offsetof(CT_RECORD, NumeroPos) == 81);
static_assert(offsetof(CT_RECORD, NumeroLon) == 83);
static_assert(offsetof(CT_RECORD, DecMinutos) == 85);
static_assert(offsetof(CT_RECORD, Opciones) == 86);
static_assert(offsetof(CT_RECORD, LineaExternaPos) == 87);
static_assert(offsetof(CT_RECORD, LineaExternaLon) == 89);
static_assert(offsetof(CT_RECORD, InicioHoraPos) == 91);
static_assert(offsetof(CT_RECORD, InicioMinutoPos) == 93);
static_assert(offsetof(CT_RECORD, InicioSegundoPos) == 95);
static_assert(offsetof(CT_RECORD, FinHoraPos) == 97);
static_assert(offsetof(CT_RECORD, FinMinutoPos) == 99);
static_assert(offsetof(CT_RECORD, FinSegundoPos) == 101);
static_assert(offsetof(CT_RECORD, Prefijo) == 103);
static_assert(offsetof(CT_RECORD, Bidireccional) == 104);
static_assert(offsetof(CT_RECORD, MarcaLlamada) == 105);
static_assert(offsetof(CT_RECORD, MarcaLlamadaPos) == 106);
static_assert(offsetof(CT_RECORD, MarcaEstado) == 108);
static_assert(offsetof(CT_RECORD, MarcaEstadoPos) == 109);
static_assert(offsetof(CT_RECORD, EstadoAnyoPos) == 111);
static_assert(offsetof(CT_RECORD, EstadoMesPos) == 113);
static_assert(offsetof(CT_RECORD, EstadoDiaPos) == 115);
static_assert(offsetof(CT_RECORD, EstadoHoraPos) == 117);
static_assert(offsetof(CT_RECORD, EstadoMinutoPos) == 119);
static_assert(offsetof(CT_RECORD, CodigoEstadoPos) == 121);
static_assert(offsetof(CT_RECORD, CodigoEstadoLon) == 123);
static_assert(offsetof(CT_RECORD, EstadoExtensionPos) == 125);
static_assert(offsetof(CT_RECORD, EstadoExtensionLon) == 127);
