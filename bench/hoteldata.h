// A hotel's data for the benchmarks: rooms, agencies, clients and years of bookings with their days,
// occupancy, day totals and tonight's rack; allotment contracts of a quarter of the agencies with
// four release levels and the nights their bookings hold; guest links; extras; the invoices of the
// bookings gone with their billing days, collections and cash-book lines; the agencies' AGTABLA rows. The same for the same seed. The bulk goes straight
// through the record layouts; a sample of bookings is saved through the booking model.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hoteldata {

struct HotelSize {
    int32_t habitaciones = 0;     // rooms, in ten room types
    int32_t agencias = 0;         // besides the hotel's own agency (number 1)
    int32_t clientes = 0;         // clients 1..clientes
    int32_t redodidsPorAnyo = 0;  // bookings arriving in a year
    int32_t anyosPasados = 0;     // years of history before the business date
    int32_t anyosFuturos = 0;     // years of bookings from the business date on
    int32_t muestra = 0;          // bookings saved through the booking model
};

HotelSize SmallHotel();
HotelSize FullHotel();
// "small" or "full"; nothing for another name.
std::optional<HotelSize> HotelSizeByName(std::string_view name);
// Takes `--hotel=small|full` out of a program's arguments into `size` (left as it is without one);
// false, with the message on standard error, for another size.
bool TakeHotelArgument(int& argc, char** argv, HotelSize& size);

struct HotelSummary {
    int32_t redodids = 0;                   // booking headers written
    int32_t dias = 0;                       // day records written
    int32_t sinHabitacion = 0;              // bookings left without rooms (no room of the type free)
    int32_t contratos = 0;                  // allotment contracts (CUGRUPO)
    int32_t enlaces = 0;                    // guest links (ENLACE)
    int32_t extras = 0;                     // extras (EXTRAS)
    int32_t facturas = 0;                   // invoices of the bookings gone (FACTURAS)
    int32_t diasFacturados = 0;             // their billing days (FBBASE), arrival to departure
    int32_t cobros = 0;                     // collections (TALONES)
    int32_t asientos = 0;                   // cash-book lines (LIBCAJA)
    std::vector<int32_t> muestra;           // locators saved through the booking model
    std::vector<int32_t> habitaciones;      // the rooms, in order
    uint16_t primerDia = 0, ultimoDia = 0;  // first arrival and last departure
    std::string error;                      // the reason of a failure, in Spanish
};

// Writes the hotel into the open database, which holds no hotel yet, with `hoy` as business date.
// True on success; otherwise false with the reason in `out.error`.
bool GenerateHotel(const HotelSize& size, uint32_t seed, uint16_t hoy, HotelSummary& out);

}  // namespace hoteldata
