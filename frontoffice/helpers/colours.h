// Colour roles of the display (replicated table COLORES, roles 1..53): their colours, their
// defaults, and the colours of rooms and of tariff seasons. Colours are 0x00RRGGBB, or a system
// colour of the class library written as 0x80000000 + n.
#pragma once
#include <cstdint>
#include <functional>

constexpr int kColorRoles = 53;
constexpr uint32_t kClEntryField = 0x8000001A;  // a role without record

// The default colour of role 1..53; kClEntryField outside.
uint32_t ColorRolDefecto(int32_t rol);
// The role's colour, kClEntryField when COLORES has no record for it.
uint32_t GetColorRol(int32_t rol);
// Writes the default colour of roles 1..53 inside one mass insert: only for roles without a record
// (onlyMissing, as at start-up) or for every role (the colour page's reset); then hands the colours
// of roles 46 and 47 to the handler set below. 0, or the first failing table result.
[[nodiscard]] int SetColoresDefecto(bool onlyMissing);
// Receives the colours of mandatory fields that are filled (role 46) and empty (role 47); the
// window layer installs it.
void SetMandatoryColoursHandler(std::function<void(uint32_t filled, uint32_t empty)> handler);

// The room's colour on the rack and plans: its own role (HABDEF) with "Colores por habitación"
// on, else its room type's (HATIPO).
uint32_t GetColorHabitacion(int32_t habitacion);
// Colour of the agency's tariff season that day (roles 11..14), and of the hotel agency's.
uint32_t GetColorTemporada(int32_t agencia, uint16_t date);
uint32_t GetColorTemporadaHotel(uint16_t date);
