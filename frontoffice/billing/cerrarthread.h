// TCerrarThread: one run of the cash desk's "Cierre" or "Cierre provisional" on a database
// connection of its own. A definitive run makes the closing (CerrarCaja); a provisional one writes
// nothing and hands the closing of the moment to the closing listing "TCajaCierreList" on the
// screen. The cash desk sets the fields and OnTerminate (main thread), then resumes it; it is not
// registered with the thread manager.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/libcier.h"
#include "platform/classlib/tthread.h"

class TCerrarThread : public TThread {
public:
    int32_t Operador = 0;
    bool Provisional = false;

    // Read in the end handler: 0, kNoHayMovimientosCaja or the failed step's code; the closing
    // made, or the provisional one handed to the listing.
    int Resultado = 0;
    LR_RECORD Cierre{};

protected:
    void Execute() override;
};

// The closing listing of `cierre`: on the screen (`preview`) or into a file, definitive or
// provisional. False, with a debug-log line, when the listing is not there.
bool ListarCierre(const LR_RECORD& cierre, bool provisional, bool preview);

// Shows a run's refusal ("No hay movimientos de caja", with a beep); main thread.
void MostrarResultadoCierre(const TCerrarThread& thread);
