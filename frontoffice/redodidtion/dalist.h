// TDaList: the guests of a booking, one 455-byte entry per guest link (ENLACE) with its client
// (CLIENTE), kept in the order of their link's arrival, then client number.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/foundation/sortlist.h"

#pragma pack(push, 1)
struct DaEntry {
    uint8_t Marca;         // +0 free for the screens (a chosen guest)
    EL_RECORD Enlace;      // +1
    CL_RECORD Cliente;     // +26
    int32_t EnlaceRecNo;   // +447
    int32_t ClienteRecNo;  // +451
};
#pragma pack(pop)
static_assert(sizeof(DaEntry) == 455 && std::is_trivially_copyable_v<DaEntry>);
static_assert(offsetof(DaEntry, Enlace) == 1);
static_assert(offsetof(DaEntry, Cliente) == 26);
static_assert(offsetof(DaEntry, EnlaceRecNo) == 447);
static_assert(offsetof(DaEntry, ClienteRecNo) == 451);

class TDaList : public TSortList {
public:
    TDaList();
    // Adds a copy of the entry in its place in the order.
    void Add(const DaEntry& entry);
    const DaEntry* Entry(int32_t index) const { return GetAs<DaEntry>(index); }
    // Replaces the entry of the same ENLACE record number (same client and from-date when it has
    // none) and keeps the order; false when the list holds no such entry.
    bool Replace(const DaEntry& entry);
    // Index of the entry of that ENLACE record number, -1 when none.
    int32_t IndexOfEnlace(int32_t recno) const;
};
