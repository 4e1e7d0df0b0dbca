// The pending balances of a group before its check-out (the quiet forecast of the rooms): for every
// rack room whose booking of tonight or of last night is the group, the invoice the booking would
// get for that room now (computed in memory, nothing written), less its prepayment and what is
// already invoiced for the room. RegisterSaldosPendientesGrupo installs it as the rooming list's
// balance check.
#pragma once
#include <cstdint>
#include <optional>

// What is left to invoice for the room of the booking in invoice pass `restaurante` (0 the hotel,
// 1 the restaurant part): the forecast's remainder (PrevisionHabitacion); none when the forecast
// could not be made (a booking, billing or invoice that cannot be read).
std::optional<int64_t> SaldoHabitacion(int32_t localizador, int32_t habitacion, bool restaurante);

// True when any room of the group has a balance other than 0 (both passes with "Restaurante
// separado"). A booking that does not exist has no rooms taken: false. A read or forecast that
// fails is told and counts as pending.
bool HaySaldosPendientes(int32_t localizador);

// The rooming list's check (stay's RegisterSaldosPendientes): answers at once, on the caller's thread.
void RegisterSaldosPendientesGrupo();
