// TButtonBox.
#include "frontoffice/controls/buttonbox.h"

#include <algorithm>
#include <cstring>

#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/helpers/operador.h"
#include "platform/classlib/tform.h"

// The position is the button number used by AddButton, ShowButton and EnableButton, and by
// ModifyingOptionButtons; inserting an entry in the middle renumbers all that follow. Entry 0 is a
// filler so that numbers start at 1.
const std::array<const char*, kOptionButtonCount + 1> OptionButtons = {
    "",
    "Precios",
    "Calendario",
    "Facturas",
    "Redodids",
    "Cobros",
    "Cupos",
    "Borrar",
    "Fact. pendientes",
    "Conexión internet",
    "Leer carné",
    "Leer carné color",
    "Leer pasaporte",
    "Compras",
    "Base",
    "Extras",
    "Cobros",
    "Redodid",
    "Recalcular",
    "Imprimir",
    "Fax",
    "Detalle PayLink",
    "Definición cuentas",
    "Cuentas de extras",
    "Relacionar cuentas",
    "Contabilidad externa",
    "Listados",
    "Generar apuntes",
    "Repetir apuntes",
    "Exportaciones",
    "Cuentas bancarias",
    "Conceptos para salones",
    "Tarjetas de crédito",
    "Cuentas para caja",
    "Sociedades",
    "Cupos disponible",
    "Conexiones",
    "Facturar créditos",
    "Textos de cartas",
    "Liquidaciones",
    "Gráficos",
    "Caja actual",
    "Cierre provisional",
    "Cierre",
    "Facturas pendientes",
    "Propietarios",
    "PDF",
    "Apartamentos",
    "Tarifas",
    "Generar redodids",
    "Averías",
    "Ubicaciones",
    "Habitaciones",
    "Generar liquidaciones",
    "Conceptos de cargos",
    "Configuración",
    "Definir documentos",
    "Visualizar logs",
    "Definir eventos logs",
    "Estancias mínimas",
    "Datos adicionales",
    "Exportar",
    "Cobros - Pagos",
    "Facturas recibidas",
};

// Positions in OptionButtons, for example 7 "Borrar" and 43 "Cierre"; they must move with the
// entries they refer to.
const std::array<int32_t, 11> ModifyingOptionButtons = {7, 18, 27, 28, 29, 37, 42, 43, 49, 53, 58};

bool IsModifyingOptionButton(int32_t n)
{
    return std::find(ModifyingOptionButtons.begin(), ModifyingOptionButtons.end(), n) != ModifyingOptionButtons.end();
}

TButtonBox::TButtonBox(TComponent* owner) : TQGroupBox(owner) {}

void TButtonBox::SetupComponent()
{
    TQGroupBox::SetupComponent();
    SetCaption("Opciones");
    SetWidth(GapWidth());
    SetLeft(GapWidth());
}

void TButtonBox::AddButton(int32_t n)
{
    if (n < 1 || n > kOptionButtonCount) return;
    // In read-only mode a modifying button is not created at all, so later ShowButton or
    // EnableButton calls for its number find nothing to act on.
    if (IsSoloLectura() && IsModifyingOptionButton(n)) return;
    auto* button = Create<TQButton>(this);
    button->SetCaption(OptionButtons[static_cast<size_t>(n)]);
    button->OnClick = [this](TObject* sender) { ButtonClick(sender); };
    button->SetParent(this);
    button->SetLeft(GapWidth());
    Buttons.push_back(button);
}

void TButtonBox::ButtonClick(TObject* sender)
{
    const auto* button = dynamic_cast<const TControl*>(sender);
    // The highest number is preset and stands when no lower caption matches, which is why the loop
    // stops before it. Buttons carry no number of their own: the caption is looked up, and the
    // lowest number bearing it is taken.
    Button = kOptionButtonCount;
    if (button) {
        for (int32_t n = 1; n < kOptionButtonCount; ++n) {
            if (button->Caption() == OptionButtons[static_cast<size_t>(n)]) {
                Button = n;
                break;
            }
        }
    }
    if (OnClick) OnClick(this);
}

void TButtonBox::ShowButton(int32_t n, bool visible)
{
    if (n < 1 || n > kOptionButtonCount) return;
    for (TQButton* button : Buttons) {
        if (button->Caption() != OptionButtons[static_cast<size_t>(n)]) continue;
        // A hidden button loses its parent but stays in Buttons. Resize and StackFromBottom skip
        // buttons without this parent, so the rest close up, and the button can be shown again
        // later.
        button->SetParent(visible ? this : nullptr);
        button->SetVisible(visible);
    }
    Resize();
}

void TButtonBox::EnableButton(int32_t n, bool enabled)
{
    if (n < 1 || n > kOptionButtonCount) return;
    for (TQButton* button : Buttons)
        if (button->Caption() == OptionButtons[static_cast<size_t>(n)]) button->SetEnabled(enabled);
    Resize();
}

// Drops "~" and lowers the ASCII letters except the first: "PDF" becomes "Pdf", "Cobros - Pagos"
// becomes "Cobros - pagos". Accented letters pass unchanged.
std::string TButtonBox::ButtonCaption(int32_t n)
{
    if (n < 1 || n > kOptionButtonCount) return {};
    std::string text;
    for (const char* c = OptionButtons[static_cast<size_t>(n)]; *c; ++c) {
        if (*c == '~') continue;
        text += (*c >= 'A' && *c <= 'Z') ? static_cast<char>(*c - 'A' + 'a') : *c;
    }
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

void TButtonBox::Resize()
{
    const int gap = GapWidth();
    int widest = 0;
    for (TQButton* button : Buttons) widest = std::max(widest, TextWidth(button->Caption()));
    // Vertical positions count upwards from the bottom edge. With height 200, gap 8 and a caption
    // line of 16, the first button's top is at 176; if it is 24 high its bottom is 152, and the
    // next one starts at 144.
    int top = Height() - gap - (Caption().empty() ? 0 : CharHeights(1));
    TQButton* first = nullptr;
    for (TQButton* button : Buttons) {
        // Hidden buttons are sized too, before the parent test, and count towards the widest
        // caption.
        button->SetWidth(widest + 4 * gap);
        if (button->Parent() != this) continue;
        button->SetBottom(top - button->Height());
        top = button->Bottom() - gap;
        if (!first) first = button;
    }
    if (first) {
        const int end = first->Left() + first->Width();
        // Either the box grows or the buttons stretch. With gap 8 and a button from 8 to 108, a
        // box 110 wide grows to 116, while in one 200 wide the buttons become 184.
        if (Width() - end < gap) {
            SetWidth(end + gap);
        } else {
            for (TQButton* button : Buttons)
                if (button->Parent() == this) button->SetWidth(Width() - gap - button->Left());
        }
    }
    TQGroupBox::Resize();
}

// Resize comes first for the widths; the buttons are then placed again from the bottom gap
// upwards. Walking the list backwards keeps the first button on top, and the box height is fitted
// to it. With no button shown the height stays.
void TButtonBox::StackFromBottom()
{
    Resize();
    const int gap = GapWidth();
    int bottom = gap;
    TQButton* top = nullptr;
    for (auto it = Buttons.rbegin(); it != Buttons.rend(); ++it) {
        if ((*it)->Parent() != this) continue;
        (*it)->SetBottom(bottom);
        bottom = (*it)->Top() + gap;
        top = *it;
    }
    if (top) FitHeight(top);
}

void TButtonBox::InsertControl(TControl* control)
{
    // Arrow keys pressed inside a child reach MoveFocus through this handler, which replaces an
    // OnScan set on the control before insertion.
    control->OnScan = [this](TObject* sender, int& key) { ButtonKeyPress(sender, key); };
    TQGroupBox::InsertControl(control);
}

// True means the key was used up, and key is then 0. That also holds when the focus is outside the
// box or no control follows in that direction; there is no wrap-around. Arrows combined with bits
// outside CodeMask are left to others.
bool TButtonBox::MoveFocus(int& key)
{
    const int code = key & vk::CodeMask;
    if ((code != vk::Up && code != vk::Down) || (key & ~vk::CodeMask) != 0) return false;
    key = 0;
    TForm* form = ParentForm();
    TControl* active = form ? form->ActiveControl() : nullptr;
    int k = -1;
    for (int i = 0; i < ControlCount(); ++i)
        if (Controls(i) == active) k = i;
    if (k < 0) return true;
    const int step = code == vk::Up ? -1 : 1;
    for (int i = k + step; i >= 0 && i < ControlCount(); i += step) {
        TControl* next = Controls(i);
        // Steps over controls that are neither visible nor tab stops.
        if (next->Visible() || next->TabStop()) {
            next->SetFocus();
            break;
        }
    }
    return true;
}

void TButtonBox::ScanEvent(int& key, int repeat)
{
    if (MoveFocus(key)) return;
    TQGroupBox::ScanEvent(key, repeat);
}

// The result can be dropped because a used key has already been set to 0 for the caller.
void TButtonBox::ButtonKeyPress(TObject*, int& key) { (void)MoveFocus(key); }
