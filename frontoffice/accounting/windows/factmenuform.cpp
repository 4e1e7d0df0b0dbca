// TFactMenuForm.
#include "frontoffice/accounting/windows/factmenuform.h"

#include <algorithm>
#include <vector>

#include "frontoffice/accounting/windows/backmenus_p.h"
#include "frontoffice/accounting/windows/factcreditpanel.h"
#include "frontoffice/accounting/windows/textpanel.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/options.h"

namespace {
constexpr int32_t kBotonCredito = 37;
constexpr int kGrupoListadosFactmenuform = 3, kGrupoExportacionesFactmenuform = 6;
// In the order of kBotones and Frames: button 38 is at position 2, so it shows Frames[2], "Textos
// de cartas".
constexpr std::array<const char*, 4> kTitulos = {"Facturar al crédito", "Listados", "Textos de cartas", "Exportaciones"};
}  // namespace

TFactMenuForm::TFactMenuForm(TComponent* owner) : TQForm(owner) {}

TFactMenuForm::~TFactMenuForm() = default;

void TFactMenuForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Facturación");
    ExitBar = backmenus::MakeExitBar(
        *this, [this](TObject* sender) { AcceptClick(sender); }, [this](TObject* sender) { CancelClick(sender); });
    Opciones = backmenus::MakeOptions(*this, [this](TObject* sender) { ButtonClick(sender); });
    for (size_t k = 0; k < Frames.size(); ++k) Frames[k] = backmenus::MakeFrame(*this, kTitulos[k]);

    Credito = Create<TFactCreditPanel>(Frames[0]);
    Credito->SetParent(Frames[0]);
    Credito->ExitBar = ExitBar;
    Listados = backmenus::MakeMenuPage("TListMenu", kGrupoListadosFactmenuform, *Frames[1], false);
    Textos = Create<TTextPanel>(Frames[2]);
    Textos->SetParent(Frames[2]);
    Exportaciones = backmenus::MakeMenuPage("TListMenu", kGrupoExportacionesFactmenuform, *Frames[3], false);
    // A listing menu that changes size makes the form lay itself out again. Resize calls the
    // menus' Resize itself, so arranging_ must hold this back or the two would call each other
    // without end. Either menu may be null.
    for (TControl* menu : {Listados.get(), Exportaciones.get()})
        if (menu)
            menu->OnResize = [this](TObject*) {
                if (!arranging_) Resize();
            };

    for (int32_t b : kBotones) Opciones->AddButton(b);
    Opciones->ShowButton(kBotonCredito, OptFacturacionCreditoMasiva());
    Resize();
}

TQGroupBox* TFactMenuForm::Frame(int32_t button) const
{
    // A button's position in kBotones is its frame's index: 26 is at position 1 and gives
    // Frames[1], while 30 is not found and gives null.
    const auto* it = std::find(kBotones.begin(), kBotones.end(), button);
    return it == kBotones.end() ? nullptr : Frames.at(static_cast<size_t>(it - kBotones.begin()));
}

void TFactMenuForm::ButtonClick(TObject*)
{
    TQGroupBox* shown = Frame(Opciones->Button);
    // A button without a frame leaves both the visible page and last_ as they were.
    if (!shown) return;
    last_ = Opciones->Button;
    for (TQGroupBox* frame : Frames) frame->SetVisible(frame == shown);
    // Only the batch page has something to accept or cancel, so the bar goes into editing for it
    // alone.
    ExitBar->SetEditing(last_ == kBotonCredito);
}

void TFactMenuForm::AcceptClick(TObject*)
{
    // last_ is 0 before the first choice, so accept does nothing then, as on the other three
    // pages.
    if (last_ == kBotonCredito) Credito->Facturar();
}

void TFactMenuForm::CancelClick(TObject*)
{
    if (last_ == kBotonCredito) Credito->Cancelar();
}

void TFactMenuForm::Resize()
{
    // Resize can come before SetupComponent has finished. Credito is made before Textos, so
    // testing Textos covers both; the menus are tested one by one below.
    if (!ExitBar || !Opciones || !Textos) return TQForm::Resize();
    if (!arranging_) {
        arranging_ = true;
        int ancho = backmenus::MinAreaWidth(), alto = backmenus::MinAreaHeight();
        for (TControl* menu : {Listados.get(), Exportaciones.get()})
            if (menu) {
                // The menus take their size first, as the common area starts at the minimum and
                // grows to hold the larger of them.
                menu->Resize();
                backmenus::Grow(ancho, alto, menu);
            }
        // The bar is laid out before its top edge is used as the lower limit of the arrangement,
        // and once more at the end, when the form's size is settled.
        ExitBar->Resize();
        backmenus::ArrangeMenu(*this, *Opciones, {Frames.begin(), Frames.end()}, TopPlusGap(*ExitBar), ancho, alto);
        backmenus::PlaceInFrame(*Credito, *Frames[0], true);
        backmenus::PlaceInFrame(*Textos, *Frames[2], true);
        if (Listados) backmenus::PlaceInFrame(*Listados, *Frames[1], false);
        if (Exportaciones) backmenus::PlaceInFrame(*Exportaciones, *Frames[3], false);
        ExitBar->Resize();
        arranging_ = false;
    }
    TQForm::Resize();
}
