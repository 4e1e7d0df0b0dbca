// salones::TSalonPrintFactura: the hall invoice requests and the run of their thread.
#include "frontoffice/halls/salonprintfactura.h"

#include <mutex>
#include <utility>

#include "frontoffice/halls/salonfactura.h"
#include "frontoffice/halls/salonredodid.h"
#include "frontoffice/redodidtion/printfactdocu.h"

namespace salones {

namespace {

// Runs one print request from start to completion. Start settles the kind on a copy of the fields,
// then gives that copy to the installed runner or, when none is installed, computes on the
// caller's thread and reports through ThreadDone. The runner is shared by all requests, so it is
// replaced and copied only under this mutex.
std::mutex salonRunnerMutex;
TSalonFacturaRunner salonRunner;

}  // namespace

void SetSalonFacturaRunner(TSalonFacturaRunner runner)
{
    const std::lock_guard lock(salonRunnerMutex);
    salonRunner = std::move(runner);
}

char TSalonPrintFactura::TipoAutomatico() const
{
    if (Redodid == nullptr) return '1';
    const EG_RECORD& h = Redodid->GetEgRecord();
    // The agency test comes first: an own-agency booking with payment kind 'O' gives '3', not '2'.
    if (h.Agencia == DatosGenerales().AgenciaPropia) return '3';
    return h.FormaPago == 'O' ? '2' : '1';
}

bool TSalonPrintFactura::Start()
{
    if (running_) return false;
    TSalonFacturaDatos datos = *this;
    // Chosen on the copy, so the request's own Tipo stays blank and a later Start chooses again.
    if (datos.Tipo == ' ') datos.Tipo = TipoAutomatico();
    TSalonFacturaRunner runner;
    {
        // Copied under the lock but called after it, so a slow runner never holds up
        // SetSalonFacturaRunner.
        const std::lock_guard lock(salonRunnerMutex);
        runner = salonRunner;
    }
    // Set before the runner is called, because the thread may end before that call returns.
    running_ = true;
    if (!runner) {
        ThreadDone(EjecutarSalonFactura(datos));
        return true;
    }
    if (runner(shared_from_this(), datos)) return true;
    running_ = false;
    return false;
}

void TSalonPrintFactura::ThreadDone(int resultado)
{
    // Cleared before OnFin, so a completion that asks Running() finds the request idle and may
    // start another.
    running_ = false;
    Resultado = resultado;
    if (OnFin) OnFin(this);
}

int EjecutarSalonFactura(const TSalonFacturaDatos& d, std::function<void(const std::string&)> aviso)
{
    if (d.Redodid == nullptr) return 0;
    TCalcFactura calc;
    calc.FTIPO = d.Tipo;
    calc.FNUMERO = d.Numero;
    calc.FPAGADOR = d.Titular;
    calc.FOPERADOR = d.Operador;
    calc.SetSalonRedodid(*d.Redodid);
    calc.FIMPRIMIR = d.Imprimir;
    calc.FFAX = d.Fax;
    calc.FPDF = d.Pdf;
    calc.FELECTRONICA = d.Electronica;
    calc.FGRABAR = 0;
    calc.FFORMA_PAGO = d.FormaPago;
    calc.FPANTALLA = d.Pantalla;
    calc.Reprint = d.Reprint;
    calc.PrinterIndex = d.PrinterIndex;
    calc.FCOPIAS = d.Copias;
    calc.FFACTDEF = d.Formato;
    calc.Aviso = std::move(aviso);
    calc.Informe = d.Informe;
    calc.NoGrabar = d.NoGrabar;
    calc.Calcular();
    return calc.LecturaFallida() != 0 ? calc.LecturaFallida() : calc.GuardarResult();
}

}  // namespace salones
