// The per-line journal writers of programs 1, 2, 4, 5, 6, 7, 8, 13, 14, 15 and 18 joined to the
// export's registry (programascontables.h), so that ExportarAsiento calls them.
#pragma once

// Installs the line writer of each of those programs, keeping the program's other writers. Not
// while an export is open.
void RegistrarEscritoresDiario();
