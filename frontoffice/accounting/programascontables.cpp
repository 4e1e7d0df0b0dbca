// The accounting program table and the registry of the programs' writers.
#include "frontoffice/accounting/programascontables.h"

#include <array>
#include <mutex>

#include "frontoffice/accounting/asientoa3.h"
#include "frontoffice/accounting/asientocoivawin.h"

namespace {

// Answers questions about the accounting programs from a fixed table and holds the writers
// registered for them. Programs are numbered from 1, and both arrays are read at n - 1 once Fila
// has accepted the number. The table's flags tell which kind of writer a program uses, not whether
// one is registered.
struct Programa {
    const char* nombre;
    const char* apuntes;
    bool asiento;
    bool linea;
};

// A row's position is its program number, so a row inserted in the middle would renumber those
// after it, and they would no longer match the numbers their writers register under.
const std::array<Programa, kNumContabilidades> kProgramas = {{
    {"Contabilidad Tesvarinos Informatica S.L.", "APUNTES.DAT", false, true},
    {"KS-CONTA     King Soft", "APUNTES.DAT", false, true},
    {"RavadaSoft Visual Conta", "VANDORE.ASI", true, false},
    {"ContaWin 32", "EXTRACT01.CSV", false, true},
    {"ContaWin 2000", "EXTRACT01.CSV", false, true},
    {"Director", "DATOSEXT", false, true},
    {"Infocon", "INFOCON.FM", false, true},
    {"ContaPlus", "XDIARIO.TXT", false, true},
    {"A3Con / A3Eco", "SUENLACE.DAT", true, false},
    {"Contabilidad \"Delta\"", "APUNTES.DAT", true, false},
    {"ContAG v3", "Apuntes.CSV", true, false},
    {"ContAg v4", "Apuntes.CSV", true, false},
    {"Contaplus Elite v. 2006", "XDIARIO.TXT", false, true},
    {"Contaplus Elite v. 2007", "XDIARIO.TXT", false, true},
    {"LogoConta", "APUNTES.LCX", false, true},
    {"CoivaWin", "COHISTXX.TXT", true, false},
    {"Beltravia", "APUNTES.DAT", false, false},
    {"Contaplus Elite v. 2008", "XDIARIO.TXT", false, true},
}};

const Programa* Fila(int n) { return n >= 1 && n <= kNumContabilidades ? &kProgramas[n - 1] : nullptr; }

std::mutex gMutex;
std::array<TEscritoresContables, kNumContabilidades> gEscritores;

}  // namespace

std::string NombreContabilidad(int n) { return Fila(n) ? Fila(n)->nombre : ""; }
int NumContabilidades() { return kNumContabilidades; }
std::string FicheroApuntesPrograma(int n) { return Fila(n) ? Fila(n)->apuntes : ""; }
bool TieneEscritorAsiento(int n) { return Fila(n) && Fila(n)->asiento; }
bool TieneEscritorLinea(int n) { return Fila(n) && Fila(n)->linea; }

void RegistrarEscritoresContables(int n, TEscritoresContables escritores)
{
    if (!Fila(n)) return;
    std::lock_guard lock(gMutex);
    gEscritores[n - 1] = std::move(escritores);
}

TEscritoresContables EscritoresContables(int n)
{
    if (!Fila(n)) return {};
    std::lock_guard lock(gMutex);
    // A copy is returned, so the writers run without the lock held and a later registration does
    // not change a set already fetched. To change one writer, fetch the set, alter it and register
    // it again whole.
    return gEscritores[n - 1];
}

void RegistrarEscritoresIncorporados()
{
    RegistrarEscritorA3();
    RegistrarEscritorCoivaWin();
}
