// The journal writer of LogoConta (program 15, APUNTES.LCX): one record of 101 bytes per line,
// fixed columns in a record of blanks ending in CR LF. The file's end record is the export's.
#pragma once
#include <cstdint>
#include <string>

struct APUNTE_RECORD;
struct ASIENTO_RECORD;

// The record of a line; the entry's document (its NumFactura) at column 12, blank without an
// entry record.
std::string RegistroLogoConta(const APUNTE_RECORD& apunte, const ASIENTO_RECORD* asiento);
// An amount in 14 characters: its absolute value through "LZZZZZZZZZZ999" (one character per
// position), "," before the last two, "-" in the first character when negative.
std::string ImporteLogoConta(int32_t importe);

void EscribirApunteLogoConta(const ASIENTO_RECORD* asiento);
