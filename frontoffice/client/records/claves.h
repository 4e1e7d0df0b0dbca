// CV_RECORD: the password hash of one operator, technician or group, data file CLAVES (file 42, 151 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct CV_RECORD {
    char Estado;     // +0 ' ' live, anything else deleted
    double Sello;    // +1 change stamp, written by the record store only
    int32_t Tipo;    // +9 owner kind (CredentialOwner): 1 operator, 2 technician, 3 group
    int32_t Numero;  // +13 operator, technician or group number
    uint16_t Fecha;  // +17 date the password was set
    int32_t Hora;    // +19 time of day it was set
    char Hash[128];  // +23 libsodium crypto_pwhash_str string, zero-terminated; never the clear text
};
#pragma pack(pop)

static_assert(sizeof(CV_RECORD) == 151 && std::is_trivially_copyable_v<CV_RECORD>);
static_assert(offsetof(CV_RECORD, Tipo) == 9);
static_assert(offsetof(CV_RECORD, Numero) == 13);
static_assert(offsetof(CV_RECORD, Fecha) == 17);
static_assert(offsetof(CV_RECORD, Hora) == 19);
static_assert(offsetof(CV_RECORD, Hash) == 23);
