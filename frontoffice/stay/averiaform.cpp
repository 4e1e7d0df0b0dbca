/*
 * Shows four pages beside a box of option buttons, one page visible at a time. The first page's
 * panel is built with the window; the others get their content by class name from the registry
 * when first opened, and keep it afterwards. A button number is turned into an index that is
 * shared by the button, class, page and content arrays. From the location and room pages, choosing
 * an item opens the maintenance window for it.
 */
#include "frontoffice/stay/averiaform.h"

#include <algorithm>
#include <string>

#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/stay/mantenform.h"
#include "frontoffice/stay/mantenpanel.h"

namespace {
// The order is the page order: kClases, Pages and made_ are read with the same index, so an entry
// moved here must move there too.
constexpr std::array<int32_t, 4> kBotones = {TAveriaForm::kBotonAverias, TAveriaForm::kBotonUbicaciones,
                                             TAveriaForm::kBotonHabitaciones, TAveriaForm::kBotonListados};
// The first entry is not used to create anything, because page 0 holds Panel.
constexpr std::array<const char*, 4> kClases = {"", "TUbPanel", "THdPanel", "TListMenu"};
}  // namespace

TAveriaForm::TAveriaForm(TComponent* owner) : TQForm(owner) {}

TAveriaForm::~TAveriaForm() = default;

// Gives -1 for a button that has no page, which callers test before indexing.
int TAveriaForm::IndexOf(int32_t button)
{
    const auto* it = std::find(kBotones.begin(), kBotones.end(), button);
    return it == kBotones.end() ? -1 : static_cast<int>(it - kBotones.begin());
}

void TAveriaForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Averías");
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetParent(this);
    ExitBar->OnExitClick = [this](TObject*) { Close(); };
    Opciones = Create<TButtonBox>(this);
    Opciones->SetParent(this);
    Opciones->SetCaption("Opciones");
    for (int32_t b : kBotones) Opciones->AddButton(b);
    Opciones->OnClick = [this](TObject*) { ShowPage(Opciones->Button); };
    for (size_t i = 0; i < Pages.size(); ++i) {
        Pages[i] = Create<TQGroupBox>(this);
        Pages[i]->SetParent(this);
        Pages[i]->SetCaption(OptionButtons.at(static_cast<size_t>(kBotones[i])));
        Pages[i]->SetVisible(false);
    }
    // The panel takes page 0 as owner and parent, so the pages have to exist first.
    Panel = Create<TMantenPanel>(Pages[0]);
    Panel->SetParent(Pages[0]);
    Panel->ExitBar = ExitBar;
    Panel->SetModo('M');
    ShowPage(kBotonAverias);
}

// Null means either an unknown button or a page not opened yet; asking does not create the
// content.
TControl* TAveriaForm::PageContent(int32_t button) const
{
    const int index = IndexOf(button);
    if (index == 0) return Panel;
    return index > 0 ? made_.at(static_cast<size_t>(index)).get() : nullptr;
}

void TAveriaForm::MakeContent(int index)
{
    const char* clase = kClases.at(static_cast<size_t>(index));
    std::unique_ptr<TObject> made = ClassRegistry().Create(clase);
    // The registry returns a plain object. If it is no control, it is destroyed on return and the
    // slot stays empty, so the next click tries again.
    auto* control = dynamic_cast<TControl*>(made.get());
    if (!control) return;  // the page says so
    (void)made.release();
    made_.at(static_cast<size_t>(index)).reset(control);
    // The content can answer to several of these casts; each one sets up just the part it finds.
    if (auto* picker = dynamic_cast<TAveriasPicker*>(control)) {
        const char modo = kBotones.at(static_cast<size_t>(index)) == kBotonHabitaciones ? 'H' : 'U';
        picker->SetModo('A');
        picker->OnAverias = [this, picker, modo](TObject*) { OpenManten(modo, picker->GetNumero()); };
    }
    if (auto* panel = dynamic_cast<TQPanel*>(control)) panel->SetReadOnly(true);
    if (auto* menu = dynamic_cast<TMenuArea*>(control)) menu->ShowGroup(kGrupoListados);
    TQGroupBox* page = Pages.at(static_cast<size_t>(index));
    control->SetParent(page);
    control->SetVisible(true);
}

void TAveriaForm::ShowPage(int32_t button)
{
    const int index = IndexOf(button);
    if (index < 0) return;
    if (index > 0 && !made_.at(static_cast<size_t>(index))) MakeContent(index);
    // The page on view stays as it was when the content could not be made.
    if (index > 0 && !made_.at(static_cast<size_t>(index))) return ShowNotAvailable(kClases.at(static_cast<size_t>(index)));
    shown_ = button;
    for (size_t i = 0; i < Pages.size(); ++i) Pages[i]->SetVisible(static_cast<int>(i) == index);
    // New content may be larger than what the window was measured for, so the layout is done
    // again.
    Resize();
}

void TAveriaForm::OpenManten(char modo, int32_t valor)
{
    // Zero means no item is selected, and no window is opened for it.
    if (valor == 0) return;
    auto form = CreateUnique<TMantenForm>(nullptr);
    form->SetModo(modo);
    form->SetValor(valor);
    form->ShowModal();
}

void TAveriaForm::Resize()
{
    // Resizes during SetupComponent come before the parts exist; the last page stands for all
    // four.
    if (!ExitBar || !Opciones || !Panel || !Pages[3]) return TQForm::Resize();
    if (!arranging_) {
        arranging_ = true;
        const int gap = GapWidth();
        Panel->Resize();
        int width = Panel->Width(), height = Panel->Height();
        // The largest content made so far sets one size for all pages, so the window does not
        // change size when switching between pages already opened.
        for (const auto& made : made_)
            if (made) {
                width = std::max(width, made->Width());
                height = std::max(height, made->Height());
            }
        const int top = CharHeights(1);
        Opciones->Resize();
        // The four gaps are the left margin, the two inside the page, and the one before the
        // buttons. With content 600 wide, a gap of 5 and buttons of 120, the client width is 740:
        // the page runs from 5 to 615 and the buttons from 620 to 740.
        SetClientWidth(width + 4 * gap + Opciones->Width());
        ExitBar->Resize();
        // y-up: the exit bar at the bottom, the pages above it with the button box at their right.
        const int y = TopPlusGap(*ExitBar);
        for (size_t i = 0; i < Pages.size(); ++i) {
            Pages[i]->SetBounds(gap, y, width + 2 * gap, height + top + gap);
            if (TControl* content = i == 0 ? Panel : made_[i].get()) content->SetBounds(gap, gap, width, height);
        }
        Opciones->SetLeft(RightPlusGap(*Pages[0]));
        Opciones->SetBottom(y);
        Opciones->SetHeight(Pages[0]->Height());
        FitHeight(*Pages[0]);
        ExitBar->Resize();
        Center();
        arranging_ = false;
    }
    TQForm::Resize();
}
