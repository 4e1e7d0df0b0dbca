/*
 * Carries an invoice request from its start to its end handler. Start works on a copy of the
 * request's data, fills in a blank kind and gives the copy to the installed runner, or computes at
 * once when there is none. The computation copies the data into a TCalcFactura and returns a
 * result code, which ThreadDone stores in the request. The runner is shared by all requests under
 * a mutex, while running_ has no lock of its own.
 */
#include "frontoffice/redodidtion/printthread.h"

#include <mutex>
#include <utility>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/printfactdocu.h"
#include "frontoffice/redodidtion/redodid.h"

namespace {

std::mutex runnerMutex;
TPrintFacturaRunner printRunner;

bool TieneMarcaBono(int16_t agencia)
{
    OwnTable t("AGTABLA");
    return t->Find(agencia) && t->Rec<AT_RECORD>().PrecioModo != 0;
}

}  // namespace

void SetPrintFacturaRunner(TPrintFacturaRunner runner)
{
    std::lock_guard lock(runnerMutex);
    printRunner = std::move(runner);
}

// The tests run in order: the own agency wins over the voucher mark, and both over payment 'O'.
// Room 203 turns '1' into '4', but with payment 'O' the kind stays '2'.
char TipoFacturaPorDefecto(const TRedodid& redodid, int32_t habitacion)
{
    const EG_RECORD h = redodid.GetEgRecord();
    char tipo = '1';
    if (h.Agencia == DatosGenerales().AgenciaPropia) tipo = '3';
    else if (TieneMarcaBono(h.Agencia)) tipo = '5';
    else if (h.FormaPago == 'O') tipo = '2';
    if (tipo == '1' && habitacion != 0) tipo = '4';
    return tipo;
}

bool TPrintFactura::Start()
{
    if (running_) return false;
    // A copy, so the request's own Tipo stays blank and a later Start works out the kind again.
    TPrintFacturaDatos datos = *this;
    if (datos.Tipo == ' ' && datos.Redodid) datos.Tipo = TipoFacturaPorDefecto(*datos.Redodid, datos.Habitacion);
    TPrintFacturaRunner runner;
    {
        // Copied out so that the lock is not held during the call: the mutex is not recursive, and
        // a runner that installed another would block itself.
        std::lock_guard lock(runnerMutex);
        runner = printRunner;
    }
    running_ = true;
    if (!runner) {  // the model alone: on this thread
        TFinFactura fin;
        const int resultado = EjecutarPrintFactura(datos, datos.Aviso, &fin);
        ThreadDone(resultado, fin);
        return true;
    }
    if (runner(shared_from_this(), datos)) return true;
    running_ = false;
    return false;
}

void TPrintFactura::ThreadDone(int resultado, const TFinFactura& fin)
{
    // Cleared before OnFin, so the handler can start the same request again.
    running_ = false;
    Resultado = resultado;
    Fin = fin;
    if (OnFin) OnFin(this);
}

int EjecutarPrintFactura(const TPrintFacturaDatos& d, std::function<void(const std::string&)> aviso, TFinFactura* fin)
{
    int resultado = 0;
    if (fin) *fin = {};
    if (d.Redodid != nullptr) {
        TCalcFactura calc;
        calc.FTIPO = d.Tipo;
        calc.FFORMA_PAGO = d.FormaPago;
        calc.FOPERADOR = d.Operador;
        calc.FPARCIAL = d.Parcial;
        calc.FRESTAURANTE = d.Restaurante;
        calc.FFAX = d.Fax;
        calc.FPDF = d.Pdf;
        calc.FELECTRONICA = d.Electronica;
        calc.FPAGADOR = d.Titular;
        calc.RehacerFacturacion = d.RehacerFacturacion;
        calc.FHABITACION = d.Habitacion;
        calc.SetRedodid(*d.Redodid);
        calc.FACUMULAR = d.Acumular;
        calc.FNUMERO = d.Numero;
        calc.FIMPORTE_FORMA = d.ImporteForma;
        calc.FIMPRIMIR = d.Imprimir;
        calc.FGRABAR = d.Grabar;
        calc.FPANTALLA = d.Pantalla;
        calc.Reprint = d.Reprint;
        calc.PrinterIndex = d.PrinterIndex;
        calc.FCOPIAS = d.Copias;
        calc.FFACTDEF = d.Formato;
        calc.FCOBRAR_TARJETA = d.CobrarTarjeta;
        calc.ComprobarEnGrupo = d.ComprobarEnGrupo;
        calc.LiberarHabitacion = d.LiberarHabitacion != 0;
        calc.Bono = d.Bono;
        calc.Aviso = std::move(aviso);
        calc.Informe = d.Informe;
        calc.Calcular();
        resultado = calc.GuardarResult();
        const bool real = d.Tipo != '0' && d.Pantalla == 0 && (d.Imprimir != 0 || d.Grabar != 0);
        // With Grabar 1, kind '1' and no preview, a result of 0 with Numero 0 becomes -1.
        if (resultado == 0 && real && calc.FFA_RECORD.Numero == 0) resultado = kFacturaNoGrabada;
        if (fin) {
            fin->Impresion = calc.PrintResult();
            if (resultado == 0 && real) fin->Numero = GetNumeroFactura(calc.FFA_RECORD);
            fin->Pdf = calc.PdfGuardado();
        }
    }
    // Posted also without a booking or after a failed storing, so a waiter is released.
    if (d.Evento != 0) (void)PostEventSem(d.Evento);
    return resultado;
}
