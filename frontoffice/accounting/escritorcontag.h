// The writers of programs 11 (ContAG v3) and 12 (ContAg v4): per entry the VAT register of an
// invoice (RegIVA.CSV), then one journal line (Apuntes.CSV) per line of the journal table, every
// record ";"-separated and ended by CR LF. Version 3 removes line breaks from the fields and ends
// a record with its last field; version 4 keeps them and ends a record with ";". Both turn the
// commas of unquoted fields into points.
#pragma once
#include <functional>

struct ASIENTO_RECORD;
class TAf;

// Write one entry of the open export for the current company. An issued ('E') or received ('R')
// invoice record gives its VAT register: version 3 one line for each of register lines 1 to 5
// with a base, version 4 one line with up to four VAT groups. Any other record, and no record,
// gives journal lines only (without a record their document field is empty).
void EscribirAsientoContAG3(const ASIENTO_RECORD* asiento);
void EscribirAsientoContAG4(const ASIENTO_RECORD* asiento);

// Installs the writers of programs 11 and 12. `exportarCuentas`, when given, becomes the writer of
// a company's account masters (cuentas.csv) at closing, which belongs to the account master
// export; without it the one installed before, if any, stays.
void RegistrarEscritoresContAG(std::function<int(TAf& af)> exportarCuentas = {});
