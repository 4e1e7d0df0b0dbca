// Package, offer and discounted-persons page; the agency contract's observations.
#include "frontoffice/stay/descpanel.h"

#include <algorithm>
#include <cctype>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/descuent.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/helpers/conceptos.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "libraries/settings/codepage.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tedit.h"

namespace {

constexpr int32_t kPrimerGrupo = 91;       // counts 1..4 of a group: 91..94
constexpr int32_t kPrimerIndividual = 56;  // counts 1..4 of an individual booking: 56..59
// These index both grupos_ and the heights in Resize, and the captions in SetupComponent stand in
// the same order.
constexpr int kPaquete = 0, kOferta = 1, kDescuento = 2;

// "Nº de " and the concept's name with its first letter in lower case.
std::string CantidadCaption(int32_t code)
{
    std::string name = GetNombreConcepto(code);
    // The cast to unsigned char is required because tolower is undefined for negative char values.
    // An empty name has no first letter to change and leaves just "Nº de ".
    if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return "Nº de " + name;
}

}  // namespace

TDescPanel::TDescPanel(TComponent* owner) : TQPanel(owner) {}

void TDescPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    constexpr const char* kCaptions[3] = {"Paquete", "Oferta", "Descuento"};
    for (int i = 0; i < 3; ++i) {
        grupos_[static_cast<std::size_t>(i)] = Create<TQGroupBox>(this);
        grupos_[static_cast<std::size_t>(i)]->SetParent(this);
        grupos_[static_cast<std::size_t>(i)]->SetCaption(kCaptions[i]);
    }
    auto label = [](TControl* parent, const std::string& caption) {
        auto* l = Create<TLabel>(parent);
        l->SetParent(parent);
        l->SetCaption(caption);
        l->SetHeight(EditHeight());
        return l;
    };
    paqueteLabel_ = label(grupos_[kPaquete], "Paquete");
    paqueteBox_ = Create<TPqBox>(grupos_[kPaquete]);
    paqueteBox_->SetParent(grupos_[kPaquete]);
    paqueteBox_->SetHeight(EditHeight());
    paqueteBox_->OnChange = [this](TObject*) { Changed(); };
    ofertaLabel_ = label(grupos_[kOferta], "Oferta");
    ofertaBox_ = Create<TDeBox>(grupos_[kOferta]);
    ofertaBox_->SetParent(grupos_[kOferta]);
    ofertaBox_->SetHeight(EditHeight());
    ofertaBox_->OnChange = [this](TObject*) { Changed(); };
    for (int i = 0; i < kCantidades; ++i) {
        const auto at = static_cast<std::size_t>(i);
        labels_[at] = label(grupos_[kDescuento], CantidadCaption(kPrimerGrupo + i));
        auto* edit = Create<TNEdit>(grupos_[kDescuento]);
        edit->SetParent(grupos_[kDescuento]);
        edit->SetEType('L');
        edit->SetEMask("ZZ9");
        edit->SetBounds(0, 0, CharWidths(5), EditHeight());
        edit->OnChange = [this](TObject*) { Changed(); };
        cantidades_[at] = edit;
    }
    // All controls must exist by now, because ShowTipo uses them without a test. With the initial
    // letter 'P' it hides the package box and counts 2..4, captions the first count with concept
    // 56 and runs the layout.
    ShowTipo();
}

void TDescPanel::Changed()
{
    // The setters hold busy_ while they write into the controls, so a change they cause is not
    // reported to the owner as an edit.
    if (!busy_ && OnChange) OnChange(this);
}

int TDescPanel::IndexOf(int32_t code) const
{
    // Code 93 gives 93 - 91 = 2 for a group, but 93 - 56 = 37 for an individual booking, which is
    // out of range and becomes -1. A code of the other kind is therefore ignored by SetCantidad
    // and read as 0 by GetCantidad.
    const int32_t first = Grupo() ? kPrimerGrupo : kPrimerIndividual;
    const int32_t index = code - first;
    return index >= 0 && index < kCantidades ? static_cast<int>(index) : -1;
}

void TDescPanel::ShowCantidad(int index)
{
    BusyScope busy(busy_);
    const auto at = static_cast<std::size_t>(index);
    cantidades_[at]->SetValue(guardadas_[at]);
}

void TDescPanel::ShowTipo()
{
    const bool grupo = Grupo();
    grupos_[kPaquete]->SetVisible(grupo);
    // Starts at 1 because the first count serves both kinds of booking; it stays visible and gets
    // another caption below.
    for (int i = 1; i < kCantidades; ++i) {
        labels_[static_cast<std::size_t>(i)]->SetVisible(grupo);
        cantidades_[static_cast<std::size_t>(i)]->SetVisible(grupo);
    }
    labels_[0]->SetCaption(CantidadCaption(grupo ? kPrimerGrupo : kPrimerIndividual));
    // The package box and three count lines may have appeared or gone, so heights and positions
    // must be worked out again.
    Resize();
}

void TDescPanel::SetTipo(char letter)
{
    // The general page passes its letter here on each accept; without this test an unchanged
    // letter would wipe the counts.
    if (letter == tipo_) return;
    tipo_ = letter;
    // The same slot means another concept under the new letter: slot 0 is 91 for a group and 56
    // otherwise, so an old count must not carry over.
    guardadas_.fill(0);
    for (int i = 0; i < kCantidades; ++i) ShowCantidad(i);
    ShowTipo();
}

void TDescPanel::SetPaquete(int32_t code)
{
    BusyScope busy(busy_);
    paquete_ = code;
    paqueteBox_->SetCode(code);
}

void TDescPanel::SetOferta(int32_t code)
{
    BusyScope busy(busy_);
    oferta_ = code;
    // The stored offer is shown as it is, without the check of the stay's nights: only a choice
    // the user makes is checked.
    const int32_t noches = ofertaBox_->Noches;
    // The stay's nights are held in a local while the box borrows those of the offer itself. With
    // code 0 or an offer not found in the table, the box keeps the nights it had.
    TSyncTable descuentos;
    SyncCatalog().Table("DESCUENT").Clone(descuentos);
    if (code != 0 && descuentos.Find(code)) ofertaBox_->Noches = descuentos.Rec<DS_RECORD>().Noches;
    descuentos.FreeRecord();
    ofertaBox_->SetCode(code);
    // Puts the stay's nights back, so that the user's next choice is checked against the stay and
    // not against the offer just shown.
    ofertaBox_->Noches = noches;
}

void TDescPanel::SetNoches(int32_t nights) { ofertaBox_->Noches = nights; }

void TDescPanel::SetCantidad(int16_t count, int32_t code)
{
    const int index = IndexOf(code);
    if (index < 0) return;
    guardadas_[static_cast<std::size_t>(index)] = count;
    ShowCantidad(index);
}

int32_t TDescPanel::GetCantidad(int32_t code) const
{
    const int index = IndexOf(code);
    if (index < 0) return 0;
    // Undoes the sign of the 16-bit parameter of SetCantidad: a count of 40000 arrives there as
    // -25536 and is read here as 40000 again.
    return static_cast<uint16_t>(guardadas_[static_cast<std::size_t>(index)]);
}

void TDescPanel::Store()
{
    // Hidden counts are stored as well; SetTipo has set them to 0 when the letter changed.
    paquete_ = paqueteBox_->GetCode();
    oferta_ = ofertaBox_->GetCode();
    for (std::size_t i = 0; i < guardadas_.size(); ++i) guardadas_[i] = cantidades_[i]->GetELongInt();
}

void TDescPanel::Restore()
{
    SetPaquete(paquete_);
    // Goes through SetOferta so that the stored offer is shown again without the check of the
    // nights.
    SetOferta(oferta_);
    for (int i = 0; i < kCantidades; ++i) ShowCantidad(i);
}

void TDescPanel::SetReadOnly(bool flag)
{
    if (IsSoloLectura()) {
        TQPanel::SetReadOnly(true);
        return;
    }
    paqueteBox_->SetEnabled(!flag);
    ofertaBox_->SetEnabled(!flag);
    for (TNEdit* edit : cantidades_) edit->SetReadOnly(flag);
}

void TDescPanel::Resize()
{
    // Before SetupComponent has made the boxes there is nothing to place. SetHeight below can lead
    // back here, which layingOut_ cuts short.
    if (!paqueteBox_ || layingOut_) return;
    layingOut_ = true;
    const int gap = GapWidth();
    const int rowHeight = EditHeight() + gap;
    const int captionRow = CharHeights(1) + 1;
    // The widest caption of all lines, hidden ones included, so that the controls of the three
    // boxes share one left edge.
    int width = std::max(TextWidth(paqueteLabel_->Caption()), TextWidth(ofertaLabel_->Caption()));
    for (TLabel* l : labels_) width = std::max(width, TextWidth(l->Caption()));
    const int controls = gap + width + gap;
    auto row = [&](TLabel* label, TControl* control, int bottom) {
        label->SetBounds(gap, bottom, width, EditHeight());
        control->SetLeft(controls);
        control->SetBottom(bottom);
    };
    const int rows = Grupo() ? kCantidades : 1;
    // Were the gap 4, a row 24 and the caption row 17, a box with one line would take 17 + 24 + 4
    // = 45 and the four counts of a group 17 + 96 + 4 = 117.
    const int heights[3] = {captionRow + rowHeight + gap, captionRow + rowHeight + gap, captionRow + rows * rowHeight + gap};
    int needed = 0;
    for (int i = 0; i < 3; ++i)
        if (grupos_[static_cast<std::size_t>(i)]->Visible()) needed += heights[i] + gap;
    // The panel grows to fit but does not shrink when a group becomes an individual booking.
    if (Height() < needed + gap) SetHeight(needed + gap);
    // Stacked from the top; a hidden package box leaves its place to the offer box.
    int top = Height() - gap;
    for (int i = 0; i < 3; ++i) {
        TQGroupBox* box = grupos_[static_cast<std::size_t>(i)];
        if (!box->Visible()) continue;
        box->SetBounds(gap, top - heights[i], std::max(Width() - 2 * gap, controls + CharWidths(26)), heights[i]);
        top -= heights[i] + gap;
    }
    // Positions are measured from the bottom edge upwards. With the numbers above, the line lies
    // at 45 - 17 - 24 = 4, one gap over the lower edge of its box.
    const int firstRow = heights[kPaquete] - captionRow - rowHeight;
    row(paqueteLabel_, paqueteBox_, firstRow);
    row(ofertaLabel_, ofertaBox_, firstRow);
    for (int i = 0; i < kCantidades; ++i)
        row(labels_[static_cast<std::size_t>(i)], cantidades_[static_cast<std::size_t>(i)],
            heights[kDescuento] - captionRow - (i + 1) * rowHeight);
    layingOut_ = false;
}

TObservPanel::TObservPanel(TComponent* owner) : TQPanel(owner) {}

void TObservPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    texto_ = Create<TMemo>(this);
    texto_->SetParent(this);
    texto_->SetReadOnly(true);
    texto_->SetBounds(0, 0, CharWidths(50), CharHeights(5) + 4);
    // The panel takes the size of its text, which Resize then keeps whatever size the panel is
    // given.
    SetWidth(texto_->Width());
    SetHeight(texto_->Height());
}

void TObservPanel::Resize()
{
    if (texto_) texto_->SetBounds(0, 0, texto_->Width(), texto_->Height());
}

// The code page has one byte per character, while UTF-8 needs two for an "ñ"; cutting the UTF-8
// text at 255 bytes could leave half a letter at the end.
void TObservPanel::AddLinea(const std::string& text)
{
    // 255 characters, counted in the stored code page so that no character is split.
    texto_->Lines().Add(Cp850ToUtf8(Utf8ToCp850(text).substr(0, 255)));
}
