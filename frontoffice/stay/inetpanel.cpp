// Internet page of the booking detail.
#include "frontoffice/stay/inetpanel.h"

#include <algorithm>
#include <limits>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "platform/classlib/stdctrls.h"

namespace {

// The captions, kWidths and the Campo enum share one order; a new field has to be added at the
// same place in all three, and kCampos raised.
constexpr const char* kCaptionsInetpanel[TInetPanel::kCampos] = {"Fecha redodid", "Hora redodid", "Importe prepago",
                                                                 "Autorización", "Transacción"};
constexpr int kWidths[TInetPanel::kCampos] = {12, 7, 12, 12, 12};

// The last request of the booking in INTRES: the record just before the first key above the
// locator, or the index's last record when no key lies above it. False when that record is of
// another booking.
bool LastRequest(int32_t localizador, IR_RECORD& out)
{
    TDbIndex irre;
    DbCatalog().Index("IRRE").Clone(irre);
    irre.Clear();
    bool placed = false;
    // The highest possible locator has no successor, and adding 1 would overflow; its request, if
    // there is one, can only be at the end of the index.
    if (localizador < std::numeric_limits<int32_t>::max()) {
        irre.Rec<IR_RECORD>().Localizador = localizador + 1;
        // With requests for 100, 100 and 103, a search for 100 looks for 101, lands on 103 and
        // steps back to the second 100. For 103 nothing lies above, so the last record is taken.
        placed = irre.Search() ? irre.Prev() : irre.Last();
    } else {
        placed = irre.Last();
    }
    // The step back may land on a lower locator when this booking has no request, so the locator
    // is compared. On false, out is left untouched and the caller has to clear it.
    const bool found = placed && irre.Rec<IR_RECORD>().Localizador == localizador;
    if (found) out = irre.Rec<IR_RECORD>();
    irre.Done();
    return found;
}

}  // namespace

TInetPanel::TInetPanel(TComponent* owner) : TQPanel(owner) {}

void TInetPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    for (int i = 0; i < kCampos; ++i) {
        const auto at = static_cast<std::size_t>(i);
        labels_[at] = Create<TLabel>(this);
        labels_[at]->SetParent(this);
        labels_[at]->SetCaption(kCaptionsInetpanel[i]);
        labels_[at]->SetHeight(EditHeight());
        TQEdit* edit = nullptr;
        // The prepayment is the one numeric field. It shares the array with the text edits, and
        // PrepagoEdit casts this slot back, so it has to stay a TNEdit.
        if (i == kPrepago) {
            auto* money = Create<TNEdit>(this);
            money->SetEType('M');
            money->SetEMask("12");
            edit = money;
        } else {
            edit = Create<TQEdit>(this);
        }
        edit->SetParent(this);
        edit->SetBounds(0, 0, CharWidths(kWidths[i]), EditHeight());
        controls_[at] = edit;
    }
    Show();
    SetReadOnly(true);
    Resize();
}

// Gives null for the prepayment, which has its own accessor; an index outside the five fields
// makes at() throw.
TQEdit* TInetPanel::Edit(int campo) const { return campo == kPrepago ? nullptr : controls_.at(static_cast<std::size_t>(campo)); }

TNEdit* TInetPanel::PrepagoEdit() const { return static_cast<TNEdit*>(controls_[kPrepago]); }

void TInetPanel::SetLocalizador(int32_t localizador)
{
    if (localizador == localizador_) return;
    localizador_ = localizador;
    // A booking without a request shows an empty one, never the request of the booking before.
    if (!LastRequest(localizador, irRecord_)) irRecord_ = IR_RECORD{};
    Show();
}

void TInetPanel::Show()
{
    controls_[kFecha]->SetText(ShowDate(irRecord_.Fecha));
    controls_[kHora]->SetText(TimeStr(irRecord_.Hora).substr(0, 5));
    PrepagoEdit()->SetValue(int32_t{irRecord_.Prepago});  // a copy: the record is packed
    controls_[kAutorizacion]->SetText(irRecord_.Autorizacion.Text());
    controls_[kTransaccion]->SetText(irRecord_.Transaccion.Text());
}

void TInetPanel::Resize()
{
    // A resize can come before SetupComponent has made the fields; there is nothing to place then.
    if (!controls_[0]) return;
    const int gap = GapWidth();
    int width = 0;
    for (const char* caption : kCaptionsInetpanel) width = std::max(width, TextWidth(caption));
    const int needed = gap + kCampos * (EditHeight() + gap);
    // The panel grows to hold all five rows but is never shrunk here: with a gap of 4 and edits 20
    // high it needs 4 + 5 * 24 = 124.
    if (Height() < needed) SetHeight(needed);
    // Placed from the top down, with bottoms measured upwards, so the first field ends up highest.
    int top = Height() - gap;
    for (int i = 0; i < kCampos; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const int bottom = top - EditHeight();
        labels_[at]->SetBounds(gap, bottom, width, EditHeight());
        controls_[at]->SetLeft(gap + width + gap);
        controls_[at]->SetBottom(bottom);
        top = bottom - gap;
    }
}
