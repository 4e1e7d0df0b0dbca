// TLogMenuForm.
#include "frontoffice/accounting/windows/logmenuform.h"

#include <algorithm>

#include "frontoffice/accounting/windows/backmenus_p.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/stay/logpanel.h"
#include "frontoffice/stay/lopanel.h"

namespace {
// A page number is the button's position in kBotones plus 2: button 57 is page 2, 26 is page 3 and
// 58 is page 4. These constants and the order of kBotones have to change together.
constexpr int kVisualizar = 2, kListadosLogmenuform = 3, kEventos = 4;
constexpr int kGrupoListadosLogmenuform = 12;

// Holds only for pages 2 to 4, giving 0 to 2; page 1 would become -1 and wrap to a huge index.
// Callers that receive a page from outside test ValidaLogmenuform first.
size_t IndexLogmenuform(int page) { return static_cast<size_t>(page - kVisualizar); }
bool ValidaLogmenuform(int page) { return page >= kVisualizar && page <= kEventos; }
}  // namespace

TLogMenuForm::TLogMenuForm(TComponent* owner) : TQForm(owner) {}

TLogMenuForm::~TLogMenuForm() = default;

// The frames come before CreatePage, which dereferences the frame of its page, and page 2 comes
// before Resize, which arranges nothing while Log() is null. The other two pages wait until their
// button is first chosen.
void TLogMenuForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Logging");
    ExitBar = backmenus::MakeExitBar(
        *this, [this](TObject* sender) { AcceptClick(sender); }, [this](TObject* sender) { CancelClick(sender); });
    ExitBar->SetAskToSave(true);  // switches changed and not stored
    Opciones = backmenus::MakeOptions(*this, [this](TObject* sender) { ButtonClick(sender); });
    for (size_t k = 0; k < kBotones.size(); ++k) {
        Opciones->AddButton(kBotones[k]);
        frames_[k] = backmenus::MakeFrame(*this, TButtonBox::ButtonCaption(kBotones[k]));
    }
    CreatePage(kVisualizar);
    page_ = kVisualizar;
    Resize();
    ShowPage();
}

TQGroupBox* TLogMenuForm::Frame(int page) const { return ValidaLogmenuform(page) ? frames_[IndexLogmenuform(page)] : nullptr; }

TLogPanel* TLogMenuForm::Log() const { return dynamic_cast<TLogPanel*>(pages_[IndexLogmenuform(kVisualizar)].get()); }

TControl* TLogMenuForm::Listados() const { return pages_[IndexLogmenuform(kListadosLogmenuform)].get(); }

// Null until page 4 has been built, so accept and cancel test it before use.
TLoPanel* TLogMenuForm::Eventos() const { return dynamic_cast<TLoPanel*>(pages_[IndexLogmenuform(kEventos)].get()); }

void TLogMenuForm::ButtonClick(TObject*)
{
    const auto* it = std::find(kBotones.begin(), kBotones.end(), Opciones->Button);
    if (it == kBotones.end()) return;
    // Button 58 stands at position 2 in kBotones, which gives page 4.
    const int page = static_cast<int>(it - kBotones.begin()) + kVisualizar;
    if (editing_ && page != page_) return;  // the switches are stored or reloaded first
    // Does nothing when the page already exists. If the page cannot be made, page_ still moves on
    // and its frame is shown empty.
    CreatePage(page);
    page_ = page;
    ShowPage();
}

// Builds a page at most once and hands it to pages_, which keeps it for the life of the window. A
// page is therefore hidden with its frame and not rebuilt, and keeps its state between visits.
void TLogMenuForm::CreatePage(int page)
{
    if (!ValidaLogmenuform(page) || pages_[IndexLogmenuform(page)]) return;
    TQGroupBox& frame = *frames_[IndexLogmenuform(page)];
    std::unique_ptr<TControl> made;
    if (page == kVisualizar) {
        auto* log = Create<TLogPanel>(&frame);
        made.reset(log);
        log->SetParent(&frame);
        log->SetModo('M');
    } else if (page == kListadosLogmenuform) {
        made = backmenus::MakeMenuPage("TListMenu", kGrupoListadosLogmenuform, frame, IsSoloLectura());
        if (made)
            made->OnResize = [this](TObject*) {
                // Resize itself resizes this page, which can fire OnResize again; arranging_ stops
                // that from recursing.
                if (!arranging_) Resize();
            };
    } else {
        auto* eventos = Create<TLoPanel>(&frame);
        made.reset(eventos);
        eventos->SetParent(&frame);
        eventos->ExitBar = ExitBar;
        WatchSwitches(*eventos);
    }
    if (!made) return;
    // The listings page is made by class name and is known here only as a TControl, so the flag is
    // set only if it proves to be a TQPanel.
    if (auto* panel = dynamic_cast<TQPanel*>(made.get())) panel->SetReadOnly(IsSoloLectura());
    pages_[IndexLogmenuform(page)] = std::move(made);
    // The new page may need more room than those built before it, so the whole window is arranged
    // again. It must already be in pages_, or Resize would pass over it.
    Resize();
}

// The switches' own click handler puts the bar into editing; the window locks its other pages then.
void TLogMenuForm::WatchSwitches(TLoPanel& panel)
{
    for (TQCheckBox* check : panel.Checks) {
        auto own = check->OnClick;
        check->OnClick = [this, own, &panel](TObject* sender) {
            // The switch's own handler runs first because the test below reads the editing state
            // it sets. Once editing_ is true, further clicks do not lock the window again.
            if (own) own(sender);
            if (panel.Editing() && !editing_) SetEditing(true);
        };
    }
}

void TLogMenuForm::ShowPage()
{
    for (size_t k = 0; k < frames_.size(); ++k) frames_[k]->SetVisible(k == IndexLogmenuform(page_));
}

// The current page's button is left alone and the others follow the flag. This relies on page_
// staying put while editing, which ButtonClick ensures by refusing to change page.
void TLogMenuForm::SetEditing(bool editing)
{
    editing_ = editing;
    ExitBar->SetEditing(editing);
    for (size_t k = 0; k < kBotones.size(); ++k)
        if (k != IndexLogmenuform(page_)) Opciones->EnableButton(kBotones[k], !editing);
}

void TLogMenuForm::AcceptClick(TObject*)
{
    // On a nonzero result SetEditing(false) is not reached, so the bar stays in editing and the
    // other buttons stay disabled.
    if (TLoPanel* eventos = Eventos(); eventos && page_ == kEventos)
        if (eventos->SaveLogFlags() != 0) return;  // reported by the table; the switches stay to be stored or reloaded
    SetEditing(false);
}

void TLogMenuForm::CancelClick(TObject*)
{
    if (TLoPanel* eventos = Eventos(); eventos && page_ == kEventos) eventos->CancelLogFlags();
    SetEditing(false);
}

void TLogMenuForm::Resize()
{
    // A resize can arrive before SetupComponent has made all the parts; only the base class
    // handles it then.
    if (!ExitBar || !Opciones || !frames_.back() || !Log()) return TQForm::Resize();
    if (!arranging_) {
        arranging_ = true;
        // The area starts at the menus' minimum and takes in every page built so far, hidden ones
        // too, so choosing another existing page needs no new arrangement.
        int ancho = backmenus::MinAreaWidth(), alto = backmenus::MinAreaHeight();
        for (const auto& page : pages_)
            if (page) {
                page->Resize();
                backmenus::Grow(ancho, alto, page.get());
            }
        // The bar is sized before TopPlusGap reads its position for the top of the menu, and once
        // more after the menu is arranged.
        ExitBar->Resize();
        backmenus::ArrangeMenu(*this, *Opciones, {frames_.begin(), frames_.end()}, TopPlusGap(*ExitBar), ancho, alto);
        // The last argument is false only for the listings: k = 1 gives page 3, while pages 2 and
        // 4 pass true.
        for (size_t k = 0; k < pages_.size(); ++k)
            if (pages_[k])
                backmenus::PlaceInFrame(*pages_[k], *frames_[k], static_cast<int>(k) + kVisualizar != kListadosLogmenuform);
        ExitBar->Resize();
        arranging_ = false;
    }
    TQForm::Resize();
}
