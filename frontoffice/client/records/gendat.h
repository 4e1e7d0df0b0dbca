// GD_RECORD: the hotel's general data, replicated table GENDAT (table 13, one record, 406 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct GD_RECORD {
    char Estado;                         // +0 ' ' live, anything else deleted
    double Sello;                        // +1 change stamp, written by the record store only
    int32_t Numero;                      // +9 always 1; key
    int16_t AgenciaPropia;               // +13 the hotel's own agency
    uint8_t CambiarTarifa;               // +15 rate may be changed
    ZStr<25> Director;                   // +16 director's name
    uint8_t CierreAutomatico;            // +42
    int16_t HoraCierre;                  // +43
    uint8_t IvaFacturaElegida;           // +45 1 once "I.V.A. sobre facturas" was chosen on the general data
                                         //     page (class 0 "Sin I.V.A." too); older versions leave it 0
    int16_t IntervaloSabanas;            // +46 default sheets interval
    int16_t IntervaloToallas;            // +48
    uint8_t TituloDirector;              // +50 0..4
    uint8_t Reservado51[2];              // +51 unused
    uint8_t FacturaAcumulada;            // +53
    ZStr<2> PrefijoFactura;              // +54
    int16_t ClaseIvaFactura;             // +57 also accommodation and prepayment class
    int16_t ClaseIvaComision;            // +59
    int32_t FormatoFactura;              // +61 FACTDEF
    int16_t LimitePrecioPersona;         // +65
    uint8_t NumeracionUnica;             // +67 single numbering
    ZStr<10> Reat;                       // +68 R.E.A.T.
    ZStr<45> Registro1;                  // +79 register lines
    ZStr<45> Registro2;                  // +125
    ZStr<45> Web;                        // +171
    int16_t HoraCambioFecha;             // +217 daily date change; 0/0 = 00:00:10
    int16_t MinutoCambioFecha;           // +219
    uint8_t Opciones1;                   // +221 option flags 1..3
    uint8_t Opciones2;                   // +222
    uint8_t Opciones3;                   // +223
    uint16_t EstadisticasHasta;          // +224 statistics valid up to
    uint16_t UltimoCierreManual;         // +226 last manually closed day
    uint8_t Opciones4;                   // +228
    uint8_t Opciones5[20];               // +229 flag k (5..119): byte 229 + (k - 5) mod 20, bit value 2^((k - 5) div 20)
    uint16_t UltimaFacturacionCredito;   // +249 last batch credit invoicing
    uint8_t Reservado251[15];            // +251 unused
    ZStr<10> CodigoPolicia;              // +266 police (DGP) code
    int16_t IntervaloLimpieza;           // +277
    int32_t AgenciaRestaurante;          // +279
    int32_t FormatoRestaurante;          // +283 restaurant invoice layout
    int32_t Intermediario;               // +287 card terminal 0 none, 1 Caja Rural de Granada, 2 KV TPV
    int32_t FormatoProforma;             // +291
    uint8_t GuardiaCivil;                // +295
    uint32_t IpIntermediario;            // +296 IPv4 of intermediary 2
    int32_t PuertoIntermediario;         // +300
    int32_t ClaseEstablecimiento;        // +304
    int32_t Categoria;                   // +308
    int16_t PuertoPasarela;              // +312 gateway TCP port, 0 = 2101
    ZStr<40> WebPolicia;                 // +314
    int16_t FormatoProformaRestaurante;  // +355
    ZStr<40> CarpetaNotas;               // +357 notes folder
    int32_t CaducidadClave;              // +398 password expiry days
    int32_t FormatoPdf;                  // +402 PDF invoice layout
};
#pragma pack(pop)

static_assert(sizeof(GD_RECORD) == 406 && std::is_trivially_copyable_v<GD_RECORD>);
static_assert(offsetof(GD_RECORD, Numero) == 9);
static_assert(offsetof(GD_RECORD, AgenciaPropia) == 13);
static_assert(offsetof(GD_RECORD, CambiarTarifa) == 15);
static_assert(offsetof(GD_RECORD, Director) == 16);
static_assert(offsetof(GD_RECORD, CierreAutomatico) == 42);
static_assert(offsetof(GD_RECORD, HoraCierre) == 43);
static_assert(offsetof(GD_RECORD, IvaFacturaElegida) == 45);
static_assert(offsetof(GD_RECORD, IntervaloSabanas) == 46);
static_assert(offsetof(GD_RECORD, IntervaloToallas) == 48);
static_assert(offsetof(GD_RECORD, TituloDirector) == 50);
static_assert(offsetof(GD_RECORD, FacturaAcumulada) == 53);
static_assert(offsetof(GD_RECORD, PrefijoFactura) == 54);
static_assert(offsetof(GD_RECORD, ClaseIvaFactura) == 57);
static_assert(offsetof(GD_RECORD, ClaseIvaComision) == 59);
static_assert(offsetof(GD_RECORD, FormatoFactura) == 61);
static_assert(offsetof(GD_RECORD, LimitePrecioPersona) == 65);
static_assert(offsetof(GD_RECORD, NumeracionUnica) == 67);
static_assert(offsetof(GD_RECORD, Reat) == 68);
static_assert(offsetof(GD_RECORD, Registro1) == 79);
static_assert(offsetof(GD_RECORD, Registro2) == 125);
static_assert(offsetof(GD_RECORD, Web) == 171);
static_assert(offsetof(GD_RECORD, HoraCambioFecha) == 217);
static_assert(offsetof(GD_RECORD, MinutoCambioFecha) == 219);
static_assert(offsetof(GD_RECORD, Opciones1) == 221);
static_assert(offsetof(GD_RECORD, Opciones2) == 222);
static_assert(offsetof(GD_RECORD, Opciones3) == 223);
static_assert(offsetof(GD_RECORD, EstadisticasHasta) == 224);
static_assert(offsetof(GD_RECORD, UltimoCierreManual) == 226);
static_assert(offsetof(GD_RECORD, Opciones4) == 228);
static_assert(offsetof(GD_RECORD, Opciones5) == 229);
static_assert(offsetof(GD_RECORD, UltimaFacturacionCredito) == 249);
static_assert(offsetof(GD_RECORD, CodigoPolicia) == 266);
static_assert(offsetof(GD_RECORD, IntervaloLimpieza) == 277);
static_assert(offsetof(GD_RECORD, AgenciaRestaurante) == 279);
static_assert(offsetof(GD_RECORD, FormatoRestaurante) == 283);
static_assert(offsetof(GD_RECORD, Intermediario) == 287);
static_assert(offsetof(GD_RECORD, FormatoProforma) == 291);
static_assert(offsetof(GD_RECORD, GuardiaCivil) == 295);
static_assert(offsetof(GD_RECORD, IpIntermediario) == 296);
static_assert(offsetof(GD_RECORD, PuertoIntermediario) == 300);
static_assert(offsetof(GD_RECORD, ClaseEstablecimiento) == 304);
static_assert(offsetof(GD_RECORD, Categoria) == 308);
static_assert(offsetof(GD_RECORD, PuertoPasarela) == 312);
static_assert(offsetof(GD_RECORD, WebPolicia) == 314);
static_assert(offsetof(GD_RECORD, FormatoProformaRestaurante) == 355);
static_assert(offsetof(GD_RECORD, CarpetaNotas) == 357);
static_assert(offsetof(GD_RECORD, CaducidadClave) == 398);
static_assert(offsetof(GD_RECORD, FormatoPdf) == 402);
