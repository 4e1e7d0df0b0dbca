// What a hotel relies on whatever its desks did, each a plain function reading the database on the
// calling thread's connection: one line per fault found, naming what is wrong.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TFalloHotel {
    std::string invariante;  // the name of the check
    std::string texto;
};

// No room with two stays on one night, from the business date `hoy` to `hasta`: every room a
// booking's day names is held by it in the occupancy (HABOCU) and the planning (HABPLAN), the two
// agree, a night they hold lies in the holder's stay, and tonight's rack entry is its holder's.
std::vector<TFalloHotel> ComprobarHabitaciones(uint16_t hoy, uint16_t hasta, const std::vector<int32_t>& habitaciones);

// Every stay invoiced at most once per kind (agency, payer, room, series, prepayment; partial
// invoices aside); every invoice under its booking's agency (or, paid by the guest, the hotel's own agency
// `propia`); its total its bases plus their VAT, its breakdown by concept type its bases.
std::vector<TFalloHotel> ComprobarFacturas(int16_t propia);

// Invoice numbers of each numbering group and year without gap or repeat.
std::vector<TFalloHotel> ComprobarNumeracion();

// Every cash collection (an invoice's cash part, a reception collection) in the cash book exactly
// once, and every cash-book line in exactly one closing period: each closing's balances are its
// opening balances plus the lines of its period.
std::vector<TFalloHotel> ComprobarCaja(bool facturasEnCaja);

// No allotment night over its count, and each night's reserved rooms those of its bookings.
std::vector<TFalloHotel> ComprobarCupos();

// What the desks typed and were told was stored: the name and notes of each booking.
struct TTecleado {
    std::string nombre;
    std::string notas;
    bool conNotas = false;
};
std::vector<TFalloHotel> ComprobarTecleado(const std::map<int32_t, TTecleado>& tecleado);
