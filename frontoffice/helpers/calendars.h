// Tariff seasons of a day (agency and rate calendars, AGTEMP and TTTEMP, falling back to the hotel's
// own agency), the hotel calendar of special days (FIESTA) and the half-month periods of the owner
// settlements. Seasons: 1 "Tarifa normal", 2 "Tarifa baja", 3 "Tarifa alta", 4 "Tarifa promoción".
// The last agency calendar, the hotel agency's calendar and the last rate calendar read are kept
// under a mutex (the main thread and listing threads ask at once); a calendar edited meanwhile is
// seen once a lookup for another agency, rate or year has replaced the kept copy.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/records/fiesta.h"

// Forgets the kept calendars (StartHelpers calls it).
void ClearCalendarCaches();

// Season of the day in the agency's calendar, or in the hotel agency's when the agency has none
// for that year; 1 when neither exists. Day codes: 1 low (season 2), 2 high (3), 4 promotion (4),
// anything else normal (1).
int GetTemporada(int32_t agencia, uint16_t date);
// The day's value in the same calendar: the minimum stay of an arrival that day (0 without one).
int32_t GetTarifaDia(int32_t agencia, uint16_t date);
// Season of the day in the rate's calendar; without one, GetTemporada of the agency when it is not
// 0, else 1.
int GetTemporadaTarifa(int32_t tarifa, int32_t agencia, uint16_t date);
// Name of season 1..4 (TEMPORA); empty when there is no record.
std::string GetNombreTemporada(int temporada);
// Name of the day's season in the hotel agency's calendar (GENDAT +13).
std::string GetNombreTemporadaHotel(uint16_t date);

// The FIESTA record of the date's year (key year mod 100); without one, a cleared record holding
// that key. The record is returned rather than left in the shared table's current record, so
// threads do not disturb each other.
FI_RECORD CargarFiesta(uint16_t date);
// The day's bit in the special-days map of its year.
bool IsDiaEspecial(uint16_t date);
// Season of the day in the hotel calendar: 1, or 2, 3, 4 when the day's bit is set in that
// season's map (a later map wins).
int GetTemporadaCalendario(uint16_t date);

// Half-month periods 1..24: period 2m - 1 is days 1..14 of month m, period 2m day 15 to its end.
int GetPeriodoFecha(uint16_t date);
// First and last day of the period in the year of today plus yearOffset; 0 when that is no date.
uint16_t GetInicioPeriodo(int periodo, int yearOffset);
uint16_t GetFinPeriodo(int periodo, int yearOffset);
// "Del 1 al 14 de Enero", "Del 15 al 29 de Febrero" (the month's end in the current year).
std::string GetTextoPeriodo(int periodo);
