// A client stored from a scanned identity document.
#pragma once

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/helpers/scanrecord.h"

// Turns the scan into the client record: the client with the scanned document number (CLDNI) when
// there is one, else a new one; every field the scan holds (non-empty text, non-zero number)
// replaces the client's, and a missing issue date becomes today. A new client with a first name
// gets the next client number, taken under the CLIENTE file lock (lock, write group, commit,
// unlock; the caller holds no write group open); a new one without a first name is not stored
// and `cliente` comes back cleared. A known client is rewritten only when something changed.
// `cliente` holds the record as stored. 0, or the record-store code of the failed step (the
// client reports it).
[[nodiscard]] int SaveClienteDocumento(const SCAN_RECORD& scan, CL_RECORD& cliente);

// Adds `cliente` as a new client numbered after the last one of CLNUMERO (1 on an empty file), under
// the CLIENTE file lock (lock, write group, commit, unlock; a caller whose own group is to hold the
// client takes the lock before opening that group, and the number is kept until its end).
// 0 and `cliente` as stored, or the record-store code of the failed step (the client reports it).
[[nodiscard]] int AddClienteNumerado(CL_RECORD& cliente);
