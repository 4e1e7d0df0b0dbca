// The invoice requests of a booking: the dialog's accept, the first request, the follow-up after
// the preview, the electronic copy and the end of each request.
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/askfactura.h"
#include "frontoffice/redodidtion/datafono.h"
#include "frontoffice/redodidtion/paylink.h"
#include "frontoffice/redodidtion/printfactdocu.h"
#include "frontoffice/redodidtion/printthread.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/recordstore/resultcodes.h"

namespace {

bool EsTipo(char tipo, const char* tipos)
{
    for (const char* t = tipos; *t; ++t)
        if (*t == tipo) return true;
    return false;
}

// A request from the invoice options, ending in FinFactura.
std::shared_ptr<TPrintFactura> Request(TRedodid& r, uint32_t facturacion)
{
    const OpcionesFactura& o = r.opcionesFactura;
    auto p = std::make_shared<TPrintFactura>();
    p->Redodid = &r;
    p->Tipo = o.Tipo;
    p->Habitacion = o.Habitacion;
    p->FormaPago = static_cast<int16_t>(o.FormaPago);
    p->Operador = o.Operador;
    p->Parcial = o.Parcial;
    p->Restaurante = o.Restaurante;
    p->Fax = o.Fax;
    p->Pdf = o.Pdf;
    p->Titular = o.Titular;
    p->ImporteForma = o.ImporteForma;
    p->Numero = o.Numero;
    p->Acumular = o.Acumular;
    p->RehacerFacturacion = o.RehacerFacturacion;
    p->Pantalla = o.Pantalla;
    p->Copias = o.Copias;
    p->Formato = o.Formato;
    p->Imprimir = o.Imprimir;
    p->Grabar = o.Grabar;
    p->Evento = r.eventoFactura;
    p->Facturacion = facturacion;
    p->LiberarHabitacion = o.Tipo != '0' ? 1 : 0;  // in the invoice's group, once it is stored
    p->Bono = o.Bono;
    p->OnFin = [&r](TPrintFactura* ended) { r.FinFactura(ended); };
    return p;
}

std::mutex askFacturaMutex;
TAskFacturaFactory& AskFacturaFactory()
{
    static TAskFacturaFactory factory;
    return factory;
}

}  // namespace

TAskFacturaFactory SetAskFacturaFactory(TAskFacturaFactory factory)
{
    std::lock_guard lock(askFacturaMutex);
    return std::exchange(AskFacturaFactory(), std::move(factory));
}

bool HasAskFacturaFactory()
{
    std::lock_guard lock(askFacturaMutex);
    return static_cast<bool>(AskFacturaFactory());
}

std::unique_ptr<TAskFacturaDialog> CrearAskFacturaDialog()
{
    TAskFacturaFactory factory;
    {
        std::lock_guard lock(askFacturaMutex);
        factory = AskFacturaFactory();
    }
    return factory ? factory() : nullptr;
}

void TRedodid::Facturar(char origen)
{
    WaitEdThread();
    if (!IvaFacturaPreguntado()) return;
    std::unique_ptr<TAskFacturaDialog> dialogo = CrearAskFacturaDialog();
    if (!dialogo) {
        DbReport(DbReportKind::Message, "No se puede facturar: el diálogo de opciones de factura no está disponible");
        return;
    }
    dialogo->SetOrigen(origen);
    dialogo->SetAgencia(agencia_);
    dialogo->OnFacturar = [this](const TAskFacturaOpciones& opciones) { AceptarFactura(opciones); };
    dialogo->OnSegundo = [this] { CallOnFactura(); };
    dialogo->SetHabitacionSalida(GetEdRecord(header_.Salida).Habitacion);
    dialogo->SetHabitacionFactura(opcionesFactura.Habitacion);
    dialogo->SetRedodid(header_);
    dialogo->SetPrepagos(flags_.tienePrepago, flags_.tieneAbonoPrepago);
    if (flags_.facturaNormal && IsPeriodoCerrado(factura_.Fecha, false)) dialogo->SetPeriodoCerrado(true);
    dialogo->ShowModal();
}

void TRedodid::AceptarFactura(const TAskFacturaOpciones& d)
{
    OpcionesFactura& o = opcionesFactura;
    o.Operador = d.Operador;
    o.FormaPago = d.FormaPago;
    o.ImporteForma = d.ImporteForma;
    o.Acumular = d.Acumular;
    o.Pantalla = d.Pantalla;
    o.Copias = d.Copias;
    o.Tipo = d.Tipo;
    o.Formato = d.Formato;
    o.Habitacion = d.Habitacion;
    o.Restaurante = d.Restaurante;
    o.Fax = d.Fax;
    o.Pdf = d.Pdf;
    o.Titular = d.Titular;
    o.CobrarTarjeta = d.CobrarTarjeta ? 1 : 0;
    const bool cerrado = flags_.facturaNormal && IsPeriodoCerrado(factura_.Fecha, false);
    o.Parcial = (d.Parcial != 0 || cerrado) && !EsTipo(o.Tipo, "6789") ? 1 : 0;
    // A voucher typed here: the invoice is computed with it, and it is stored with the invoice
    // (also one typed before for an invoice that was not stored).
    o.Bono.clear();
    if (OptPedirBonoParaFacturar() && !d.Bono.empty() && (d.Bono != header_.Bono.Text() || d.Bono != loadedHeader_.Bono.Text())) {
        header_.Bono.SetTextCut(d.Bono);
        o.Bono = header_.Bono.Text();
    }
    if (o.Parcial != 0 && o.Tipo != '0' && o.Tipo != '1') o.Tipo = '4';
    o.Numero = 0;
    if (o.Tipo != '4' && o.Parcial == 0) o.RehacerFacturacion = 1;
    o.Imprimir = 1;
    PrintFactura();
}

void TRedodid::PrintFactura()
{
    ++facturacion_;
    primera_ = Request(*this, facturacion_);
    primera_->CobrarTarjeta = 0;  // only the follow-up asks for the card charge
    if (opcionesFactura.Pantalla != 0) {
        primera_->Reprint = [this] { ContinuarFactura(); };
        if (TPayLink* pl = GlobalPayLink()) pl->SetOnTarjetaLeida([this](TPayLink*) { ContinuarFactura(); });
    }
    (void)primera_->Start();
}

void TRedodid::ContinuarFactura()
{
    if (TPayLink* pl = GlobalPayLink()) pl->ClearOnTarjetaLeida();
    opcionesFactura.Pantalla = 0;
    continuacion_ = Request(*this, facturacion_);
    continuacion_->CobrarTarjeta = opcionesFactura.CobrarTarjeta;
    // The preview's print action comes while the first request's thread still shows the preview:
    // the follow-up starts once that thread has ended, so two threads never compute one booking.
    if (primera_ && primera_->Running()) {
        primera_->OnFin = [siguiente = continuacion_](TPrintFactura*) { (void)siguiente->Start(); };
        return;
    }
    if (primera_) primera_->OnFin = nullptr;
    (void)continuacion_->Start();
}

void TRedodid::FinFactura(TPrintFactura* request)
{
    if (request == nullptr) return;
    // An invoice not found or not stored: no card charge and no copy of it.
    const bool grabada = request->Resultado == 0;
    if (grabada && request->CobrarTarjeta != 0) (void)CobrarDatafono(factura_, GlobalPayLink());

    const bool actual = request->Facturacion == facturacion_;
    bool electronicaNueva = false;
    if (grabada && actual && request == continuacion_.get() && request->Fax == 0 && request->Pdf == 0 &&
        OptGenerarFacturaPDFAutomatica() && !GetIniEntry(inikey::factelectronica).empty()) {
        const FA_RECORD f = factura_;
        auto e = Request(*this, facturacion_);
        e->Tipo = f.EsPrepago != 0 ? (f.Serie == 'T' ? '6' : '7') : opcionesFactura.Tipo;
        e->Restaurante = f.Serie == 'R' || f.Serie == 'S' ? 1 : 0;
        e->Electronica = 1;
        e->Numero = f.Numero;
        e->Pantalla = 0;
        e->Fax = 0;
        e->Pdf = 0;
        e->Grabar = 0;
        const int32_t formato = DatosGenerales().FormatoPdf;
        e->Formato = formato != 0 ? formato : request->Formato;
        e->Imprimir = 1;
        e->Copias = 1;
        electronica_ = e;
        electronicaNueva = true;
        (void)e->Start();
    }

    // The after-invoice handler: once per invoicing, after its last request. A preview closed
    // without its print action started no follow-up: it was the last one.
    if (!actual || electronicaNueva) return;
    const bool ultima = request == electronica_.get() ||
                        (request == continuacion_.get() && !(electronica_ && electronica_->Facturacion == facturacion_)) ||
                        (request == primera_.get() && !(continuacion_ && continuacion_->Facturacion == facturacion_));
    if (ultima) CallOnFactura();
}

int TRedodid::LiberarHabitacion(int32_t habitacion)
{
    if (habitacion == 0) return 0;
    OwnTable rack("HABRACK");
    if (!rack->Find(habitacion)) return 0;
    // The workstation's copy may not yet hold another workstation's change of the entry: the stale
    // write brings the stored entry back, written once more after the same rule.
    for (int vez = 0;; ++vez) {
        HR_RECORD& hr = rack->Rec<HR_RECORD>();
        if (hr.HR_ESTADO == 2 && hr.HR_LOCSALIDA == header_.Localizador) (void)hr.HR_NOMBRE.SetRaw("");
        const int rc = vez == 0 ? rack->UpdateQuiet() : rack->Update();
        if (rc != recordstore::kChanged || vez > 0) return rc;
    }
}

int TRedodid::GrabarBonoEnGrupo(const std::string& bono, EG_RECORD& antes, EG_RECORD& despues)
{
    OwnCursor eg("EGRE");
    eg->Clear();
    eg->Rec<EG_RECORD>().Localizador = header_.Localizador;
    if (!eg->Find()) return IsNoRecord(eg->Result) ? kRedodidCambiada : int{eg->Result};
    antes = eg->Rec<EG_RECORD>();
    EG_RECORD& h = eg->Rec<EG_RECORD>();
    h.Bono.SetTextCut(bono);
    if (h.LocalizadorAgencia.Len == 0 && h.Bono.Len != 0) (void)h.LocalizadorAgencia.SetRaw(h.Bono.Raw().substr(0, 15));
    h.Operador = GetOperador();
    if (!eg->Update()) return eg->Result;
    despues = eg->Rec<EG_RECORD>();
    return 0;
}

void TRedodid::BonoGrabado(const EG_RECORD& antes, const EG_RECORD& despues)
{
    // The loaded copy follows the write when nothing else changed the header since its load.
    if (std::memcmp(&loadedHeader_, &antes, sizeof antes) == 0) loadedHeader_ = despues;
}

void TRedodid::CallOnFactura()
{
    if (OnFactura) OnFactura(this);
}
