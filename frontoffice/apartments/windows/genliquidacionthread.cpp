// TGenLiquidacionThread::Execute: TGenLiquidacion on the worker's own connection, told in its summary.
#include "frontoffice/apartments/windows/genliquidacionthread.h"

#include <string>

#include "frontoffice/apartments/genliquidacion.h"
#include "frontoffice/apartments/windows/genprogreso.h"
#include "frontoffice/client/runsummary.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/helpers/amounts.h"
#include "libraries/recordstore/resultcodes.h"

TGenLiquidacionThread::TGenLiquidacionThread()
    : TThread(true), vivo_(std::make_shared<bool>(true)), resumen_(std::make_shared<TRunSummary>(kResumenGenLiquidacion))
{}

TGenLiquidacionThread::~TGenLiquidacionThread() = default;

void TGenLiquidacionThread::Execute()
{
    std::string periodo = PeriodoGenerado(Periodo, YearOffset);
    if (Propietario != 0) periodo += ", propietario " + std::to_string(Propietario);
    resumen_->Add("", periodo);
    // The run's message ends in its summary, shown once the run with its lock and group is over.
    TRunSummaryReports reports(*resumen_, kIncidencias);
    const bool completa = RunLoggingExceptions("Error interno generando las liquidaciones", [this] {
        TWorkerConnection conexion;
        if (conexion.Status() != 0) {
            resultado_ = conexion.Status();
            return;
        }
        TGenLiquidacion gen(Periodo, YearOffset, Propietario);
        if (ProgressBar) gen.OnProgreso = ProgresoEnBarra(ProgressBar, vivo_);
        resultado_ = gen.Generar();
        const std::string titulo = "Liquidaciones: " + std::to_string(gen.Liquidaciones().size());
        for (const LQ_RECORD& lq : gen.Liquidaciones())
            resumen_->Add(titulo, "Propietario " + std::to_string(lq.Propietario) + ": " + "importe " + TextoImporte(lq.Total));
        if (gen.Liquidaciones().empty() && resultado_ == 0) resumen_->Add("", "No hay liquidaciones en el periodo");
    });
    if (!completa) {  // its groups were rolled back and its locks given back as the exception left them
        resultado_ = recordstore::kWriteFailed;
        resumen_->Add(kIncidencias, kErrorInternoGeneracion);
    }
}
