// The table of the 18 accounting programs the export writes for: names, journal files, which
// writers each has; and the registry the programs' writers join when they are built.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct ASIENTO_RECORD;
class TAf;

constexpr int kNumContabilidades = 18;

// Row n (1..18) of the program table; empty for any other n.
std::string NombreContabilidad(int n);
int NumContabilidades();

// The journal file name of program n as the table spells it ("APUNTES.DAT", "Apuntes.CSV"),
// without folder; empty outside 1..18.
std::string FicheroApuntesPrograma(int n);
// Program n writes each entry as a whole (3, 9, 10, 11, 12, 16) / line by line (1, 2, 4..8, 13,
// 14, 15, 18). Program 17 has neither: its journal file stays empty.
bool TieneEscritorAsiento(int n);
bool TieneEscritorLinea(int n);

// The writers of one program. Asiento writes a whole entry (the record may be null); Linea writes
// the journal line EstadoContable().LineaActual (uapuntes.h); Cuentas writes the collected account
// masters of a writer at closing, 0 or a failure code. They write through EscribirApunte,
// EscribirExtra and TAf::EscribirCuentas, on the export's thread.
struct TEscritoresContables {
    std::function<void(const ASIENTO_RECORD* asiento)> Asiento;
    std::function<void(const ASIENTO_RECORD* asiento)> Linea;
    std::function<int(TAf& af)> Cuentas;
};

// Installs the writers of program n (1..18), replacing earlier ones; empty writers remove them.
// Not while an export is open.
void RegistrarEscritoresContables(int n, TEscritoresContables escritores);
TEscritoresContables EscritoresContables(int n);
// Installs every writer the program has, each for its program (the entry generation's start).
void RegistrarEscritoresIncorporados();
