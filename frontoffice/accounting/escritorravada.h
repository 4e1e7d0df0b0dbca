// The writer of program 3 (RavadaSoft Visual Conta): per entry an invoice line (VANDORE.FAC) or a
// treasury line (VANDORE.TES), then one journal line (VANDORE.ASI) per line of the journal table,
// every record ";"-separated and ended by CR LF.
#pragma once
#include <functional>

struct ASIENTO_RECORD;
class TAf;

// Writes one entry of the open export for the current company. An invoice record ('E', 'R')
// gives an invoice line, a collection or payment record ('C', 'P') a treasury line, any other
// record and no record none. The journal lines begin with the entry's date (day and month), code
// and description; without a record, or with one that carries no date, the date is the first
// journal line's and the code and description are empty.
void EscribirAsientoRavada(const ASIENTO_RECORD* asiento);

// Installs the writer of program 3. `exportarCuentas`, when given, becomes the writer of a
// company's account masters (cuentas.exp) at closing, which belongs to the account master export;
// without it the one installed before, if any, stays.
void RegistrarEscritorRavada(std::function<int(TAf& af)> exportarCuentas = {});
