#include "frontoffice/stay/addicionform.h"

#include <algorithm>

#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/resheader.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/addicionpanel.h"

TAddicionForm::TAddicionForm(TComponent* owner) : TQForm(owner) {}

void TAddicionForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Detalle de clientes");
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetParent(this);
    ExitBar->OnExitClick = [this](TObject*) { Close(); };
    Header = Create<TResHeader>(this);
    Header->SetParent(this);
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
    if (!ExitBar || !Header || !Panel) return TQForm::Resize();
    if (!arranging_) {
        arranging_ = true;
        const int gap = GapWidth();
        Header->Resize();
        const int width = std::max(Header->Width(), Panel->Grid->Width() + 2 * gap);
        SetClientWidth(width + 2 * gap);
        ExitBar->Resize();
        // y-up: the exit bar at the bottom, the panel above it, the strip on top.
        const int panelHeight = std::max(Panel->Grid->Height() + 3 * gap + CharWidths(2), CharWidths(40));
        Panel->SetBounds(gap, TopPlusGap(*ExitBar), width, panelHeight);
        Header->SetBounds(gap, TopPlusGap(*Panel), width, Header->Height());
        FitHeight(*Header);
        ExitBar->Resize();
        Center();
        arranging_ = false;
    }
    TQForm::Resize();
}
