// TUpdateMsg: the wait window of the allotment rewrite.
#include "frontoffice/booking/updatemsg.h"

#include "frontoffice/foundation/windows/look.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tfont.h"
#include "platform/classlib/types.h"

namespace {

// Both labels get this same width whatever their text, so fitting the window to one of them also
// makes room for the other.
constexpr int kAnchoCaracteres = 25;  // each label is this many characters of the large font wide

TLabel* MakeLabel(TUpdateMsg* form, const char* text)
{
    auto* label = Create<TLabel>(form);
    label->SetParent(form);
    TFont font = LargeFont();
    font.SetColor(clRed);
    label->SetFont(font);
    label->SetAlignment(TAlignment::Center);
    label->SetCaption(text);
    label->SetBounds(0, 0, font.AverageCharWidth() * kAnchoCaracteres, font.Height());
    return label;
}

}  // namespace

TUpdateMsg::TUpdateMsg(TComponent* owner) : TQForm(owner) {}

void TUpdateMsg::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Aviso");
    Actualizando = MakeLabel(this, "Actualizando cupos");
    Espere = MakeLabel(this, "Por favor, espere");
    Resize();
}

// Does no layout until SetupComponent has made both labels. While arranging_ is set, a Resize
// raised by the layout's own size changes goes straight to the base instead of starting the layout
// again.
void TUpdateMsg::Resize()
{
    if (!arranging_ && Actualizando && Espere) {
        arranging_ = true;
        const int gap = GapWidth();
        Espere->SetLeft(gap);
        Espere->SetBottom(gap);
        Actualizando->SetLeft(gap);
        // Positions count upwards from the lower edge: with a gap of 4 and labels 20 high, Espere
        // spans 4 to 24 and Actualizando starts at 36.
        Actualizando->SetBottom(Espere->Top() + 3 * gap);
        FitWidth(*Actualizando);
        FitHeight(*Actualizando);
        Center();
        arranging_ = false;
    }
    TQForm::Resize();
}
