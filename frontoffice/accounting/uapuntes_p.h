// Between the export and its writers: messages and the run's error mark.
#pragma once
#include <cstddef>
#include <string>

class TAf;

// Shows the text through the export's message hook.
void AvisoContable(const std::string& texto);
// Puts the open run in error (CerrarContabilidad will keep nothing).
void MarcarErrorContable();
// An amount does not fit 32 bits: the run is put in error, and the first time it is reported.
void AvisarImporte();
// An amount's text is wider than its field of a fixed-width record: the run is put in error, and
// the first time it is reported naming the entry of the line being written (its first line when
// none is).
void AvisarAnchoImporte(const std::string& importe, std::size_t ancho);
// The writer of the open export's SociedadActual (the first writer for 0); null when no export
// is open or no writer has that company.
TAf* AfActual();
