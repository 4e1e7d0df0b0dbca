// TGenLiquidacionThread::Execute: TGenLiquidacion on the worker's own connection, told in its summary.
#include "frontoffice/apartments/windows/genliquidacionthread.h"

#include <string>

#include "frontoffice/apartments/genliquidacion.h"
#include "frontoffice/apartments/windows/genprogreso.h"
#include "frontoffice/client/runsummary.h"
#include "frontoffice/helpers/amounts.h"

// Created suspended, so the public fields can be set before Execute reads them.
TGenLiquidacionThread::TGenLiquidacionThread()
    : TThread(true), vivo_(std::make_shared<bool>(true)), resumen_(std::make_shared<TRunSummary>(kResumenGenLiquidacion))
{}

TGenLiquidacionThread::~TGenLiquidacionThread() = default;

// The period line is added before the run starts, so the summary names the period even when the
// connection or the generation fails.
void TGenLiquidacionThread::Execute()
{
    std::string periodo = PeriodoGenerado(Periodo, YearOffset);
    if (Propietario != 0) periodo += ", propietario " + std::to_string(Propietario);
    resumen_->Add("", periodo);
    resultado_ = RunGeneration(*resumen_, "Error interno generando las liquidaciones", [this] {
        TGenLiquidacion gen(Periodo, YearOffset, Propietario);
        // The callback takes vivo_ as a weak pointer, so steps still queued do not keep the flag
        // alive once the thread is destroyed.
        if (ProgressBar) gen.OnProgreso = ProgresoEnBarra(ProgressBar, vivo_);
        const int resultado = gen.Generar();
        // The same heading, with the count in it, goes with each settlement's line.
        const std::string titulo = "Liquidaciones: " + std::to_string(gen.Liquidaciones().size());
        for (const LQ_RECORD& lq : gen.Liquidaciones())
            resumen_->Add(titulo, "Propietario " + std::to_string(lq.Propietario) + ": " + "importe " + TextoImporte(lq.Total));
        // An empty list counts as "nothing to settle" only when the result is 0.
        if (gen.Liquidaciones().empty() && resultado == 0) resumen_->Add("", "No hay liquidaciones en el periodo");
        return resultado;
    });
}
