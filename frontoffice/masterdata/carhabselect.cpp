/*
 * Turns a characteristics mask into check boxes, a modal window or a popup menu, each filled by
 * walking a clone of CARHAB. In the panel Mask is the state and the boxes mirror it:
 * SetCaracteristicas pushes it to them, and a box's click comes back through CheckClick as one
 * flipped bit. A table watch tears the boxes down, builds them again and shows Mask once more. The
 * window hands the mask on to its panel, while the popup takes a snapshot per call and does not
 * follow the table.
 */
#include "frontoffice/masterdata/carhabselect.h"

#include <algorithm>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/carhab.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/tablewatch.h"

namespace {

constexpr int kRowsPerColumn = 8;

bool HasCode(int32_t code) { return code >= 1 && code <= kCaracteristicasMax; }

// HasCode is tested first because it keeps the shift within 0..31. Mask 5 has bits 0 and 2 set, so
// codes 1 and 3 are in it and code 2 is not.
bool InMask(uint32_t mask, int32_t code) { return HasCode(code) && ((mask >> (code - 1)) & 1u) != 0; }

// Calls fn with every characteristic of CARHAB numbered 1..32, in table order.
template <typename Fn> void ForEachCaracteristica(Fn fn)
{
    TSyncTable copy;
    SyncCatalog().Table("CARHAB").Clone(copy);
    for (bool more = copy.First(); more; more = copy.Next()) {
        const auto& record = copy.Rec<CH_RECORD>();
        if (HasCode(record.Numero)) fn(record);
    }
}

}  // namespace

TCarSelect::TCarSelect(TComponent* owner) : TQPanel(owner) {}

// Defined here, where TTableWatch is a complete type: the header only declares it, and the
// unique_ptr needs the full type to destroy it.
TCarSelect::~TCarSelect() = default;

void TCarSelect::SetupComponent()
{
    TQPanel::SetupComponent();
    Build();
    watch_ = std::make_unique<TTableWatch>([this] {
        for (TLabel* label : Labels) delete label;
        for (TQCheckBox* box : Boxes) delete box;
        Labels.clear();
        Boxes.clear();
        // A characteristic removed from the table gets no new box, so an entry left uncleared
        // would point at a deleted control.
        BoxOf.fill(nullptr);
        LabelOf.fill(nullptr);
        Build();
        SetCaracteristicas(Mask);
        // The rebuilt controls did not exist when the panel was made read-only, so the state is
        // applied again.
        if (ReadOnly()) TQPanel::SetReadOnly(true);
        if (Parent()) Parent()->Resize();
    });
    watch_->Follow(SyncCatalog().Table("CARHAB"));
}

void TCarSelect::Build()
{
    ForEachCaracteristica([this](const CH_RECORD& record) {
        auto* label = Create<TLabel>(this);
        label->SetParent(this);
        const std::string name = record.Descripcion.Text();
        label->SetCaption(name);
        label->SetWidth(TextWidth(name) + GapWidth());
        auto* box = Create<TQCheckBox>(this);
        box->SetParent(this);
        box->SetCaption("");
        box->SetWidth(box->Height());
        box->OnClick = [this](TObject* sender) { CheckClick(sender); };
        Labels.push_back(label);
        Boxes.push_back(box);
        const auto code = static_cast<size_t>(record.Numero);
        LabelOf[code] = label;
        BoxOf[code] = box;
    });
    Resize();
}

void TCarSelect::Resize()
{
    TQPanel::Resize();
    // SetWidth and SetHeight below may lead back into Resize; the flag stops that nested pass.
    if (arranging_) return;
    arranging_ = true;
    const int gap = GapWidth();
    const int rows = std::min(static_cast<int>(Boxes.size()), kRowsPerColumn);
    const int rowHeight = Boxes.empty() ? 0 : std::max(Boxes[0]->Height(), Labels[0]->Height());
    const int height = gap + rows * (rowHeight + gap);
    int right = gap;
    for (size_t k = 0; k < Boxes.size(); ++k) {
        const int row = static_cast<int>(k) % kRowsPerColumn;
        // A later column starts after the label eight places back, the one in the same row.
        const int left = k < kRowsPerColumn ? gap : RightPlusGap(*Labels[k - kRowsPerColumn]);
        // Bottoms are measured upwards, so row 0 is the top one. With a row height of 20, a gap of
        // 5 and eight rows the height is 205: row 0 sits at 180 and row 7 at 5.
        const int bottom = height - (row + 1) * (rowHeight + gap);
        Boxes[k]->SetLeft(left);
        Boxes[k]->SetBottom(bottom + (rowHeight - Boxes[k]->Height()) / 2);
        Labels[k]->SetLeft(RightPlusGap(*Boxes[k]));
        Labels[k]->SetBottom(bottom + (rowHeight - Labels[k]->Height()) / 2);
        right = std::max(right, Labels[k]->Left() + Labels[k]->Width());
    }
    SetWidth(right + gap);
    SetHeight(height);
    arranging_ = false;
}

void TCarSelect::SetCaracteristicas(uint32_t mask)
{
    Mask = mask;
    setting_ = true;
    for (int32_t code = 1; code <= kCaracteristicasMax; ++code)
        if (auto* box = BoxOf[static_cast<size_t>(code)]) box->SetChecked(InMask(mask, code));
    setting_ = false;
}

void TCarSelect::CheckClick(TObject* sender)
{
    for (int32_t code = 1; code <= kCaracteristicasMax; ++code) {
        if (BoxOf[static_cast<size_t>(code)] != sender) continue;
        Mask ^= 1u << (code - 1);
        if (!setting_ && OnClick) OnClick(this);
        return;
    }
}

void TCarSelect::Click() {}

TCarSelectForm::TCarSelectForm(TComponent* owner) : TQForm(owner) {}

void TCarSelectForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Características");
    Select = Create<TCarSelect>(this);
    Select->SetParent(this);
    ExitButton = Create<TExitButton>(this);
    ExitButton->SetParent(this);
    const int gap = GapWidth();
    ExitButton->SetBottom(gap);
    Select->SetLeft(gap);
    Select->SetBottom(TopPlusGap(*ExitButton));
    SetClientWidth(std::max(Select->Width(), ExitButton->Width()) + 2 * gap);
    SetClientHeight(Select->Top() + gap);
    // Centred last, because it needs the client width set just above.
    ExitButton->SetLeft((ClientWidth() - ExitButton->Width()) / 2);
    ::CenterOnScreen(*this);
}

void TCarSelectForm::SetCaracteristicas(uint32_t mask) { Select->SetCaracteristicas(mask); }

uint32_t TCarSelectForm::GetCaracteristicas() const { return Select->Mask; }

TCarShowPopup::TCarShowPopup(TComponent* owner) : TPopupMenu(owner) {}

void TCarShowPopup::SetCaracteristicas(uint32_t mask)
{
    Items().Clear();
    // Clear drops the items these pointers named; codes outside the new mask stay null.
    ItemOf.fill(nullptr);
    ForEachCaracteristica([&](const CH_RECORD& record) {
        if (InMask(mask, record.Numero)) ItemOf[static_cast<size_t>(record.Numero)] = Items().Add(record.Descripcion.Text());
    });
}
