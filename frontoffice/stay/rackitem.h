// RackItem: the rack's in-memory entry of one room for the day shown, filled from the live rack
// record (HABRACK) on the business date or from one room slot of the day's plan (HABPLAN) on any
// other date; the name order of the rack's lists.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"

struct RackItem {
    int32_t Habitacion = 0;
    int32_t Tipo = 0;
    int32_t Localizador = 0;  // HR_LOCALIZADOR, or HR_LOCSALIDA when that is 0
    int32_t Personas = 0;     // as stored: 0 in a room that holds a booking means the type's capacity
    int32_t Capacidad = 0;    // the room type's persons
    std::string Nombre;       // code page 850, as stored
    int32_t Estado = 0;
    uint8_t Limpia = 0;
    uint16_t Salida = 0;
    uint16_t Llegada = 0;
    // The change stamp of the HABRACK record the entry was read from (0 for another date): a tile
    // edit writes only over the record as it was shown.
    double Sello = 0;

    bool operator==(const RackItem&) const = default;
};

// The entry of a live rack record.
RackItem RackItemDe(const HR_RECORD& rec);
// The entry of a plan slot: its arrivals half, or its departures half (salidas).
RackItem RackItemDe(const HpSlot& slot, bool salidas);
// The persons shown: the stored number, or the type's capacity for a room holding a booking with 0.
int32_t PersonasMostradas(const RackItem& item);
// Applies a live rack record to an entry of the same room; the room type and capacity stay.
void AplicarRegistro(RackItem& item, const HR_RECORD& rec);

// Name order: code-page-850 bytes compared as unsigned, a prefix before the longer text, equal
// names by room number.
bool RackNombreMenor(const RackItem& a, const RackItem& b);
// A name compared with a search text (both code page 850) the same way: <0, 0 or >0.
int CompararNombre(const std::string& a, const std::string& b);

// Entries come from the counted allocator and go back to it with their own size.
struct RackItemDelete {
    void operator()(RackItem* item) const;
};
using RackItemPtr = std::unique_ptr<RackItem, RackItemDelete>;
RackItemPtr NewRackItem(RackItem item);
