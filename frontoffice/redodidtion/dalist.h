// TDaList: the guests of a booking, one 455-byte entry per guest link (ENLACE) with its client
// (CLIENTE), sorted by room and arrival (mode 0) or by the client's display name (mode 1).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/foundation/sortlist.h"

#pragma pack(push, 1)
struct DaEntry {
    uint8_t Marca;         // +0 free for the screens (a chosen guest); Load clears it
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
    static constexpr int32_t kPorHabitacion = 0;  // room, then arrival
    static constexpr int32_t kPorNombre = 1;      // client's display name, byte by byte

    TDaList();
    // Sort mode of the next Sort or Add: kPorHabitacion (after creation) or kPorNombre.
    int32_t Orden = kPorHabitacion;
    // The locator last loaded.
    int32_t Localizador = 0;

    // Appends the guests of the booking (its ENLACE records by ELREFE, each with its client found
    // by CLNUMERO; client part zero when none, flag byte clear). The list is neither cleared nor
    // sorted: callers clear it before another booking and sort it when they need the order.
    void Load(int32_t localizador);
    // The compare of Sort in the current mode: -1, 0 or 1.
    int Compare(const DaEntry& a, const DaEntry& b) const;
    // Adds a copy of the entry in its place in the order.
    void Add(const DaEntry& entry);
    const DaEntry* Entry(int32_t index) const { return GetAs<DaEntry>(index); }
    // Replaces the entry of the same ENLACE record number (same client and from-date when it has
    // none) and keeps the order; false when the list holds no such entry.
    bool Replace(const DaEntry& entry);
    // Index of the entry of that ENLACE record number, -1 when none.
    int32_t IndexOfEnlace(int32_t recno) const;
};
