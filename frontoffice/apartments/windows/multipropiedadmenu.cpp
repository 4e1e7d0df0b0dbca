// TMultiPropiedadMenu.
#include "frontoffice/apartments/windows/multipropiedadmenu.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "frontoffice/apartments/windows/apartpanel.h"
#include "frontoffice/apartments/windows/clapartform.h"
#include "frontoffice/apartments/windows/exportthread.h"
#include "frontoffice/apartments/windows/fppanel.h"
#include "frontoffice/apartments/windows/lpscroll.h"
#include "frontoffice/apartments/windows/lpscrollform.h"
#include "frontoffice/apartments/windows/lqscroll.h"
#include "frontoffice/apartments/windows/mpgenpanel.h"
#include "frontoffice/apartments/windows/mqpanel.h"
#include "frontoffice/apartments/windows/qtpanel.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/closeandrefocus.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/masterdata/clform.h"
#include "frontoffice/masterdata/clscroll.h"
#include "frontoffice/masterdata/usecur.h"

namespace {

// The pages (the popup's command numbers have names of their own in the class).
enum Pagina : int {
    // Page i belongs to button kBotones[i - 1], so these numbers must follow the order of that
    // array. A new page needs its button at the same position, a case in Panel and one in
    // CrearPanel.
    kPagPropietarios = 1,
    kPagListados,
    kPagApartamentos,
    kPagCargos,
    kPagGenRedodids,
    kPagGenLiquidaciones,
    kPagLiquidaciones,
    kPagCobros,
    kPagConfiguracion,
    kPagDocumentos
};

// The page of button b (1..10), 0 for "Exportar" or a button not in the box.
int PaginaDe(int32_t b)
{
    for (int i = 1; i <= TMultiPropiedadMenu::kPaginas; ++i)
        if (TMultiPropiedadMenu::kBotones[static_cast<size_t>(i - 1)] == b) return i;
    return 0;
}

// The form is the component's owner and the page its parent, so the panel is drawn in the page but
// lives as long as the form.
template <class T> T* PanelEn(TComponent* owner, TQGroupBox& pagina)
{
    auto* panel = Create<T>(owner);
    panel->SetParent(&pagina);
    return panel;
}

}  // namespace

TMultiPropiedadMenu::TMultiPropiedadMenu(TComponent* owner) : TQForm(owner) {}

// The form opened on top goes first, then the listings menu. Neither is left to the order of the
// members, and the pages still exist at this point.
TMultiPropiedadMenu::~TMultiPropiedadMenu()
{
    ownerForm_.reset();
    listados_.reset();
}

// Only the owners list is built here. The other panels wait for the first click on their button,
// so opening the window does not start their reads.
void TMultiPropiedadMenu::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Multi - propiedad");
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetAskToSave(true);
    ExitBar->SetParent(this);
    ExitBar->OnAccept = [this](TObject* s) { AcceptClick(s); };
    ExitBar->OnCancel = [this](TObject* s) { CancelClick(s); };
    NuevoButton = MakeNuevoButton(*ExitBar, [this] { NuevoClick(); });
    Opciones = Create<TButtonBox>(this);
    Opciones->SetParent(this);
    Opciones->SetLeft(GapWidth());
    for (int32_t b : kBotones) Opciones->AddButton(b);
    Opciones->OnClick = [this](TObject* s) { ButtonClick(s); };
    for (int i = 1; i <= kPaginas; ++i) {
        auto* pagina = Create<TQGroupBox>(this);
        pagina->SetParent(this);
        pagina->SetCaption(TButtonBox::ButtonCaption(kBotones[static_cast<size_t>(i - 1)]));
        pagina->SetVisible(i == kPagPropietarios);
        paginas_[static_cast<size_t>(i - 1)] = pagina;
    }
    PopupPropietarios = Create<TQPopupMenu>(this);
    for (int32_t c : {kSeleccionar, kIntroducir, kApartamentos, kLiquidaciones, kGenerarLiquidacion, kCobrosPagos})
        PopupPropietarios->AddCommand(c);
    PopupPropietarios->OnClick = [this](TObject* s) { OwnersPopupClick(s); };

    // Every owner by name, whatever his company: the owner index CLPRNO, without order buttons.
    Propietarios = PanelEn<TClScroll>(this, *paginas_[0]);
    Propietarios->SetLeft(GapWidth());
    Propietarios->SetBottom(GapWidth());
    Propietarios->SetLineas(kLineasPropietarios);
    Propietarios->Propietario = true;
    Propietarios->Order = 'O';
    Propietarios->OrderButton1->SetVisible(false);
    Propietarios->OrderButton2->SetVisible(false);
    Propietarios->Grid()->OnHeaderClick = nullptr;  // the titles choose no other order
    Propietarios->SetPopupMenu(PopupPropietarios);
    Propietarios->OnSelect = [this](TObject* s) { OwnerSelected(s); };
    // Browse starts the reading, so the owner filter, the order and the number of lines have to be
    // set before it.
    Propietarios->Browse(nullptr, 'S');
    MostrarNuevo();
    Resize();
}

// Depends on pagina_ and on the panels, so it has to run again after each change of page. The
// popup may lack the command to enter an owner, and then the button is hidden as well.
void TMultiPropiedadMenu::MostrarNuevo()
{
    // The owners page adds an owner; the charge kinds page, a table page, a kind.
    if (pagina_ == kPagPropietarios) NuevoButton->SetVisible(PopupPropietarios->Item(kIntroducir) != nullptr);
    else ShowNuevoButton(*NuevoButton, pagina_ == kPagCargos ? Cargos : nullptr);
}

void TMultiPropiedadMenu::NuevoClick()
{
    if (editing_) return;
    if (pagina_ == kPagPropietarios && PopupPropietarios->Item(kIntroducir)) return NuevoCliente();
    // Editing begins only if the panel did open a new record. A new owner needs no editing state
    // here, because it is entered in a form of its own.
    if (pagina_ == kPagCargos && Cargos && Cargos->NewRecord()) EditStarted(Cargos);
}

TQGroupBox* TMultiPropiedadMenu::Pagina(int i) const
{
    return i >= 1 && i <= kPaginas ? paginas_[static_cast<size_t>(i - 1)] : nullptr;
}

// Null for a valid page means that its panel has not been created yet; ButtonClick relies on this
// to create it on the first visit.
TControl* TMultiPropiedadMenu::Panel(int i) const
{
    switch (i) {
    case kPagPropietarios: return Propietarios;
    case kPagListados: return listados_.get();
    case kPagApartamentos: return Apartamentos;
    case kPagCargos: return Cargos;
    case kPagGenRedodids: return GenerarRedodids;
    case kPagGenLiquidaciones: return GenerarLiquidaciones;
    case kPagLiquidaciones: return Liquidaciones;
    case kPagCobros: return Cobros;
    case kPagConfiguracion: return Comision;
    case kPagDocumentos: return Documentos;
    default: return nullptr;
    }
}

// Called once for a page whose Panel(i) is null, with i in 1..10, as the page is dereferenced
// without a test. Most cases leave the switch for the common placement at the end; the two lists
// place themselves and return.
void TMultiPropiedadMenu::CrearPanel(int i)
{
    TQGroupBox& pagina = *Pagina(i);
    switch (i) {
    case kPagListados: {
        // The menu is made by class name, so this unit needs no header for it. If the class is
        // missing or is no control, the object is freed on return and the next click on the button
        // tries again.
        std::unique_ptr<TObject> hecho = ClassRegistry().Create("TListMenu");
        auto* control = dynamic_cast<TControl*>(hecho.get());
        if (!control) {
            DebugLog("Clase no registrada: TListMenu");  // the page stays empty
            return;
        }
        (void)hecho.release();
        // Held by listados_ and not by the form as component owner, which is why the destructor
        // releases it explicitly.
        listados_.reset(control);
        control->SetParent(&pagina);
        if (auto* menu = dynamic_cast<TMenuArea*>(control)) menu->ShowGroup(kGrupoListados);
        break;
    }
    case kPagApartamentos: Apartamentos = PanelEn<TApartPanel>(this, pagina); break;
    case kPagCargos:
        Cargos = PanelEn<TQtPanel>(this, pagina);
        Cargos->OnChange = [this](TObject* s) { EditStarted(s); };
        // A new kind is being entered; a deletion is already stored and leaves nothing to accept.
        Cargos->OnPopupCommand = [this](TObject* s) {
            if (Cargos->Command == kTableCommandNew) EditStarted(s);
        };
        break;
    case kPagGenRedodids:
    case kPagGenLiquidaciones: {
        auto* gen = PanelEn<UMultiPropiedad::TGenPanel>(this, pagina);
        // The kind is set before the panel is placed, so the placement already knows which rows
        // are shown.
        gen->SetTipo(i == kPagGenRedodids ? 'R' : 'L');
        gen->ControlToDisable = ExitBar;
        (i == kPagGenRedodids ? GenerarRedodids : GenerarLiquidaciones) = gen;
        break;
    }
    case kPagLiquidaciones:
        Liquidaciones = PanelEn<TScrollLqPanel>(this, pagina);
        // Placed before SetTipo, which starts the first read: the number of rows to a page comes
        // from the panel's height.
        ColocarPanel(*Liquidaciones, i);
        Liquidaciones->SetTipo('M');
        return;
    case kPagCobros:
        Cobros = PanelEn<TScrollLpPanel>(this, pagina);
        ColocarPanel(*Cobros, i);
        Cobros->SetTipo('M');
        return;
    case kPagConfiguracion:
        Comision = PanelEn<TMqPanel>(this, pagina);
        Comision->OnChange = [this](TObject* s) { EditStarted(s); };
        break;
    case kPagDocumentos: Documentos = PanelEn<TFpPanel>(this, pagina); break;
    default: return;
    }
    if (TControl* panel = Panel(i)) ColocarPanel(*panel, i);
}

// Fits a panel into its page, less a gap on each side and one line for the page's caption. With a
// page of 600 by 400, a gap of 8 and a line of 16, the panel gets 584 by 376. A panel that makes
// itself larger raises needWidth_ or needHeight_, which never shrink.
void TMultiPropiedadMenu::ColocarPanel(TControl& panel, int i)
{
    const TQGroupBox& pagina = *Pagina(i);
    const int gap = GapWidth();
    const int ancho = std::max(0, pagina.Width() - 2 * gap);
    const int alto = std::max(0, pagina.Height() - 2 * gap - CharHeights(1));
    // The size of the pages is derived from these two, so they keep their own size and are just
    // moved into the corner.
    if (&panel == listados_.get() || &panel == Propietarios) {  // at their own size
        panel.Resize();
        panel.SetLeft(gap);
        panel.SetBottom(gap);
        return;
    }
    panel.SetBounds(gap, gap, ancho, alto);
    panel.Resize();
    // A list wider or taller than the page: the pages grow to it at the next layout.
    if (panel.Width() > ancho) needWidth_ = std::max(needWidth_, panel.Width());
    if (panel.Height() > alto) needHeight_ = std::max(needHeight_, panel.Height());
}

// Creates the page's panel on the first visit, then shows that page and hides the rest. Export is
// no page and leaves the current one in view.
void TMultiPropiedadMenu::ButtonClick(TObject*)
{
    if (editing_) return;  // accepted or cancelled first
    const int32_t b = Opciones->Button;
    if (b == kBotonExportar) return Exportar();
    const int i = PaginaDe(b);
    if (i == 0) return;
    if (!Panel(i)) {
        CrearPanel(i);
        // Placing the new panel may have raised needWidth_ or needHeight_; this layout makes the
        // pages grow to it.
        Resize();  // its panel may need more room
    } else if (i == kPagLiquidaciones) {
        // Settlements may have been generated on another page since the last visit, so an existing
        // list is read again. The first visit does not come here, as SetTipo has just started the
        // read.
        Liquidaciones->StartReader('R', nullptr);
    } else if (i == kPagCobros) {
        Cobros->StartReader('R', nullptr);
    }
    pagina_ = i;
    for (int j = 1; j <= kPaginas; ++j) Pagina(j)->SetVisible(j == i);
    // Comes after pagina_ is set, which decides whether the button for a new record is shown.
    MostrarNuevo();
}

void TMultiPropiedadMenu::Exportar()
{
    // The worker deletes itself when it ends, so no pointer to it is kept. This is set before the
    // thread manager receives it, as it may end at any time afterwards.
    auto* thread = new TExportThread();
    thread->SetFreeOnTerminate(true);
    (void)ThreadManager().AddThread(thread, "Exportar");
}

// While an edit is open the page buttons are disabled, so AcceptClick and CancelClick still find
// the edited panel through pagina_.
void TMultiPropiedadMenu::SetEditing(bool editing)
{
    editing_ = editing;
    ExitBar->SetEditing(editing);
    for (TQButton* button : Opciones->Buttons) button->SetEnabled(!editing);
    Opciones->SetEnabled(!editing);
}

void TMultiPropiedadMenu::EditStarted(TObject*) { SetEditing(true); }

// The two panels report success differently. The charge kinds go by the last save result. The
// commission goes by Editing(), because an uncertain write returns a failure and yet ends the
// edit.
void TMultiPropiedadMenu::AcceptClick(TObject*)
{
    if (pagina_ == kPagCargos && Cargos) {
        Cargos->SaveRecord();
        if (Cargos->LastSaveResult() != 0) return;  // said why; the edits stay to be saved or cancelled
    } else if (pagina_ == kPagConfiguracion && Comision) {
        (void)Comision->SaveRecord();     // a refusal is reported
        if (Comision->Editing()) return;  // refused: the typed value stays to be saved or cancelled
    }
    SetEditing(false);
}

// The panel gets its stored values back first, then the window leaves the editing state.
void TMultiPropiedadMenu::CancelClick(TObject*)
{
    if (pagina_ == kPagCargos && Cargos) Cargos->RefreshRecord();
    if (pagina_ == kPagConfiguracion && Comision) Comision->Cancel();
    SetEditing(false);
}

// Copies the record of the current row. While the list is still reading, or the row holds no
// record, it returns false and leaves cl untouched.
bool TMultiPropiedadMenu::PropietarioSeleccionado(CL_RECORD& cl) const
{
    if (Propietarios->Reading() || !Propietarios->Pages()) return false;
    const uint8_t* row = Propietarios->Pages()->GetRecord(Propietarios->Grid()->Row());
    if (!row) return false;
    // The page hands out raw bytes; the copy stays valid when the list later loads other pages.
    std::memcpy(&cl, row, sizeof cl);
    return true;
}

void TMultiPropiedadMenu::OwnersPopupClick(TObject*)
{
    const int32_t c = PopupPropietarios->Command();
    // Entering an owner needs no selected row, so it is handled before the row is looked up.
    if (c == kIntroducir) return NuevoCliente();
    if (!PropietarioSeleccionado(propietario_)) return;
    switch (c) {
    case kSeleccionar: Propietarios->DblClickRow(nullptr); return;  // the client form on the row's record
    case kApartamentos: {
        auto form = CreateUnique<TClApartForm>(this);
        form->SetCliente(propietario_);
        return MostrarEncima(std::move(form));
    }
    case kLiquidaciones: {
        auto form = CreateUnique<TScrollLqForm>(this);
        form->SetClRecord(propietario_);
        return MostrarEncima(std::move(form));
    }
    case kGenerarLiquidacion: {
        auto form = CreateUnique<TClGenForm>(this);
        // The form keeps a pointer to this record, so it has to be the member propietario_ and not
        // a local copy.
        form->SetCliente(propietario_);
        return MostrarEncima(std::move(form));
    }
    case kCobrosPagos: {
        auto form = CreateUnique<TScrollLpForm>(this);
        form->SetClRecord(propietario_);
        return MostrarEncima(std::move(form));
    }
    default: return;
    }
}

void TMultiPropiedadMenu::NuevoCliente()
{
    CL_RECORD nuevo{};
    {
        OwnCursor ix("CLNUMERO");
        ix->Clear();
        ix->Last();                                      // all zero when the file is empty
        nuevo.Numero = ix->Rec<CL_RECORD>().Numero + 1;  // a proposal: the form numbers it under the file lock
    }
    auto form = CreateUnique<TClForm>(this);
    form->SetClRecord(nuevo);
    // The callbacks hold the list, which the window owns and which therefore outlasts the form.
    // Through them the list handles the new client's buttons and changes as it does for a row's
    // client.
    TClScroll* lista = Propietarios;
    form->OnButton = [lista](TObject* s) { lista->Selected(s); };
    form->OnNumeroChanged = [lista](TObject* s) { lista->NumeroChanged(s); };
    form->OnNombreChanged = [lista](TObject* s) { lista->NombreChanged(s); };
    form->OnCifChanged = [lista](TObject* s) { lista->CifChanged(s); };
    MostrarEncima(std::move(form));
}

// The form stays in ownerForm_ while it is shown, and the focus then returns to the owners list.
// ShowModal does not return until the form is closed, so a caller's code after this call would run
// only then.
void TMultiPropiedadMenu::MostrarEncima(std::unique_ptr<TForm> form)
{
    ownerForm_ = std::move(form);
    ownerForm_->ShowModal();
    CloseAndRefocus(*Propietarios, ownerForm_);
}

void TMultiPropiedadMenu::OwnerSelected(TObject* sender)
{
    const int32_t boton = Propietarios->Chosen;
    if (boton != kBotonFacturas && boton != kBotonRedodids) return;
    // The client the form shows (its buttons are offered only for a stored client): the row's
    // owner, or the client just entered with "~Introducir".
    CL_RECORD cl{};
    auto* clientForm = dynamic_cast<TClForm*>(sender);
    if (clientForm && clientForm->Record.Sello != 0) cl = clientForm->Record;
    else if (!PropietarioSeleccionado(cl)) return;
    if (boton == kBotonFacturas && !CheckRight(opVisualizarFacturas, false)) return;
    const char* clase = boton == kBotonFacturas ? "TFactForm" : "TRedodidForm";
    // The class must be both a window and a menu area, as it is shown through one and given the
    // client through the other. Until the release below hecho owns the object, so each early
    // return frees it.
    std::unique_ptr<TObject> hecho = ClassRegistry().Create(clase);
    auto* form = dynamic_cast<TForm*>(hecho.get());
    auto* area = dynamic_cast<TMenuArea*>(hecho.get());
    if (!form || !area) {
        DebugLog(std::string("Clase no registrada: ") + clase);
        return;
    }
    // The client is set before the form is shown, so it opens on the right one.
    area->SetClRecord(cl);
    (void)hecho.release();
    std::unique_ptr<TForm> abierto(form);
    auto* oculto = dynamic_cast<TForm*>(sender);
    const bool visible = oculto && oculto->Visible();
    // The client form steps aside while the other is open and comes back afterwards. If the sender
    // is no visible form, nothing is hidden or shown again, and the opened form is freed at the
    // end of the method.
    if (visible) oculto->Hide();
    abierto->ShowModal();
    if (visible) {
        oculto->Show();
        CloseAndRefocus(*oculto, abierto);
    }
}

// Works from the contents outwards: the largest panel gives the size of the pages, the pages that
// of the window, and then the panels are placed again.
void TMultiPropiedadMenu::Resize()
{
    TQForm::Resize();
    // The calls below can resize the window and come back here; arranging_ stops that. The other
    // tests cover a resize before SetupComponent has built everything.
    if (arranging_ || !ExitBar || !Opciones || !Propietarios || !paginas_.back()) return;
    arranging_ = true;
    const int gap = GapWidth();
    ExitBar->Resize();
    const int abajo = TopPlusGap(*ExitBar);
    // Page 1 fitted to the owners list; the listings page at least as large as its menu, every page
    // as large as a panel that outgrew it.
    Propietarios->Resize();
    int ancho = std::max(Propietarios->Width(), needWidth_), alto = std::max(Propietarios->Height(), needHeight_);
    if (listados_) {
        listados_->Resize();
        ancho = std::max(ancho, listados_->Width());
        alto = std::max(alto, listados_->Height());
    }
    // Stacked first, because the height of the button column is a lower limit for the pages. With
    // a panel 400 high, a gap of 8 and a line of 16, the pages are 432 high, or as high as the
    // buttons if those need more.
    Opciones->StackFromBottom();
    const int altoPagina = std::max(alto + 2 * gap + CharHeights(1), Opciones->Height());
    Opciones->SetBounds(gap, abajo, Opciones->Width(), altoPagina);
    Opciones->Resize();
    for (TQGroupBox* pagina : paginas_) pagina->SetBounds(RightPlusGap(*Opciones), abajo, ancho + 2 * gap, altoPagina);
    // All pages share the same bounds, so the first one stands for them all.
    SetClientWidth(RightPlusGap(*paginas_[0]));
    SetClientHeight(TopPlusGap(*paginas_[0]));
    // Comes after the pages have their new bounds, from which ColocarPanel works out the room. A
    // panel that turns out larger here is allowed for at the next call.
    for (int i = 1; i <= kPaginas; ++i)
        if (TControl* panel = Panel(i)) ColocarPanel(*panel, i);
    // Again, now that the window has its final width; the button for a new record is placed on the
    // bar after that.
    ExitBar->Resize();
    PlaceNuevoButton(*NuevoButton);
    arranging_ = false;
    Center();
}
