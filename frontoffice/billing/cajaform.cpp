#include "frontoffice/billing/cajaform.h"

#include <algorithm>
#include <array>
#include <string>

#include "frontoffice/billing/cajapanel.h"
#include "frontoffice/billing/cerrarthread.h"
#include "frontoffice/billing/cierrepanel.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tcanvas.h"

namespace {
constexpr int kGrupoListados = 7;

std::string Momento(uint16_t fecha, int32_t hora) { return ShowDate(fecha) + " " + TimeStr(hora).substr(0, 8); }
}  // namespace

TCajaForm::TCajaForm(TComponent* owner) : TQForm(owner), IdentificarOperadorFn([] { return IdentificarOperador(); }) {}

TCajaForm::~TCajaForm()
{
    *alive_ = false;
    if (thread_) thread_->WaitFor();  // its end handler no longer reaches this form
    delete thread_;
}

void TCajaForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Caja");
    tituloCierres_ = Create<TLabel>(this);
    tituloCierres_->SetParent(this);
    tituloCierres_->SetCaption("Cierre");
    tituloCierres_->SetFont(LargeFont());
    tituloCierres_->SetAlignment(TAlignment::Center);
    tituloVista_ = Create<TLabel>(this);
    tituloVista_->SetParent(this);
    tituloVista_->SetCaption("Caja actual");
    tituloVista_->SetFont(LargeFont());
    tituloVista_->SetAlignment(TAlignment::Center);

    botones_ = Create<TButtonBox>(this);
    botones_->SetParent(this);
    for (int32_t b : {kCajaActual, kCierreProvisional, kCierre, kPendientes, kListados})
        if (b != kPendientes || OptControlFactRecibidas()) botones_->AddButton(b);
    if (IsSoloLectura()) botones_->SetReadOnly(true);
    botones_->OnClick = [this](TObject*) { ButtonClick(botones_->Button); };

    bar_ = Create<TExitBar>(this);
    bar_->SetParent(this);

    caja_ = Create<TCajaPanel>(this);
    caja_->SetParent(this);
    caja_->ExitBar = bar_;
    caja_->OnResize = [this](TObject*) { Resize(); };  // it sizes itself to its grid when its mode changes

    listMenu_ = ClassRegistry().Create("TListMenu");  // the listings live above this folder
    if (auto* control = dynamic_cast<TControl*>(listMenu_.get())) {
        listados_ = control;
        listados_->SetParent(this);
        listados_->SetVisible(false);
        if (auto* area = dynamic_cast<TMenuArea*>(listMenu_.get())) area->ShowGroup(kGrupoListados);
    }  // else "Listados" says it is not available

    cierres_ = Create<TCierrePanel>(this);
    cierres_->SetParent(this);
    cierres_->ExitBar = bar_;
    cierres_->OnCierreSelected = [this](const LR_RECORD& cierre) { CierreSelected(cierre); };
    Resize();
}

void TCajaForm::ButtonClick(int32_t button)
{
    switch (button) {
    case kCajaActual: {
        MostrarVista(kCajaActual);
        tituloVista_->SetCaption("Caja actual");
        LR_RECORD actual{};
        CierreSelected(actual);
        caja_->SetModo('C');
        return;
    }
    case kCierre: {
        operador_ = IdentificarOperadorFn ? IdentificarOperadorFn() : 0;
        if (operador_ > 0) {
            Cerrar(false, "");
        } else if (OptOperadorObligatorio()) {
            operador_ = 0;
            BeepMessage(std::string(kNoHayOperador) + ": el cierre de caja necesita un operador");
        } else {
            operador_ = 0;  // one question says what is missing
            Cerrar(false, std::string(kNoHayOperador) + ": el cierre se guardará sin operador");
        }
        return;
    }
    case kCierreProvisional: Cerrar(true, ""); return;
    case kPendientes:
        tituloVista_->SetCaption("Facturas pendientes");
        if (!pendientes_) {
            pendientes_ = Create<TCajaPanel>(this);
            pendientes_->SetVisible(false);
            pendientes_->SetParent(this);
            pendientes_->SetPendientes(true);
            pendientes_->ExitBar = bar_;
            pendientes_->OnResize = [this](TObject*) { Resize(); };
        }
        pendientes_->SetModo('F');
        MostrarVista(kPendientes);
        return;
    case kListados:
        if (!listados_) return ShowNotAvailable("TListMenu");
        tituloVista_->SetCaption("Listados");
        MostrarVista(kListados);
        return;
    default: return;
    }
}

void TCajaForm::MostrarVista(int32_t button)
{
    caja_->SetVisible(button == kCajaActual);
    if (pendientes_) pendientes_->SetVisible(button == kPendientes);
    if (listados_) listados_->SetVisible(button == kListados);
    Resize();
}

void TCajaForm::CierreSelected(const LR_RECORD& cierre)
{
    if (cierre.Fecha == 0) {
        if (cierre.FechaAnterior != 0) caja_->SetInicioPeriodo(cierre.FechaAnterior, cierre.HoraAnterior);
        tituloVista_->SetCaption("Caja actual ");
    } else {
        tituloVista_->SetCaption("Caja de " + Momento(cierre.FechaAnterior, cierre.HoraAnterior) + " hasta " +
                                 Momento(cierre.Fecha, cierre.Hora));
    }
    caja_->SetCierre(cierre);
}

void TCajaForm::Cerrar(bool provisional, const std::string& pregunta)
{
    if (thread_ || !Confirm(pregunta)) return;
    SetBusy(true);
    thread_ = new TCerrarThread();
    thread_->Operador = operador_;  // for a provisional run the one held from an earlier identification
    thread_->Provisional = provisional;
    thread_->OnTerminate = [this, alive = std::weak_ptr<bool>(alive_)](TObject*) {
        if (auto a = alive.lock(); a && *a) CerrarDone();
    };
    thread_->Resume();
}

void TCajaForm::CerrarDone()
{
    if (thread_) {
        MostrarResultadoCierre(*thread_);
        TCerrarThread* ended = thread_;
        thread_ = nullptr;
        PostToMainThread([ended] { delete ended; });  // not inside its own end handler
    }
    cierres_->Refresh();
    operador_ = 0;
    SetBusy(false);
}

void TCajaForm::SetBusy(bool busy)
{
    bar_->SetEnabled(!busy);
    botones_->SetEnabled(!busy);
}

void TCajaForm::Resize()
{
    TQForm::Resize();
    if (resizing_ || !cierres_ || !caja_) return;
    resizing_ = true;
    // Heights count upwards (the parent's y-up frame): the exit bar at the bottom, the buttons above
    // it on the left, the closings above them; the view shown to the right of the closings, as large
    // as it needs (a cash list sizes itself to its grid), under its title in full.
    const int gap = GapWidth();
    const int barHeight = TExitBar::ButtonHeight() + 2 * gap;
    const int titulo = CharHeights(2);
    botones_->StackFromBottom();  // as tall as its buttons need
    const int izquierda =
        std::max({cierres_->Width(), botones_->Width(), tituloCierres_->Canvas().TextWidth(tituloCierres_->Caption())});
    const int derechaX = izquierda + 2 * gap;
    const std::array<TControl*, 3> vistas = {caja_, pendientes_, listados_};
    int vistaAncho = tituloVista_->Canvas().TextWidth(tituloVista_->Caption());
    int vistaAlto = std::max(cierres_->Height(), CharHeights(16)) + botones_->Height() + gap;
    for (TControl* vista : vistas) {
        if (!vista || !vista->Visible()) continue;  // the window fits the view shown
        vista->Resize();                            // a cash list takes its grid's size, which its reader may have changed
        vistaAncho = std::max(vistaAncho, vista->Width());
        vistaAlto = std::max(vistaAlto, vista->Height());
    }
    const int listaY = barHeight + botones_->Height() + gap;
    const int tituloY = barHeight + vistaAlto + gap;
    botones_->SetBounds(gap, barHeight, izquierda, botones_->Height());
    cierres_->SetBounds(gap, listaY, izquierda, vistaAlto - botones_->Height() - gap);
    tituloCierres_->SetBounds(gap, tituloY, izquierda, titulo);
    for (TControl* vista : vistas) {
        if (!vista || !vista->Visible()) continue;
        vista->SetBounds(derechaX, barHeight, vistaAncho, vistaAlto);
        vista->SetBottom(barHeight + vistaAlto - vista->Height());  // one that keeps its size hangs under the title
    }
    tituloVista_->SetBounds(derechaX, tituloY, vistaAncho, titulo);
    const int centroX = Left() + Width() / 2, centroY = Bottom() + Height() / 2;
    SetClientWidth(derechaX + vistaAncho + gap);
    SetClientHeight(tituloY + titulo + gap);
    bar_->Resize();
    // Grown once shown (its lists read, another view chosen): about the same centre, so it does
    // not run off to the screen's edge, and wholly on the screen.
    if (Showing()) {
        SetBounds(centroX - Width() / 2, centroY - Height() / 2, Width(), Height());
        PlaceWindow();
    }
    resizing_ = false;
}
