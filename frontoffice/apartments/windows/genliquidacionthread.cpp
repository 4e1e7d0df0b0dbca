// TGenLiquidacionThread::Execute: TGenLiquidacion on the worker's own connection.
#include "frontoffice/apartments/windows/genliquidacionthread.h"

#include "frontoffice/apartments/genliquidacion.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/workerconnection.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tapplication.h"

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
    if (TProgressBar* barra = ProgressBar) {
        std::weak_ptr<bool> vivo = vivo_;
        gen.OnProgreso = [barra, vivo](int posicion, int maximo) {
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
    resultado_ = gen.Generar();
}
