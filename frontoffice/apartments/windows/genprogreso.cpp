// ProgresoEnBarra: the worker's steps posted to the main thread; PeriodoGenerado.
#include "frontoffice/apartments/windows/genprogreso.h"

#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/calendars.h"

#include "platform/classlib/extctrls.h"
#include "platform/classlib/tapplication.h"

std::function<void(int, int)> ProgresoEnBarra(TProgressBar* barra, std::weak_ptr<bool> vivo)
{
    return [barra, vivo = std::move(vivo)](int posicion, int maximo) {
        PostToMainThread([barra, vivo, posicion, maximo] {
            if (vivo.expired()) return;
            if (posicion == 0) {
                barra->SetMin(0);
                barra->SetMax(maximo);
            }
            barra->SetPosition(posicion);
        });
    };
}

std::string PeriodoGenerado(int32_t periodo, int32_t yearOffset)
{
    const uint16_t desde = GetInicioPeriodo(periodo, yearOffset);
    const uint16_t hasta = GetFinPeriodo(periodo, yearOffset);
    return "Periodo " + std::to_string(periodo) + " de " + EditDate(hasta, "JAAAA") + ": del " + ShowDate(desde) + " al " +
           ShowDate(hasta);
}
