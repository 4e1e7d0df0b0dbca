/*
 * Edits, as check boxes, the rights mask that each guarded operation requires. TAutoPanel loads
 * the masks of the ENTRA record into its rows, and each row keeps the mask last loaded beside what
 * its boxes say now. A click runs from the row's ChoiceClick through OnChange to the host's exit
 * bar. Save hands both masks of every row to StoreEdits, which needs the loaded one to tell an
 * edit from a change made elsewhere.
 */
#include "frontoffice/masterdata/autopanel.h"

#include <algorithm>
#include <cstddef>

#include "frontoffice/client/database.h"
#include "frontoffice/client/recordmerge.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/helpers/operador.h"
#include "platform/classlib/stdctrls.h"

const std::array<const char*, kEleccionesAuto> kEleccionCaption = {
    "Nunca", "Siempre", "Maestra", "Facturación", "Contabilidad", "Recepción", "Serv. Técnico", "Prot. datos",
};

namespace {

// The mask bit of each group column (Maestra .. ProtDatos); Nunca and Siempre have none.
constexpr std::array<int32_t, kEleccionesAuto> kBit = {
    0, 0, kDerechoMaestra, kDerechoFacturacion, kDerechoContabilidad, kDerechoRecepcion, kDerechoServTecnico, kDerechoProtDatos,
};

// Relies on the order of Columna: the two exclusive choices come before Maestra, and every column
// from there on is a group.
bool IsGroupColumn(int c) { return c >= TAutoLine::Maestra; }

}  // namespace

TAutoLine::TAutoLine(TComponent* owner) : TQPanel(owner) {}

void TAutoLine::SetupComponent()
{
    TQPanel::SetupComponent();
    Label = Create<TLabel>(this);
    Label->SetParent(this);
    for (size_t c = 0; c < Cells.size(); ++c) {
        Cells[c] = Create<TQPanel>(this);
        Cells[c]->SetParent(this);
        Boxes[c] = Create<TQCheckBox>(this);
        Boxes[c]->SetParent(Cells[c]);
        Boxes[c]->SetCaption("");
        // Without a caption the box needs no room for text, so it is made square; Arrange centres
        // it in its cell.
        Boxes[c]->SetWidth(Boxes[c]->Height());
        Boxes[c]->OnClick = [this](TObject* sender) { ChoiceClick(sender); };
    }
}

void TAutoLine::SetCaption(const std::string& text)
{
    if (Label) Label->SetCaption(text);
}

std::string TAutoLine::Caption() const { return Label ? Label->Caption() : std::string(); }

void TAutoLine::SetMask(int32_t mask)
{
    // This is the baseline that Revert returns to and that Save reads through StoredMask.
    stored_ = mask;
    BeginUpdate();
    // Siempre is -17, which has every bit set except the one worth 16, so testing single bits
    // would tick group boxes as well. The flag keeps them clear for the two exclusive values.
    const bool plain = mask != kDerechoSiempre && mask != kDerechoNunca;
    Boxes[Nunca]->SetChecked(mask == kDerechoNunca);
    Boxes[Siempre]->SetChecked((mask & kDerechoSiempre) == kDerechoSiempre);
    for (int c = Maestra; c < kEleccionesAuto; ++c) Boxes[c]->SetChecked(plain && (mask & kBit[c]) != 0);
    EndUpdate();
}

int32_t TAutoLine::GetMask() const
{
    // Siempre is a whole value and not a bit to combine, so it is tested first. With no box ticked
    // the result is 0, the value of Nunca, which is why that box is not read.
    if (Boxes[Siempre]->Checked()) return kDerechoSiempre;
    int32_t mask = 0;
    for (int c = Maestra; c < kEleccionesAuto; ++c)
        if (Boxes[c]->Checked()) mask |= kBit[c];
    return mask;
}

// Moves the baseline to the present ticks, so a later Revert no longer undoes them.
void TAutoLine::Store() { stored_ = GetMask(); }

void TAutoLine::Revert() { SetMask(stored_); }

void TAutoLine::ChoiceClick(TObject* sender)
{
    const auto it = std::find(Boxes.begin(), Boxes.end(), sender);
    if (it == Boxes.end()) return;
    const int clicked = static_cast<int>(it - Boxes.begin());
    if (IsGroupColumn(clicked)) {
        Boxes[Nunca]->SetChecked(false);
        Boxes[Siempre]->SetChecked(false);
    } else {
        // With Maestra and Recepción ticked, ticking Siempre clears both, and GetMask then gives
        // -17.
        for (int c = Maestra; c < kEleccionesAuto; ++c) Boxes[c]->SetChecked(false);
        Boxes[clicked == Nunca ? Siempre : Nunca]->SetChecked(false);
    }
    if (OnChange) OnChange(this);
}

void TAutoLine::Arrange(int captionWidth, int choiceWidth)
{
    const int gap = GapWidth();
    const int height = std::max(Label->Height(), Boxes[0]->Height());
    Label->SetLeft(gap);
    Label->SetBottom((height - Label->Height()) / 2);
    Label->SetWidth(captionWidth);
    for (size_t c = 0; c < Cells.size(); ++c) {
        // With a gap of 4, a caption of 100 and choices of 60, the first cell starts at 104 and
        // the eighth at 524, and the row is 588 wide. TAutoPanel::Resize places its header titles
        // by the same sum, so the two must change together.
        Cells[c]->SetBounds(gap + captionWidth + static_cast<int>(c) * choiceWidth, 0, choiceWidth, height);
        Boxes[c]->SetLeft((choiceWidth - Boxes[c]->Width()) / 2);
        Boxes[c]->SetBottom((height - Boxes[c]->Height()) / 2);
    }
    SetWidth(gap + captionWidth + kEleccionesAuto * choiceWidth + gap);
    SetHeight(height);
}

TAutoPanel::TAutoPanel(TComponent* owner) : TQPanel(owner) {}

void TAutoPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    for (size_t c = 0; c < Header.size(); ++c) {
        Header[c] = Create<TLabel>(this);
        Header[c]->SetParent(this);
        Header[c]->SetCaption(kEleccionCaption[c]);
    }
    EN_RECORD rec{};
    if (!ReadEntraRecord(rec)) rec = DefaultEntraRecord();  // before EnsureEntraRecord: its defaults
    for (size_t n = 0; n < Lines.size(); ++n) {
        Lines[n] = Create<TAutoLine>(this);
        Lines[n]->SetParent(this);
        Lines[n]->SetCaption(kOperacionCaption[n]);
        Lines[n]->OnChange = [this](TObject* sender) { LineChange(sender); };
        Lines[n]->SetMask(rec.DerechosOperacion[n]);
    }
    if (IsSoloLectura()) SetReadOnly(true);  // an operator who may only read changes nothing
    Resize();
}

void TAutoPanel::Resize()
{
    TQPanel::Resize();
    // The last row is created last, so while it is null the panel is still being built and cannot
    // be arranged. The flag stops the nested call that setting the panel's own size can cause.
    if (arranging_ || !Lines.back()) return;
    arranging_ = true;
    const int gap = GapWidth();
    int captionWidth = 0;
    // Both widths come from the longest text and go to every row alike, which keeps the boxes of
    // all rows in line under their titles.
    for (const char* caption : kOperacionCaption) captionWidth = std::max(captionWidth, TextWidth(caption));
    int choiceWidth = 0;
    for (const char* caption : kEleccionCaption) choiceWidth = std::max(choiceWidth, TextWidth(caption));
    captionWidth += gap;
    choiceWidth += gap;
    int bottom = gap;
    for (auto it = Lines.rbegin(); it != Lines.rend(); ++it) {  // the last operation at the bottom
        (*it)->Arrange(captionWidth, choiceWidth);
        (*it)->SetLeft(0);
        (*it)->SetBottom(bottom);
        // Each row rests on the one placed before it, so the first operation ends up just below
        // the header.
        bottom = TopPlusGap(**it);
    }
    for (size_t c = 0; c < Header.size(); ++c) {
        // As wide as its column, so no title is cut.
        Header[c]->SetAlignment(TAlignment::Center);
        Header[c]->SetBounds(gap + captionWidth + static_cast<int>(c) * choiceWidth, bottom, choiceWidth, Header[c]->Height());
    }
    SetWidth(Lines[0]->Width());
    SetHeight(TopPlusGap(*Header[0]));
    arranging_ = false;
}

void TAutoPanel::LineChange(TObject*) { SetEditing(true); }

void TAutoPanel::SetEditing(bool flag)
{
    if (ExitBar) ExitBar->SetEditing(flag);
}

int TAutoPanel::Save()
{
    TSyncTable t;
    SyncCatalog().Table("ENTRA").Clone(t);
    if (!t.Find(1)) t.Rec<EN_RECORD>() = DefaultEntraRecord();  // never stored: Update adds it
    EN_RECORD& rec = t.Rec<EN_RECORD>();
    // Only the rows the user changed go onto the record as stored now, and not over a row another
    // workstation changed since this page showed it.
    EN_RECORD shown = rec;
    // Both copies start from the record just read, so they are equal outside the masks and can
    // differ only in a row whose ticks no longer match its baseline.
    EN_RECORD edited = rec;
    std::array<TRecordField, kOperacionesEntra> rows{};
    for (size_t n = 0; n < Lines.size(); ++n) {
        shown.DerechosOperacion[n] = Lines[n]->StoredMask();
        edited.DerechosOperacion[n] = Lines[n]->GetMask();
        // Each mask is described as a field of its own, so operations are compared one by one:
        // index 2 is the four bytes at offset 8 within the array.
        rows[n] = {offsetof(EN_RECORD, DerechosOperacion) + n * sizeof(int32_t), sizeof(int32_t)};
    }
    // Leaving here keeps the user's ticks and the old baselines, so the choices stay on screen
    // after a failure.
    if (const int rc = StoreEdits(t, shown, edited, rows); rc != 0) return rc;
    // Stored: every row shows the stored mask, the other workstations' rows too.
    for (size_t n = 0; n < Lines.size(); ++n) Lines[n]->SetMask(t.Rec<EN_RECORD>().DerechosOperacion[n]);
    return 0;
}

// Replaces the baselines too, unlike TAutoLine::Revert, which only returns to the one the row
// already has.
void TAutoPanel::Revert()
{
    // The record as stored now (also after a save refused as changed at another workstation), so
    // that a save after it works.
    EN_RECORD rec{};
    if (!ReadEntraRecord(rec)) rec = DefaultEntraRecord();
    for (size_t n = 0; n < Lines.size(); ++n) Lines[n]->SetMask(rec.DerechosOperacion[n]);
}
