// CD_RECORD: the allotment of one agency over one year, data file CUDETAIL (5869 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct CdDia {
    int16_t Cupo1;    // +0
    int16_t Cupo2;    // +2
    int16_t Usadas1;  // +4
    int16_t Usadas2;  // +6
};

struct CD_RECORD {
    char Estado;           // +0 ' ' live, anything else deleted
    double Sello;          // +1 change stamp, written by the record store only
    int16_t Agencia;       // +9
    uint16_t FinAnyo;      // +11 31 December of the year
    CdDia Niveles12[366];  // +13
    CdDia Niveles34[366];  // +2941
};
#pragma pack(pop)

static_assert(sizeof(CdDia) == 8 && std::is_trivially_copyable_v<CdDia>);
static_assert(offsetof(CdDia, Cupo1) == 0);
static_assert(offsetof(CdDia, Cupo2) == 2);
static_assert(offsetof(CdDia, Usadas1) == 4);
static_assert(offsetof(CdDia, Usadas2) == 6);
static_assert(sizeof(CD_RECORD) == 5869 && std::is_trivially_copyable_v<CD_RECORD>);
static_assert(offsetof(CD_RECORD, Agencia) == 9);
static_assert(offsetof(CD_RECORD, FinAnyo) == 11);
static_assert(offsetof(CD_RECORD, Niveles12) == 13);
static_assert(offsetof(CD_RECORD, Niveles34) == 2941);
