// DC_RECORD: the telephone-exchange settings, replicated table DEFCENT (table 7, one record, 92 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct DC_RECORD {
    char Estado;                // +0 ' ' live, anything else deleted
    double Sello;               // +1 change stamp, written by the record store only
    int32_t Numero;             // +9 always 1; key
    int32_t Modelo;             // +13 CENTTEL key
    uint8_t Puerto;             // +17 0..7 = COM1..8, 8 = call file
    int32_t CuentaLlamadas;     // +18 CEXTRA account of calls
    int32_t PrecioPaso;         // +22 price per pulse
    int16_t DiasLlamadas;       // +26 days calls are kept
    uint8_t OcultarNumero;      // +28 hide the dialled number
    uint8_t Pesetas;            // +29 amounts in pesetas
    uint8_t Baudios;            // +30 serial indexes, 255 = not set
    uint8_t Datos;              // +31
    uint8_t Parada;             // +32
    uint8_t Paridad;            // +33
    int32_t TipoTpv;            // +34 point-of-sale type 0..4
    int32_t CuentaTpv;          // +38 POS account (types 1, 4)
    uint8_t Reservado42[4];     // +42 unused
    uint32_t PayTvIp;           // +46 pay-TV IPv4
    int32_t PayTvPuerto;        // +50
    int32_t PayTvCuenta;        // +54 CEXTRA account
    int32_t PayTvSistema;       // +58 1 Conecta
    int16_t CuentasTpv[5];      // +62 POS accounts for no VAT and VAT classes 1..4 (types 2, 3)
    uint8_t Reservado72[8];     // +72 unused
    int32_t PrecioMinimo;       // +80 minimum call price
    uint8_t GuardarSinImporte;  // +84 keep calls without amount
    uint8_t OcultarTicket;      // +85 hide the ticket number
    int32_t BaseSalones;        // +86 base number of hall accounts
    uint8_t MinimoSiempre;      // +90 apply the minimum always
    uint8_t PrecioLlamtar;      // +91 price by LLAMTAR
};
#pragma pack(pop)

static_assert(sizeof(DC_RECORD) == 92 && std::is_trivially_copyable_v<DC_RECORD>);
static_assert(offsetof(DC_RECORD, Numero) == 9);
static_assert(offsetof(DC_RECORD, Modelo) == 13);
static_assert(offsetof(DC_RECORD, Puerto) == 17);
static_assert(offsetof(DC_RECORD, CuentaLlamadas) == 18);
static_assert(offsetof(DC_RECORD, PrecioPaso) == 22);
static_assert(offsetof(DC_RECORD, DiasLlamadas) == 26);
static_assert(offsetof(DC_RECORD, OcultarNumero) == 28);
static_assert(offsetof(DC_RECORD, Pesetas) == 29);
static_assert(offsetof(DC_RECORD, Baudios) == 30);
static_assert(offsetof(DC_RECORD, Datos) == 31);
static_assert(offsetof(DC_RECORD, Parada) == 32);
static_assert(offsetof(DC_RECORD, Paridad) == 33);
static_assert(offsetof(DC_RECORD, TipoTpv) == 34);
static_assert(offsetof(DC_RECORD, CuentaTpv) == 38);
static_assert(offsetof(DC_RECORD, PayTvIp) == 46);
static_assert(offsetof(DC_RECORD, PayTvPuerto) == 50);
static_assert(offsetof(DC_RECORD, PayTvCuenta) == 54);
static_assert(offsetof(DC_RECORD, PayTvSistema) == 58);
static_assert(offsetof(DC_RECORD, CuentasTpv) == 62);
static_assert(offsetof(DC_RECORD, PrecioMinimo) == 80);
static_assert(offsetof(DC_RECORD, GuardarSinImporte) == 84);
static_assert(offsetof(DC_RECORD, OcultarTicket) == 85);
static_assert(offsetof(DC_RECORD, BaseSalones) == 86);
static_assert(offsetof(DC_RECORD, MinimoSiempre) == 90);
static_assert(offsetof(DC_RECORD, PrecioLlamtar) == 91);
