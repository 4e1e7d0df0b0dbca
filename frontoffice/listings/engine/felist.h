// TFeList: listing 1 "Redodids", reception's list of a day's bookings from the room-day records
// (EDFETI): a group per kind of day (arrivals, stays, departures, passing services), one line per
// booking or, detailed, a block with its board, remarks and rooms; group totals.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/conceptslot.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoRedodids = 1;

// One booking of a group (383 bytes); texts are zero-terminated code-page-850 bytes.
#pragma pack(push, 1)
struct FeEntry {
    int32_t Agencia;            // +0
    char NombreAgencia[26];     // +4
    int32_t Localizador;        // +30
    char Nombre[26];            // +34
    int32_t Habitacion;         // +60 0 = none
    int32_t Intermediario;      // +64
    uint16_t Salida;            // +68
    uint16_t Llegada;           // +70
    int32_t Personas;           // +72
    int32_t Regimen;            // +76 0 room only, 1 breakfast, 2 half, 3 full, 4+ pass-through
    ConceptSlot Conceptos[15];  // +80 a departure day's are the night before's
    char Observaciones[3][36];  // +275 the non-empty remarks, packed from the first
};
#pragma pack(pop)
static_assert(sizeof(FeEntry) == 383);
static_assert(offsetof(FeEntry, Localizador) == 30);
static_assert(offsetof(FeEntry, Habitacion) == 60);
static_assert(offsetof(FeEntry, Personas) == 72);
static_assert(offsetof(FeEntry, Conceptos) == 80);
static_assert(offsetof(FeEntry, Observaciones) == 275);

class TFeList : public TListThread {
public:
    TFeList();
    ~TFeList() override;

    // Kind of day listed: 0 all, 1 arrivals, 2 stays, 3 departures, 4 passing services; 5 and
    // above read as 0.
    void SetTipo(uint8_t tipo);
    uint8_t Tipo() const { return tipo_; }

    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;
    int32_t Orden = 0;  // 0 agency number, 1 agency name, 2 room, 3 guest name; negative as 0
    uint8_t Detallado = 0;
    uint8_t SoloAnuladas = 0;  // the cancelled days instead of the live ones
    uint8_t Habitaciones = 0;  // detailed: the room numbers from the rack or the planning
    uint8_t NoShow = 0;        // no-show bookings listed too

    // Negative when a sorts before b in the order; names by their code-page-850 bytes.
    static int CompararEntradas(int32_t orden, const FeEntry& a, const FeEntry& b);

protected:
    void Execute() override;

private:
    struct Run;
    uint8_t tipo_ = 0;
};
