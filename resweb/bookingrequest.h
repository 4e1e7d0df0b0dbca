// The booking request of resweb as plain values, and its text for the internet gateway:
// "#begin", one "#key=value" token per filled field in field order, "#proforma" when asked,
// one token per room type with a quantity, "#end#".
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TBookingRequest {
    std::string Apellido1, Apellido2, Nombre, Dni;
    uint16_t Entrada = 0, Salida = 0;  // day numbers, 0 = no date
    std::string Telefono, Fax;
    int Servicios = 0;  // board: 0 room only, 1 bed and breakfast, 2 half board, 3 full board
    int Servopt = 0;    // meal option, sent only with boards 2 and 3
    std::string Email, Observaciones;
    int32_t Personas = 0, Ninos = 0;  // 0 = not sent
    bool Proforma = false;
    std::vector<std::pair<std::string, int32_t>> Rooms;  // room type name and quantity, in file order
};

// The 15 fields of the request form in order: the key sent and the label shown.
struct TRequestField {
    std::string_view Key;
    std::string_view Label;
};
inline constexpr std::size_t kRequestFieldCount = 15;
extern const std::array<TRequestField, kRequestFieldCount> kRequestFields;

// The request text never outgrows this buffer; a longer one is not sent.
inline constexpr std::size_t kRequestBufferBytes = 2048;
// A token longer than this many characters is cut.
inline constexpr std::size_t kMaxTokenChars = 255;

// The request text. "#" and "=" typed in a value are left out, so a value cannot add or split
// tokens; a value left empty by that is not sent. The text may be longer than the buffer: the
// caller checks.
std::string RequestText(const TBookingRequest& request);
