// salones::TSalonRedodid: invoicing through the options dialog and the print requests.
#include <memory>
#include <string>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/halls/salonprintfactura.h"
#include "frontoffice/halls/salonredodid.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/redodidtion/askfactura.h"
#include "frontoffice/redodidtion/printfactdocu.h"

namespace salones {

// Carries an invoicing from the options dialog to OnFacturado. The accepted options are kept in
// opcionesFactura, and each request is built from them; printing from a preview starts a second
// request, and when that one succeeds an electronic copy may follow. The booking holds these
// requests and their completions refer back to it, so its end must clear those completions, or a
// thread finishing later would call into a destroyed object.
TSalonRedodid::~TSalonRedodid()
{
    for (TSalonPrintFactura* p : {peticion_.get(), postPreview_.get(), electronica_.get()})
        if (p != nullptr) p->OnFin = nullptr;
}

bool TSalonRedodid::Facturando() const
{
    for (const TSalonPrintFactura* p : {peticion_.get(), postPreview_.get(), electronica_.get()})
        if (p != nullptr && p->Running()) return true;
    return false;
}

void TSalonRedodid::Facturar()
{
    // Even when invoicing stops here the completion is called, so whoever waits on OnFacturado is
    // not left waiting.
    if (!IvaFacturaPreguntado()) {
        DoFacturado();
        return;
    }
    LoadAgEmRecords();
    std::unique_ptr<TAskFacturaDialog> dialogo = CrearAskFacturaDialog();
    if (!dialogo) {
        DbReport(DbReportKind::Message, "No se puede facturar: el diálogo de opciones de factura no está disponible");
        DoFacturado();
        return;
    }
    // Both button handlers set this through a reference, which stays valid because the dialog is
    // local to this call. It keeps a closed dialog from calling the completion a second time.
    bool respondido = false;
    dialogo->SetOrigen('S');
    dialogo->SetAgencia(GetAgRecord());
    dialogo->OnFacturar = [this, &respondido](const TAskFacturaOpciones& o) {
        respondido = true;
        AskFacturaAccept(o);
    };
    dialogo->OnSegundo = [this, &respondido] {
        respondido = true;
        DoFacturado();
    };
    dialogo->SetPrepagos(TienePrepago(), TieneAbonoPrepago());
    dialogo->SetRedodid(header_);
    dialogo->ShowModal();
    if (!respondido) DoFacturado();  // closed without either button
}

void TSalonRedodid::AskFacturaAccept(const TAskFacturaOpciones& d)
{
    OpcionesFactura& o = opcionesFactura;
    o.Titular = d.Titular;
    o.Pantalla = d.Pantalla;
    o.Copias = d.Copias;
    o.Tipo = d.Tipo;
    o.Formato = d.Formato;
    o.Operador = d.Operador;
    o.FormaPago = static_cast<int16_t>(d.FormaPago);
    o.Imprimir = 1;
    o.Fax = d.Fax;
    o.Pdf = d.Pdf;
    // Clears a number left by an earlier reprint, so this invoicing finds or creates its invoice.
    o.Numero = 0;
    PrintFactura();
}

void TSalonRedodid::DoFacturado()
{
    if (OnFacturado) OnFacturado(this);
}

namespace {

std::shared_ptr<TSalonPrintFactura> SalonRequest(TSalonRedodid& r)
{
    const TSalonRedodid::OpcionesFactura& o = r.opcionesFactura;
    auto p = std::make_shared<TSalonPrintFactura>();
    p->Redodid = &r;
    p->Operador = o.Operador;
    p->Titular = o.Titular;
    p->Tipo = o.Tipo;
    p->Pantalla = o.Pantalla;
    p->Copias = o.Copias;
    p->Formato = o.Formato;
    p->Imprimir = o.Imprimir;
    p->Fax = o.Fax;
    p->Pdf = o.Pdf;
    p->FormaPago = o.FormaPago;
    p->Numero = o.Numero;
    p->OnFin = [&r](TSalonPrintFactura* ended) { r.FacturaTerminada(ended); };
    return p;
}

}  // namespace

void TSalonRedodid::PrintFactura()
{
    // Besides keeping to one invoicing, this protects the requests replaced below: none of them is
    // running when it is let go.
    if (Facturando()) return;  // one invoicing at a time
    peticion_ = SalonRequest(*this);
    postPreview_.reset();
    electronica_.reset();
    // Must be set before Start, which copies the fields for the thread.
    if (opcionesFactura.Pantalla != 0) peticion_->Reprint = [this] { PrintFromPreview(); };
    (void)peticion_->Start();
}

void TSalonRedodid::PrintFromPreview()
{
    // Changed before the request is built, so it copies the same options but prints instead of
    // previewing again.
    opcionesFactura.Pantalla = 0;
    postPreview_ = SalonRequest(*this);
    // The print action comes while the preview's thread still runs: the post-preview request
    // starts once it has ended, so two threads never compute one booking.
    if (peticion_ && peticion_->Running()) {
        // Replaces the preview's usual completion, so OnFacturado waits for the post-preview
        // request. The captured pointer keeps that request alive until it starts.
        peticion_->OnFin = [siguiente = postPreview_](TSalonPrintFactura*) { (void)siguiente->Start(); };
        return;
    }
    if (peticion_) peticion_->OnFin = nullptr;
    (void)postPreview_->Start();
}

void TSalonRedodid::FacturaTerminada(TSalonPrintFactura* request)
{
    if (request == nullptr) return;
    // Only a post-preview request with result 0 leads to the electronic copy. The copy is not
    // postPreview_, so its own end falls through to DoFacturado and the chain stops.
    if (request == postPreview_.get() && request->Resultado == 0 && OptGenerarFacturaPDFAutomatica() &&
        !GetIniEntry(inikey::factelectronica).empty()) {
        auto e = SalonRequest(*this);
        e->Pantalla = 0;
        e->Imprimir = 1;
        e->Copias = 1;
        e->Fax = 0;
        e->Pdf = 0;
        e->Electronica = 1;
        e->Numero = factura.Numero;
        e->Tipo = opcionesFactura.Tipo;
        // A general PDF layout of 0 falls back to the chosen one: 0 with Formato 3 prints layout
        // 3, while 7 with Formato 3 prints 7.
        const int32_t formato = DatosGenerales().FormatoPdf;
        e->Formato = formato != 0 ? formato : opcionesFactura.Formato;
        // Held before Start, so Facturando already sees the copy while it runs.
        electronica_ = e;
        (void)e->Start();
        return;
    }
    DoFacturado();
}

}  // namespace salones
