// READEG: the booking header (ENGRUPO) of a day record's locator, read by index EGRE. The day
// views' readers use it as their page buffer's second-record callback; the hall grid reads one
// header with it. Day records keep their locator at +9 (ENDIA, SALONRES).
#pragma once
#include <cstdint>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/engrupo.h"

// The header of the locator through the cursor; false (cabecera untouched) when there is none.
bool ReadEgPorLocalizador(TDbIndex& egre, int32_t localizador, EG_RECORD& cabecera);

// TUbp's Read2Handler: the header of the main record's locator into buffer; recNo stays 0 (and
// the row without a header) when there is none.
void READEG(TDbIndex& egre, const uint8_t* main, uint8_t* buffer, int32_t& recNo);
