// The journal writers of Infocon (program 7, INFOCON.FM, 211-byte records) and ContaPlus (program
// 8, XDIARIO.TXT, 289-byte records): fixed columns in a record of blanks, one record per line,
// ending in CR LF. The record builders give the bytes; the writers write line LineaActual.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

struct APUNTE_RECORD;
struct ASIENTO_RECORD;
class TRegistroColumnas;

// Infocon: `linea` is the line's number in the entry (from 1), `usuario` the accounting user in
// code page 850. The columns of the entry record (document, its date, kind, holder mark, name
// and tax id) stay blank without one.
std::string RegistroInfocon(const APUNTE_RECORD& apunte, int linea, const ASIENTO_RECORD* asiento, std::string_view usuario);
std::string RegistroContaPlus(const APUNTE_RECORD& apunte);
// Columns 1 to 124 of a ContaPlus record, which Contaplus Elite shares: entry, date, account,
// document, concept, number and percentage, and the three amounts of 0 that end at columns 54, 95
// and 119 in `anchoCeros` characters (12 for ContaPlus, 16 for Elite).
void PonColumnasContaPlus(TRegistroColumnas& registro, const APUNTE_RECORD& apunte, std::size_t anchoCeros);

void EscribirApunteInfocon(const ASIENTO_RECORD* asiento);
void EscribirApunteContaPlus();
