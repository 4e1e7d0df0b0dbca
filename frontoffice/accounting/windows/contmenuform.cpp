// TContMenuForm.
#include "frontoffice/accounting/windows/contmenuform.h"

#include <algorithm>
#include <vector>

#include "frontoffice/accounting/windows/backmenus_p.h"
#include "frontoffice/accounting/windows/capanel.h"
#include "frontoffice/accounting/windows/cepanel.h"
#include "frontoffice/accounting/windows/genpanel.h"
#include "frontoffice/accounting/windows/tablascontables.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"

namespace {
// Runs a window of numbered pages, each in its own frame and chosen with an option button.
// ButtonClick creates a page the first time it is wanted, shows its frame and lays the window out
// again. A table page reports a change through PageChanged, which blocks the other buttons until
// the exit bar's accept or cancel has dealt with it. Pages that are not tables do not take part in
// this, and accept and cancel pass them by. While arranging_ is up, a resize does not start a
// second layout.
constexpr int kBoton = 20;  // button number = page + 20
constexpr int kGrupoListados = 4, kGrupoExportaciones = 8;
constexpr int kCuentas = 2, kExtras = 3, kListados = 6, kGenerar = 7, kRepetir = 8, kExportaciones = 9, kBancos = 10,
              kSalones = 11, kCaja = 13, kSociedades = 14;

// Needs a page that Valida accepts; a lower one would wrap around to a huge index.
size_t Index(int page) { return static_cast<size_t>(page - TContMenuForm::kPrimera); }

bool Valida(int page) { return page >= TContMenuForm::kPrimera && page <= TContMenuForm::kUltima; }

template <class T> std::unique_ptr<TControl> Panel(TQGroupBox& frame)
{
    std::unique_ptr<TControl> panel(Create<T>(&frame));
    panel->SetParent(&frame);
    return panel;
}
}  // namespace

TContMenuForm::TContMenuForm(TComponent* owner) : TQForm(owner) {}

TContMenuForm::~TContMenuForm() = default;

// Every number from kBancos up counts as a table: 12 does, 9 does not. A page of another kind
// added at the end would have to be excluded here, or accept, cancel and new would try to treat it
// as one.
bool TContMenuForm::EsTabla(int page) { return page == kCuentas || page == kExtras || page >= kBancos; }

// Reads the stored settings at each call instead of keeping the answer, so a change accepted on
// the settings page counts from the next call on. Without record 1 the answer is no.
bool TContMenuForm::DiariosActivos()
{
    TSyncTable contaux;
    SyncCatalog().Table("CONTAUX").Clone(contaux);
    return contaux.Find(1) && contaux.Rec<CX_RECORD>().AsientosDiarios == 1;
}

void TContMenuForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Contabilidad");
    ExitBar = backmenus::MakeExitBar(
        *this, [this](TObject* sender) { AcceptClick(sender); }, [this](TObject* sender) { CancelClick(sender); });
    NuevoButton = MakeNuevoButton(*ExitBar, [this] {
        if (auto* tabla = dynamic_cast<TTablePanel*>(Page(page_)); tabla && EsTabla(page_)) tabla->NewRecord();
    });
    Opciones = backmenus::MakeOptions(*this, [this](TObject* sender) { ButtonClick(sender); });
    // Buttons and frames are made for all pages at once, as Resize and ButtonClick go through the
    // whole array; the contents come later, from CreatePage. Page 5 has button 25.
    for (int page = kPrimera; page <= kUltima; ++page) {
        Opciones->AddButton(page + kBoton);
        frames_[Index(page)] = backmenus::MakeFrame(*this, TButtonBox::ButtonCaption(page + kBoton));
    }
    CreatePage(kCuentas);
    ShowButtons();
    Resize();
}

void TContMenuForm::ShowButtons()
{
    Opciones->ShowButton(kRepetir + kBoton, !DiariosActivos());
    Opciones->ShowButton(kSalones + kBoton, OptSalones());
    Opciones->ShowButton(kCaja + kBoton, OptControlFactRecibidas());
    Opciones->ShowButton(kSociedades + kBoton, OptMultiplesSociedades());
}

TQGroupBox* TContMenuForm::Frame(int page) const { return Valida(page) ? frames_[Index(page)] : nullptr; }

TControl* TContMenuForm::Page(int page) const { return Valida(page) ? pages_[Index(page)].get() : nullptr; }

// Does nothing for a page already made, so it can be called at every click. Three pages are also
// refused here when their option rules them out, besides having their button hidden.
void TContMenuForm::CreatePage(int page)
{
    if (!Valida(page) || pages_[Index(page)]) return;
    if ((page == kRepetir && DiariosActivos()) || (page == kCaja && !OptControlFactRecibidas()) ||
        (page == kSociedades && !OptMultiplesSociedades()))
        return;
    TQGroupBox& frame = *frames_[Index(page)];
    std::unique_ptr<TControl> made;
    switch (page) {
    case kCuentas: made = Panel<TCcPanel>(frame); break;
    case kExtras: made = Panel<TCxPanel>(frame); break;
    case 4: made = Panel<TCePanel>(frame); break;
    case 5: made = Panel<TCaPanel>(frame); break;
    case kListados: made = backmenus::MakeMenuPage("TListMenu", kGrupoListados, frame, IsSoloLectura()); break;
    case kGenerar:
    case kRepetir: {
        made = Panel<contabilidad::TGenPanel>(frame);
        // One class serves both pages, and the mode tells them apart.
        static_cast<contabilidad::TGenPanel&>(*made).SetModo(page == kGenerar ? 'G' : 'R');
        break;
    }
    case kExportaciones: made = backmenus::MakeMenuPage("TListMenu", kGrupoExportaciones, frame, IsSoloLectura()); break;
    case kBancos: made = Panel<TBaPanel>(frame); break;
    case kSalones: made = Panel<TXsPanel>(frame); break;
    case 12: made = Panel<TTjPanel>(frame); break;
    case kCaja: made = Panel<TGcPanel>(frame); break;
    case kSociedades: made = Panel<TSoPanel>(frame); break;
    default: break;
    }
    if (!made) return;
    if (auto* panel = dynamic_cast<TQPanel*>(made.get())) panel->SetReadOnly(IsSoloLectura());
    // Only table pages are connected to the window's editing state; an edit elsewhere does not
    // block the other buttons.
    if (auto* tabla = dynamic_cast<TTablePanel*>(made.get()); tabla && EsTabla(page))
        tabla->OnChange = [this](TObject* sender) { PageChanged(sender); };
    if (page == kListados || page == kExportaciones)
        made->OnResize = [this](TObject*) {
            // Resize itself resizes this page, which raises the event again; without the test the
            // two would call each other without end.
            if (!arranging_) Resize();
        };
    // Stored before PlacePage, which looks the content up through Page and would find nothing.
    pages_[Index(page)] = std::move(made);
    PlacePage(page);
}

void TContMenuForm::ButtonClick(TObject*)
{
    const int page = Opciones->Button - kBoton;
    if (!Valida(page) || (editing_ && page != page_)) return;  // the change is accepted or cancelled first
    CreatePage(page);
    page_ = page;
    for (TQGroupBox* frame : frames_) frame->SetVisible(frame == frames_[Index(page)]);
    // A page is passed on only when it is a table, since the new-record button acts on nothing
    // else.
    ShowNuevoButton(*NuevoButton, EsTabla(page) ? Page(page) : nullptr);
    Resize();
}

void TContMenuForm::PageChanged(TObject*) { SetEditing(true); }

void TContMenuForm::SetEditing(bool editing)
{
    editing_ = editing;
    ExitBar->SetEditing(editing);
    for (int page = kPrimera; page <= kUltima; ++page)
        if (page != page_) Opciones->EnableButton(page + kBoton, !editing);
}

void TContMenuForm::AcceptClick(TObject*)
{
    if (auto* tabla = dynamic_cast<TTablePanel*>(Page(page_)); tabla && EsTabla(page_)) {
        // SaveRecord's outcome is asked for through TStoredResult. A table without that interface
        // counts as saved, and editing ends.
        tabla->SaveRecord();
        // A refused or failed save has said why; the edited values stay to be saved or cancelled.
        if (const auto* stored = dynamic_cast<const TStoredResult*>(tabla); stored && stored->LastSaveResult() != 0) return;
    }
    SetEditing(false);
}

void TContMenuForm::CancelClick(TObject*)
{
    // Reads the record again, so the edited values are dropped before the other buttons are
    // released.
    if (auto* tabla = dynamic_cast<TTablePanel*>(Page(page_)); tabla && EsTabla(page_)) tabla->RefreshRecord();
    SetEditing(false);
}

void TContMenuForm::PlacePage(int page)
{
    TControl* content = Page(page);
    if (!content) return;
    const bool menu = page == kListados || page == kExportaciones;
    // A menu page works out its own size first and is then placed with the last argument false;
    // the other pages are placed with it true.
    if (menu) content->Resize();
    backmenus::PlaceInFrame(*content, *frames_[Index(page)], !menu);
}

void TContMenuForm::Resize()
{
    // The frames are made in page order, so the last one being there means that all are, and the
    // buttons made before them too.
    if (!ExitBar || !Opciones || !frames_.back()) return TQForm::Resize();
    if (!arranging_) {
        arranging_ = true;
        int ancho = std::max(backmenus::MinAreaWidth(), CharWidths(100)), alto = backmenus::MinAreaHeight();
        // The common area starts at the minimum size and grows to the largest page made so far.
        // Each content is resized before it is measured, and pages are placed only in the second
        // loop, once the final area is known.
        for (int page = kPrimera; page <= kUltima; ++page) {
            TControl* content = Page(page);
            if (!content) continue;
            content->Resize();
            if (page == kListados || page == kExportaciones) backmenus::Grow(ancho, alto, content);
            else backmenus::GrowToChildren(ancho, alto, content);
        }
        ExitBar->Resize();
        backmenus::ArrangeMenu(*this, *Opciones, {frames_.begin(), frames_.end()}, TopPlusGap(*ExitBar), ancho, alto);
        for (int page = kPrimera; page <= kUltima; ++page) PlacePage(page);
        ExitBar->Resize();
        PlaceNuevoButton(*NuevoButton);
        arranging_ = false;
    }
    TQForm::Resize();
}
