// FD_RECORD: one invoice layout of the replicated table FACTDEF (table 16, 244 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

constexpr int kFdElementos = 50;
// Bits of Opciones.
constexpr uint8_t kFdMultiplesHab = 1;
constexpr uint8_t kFdImprimirPendiente = 2;
// The layout is in the numbering with the document settings at 71..76: every layout the layout
// page stores, and every older one once the start-up converted it. Older layouts have it 0.
constexpr uint8_t kFdNumeracionNueva = 4;
// The invoice number's title is "Factura " alone, without the English "Invoice" (the default
// layout's; layouts made by the user have it 0).
constexpr uint8_t kFdTituloEspanol = 8;

#pragma pack(push, 1)
struct FdElemento {
    uint8_t Codigo;    // +0 1-20 details, 21-50 header, 51-70 footer, 71-76 settings, 91-110 card receipt
    uint8_t Linea;     // +1
    uint8_t Posicion;  // +2 the value for codes 71-76
};

struct FD_RECORD {
    char Estado;                         // +0 ' ' live, anything else deleted
    double Sello;                        // +1 change stamp, written by the record store only
    int32_t Numero;                      // +9 layout number; key
    ZStr<25> Descripcion;                // +13
    FdElemento Elementos[kFdElementos];  // +39 sorted by code, code 0 ends
    ZStr<25> Fondo;                      // +189 background file
    ZStr<25> Logo;                       // +215 logo file
    uint8_t ImprimirTitulos;             // +241
    uint8_t ComisionDetalles;            // +242 commission in details
    uint8_t Opciones;                    // +243 bit value 1 "Multiples hab", 2 "Imprimir pendiente", 4 new numbering,
                                         //      8 Spanish title
};
#pragma pack(pop)

static_assert(sizeof(FdElemento) == 3 && std::is_trivially_copyable_v<FdElemento>);
static_assert(offsetof(FdElemento, Codigo) == 0);
static_assert(offsetof(FdElemento, Linea) == 1);
static_assert(offsetof(FdElemento, Posicion) == 2);
static_assert(sizeof(FD_RECORD) == 244 && std::is_trivially_copyable_v<FD_RECORD>);
static_assert(offsetof(FD_RECORD, Numero) == 9);
static_assert(offsetof(FD_RECORD, Descripcion) == 13);
static_assert(offsetof(FD_RECORD, Elementos) == 39);
static_assert(offsetof(FD_RECORD, Fondo) == 189);
static_assert(offsetof(FD_RECORD, Logo) == 215);
static_assert(offsetof(FD_RECORD, ImprimirTitulos) == 241);
static_assert(offsetof(FD_RECORD, ComisionDetalles) == 242);
static_assert(offsetof(FD_RECORD, Opciones) == 243);
