// TGenRedodidThread::Execute: TGenRedodid on the worker's own connection.
#include "frontoffice/apartments/windows/genredodidthread.h"

#include "frontoffice/apartments/genredodid.h"
#include "frontoffice/apartments/windows/genprogreso.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/workerconnection.h"

TGenRedodidThread::TGenRedodidThread() : TThread(true), vivo_(std::make_shared<bool>(true)) {}

TGenRedodidThread::~TGenRedodidThread() = default;

void TGenRedodidThread::Execute()
{
    TWorkerReports reports;  // ends last: the run's message is shown after its locks and groups
    TWorkerConnection conexion;
    if (conexion.Status() != 0) {
        resultado_ = conexion.Status();
        return;
    }
    TGenRedodid gen(Periodo, YearOffset);
    if (ProgressBar) gen.OnProgreso = ProgresoEnBarra(ProgressBar, vivo_);
    resultado_ = gen.Generar();
    creadas_ = gen.Creadas();
}
