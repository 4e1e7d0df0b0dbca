// The journal writer of Contaplus Elite 2006, 2007 and 2008 (programs 13, 14, 18; XDIARIO.TXT):
// one fixed-column record per line of 350, 357 or 387 bytes, the versions differing only in the
// record's tail.
#pragma once
#include <string>

struct APUNTE_RECORD;
struct ASIENTO_RECORD;

// The record of a line for program 13, 14 or 18 (any other number: empty). The entry record gives
// the document (its NumFactura) at column 130 and its 8th character at column 212; both blank
// without one.
std::string RegistroContaPlusElite(const APUNTE_RECORD& apunte, const ASIENTO_RECORD* asiento, int programa);

void EscribirApunteContaPlusElite(const ASIENTO_RECORD* asiento);
