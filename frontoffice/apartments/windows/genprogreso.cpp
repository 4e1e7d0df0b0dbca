// ProgresoEnBarra: the worker's steps posted to the main thread; PeriodoGenerado; RunGeneration.
#include "frontoffice/apartments/windows/genprogreso.h"

#include "frontoffice/client/runsummary.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/calendars.h"

#include "libraries/recordstore/resultcodes.h"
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

int RunGeneration(TRunSummary& resumen, std::string_view error, const std::function<int()>& work)
{
    // The run's messages end in its summary, shown once the run with its locks and groups is over.
    TRunSummaryReports reports(resumen, kIncidencias);
    int resultado = 0;
    const bool completa = RunLoggingExceptions(error, [&] {
        TWorkerConnection conexion;
        resultado = conexion.Status() != 0 ? conexion.Status() : work();
    });
    if (completa) return resultado;
    // Its groups were rolled back and its locks given back as the exception left them.
    resumen.Add(kIncidencias, kErrorInternoGeneracion);
    return recordstore::kWriteFailed;
}
