// Every accounting program's writers joined to the export's registry, once at program start.
#pragma once

// Installs the line, entry and header writers of every program that has them. The account masters
// are written at closing by the program's own layout (TAf::ExportarCuentas). Not while an export
// is open.
void RegistrarEscritoresExportacion();
