// The hotel's working date, its closed period and the small questions every screen asks of the
// general data (GENDAT): the hotel's own agencies, the rate switch, the card-terminal mode.
// Every function reads the live replicated tables at each call; nothing is cached except the
// values fixed when the helpers start (StartHelpers).
#pragma once
#include <cstdint>

// Fixes the values kept by the helpers (the computation cut-over date, the alternate-series flag
// of settings key `altfact`) and empties the calendar caches. Called once when the program starts;
// the first use of a helper that needs them calls it too.
void StartHelpers();

// The working (business) date: DETDIA's date; 0 when the table holds no record.
uint16_t BusinessDate();

// The last closed day: the manual closing date (GENDAT +226) or, with automatic closing on, the
// later of it and the day before the working date (once the clock's hour is past the closing
// hour) or the day before that.
uint16_t GetUltimoDiaCerrado();
// True when date is not 0 and on or before the last closed day; with showMsg a true result also
// shows "Periodo ya cerrado".
bool IsPeriodoCerrado(uint16_t date, bool showMsg);

// Lowers the computed-up-to date (GENDAT +224) to the day before date when date is not 0 and
// on or before it, storing GENDAT; otherwise nothing. 0, or the table's result code.
[[nodiscard]] int InvalidateFechaCalculo(uint16_t date);

// 27-08-2004: bookings before it are computed the older way.
uint16_t FechaCorteCalculo();
// True from 12:00:00 to 23:59:59 of the clock.
bool IsTarde();

// True for the hotel's agency (GENDAT +13), the separate restaurant's agency (GENDAT +279, only
// while "Restaurante separado" is on) and any agency marked as of the house in AGTABLA.
bool IsAgenciaPropia(int16_t agencia);
bool OptModificarTarifa();
// Card-terminal mode 2 (PayLink) with a service address.
bool IsPayLinkConfigured();
// Settings key `altfact` was set when the helpers started.
bool HasAltFact();
