// The journal and VAT register files of CoivaWin (program 16): a 391-byte VAT record per invoice
// in COIVARXX.TXT and a 95-byte record per journal line in COHISTXX.TXT.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct ASIENTO_RECORD;

// The amount text of width `ancho`: the absolute value through the money picture "M15" with "."
// removed and the decimal "," made ".", "-" in front of a negative value, blanks on the left up to
// `ancho`. A wider text is never cut: it puts the run in error and is reported naming its entry.
std::string ImporteCoivaWin(int64_t centimos, std::size_t ancho);

// Writes the entry: its VAT record through EscribirExtra for 'E' and 'R' entries, then a journal
// record per line of the table through EscribirApunte, dated with the entry's date (an entry
// without record: with the first line's). Nothing for an empty table. An amount past 32 bits
// writes nothing of the entry and puts the run in error.
void EscribirAsientoCoivaWin(const ASIENTO_RECORD* asiento);

// Makes EscribirAsientoCoivaWin the whole-entry writer of program 16.
void RegistrarEscritorCoivaWin();
