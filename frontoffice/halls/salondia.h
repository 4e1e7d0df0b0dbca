// salones::TSalonDia: which booking holds each hall in each session of one day, which sessions of
// a hall are not free (halls that share its space included) and the price a booking pays for a
// hall that day. A snapshot: read at SetFecha, never again for the same date.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/records/salones.h"
#include "frontoffice/client/records/salonres.h"

namespace salones {

constexpr int kSesiones = 3;  // 1 morning, 2 afternoon, 3 night; a set of them is bit s - 1

// "Mañana", "Tarde", "Noche"; empty outside 1..3.
std::string NombreSesion(int sesion);

// Every SALONRES record of the date (any booking) in SRFECHA order, through a cursor of the
// caller's own: 0, or the read's result code (what was read until then stays in `dias`).
[[nodiscard]] int LeerDiasSalon(uint16_t fecha, std::vector<SR_RECORD>& dias);
// The halls of SALONES in table order, from a copy of the caller's own.
std::vector<SA_RECORD> LeerSalones();

class TSalonDia {
public:
    // Reads the date's day records and the halls and marks them, unless the date is the one held.
    // 0, or the read's failure (reported to the debug log; what could be read is shown).
    int SetFecha(uint16_t fecha);
    // The same from records read by the caller.
    void SetDia(uint16_t fecha, std::vector<SR_RECORD> dias, std::vector<SA_RECORD> salas);
    // The held date read again from the store (what others saved meanwhile included).
    int Releer();
    uint16_t GetFecha() const { return fecha_; }
    const std::vector<SR_RECORD>& Dias() const { return dias_; }

    void Refresh() { Marcar(); }
    // Every hall's three locators from the held day records; of two bookings claiming one hall
    // session, the one read later wins.
    void Marcar();

    // Bit s - 1 for each session s the booking holds in the hall; with localizador 0, each
    // session in which the hall is not free: it is held, or a hall whose sharing byte for it is
    // set is held. 0 for a hall not in SALONES.
    uint32_t GetSesiones(int32_t salon, int32_t localizador) const;
    // 0 when free, for a hall not in SALONES and for a session outside 1..3.
    int32_t GetLocalizador(int32_t salon, int sesion) const;
    void SetLocalizador(int32_t salon, int sesion, int32_t localizador);
    // The hall's price in the booking's held day record; 0 when either is not there.
    int32_t GetPrecio(int32_t salon, int32_t localizador) const;
    // Into the held copy only; the file is not written.
    void SetPrecio(int32_t salon, int32_t localizador, int32_t precio);
    void PreciosChanged() {}

private:
    struct Sala {
        SA_RECORD sa;
        int32_t localizador[kSesiones];
    };
    // The hall's item, and the hall's entry in the booking's first held day record.
    template <class Self> static auto* FindSala(Self& self, int32_t salon);
    template <class Self> static auto* FindEntrada(Self& self, int32_t salon, int32_t localizador);

    std::vector<Sala> salas_;
    std::vector<SR_RECORD> dias_;
    uint16_t fecha_ = 0;
};

}  // namespace salones
