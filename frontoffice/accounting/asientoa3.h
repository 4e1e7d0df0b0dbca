// The journal file of A3Con / A3Eco (program 9): each entry as 256-byte records in SUENLACE.DAT,
// the account masters of the run following as type "C" records at closing (exportcuentas.h).
#pragma once
#include <cstdint>
#include <string>

struct ASIENTO_RECORD;

// The 14-character amount of the A3 records: sign, 10 digits, ".", 2 digits (cents -123456 give
// "-0000001234.56", 0 gives "+0000000000.00"). The value must fit 32 bits either way.
std::string ImporteA3(int64_t centimos);

// Writes the entry in the journal table through EscribirApunte: a collection ('C', 'P') or an
// entry without record as one type "0" record per line; any other entry as its invoice header,
// one record per register line with a base and its payment records, nothing when no register line
// has a base. Nothing for an empty table. An amount past 32 bits writes nothing of the entry and
// puts the run in error.
void EscribirAsientoA3(const ASIENTO_RECORD* asiento);

// Makes EscribirAsientoA3 the whole-entry writer of program 9.
void RegistrarEscritorA3();
