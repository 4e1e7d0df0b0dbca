// TEtiquetaDef: the label-sheet layout editor.
#include "frontoffice/listings/etiquetadef.h"

#include <algorithm>
#include <string>

#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "platform/classlib/stdctrls.h"

namespace {

// Shows the layout of a label sheet as six numeric edits and saves a change as soon as it is made.
// Setup parses the settings key into values_ and creates one caption and one edit per value.
// Caption, edit and value belong together only by sharing an index, so the order here must match
// the order of the parsed values. After that the edits report to ValueChange, which updates
// values_ and writes the whole key again.
constexpr std::array<const char*, kEtiquetaValores> kCaptions = {
    "Líneas por etiqueta",   "Columnas por etiqueta", "Etiquetas por fila",
    "Etiquetas por columna", "Líneas de margen",      "Columnas de margen",
};

}  // namespace

TEtiquetaDef::TEtiquetaDef(TComponent* owner) : TQPanel(owner) {}

void TEtiquetaDef::SetupComponent()
{
    TQPanel::SetupComponent();
    values_ = ParseEtiquetaDef(GetIniEntry(inikey::etiquetadef));
    for (size_t i = 0; i < Edits.size(); ++i) {
        Captions[i] = Create<TLabel>(this);
        Captions[i]->SetParent(this);
        Captions[i]->SetCaption(kCaptions[i]);
        Edits[i] = Create<TNEdit>(this);
        Edits[i]->SetParent(this);
        Edits[i]->SetEType('L');
        Edits[i]->SetEMask("Z9");
        Edits[i]->SetWidth(CharWidths(5));
        // The value goes in before OnChange is attached, so filling the edits cannot reach
        // ValueChange and rewrite the settings.
        Edits[i]->SetValue(values_[i]);
        Edits[i]->OnChange = [this](TObject* sender) { ValueChange(sender); };
    }
    Resize();
}

void TEtiquetaDef::ValueChange(TObject* sender)
{
    const auto it = std::find(Edits.begin(), Edits.end(), sender);
    if (it == Edits.end()) return;
    const auto i = static_cast<size_t>(it - Edits.begin());
    const int32_t value = (*it)->GetELongInt();
    if (value == values_[i]) return;
    values_[i] = value;
    int rc = SetIniEntry(inikey::etiquetadef, FormatEtiquetaDef(values_));
    if (rc == 0) rc = WriteSettingsFile();
    if (rc != 0) ShowWarning("Error " + std::to_string(rc) + " guardando la configuración");
}

void TEtiquetaDef::Resize()
{
    TQPanel::Resize();
    // Until setup has created the last edit, the arrays still hold null pointers that the loop
    // below would dereference.
    if (!Edits.back()) return;
    const int gap = GapWidth();
    int labels = 0;
    for (const char* c : kCaptions) labels = std::max(labels, TextWidth(c));
    int bottom = gap;
    // Rows are stacked upwards from the bottom gap, last edit first, which leaves edit 0 at the
    // top.
    for (size_t k = Edits.size(); k-- > 0;) {
        Edits[k]->SetBounds(gap + labels + gap, bottom, Edits[k]->Width(), Edits[k]->Height());
        Captions[k]->SetBounds(gap, bottom, labels, Edits[k]->Height());
        bottom = TopPlusGap(*Edits[k]);
    }
    const int width = RightPlusGap(*Edits[0]);
    if (Width() != width || Height() != bottom) SetBounds(Left(), Bottom(), width, bottom);
}
