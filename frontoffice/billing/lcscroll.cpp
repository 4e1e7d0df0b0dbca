/*
 * Puts a cash book panel with a pending filter and a date search on one page, and the purchase
 * listings on a second. The buttons of Botones switch between the two pages, which share the same
 * place on the form. The panel does the reading: this window passes on the mode, supplier, filter
 * and search key. SetModo or SetPvRecord gives the panel something to list; until it has a mode a
 * search does nothing.
 */
#include "frontoffice/billing/lcscroll.h"

#include <algorithm>
#include <memory>

#include "frontoffice/billing/cajapanel.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/masterdata/rebevel.h"

namespace {
constexpr const char* kTodas = "Sólo facturas pendientes";  // names what the next click shows
constexpr const char* kSoloPendientes = "Todas las facturas";
}  // namespace

TLcScroll::TLcScroll(TComponent* owner) : TQForm(owner) {}

// Members are destroyed before the TQForm base, so listMenu_ goes while the form's own components
// still exist.
TLcScroll::~TLcScroll() = default;

void TLcScroll::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Facturas recibidas");
    Botones = Create<TButtonBox>(this);
    Botones->SetParent(this);
    for (int32_t n : kPaginas) Botones->AddButton(n);
    Botones->OnClick = [this](TObject* s) { ButtonClick(s); };
    Pagina1 = Create<TQGroupBox>(this);
    Pagina1->SetParent(this);
    Pagina1->SetCaption(TButtonBox::ButtonCaption(kPaginas[0]));
    Pagina2 = Create<TQGroupBox>(this);
    Pagina2->SetParent(this);
    Pagina2->SetCaption(TButtonBox::ButtonCaption(kPaginas[1]));
    Pagina2->SetVisible(false);
    // The listing menu lives above this folder: made by name, shown on group 13.
    listMenu_ = ClassRegistry().Create("TListMenu");
    // The cast gives null both when nothing was created and when the object is no control;
    // Listados then stays null, which Resize and ButtonClick test.
    if (auto* control = dynamic_cast<TControl*>(listMenu_.get())) {
        control->SetParent(Pagina2);
        if (auto* area = dynamic_cast<TMenuArea*>(listMenu_.get())) area->ShowGroup(kGrupoListados);
        Listados = control;
    }  // else its page button says it is not available
    Panel = Create<TCajaPanel>(this);
    Panel->SetParent(Pagina1);
    PendientesButton = Create<TQButton>(this);
    PendientesButton->SetParent(Pagina1);
    PendientesButton->SetCaption(kTodas);
    PendientesButton->SetWidth(TextWidth(kTodas) + 4 * GapWidth());
    PendientesButton->OnClick = [this](TObject*) { PendientesClick(); };
    BuscarButton = Create<TQButton>(this);
    BuscarButton->SetParent(Pagina1);
    BuscarButton->SetCaption("Buscar");
    BuscarButton->OnClick = [this](TObject*) { BuscarClick(); };
    FechaBusqueda = Create<TDEdit>(this);
    FechaBusqueda->SetParent(Pagina1);
    Salir = Create<TExitButton>(this);
    Salir->SetParent(this);
    // The window has its own exit button, so the panel is left without an exit bar.
    Panel->ExitBar = nullptr;
    Resize();
}

void TLcScroll::Resize()
{
    TQForm::Resize();
    // Salir is made last, so until it exists some controls below may be missing; arranging_ stops
    // the calls that the size changes here can cause.
    if (arranging_ || !Salir) return;
    arranging_ = true;
    // y up from the bottom: the exit button, then the pages beside the button box.
    const int gap = GapWidth();
    const int buttonRow = TExitBar::ButtonHeight();
    int y = gap;
    BuscarButton->SetBounds(gap, y, std::max(BuscarButton->Width(), TextWidth("Buscar") + 2 * gap), buttonRow);
    FechaBusqueda->SetLeft(RightPlusGap(*BuscarButton));
    FechaBusqueda->SetBottom(y);
    y += buttonRow + gap;
    Panel->SetLeft(gap);
    Panel->SetBottom(y);
    y += Panel->Height() + gap;
    // The supplier display takes a row above the panel only once SetPvRecord has made it.
    if (Proveedor) {
        Proveedor->SetBounds(gap, y, Panel->Width(), Proveedor->Height());
        y += Proveedor->Height() + gap;
    }
    // Wide enough for the panel, or for the search controls and the pending button side by side.
    // With a panel of 600, a search row reaching 250, a button of 160 and a gap of 8, the page is
    // 600 + 16 = 616 wide and the button starts at 448.
    int pageWidth = std::max(Panel->Width(), RightPlusGap(*FechaBusqueda) + PendientesButton->Width()) + 2 * gap;
    int pageHeight = y + CharHeights(1);
    if (Listados) {  // the listing page as large as the listing menu needs
        pageWidth = std::max(pageWidth, Listados->Width() + 2 * gap);
        pageHeight = std::max(pageHeight, Listados->Height() + 2 * gap + CharHeights(1));
    }
    PendientesButton->SetBounds(pageWidth - gap - PendientesButton->Width(), gap, PendientesButton->Width(), buttonRow);
    const int exitSpace = buttonRow + 2 * gap;
    Botones->SetBounds(gap, exitSpace, Botones->Width(), pageHeight);
    // Both pages get the same bounds, measured from Botones, whose own bounds must be set first.
    for (TQGroupBox* page : {Pagina1, Pagina2}) page->SetBounds(RightPlusGap(*Botones), exitSpace, pageWidth, pageHeight);
    if (Listados) Listados->SetBounds(gap, gap, pageWidth - 2 * gap, pageHeight - 2 * gap - CharHeights(1));
    SetClientWidth(Pagina1->Left() + pageWidth + gap);
    SetClientHeight(exitSpace + pageHeight + gap);
    Salir->SetBounds(gap, gap, ClientWidth() - 2 * gap, buttonRow);
    Center();
    arranging_ = false;
}

void TLcScroll::SetModo(char modo)
{
    modo_ = modo;
    Panel->SetModo(modo);
    // The panel's size is read again, as the mode may have changed it.
    Resize();
}

void TLcScroll::SetPvRecord(const PV_RECORD& proveedor)
{
    // Made on the first supplier and reused for later ones; the closing Resize gives it its room.
    if (!Proveedor) {
        Proveedor = Create<TPvBevel>(this);
        Proveedor->SetParent(Pagina1);
    }
    Panel->SetPvRecord(proveedor);
    Proveedor->SetPvRecord(proveedor);
    modo_ = 'P';
    Resize();
}

void TLcScroll::ButtonClick(TObject*)
{
    const auto found = std::find(kPaginas.begin(), kPaginas.end(), Botones->Button);
    // A button number outside kPaginas changes nothing.
    if (found == kPaginas.end()) return;
    const bool primera = found == kPaginas.begin();
    // Leaves before either page is touched, so the invoice page stays in view.
    if (!primera && !Listados) return ShowNotAvailable("TListMenu");
    Pagina1->SetVisible(primera);
    Pagina2->SetVisible(!primera);
}

void TLcScroll::PendientesClick()
{
    pendientes_ = !pendientes_;
    // The caption offers the opposite of the filter now set: with only pending invoices listed it
    // reads "Todas las facturas".
    PendientesButton->SetCaption(pendientes_ ? kSoloPendientes : kTodas);
    Panel->SetPendientes(pendientes_);
}

void TLcScroll::BuscarClick()
{
    // A search is ignored while the panel is still reading or before it has a mode.
    if (Panel->Reading() || Panel->Modo() == 0) return;
    const TUbp::TKey key = Panel->ClaveBusqueda(FechaBusqueda->Date());
    Panel->StartReader('U', &key);
}
