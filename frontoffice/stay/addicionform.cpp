/*
 * Shows one booking's guests in a window, with the header strip and the guest panel both fed from
 * the same TRedodid. SetupComponent builds the parts, SetRedodid hands the booking to panel and
 * strip, and the panel's OnChange sends a changed main guest back to the strip.
 */
#include "frontoffice/stay/addicionform.h"

#include <algorithm>

#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/resheader.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/addicionpanel.h"
#include "frontoffice/stay/stripform.h"

TAddicionForm::TAddicionForm(TComponent* owner) : TQForm(owner) {}

void TAddicionForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Detalle de clientes");
    CreateStripParts(*this, ExitBar, Header);
    Panel = Create<TAddicionPanel>(this);
    Panel->SetParent(this);
    Panel->OnChange = [this](TObject*) {
        if (redodid_ != nullptr) Header->SetRedodid(redodid_->GetEgRecord());
    };
    Resize();
}

void TAddicionForm::SetHabitacion(int32_t habitacion) { Panel->SetHabitacion(habitacion); }

void TAddicionForm::SetRedodid(TRedodid* redodid)
{
    redodid_ = redodid;
    Panel->SetRedodid(redodid);
    if (redodid != nullptr) {
        Header->SetAgencia(redodid->GetAgRecord());
        Header->SetRedodid(redodid->GetEgRecord());
    }
    Resize();
}

void TAddicionForm::Resize()
{
    // A resize can arrive before SetupComponent has created all three parts.
    if (!ExitBar || !Header || !Panel) return TQForm::Resize();
    if (!arranging_) {
        arranging_ = true;
        const int gap = GapWidth();
        // The body's height is taken once, from the grid's first 15 rows: the grid then fills it.
        if (bodyHeight_ == 0) bodyHeight_ = std::max(Panel->Grid->Height() + 3 * gap + CharWidths(2), CharWidths(40));
        // With a grid 300 high, a gap of 5, CharWidths(2) 16 and CharWidths(40) 320, the body is
        // max(300 + 15 + 16, 320) = 331, and later calls reuse it.
        const int panelHeight = bodyHeight_;
        ArrangeStripForm(*this, *ExitBar, *Header, *Panel, Panel->Grid->Width() + 2 * gap, panelHeight);
        arranging_ = false;
    }
    TQForm::Resize();
}
