// TGenRedodid: the owners' bookings of one half-month period. Every link of the period whose owner
// keeps the apartment (not available for letting) gets a booking of the apartment for the whole
// period in the owner's name (flag bit 2), unless the apartment holds a booking in that time.
// Each booking is one operation: saved and put on the apartment in one write group.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "frontoffice/client/records/multipr.h"

// A booking the run wrote: its locator, the owner and the apartment.
struct TRedodidPropietario {
    int32_t Localizador = 0;
    int32_t Propietario = 0;
    int32_t Apartamento = 0;
};

class TGenRedodid {
public:
    // periodo 1..24, yearOffset -1, 0 or +1 (from today's year).
    TGenRedodid(int32_t periodo, int32_t yearOffset);

    // Called on the running thread: the maximum (the rooms of HABDEF) first with position 0, then
    // once per link of the period walked.
    std::function<void(int posicion, int maximo)> OnProgreso;
    // Called when an apartment was found free, just before its booking is saved.
    std::function<void(int32_t apartamento)> OnLibre;

    // Runs the generation: 0, or the failing code. A failure stops the run (the bookings already
    // written stay, the failed one left nothing; a repeat completes it) and then reports one message.
    // An apartment the booking cannot hold (no longer defined, or of a room type above 10) is
    // skipped; the run's end names each one in a message.
    int Generar();
    // One link: 0 when written or skipped (not free, taken meanwhile, or not to be held), else the
    // failing code.
    int GenerarRedodid(const MP_RECORD& enlace);

    int32_t Creadas() const { return static_cast<int32_t>(creadas_.size()); }
    // The bookings written, in the order of the links.
    const std::vector<TRedodidPropietario>& Redodids() const { return creadas_; }
    // The apartments skipped because the booking cannot hold them.
    const std::vector<int32_t>& Omitidos() const { return omitidos_; }
    uint16_t PrimerDia() const { return primero_; }
    uint16_t UltimoDia() const { return ultimo_; }

private:
    bool Libre(int32_t apartamento, int& rc);

    int32_t periodo_, yearOffset_;
    uint16_t primero_ = 0, ultimo_ = 0;
    int16_t agencia_ = 0;
    std::vector<TRedodidPropietario> creadas_;
    std::vector<int32_t> omitidos_;
};
