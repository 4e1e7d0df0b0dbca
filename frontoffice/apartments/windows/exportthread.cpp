/*
 * Runs one export on its own thread. The default path is filled in only when Execute starts, so
 * FileName may be set beforehand.
 */
#include "frontoffice/apartments/windows/exportthread.h"

#include "frontoffice/apartments/exportacion.h"
#include "frontoffice/foundation/windows/messages.h"

TExportThread::TExportThread() : TThread(true) {}

void TExportThread::Execute()
{
    if (FileName.empty()) FileName = RutaExportacion();
    resultado_ = EscribirExportacion(FileName);
    if (resultado_ != 0) ErrorMessage("No se puede crear el archivo " + FileName, false);
}
