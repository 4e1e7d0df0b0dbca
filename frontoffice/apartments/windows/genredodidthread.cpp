// TGenRedodidThread::Execute: TGenRedodid on the worker's own connection, told in its summary.
#include "frontoffice/apartments/windows/genredodidthread.h"

#include <string>

#include "frontoffice/apartments/genredodid.h"
#include "frontoffice/apartments/windows/genprogreso.h"
#include "frontoffice/client/runsummary.h"

TGenRedodidThread::TGenRedodidThread()
    : TThread(true), vivo_(std::make_shared<bool>(true)), resumen_(std::make_shared<TRunSummary>(kResumenGenRedodid))
{}

TGenRedodidThread::~TGenRedodidThread() = default;

// The work runs inside RunGeneration, which turns an exception into a result code, so resultado_
// is assigned even when Generar throws.
void TGenRedodidThread::Execute()
{
    resumen_->Add("", PeriodoGenerado(Periodo, YearOffset));
    resultado_ = RunGeneration(*resumen_, "Error interno generando las redodids de propietarios", [this] {
        TGenRedodid gen(Periodo, YearOffset);
        if (ProgressBar) gen.OnProgreso = ProgresoEnBarra(ProgressBar, vivo_);
        const int resultado = gen.Generar();
        // Copied out because gen ends with this lambda. If Generar throws, or the connection fails
        // and the lambda is not run, Creadas() stays 0.
        creadas_ = gen.Creadas();
        const std::string titulo = "Redodids creadas: " + std::to_string(gen.Creadas());
        // Bookings are listed whatever the result, so a run that stopped with a code still tells
        // those that gen holds.
        for (const TRedodidPropietario& r : gen.Redodids())
            resumen_->Add(titulo, "Redodid " + std::to_string(r.Localizador) + ": propietario " + std::to_string(r.Propietario) +
                                      ", apartamento " + std::to_string(r.Apartamento));
        // Told only for a run that ended with 0; a failed one must not read as having had nothing
        // to do.
        if (gen.Redodids().empty() && resultado == 0) resumen_->Add("", "No se ha creado ninguna redodid");
        return resultado;
    });
}
