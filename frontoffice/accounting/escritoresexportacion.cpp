/*
 * Gathers the separate registration calls of the accounting programs' writers behind one function,
 * so that program start makes a single call and another program's writer has one place to join.
 */
#include "frontoffice/accounting/escritoresexportacion.h"

#include "frontoffice/accounting/asientoa3.h"
#include "frontoffice/accounting/asientocoivawin.h"
#include "frontoffice/accounting/escritorcontag.h"
#include "frontoffice/accounting/escritordelta.h"
#include "frontoffice/accounting/escritoresdiario.h"
#include "frontoffice/accounting/escritorravada.h"

void RegistrarEscritoresExportacion()
{
    RegistrarEscritoresDiario();
    RegistrarEscritorRavada();
    RegistrarEscritoresContAG();
    RegistrarEscritorDelta();
    RegistrarEscritorA3();
    RegistrarEscritorCoivaWin();
}
