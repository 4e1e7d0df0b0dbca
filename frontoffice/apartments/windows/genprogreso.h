// What the generation workers share: a step reported on the worker moves the starting panel's
// progress bar on the main thread, never after the worker is gone; the period their summary names;
// the frame of a run told in its summary.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TProgressBar;
class TRunSummary;

// Position 0 sets the range 0..maximo first. `vivo` expires with the worker.
std::function<void(int posicion, int maximo)> ProgresoEnBarra(TProgressBar* barra, std::weak_ptr<bool> vivo);

// "Periodo P de AAAA: del DD-MM-AA al DD-MM-AA", the first line of a run's summary.
std::string PeriodoGenerado(int32_t periodo, int32_t yearOffset);
// The summary's heading of what a run's model reported (a skipped item, the failure).
inline constexpr char kIncidencias[] = "Incidencias";
// The line of a run whose work threw (the detail goes to the debug log).
inline constexpr char kErrorInternoGeneracion[] = "Error interno: la generación no se ha completado";

// Runs `work` on a connection of the worker's own, the run's messages going into `resumen` under
// kIncidencias; what it throws is logged with `error` and the run told as not completed. The
// run's result: the connection's failure, the work's result, or a failed write when it threw.
int RunGeneration(TRunSummary& resumen, std::string_view error, const std::function<int()>& work);
