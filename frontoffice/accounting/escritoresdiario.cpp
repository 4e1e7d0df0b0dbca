// Joins the per-line journal writers to the export's registry.
#include "frontoffice/accounting/escritoresdiario.h"

#include <functional>
#include <utility>

#include "frontoffice/accounting/diarioelite.h"
#include "frontoffice/accounting/diarioinfocon.h"
#include "frontoffice/accounting/diariolineas.h"
#include "frontoffice/accounting/diariologoconta.h"
#include "frontoffice/accounting/programascontables.h"

namespace {

// Connects each supported program number to the function that writes one journal line for it.
// Registrar takes the program's current set of writers, replaces only Linea and stores the set
// again, so its other writers are kept. Writers that do not use the entry record are wrapped in
// lambdas that drop it, giving them all one signature.
void Registrar(int programa, std::function<void(const ASIENTO_RECORD*)> linea)
{
    TEscritoresContables escritores = EscritoresContables(programa);
    escritores.Linea = std::move(linea);
    RegistrarEscritoresContables(programa, std::move(escritores));
}

}  // namespace

void RegistrarEscritoresDiario()
{
    Registrar(1, [](const ASIENTO_RECORD*) { EscribirApuntePropio(); });
    Registrar(2, [](const ASIENTO_RECORD*) { EscribirApunteKsConta(); });
    Registrar(4, [](const ASIENTO_RECORD*) { EscribirApunteContaWin(4); });
    Registrar(5, [](const ASIENTO_RECORD*) { EscribirApunteContaWin(5); });
    Registrar(6, [](const ASIENTO_RECORD*) { EscribirApunteDirector(); });
    Registrar(7, EscribirApunteInfocon);
    Registrar(8, [](const ASIENTO_RECORD*) { EscribirApunteContaPlus(); });
    // One function serves all three numbers because it reads the program from the accounting state
    // when it writes.
    for (int programa : {13, 14, 18}) Registrar(programa, EscribirApunteContaPlusElite);
    Registrar(15, EscribirApunteLogoConta);
}
