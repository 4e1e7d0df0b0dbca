// Result codes of the accounting export and their Spanish texts.
#pragma once
#include <string>

constexpr int kExportacionAbierta = 9601;     // this workstation already has an export open
constexpr int kExportacionOcupada = 9602;     // another workstation or connection holds the export
constexpr int kExportacionConErrores = 9603;  // a file could not be made or written; nothing kept
constexpr int kContableFueraDeRango = 9604;   // a sum or quota does not fit 32 bits
constexpr int kSociedadSinFicheros = 9605;    // an entry for a company with no writer
constexpr int kProgramaSinEscritor = 9606;    // the accounting program's writer is not available
constexpr int kTablaApuntesLlena = 9607;      // the journal table cannot take another line
constexpr int kSinExportacion = 9608;         // no export is open
constexpr int kCarpetaContableVacia = 9609;   // a writer without export folder
constexpr int kMarcasNoGuardadas = 9610;      // files kept, but the documents' marks not committed
constexpr int kSinProgramaContable = 9611;    // no accounting program that writes a journal is chosen

// The Spanish text of a code of this file; other codes give "Error <code>".
std::string TextoContable(int codigo);
