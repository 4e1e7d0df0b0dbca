// AgInetRecord: the internet settings of one agency, replicated table AGINET (table 44, 143 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct AgInetRecord {
    char Estado;                     // +0 ' ' live, anything else deleted
    double Sello;                    // +1 change stamp, written by the record store only
    int32_t Agencia;                 // +9 agency number widened to 32 bits; key
    uint32_t IpPermitida;            // +13 allowed peer IPv4
    uint8_t Reservado17[4];          // +17 reserved
    int32_t EstanciaMaxima;          // +21 maximum stay
    int32_t Procedencia;             // +25 client origin
    int32_t Tarifa;                  // +29
    uint8_t Prepago;                 // +33
    int32_t PrepagoPorcentaje;       // +34
    int32_t PrepagoNoches;           // +38
    int16_t Intermediario;           // +42
    uint8_t Pasarela;                // +44 card gateway 0 none, 1 PayLink, 2 4B
    int32_t MinutosTemporizador;     // +45
    uint8_t CamposObligatorios[90];  // +49 field n at 49 + n - 1
    int32_t TipoTarjeta;             // +139
};
#pragma pack(pop)

static_assert(sizeof(AgInetRecord) == 143 && std::is_trivially_copyable_v<AgInetRecord>);
static_assert(offsetof(AgInetRecord, Agencia) == 9);
static_assert(offsetof(AgInetRecord, IpPermitida) == 13);
static_assert(offsetof(AgInetRecord, EstanciaMaxima) == 21);
static_assert(offsetof(AgInetRecord, Procedencia) == 25);
static_assert(offsetof(AgInetRecord, Tarifa) == 29);
static_assert(offsetof(AgInetRecord, Prepago) == 33);
static_assert(offsetof(AgInetRecord, PrepagoPorcentaje) == 34);
static_assert(offsetof(AgInetRecord, PrepagoNoches) == 38);
static_assert(offsetof(AgInetRecord, Intermediario) == 42);
static_assert(offsetof(AgInetRecord, Pasarela) == 44);
static_assert(offsetof(AgInetRecord, MinutosTemporizador) == 45);
static_assert(offsetof(AgInetRecord, CamposObligatorios) == 49);
static_assert(offsetof(AgInetRecord, TipoTarjeta) == 139);
