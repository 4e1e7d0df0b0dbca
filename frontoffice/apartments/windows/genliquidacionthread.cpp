// TGenLiquidacionThread::Execute: TGenLiquidacion on the worker's own connection.
#include "frontoffice/apartments/windows/genliquidacionthread.h"

#include "frontoffice/apartments/genliquidacion.h"
#include "frontoffice/apartments/windows/genprogreso.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/workerconnection.h"

TGenLiquidacionThread::TGenLiquidacionThread() : TThread(true), vivo_(std::make_shared<bool>(true)) {}

TGenLiquidacionThread::~TGenLiquidacionThread() = default;

void TGenLiquidacionThread::Execute()
{
    TWorkerReports reports;  // ends last: the run's message is shown after its lock and group
    TWorkerConnection conexion;
    if (conexion.Status() != 0) {
        resultado_ = conexion.Status();
        return;
    }
    TGenLiquidacion gen(Periodo, YearOffset, Propietario);
    if (ProgressBar) gen.OnProgreso = ProgresoEnBarra(ProgressBar, vivo_);
    resultado_ = gen.Generar();
}
