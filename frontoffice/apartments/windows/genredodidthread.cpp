// TGenRedodidThread::Execute: TGenRedodid on the worker's own connection, told in its summary.
#include "frontoffice/apartments/windows/genredodidthread.h"

#include <string>

#include "frontoffice/apartments/genredodid.h"
#include "frontoffice/apartments/windows/genprogreso.h"
#include "frontoffice/client/runsummary.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/debuglog.h"
#include "libraries/recordstore/resultcodes.h"

TGenRedodidThread::TGenRedodidThread()
    : TThread(true), vivo_(std::make_shared<bool>(true)), resumen_(std::make_shared<TRunSummary>(kResumenGenRedodid))
{}

TGenRedodidThread::~TGenRedodidThread() = default;

void TGenRedodidThread::Execute()
{
    resumen_->Add("", PeriodoGenerado(Periodo, YearOffset));
    // The run's messages end in its summary, shown once the run with its locks and groups is over.
    TRunSummaryReports reports(*resumen_, kIncidencias);
    const bool completa = RunLoggingExceptions("Error interno generando las redodids de propietarios", [this] {
        TWorkerConnection conexion;
        if (conexion.Status() != 0) {
            resultado_ = conexion.Status();
            return;
        }
        TGenRedodid gen(Periodo, YearOffset);
        if (ProgressBar) gen.OnProgreso = ProgresoEnBarra(ProgressBar, vivo_);
        resultado_ = gen.Generar();
        creadas_ = gen.Creadas();
        const std::string titulo = "Redodids creadas: " + std::to_string(gen.Creadas());
        for (const TRedodidPropietario& r : gen.Redodids())
            resumen_->Add(titulo, "Redodid " + std::to_string(r.Localizador) + ": propietario " + std::to_string(r.Propietario) +
                                      ", apartamento " + std::to_string(r.Apartamento));
        if (gen.Redodids().empty() && resultado_ == 0) resumen_->Add("", "No se ha creado ninguna redodid");
    });
    if (!completa) {  // its groups were rolled back and its locks given back as the exception left them
        resultado_ = recordstore::kWriteFailed;
        resumen_->Add(kIncidencias, kErrorInternoGeneracion);
    }
}
