// The booking header of a locator, read through a cursor the caller owns (a reader thread's own
// clone of EGRE), for list rows whose main record only names the booking.
#pragma once
#include <cstdint>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/engrupo.h"

// Exact find of the locator in ENGRUPO by EGRE: true with the header and its record number; false
// with a zero header and the cursor's record number.
bool ReadEgHeader(TDbIndex& egre, int32_t localizador, EG_RECORD& header, int32_t& recNo);
