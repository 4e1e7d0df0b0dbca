// TPrintButton: the output buttons of a listing.
#include "frontoffice/listings/printbutton.h"

#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"

namespace {

// Lays out a row of output buttons and turns a press into fields that the row's user reads.
// SetupComponent creates the buttons hidden, SetButtons decides which are offered, and Resize
// places and shows them. ButtonClick sets the output fields and then calls OnClick. The captions,
// the button array and the positions below share one order and must change together.
constexpr const char* kCaptionsPrintbutton[TPrintButton::kButtons] = {"Impresora", "Pantalla", "Fichero", "Enviar",
                                                                      "Generar",   "Fax",      "PDF"};
constexpr int kPantalla = 1, kFichero = 2, kFax = 5, kPdf = 6;  // 0-based

}  // namespace

TPrintButton::TPrintButton(TComponent* owner) : TQPanel(owner) {}

void TPrintButton::SetupComponent()
{
    TQPanel::SetupComponent();
    for (int i = 0; i < kButtons; ++i) {
        auto* button = Create<TQButton>(this);
        button->SetParent(this);
        button->SetCaption(kCaptionsPrintbutton[i]);
        button->SetVisible(false);
        button->OnClick = [this](TObject* sender) { ButtonClick(sender); };
        Buttons[static_cast<size_t>(i)] = button;
    }
    SetHeight(Buttons[0]->Height());
}

void TPrintButton::SetButtons(int32_t mask)
{
    // Mask 5, binary 101, offers "Impresora" and "Fichero".
    for (int i = 0; i < kButtons; ++i) Shown[static_cast<size_t>(i)] = (mask >> i & 1) != 0;
    // The settings are read each time: a printer configured meanwhile counts at once.
    if (Shown[kFax] && GetIniEntry(inikey::faxprinter).empty()) Shown[kFax] = false;
    if (Shown[kPdf] && GetIniEntry(inikey::pdfprinter).empty()) Shown[kPdf] = false;
    Resize();
}

void TPrintButton::Resize()
{
    TQPanel::Resize();
    // A resize may come before SetupComponent has made the buttons.
    if (!Buttons[0]) return;
    const int gap = GapWidth();
    int n = 0;
    for (bool shown : Shown) n += shown ? 1 : 0;
    // One gap is added because the last button has none after it: width 600, gap 10 and three
    // buttons give 610 / 3 - 10 = 193 each.
    const int w = n > 0 ? (Width() + gap) / n - gap : 0;
    int x = 0;
    for (size_t i = 0; i < Buttons.size(); ++i) {
        if (Shown[i]) {
            Buttons[i]->SetBounds(x, 0, w, Buttons[i]->Height());
            x += w + gap;
        }
        Buttons[i]->SetVisible(Shown[i]);
    }
}

void TPrintButton::ButtonClick(TObject* sender)
{
    // Each field is set on each press, so nothing remains of the previous choice when OnClick
    // runs.
    ToFile = sender == Buttons[kFichero];
    Preview = sender == Buttons[kPantalla];
    PrinterName.clear();
    Pdf = sender == Buttons[kPdf];
    if (sender == Buttons[kFax]) PrinterName = GetIniEntry(inikey::faxprinter);
    if (sender == Buttons[kPdf]) PrinterName = GetIniEntry(inikey::pdfprinter);
    if (OnClick) OnClick(this);
}
