// The writer of program 10 (Contabilidad "Delta"): per entry one header line (APUNTES.CAB) and one
// journal line (APUNTES.DAT) per line of the journal table, "|" after every field, CR LF at the end.
#pragma once

struct ASIENTO_RECORD;

// Writes one entry of the open export for the current company from the journal table alone (the
// record is not read); nothing for an empty table. The header carries the first line's entry
// number and date and the time of writing.
void EscribirAsientoDelta(const ASIENTO_RECORD* asiento);

// Installs the writer of program 10 (it has no account master file).
void RegistrarEscritorDelta();
