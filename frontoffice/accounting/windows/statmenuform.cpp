// TStatMenuForm.
#include "frontoffice/accounting/windows/statmenuform.h"

#include <algorithm>

#include "frontoffice/accounting/windows/backmenus_p.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qpanel.h"

namespace {
constexpr int kGrupoListadosStatmenuform = 5, kGrupoGraficos = 1;
// Titles, Frames and kBotones share one order: position 1 is "Gráficos", Frames[1] and button 40.
constexpr std::array<const char*, 2> kTitulosStatmenuform = {"Listados", "Gráficos"};
}  // namespace

TStatMenuForm::TStatMenuForm(TComponent* owner) : TQForm(owner) {}

TStatMenuForm::~TStatMenuForm() = default;

// Both pages are made here at once, after the frames they are placed in. Either may come back
// null, so each later use tests its pointer first.
void TStatMenuForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Estadísticas");
    Salir = Create<TExitButton>(this);
    Salir->SetParent(this);
    Opciones = backmenus::MakeOptions(*this, [this](TObject* sender) { ButtonClick(sender); });
    for (size_t k = 0; k < Frames.size(); ++k) Frames[k] = backmenus::MakeFrame(*this, kTitulosStatmenuform[k]);
    for (int32_t b : kBotones) Opciones->AddButton(b);
    Listados = backmenus::MakeMenuPage("TListMenu", kGrupoListadosStatmenuform, *Frames[0], false);
    Graficos = backmenus::MakeMenuPage("TGraphMenu", kGrupoGraficos, *Frames[1], false);
    if (Listados)
        Listados->OnResize = [this](TObject*) {
            // Resize calls Listados->Resize(), which can fire this handler again; arranging_
            // breaks the loop.
            if (!arranging_) Resize();
        };
    Resize();
}

// Turns the button's position into the frame to show: 40 is at position 1, so Frames[1] becomes
// visible and Frames[0] is hidden. A button outside kBotones leaves the frames as they are.
void TStatMenuForm::ButtonClick(TObject*)
{
    const auto* it = std::find(kBotones.begin(), kBotones.end(), Opciones->Button);
    if (it == kBotones.end()) return;
    const auto shown = static_cast<size_t>(it - kBotones.begin());
    for (size_t k = 0; k < Frames.size(); ++k) Frames[k]->SetVisible(k == shown);
}

void TStatMenuForm::Resize()
{
    // Until SetupComponent has made the button, the options and the last frame, there is nothing
    // to arrange and only the base class runs.
    if (!Salir || !Opciones || !Frames.back()) return TQForm::Resize();
    if (!arranging_) {
        arranging_ = true;
        const int gap = GapWidth();
        int ancho = backmenus::MinAreaWidth(), alto = backmenus::MinAreaHeight();
        // Only the listings count towards the area; the graph menu is placed afterwards in the
        // frame that results.
        if (Listados) {
            Listados->Resize();
            backmenus::Grow(ancho, alto, Listados.get());
        }
        // The exit button gets its bounds first, since TopPlusGap takes the top of the menu from
        // them.
        Salir->SetBounds(gap, gap, TExitBar::ButtonWidth(), TExitBar::ButtonHeight());
        backmenus::ArrangeMenu(*this, *Opciones, {Frames.begin(), Frames.end()}, TopPlusGap(*Salir), ancho, alto);
        if (Listados) backmenus::PlaceInFrame(*Listados, *Frames[0], false);
        if (Graficos) backmenus::PlaceInFrame(*Graficos, *Frames[1], true);
        arranging_ = false;
    }
    TQForm::Resize();
}
