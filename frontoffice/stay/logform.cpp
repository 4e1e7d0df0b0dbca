#include "frontoffice/stay/logform.h"

#include <algorithm>

#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/resheader.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/logpanel.h"

TLogForm::TLogForm(TComponent* owner) : TQForm(owner) {}

void TLogForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Historico");
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetParent(this);
    ExitBar->OnExitClick = [this](TObject*) { Close(); };
    Header = Create<TResHeader>(this);
    Header->SetParent(this);
    Panel = Create<TLogPanel>(this);
    Panel->SetParent(this);
    Panel->FilasFijas = true;
    Panel->ExitBar = ExitBar;
    Resize();
}

void TLogForm::SetRedodid(const TRedodid& redodid)
{
    Header->SetAgencia(redodid.GetAgRecord());
    Header->SetRedodid(redodid.GetEgRecord());
    Panel->FilasFijas = true;
    Panel->SetLocalizador(redodid.GetEgRecord().Localizador);
    Resize();
}

void TLogForm::ShowRedodid(const TRedodid& redodid)
{
    SetRedodid(redodid);
    ShowModal();
}

void TLogForm::Resize()
{
    if (!ExitBar || !Header || !Panel) return TQForm::Resize();
    if (!arranging_) {
        arranging_ = true;
        const int gap = GapWidth();
        Header->Resize();
        TQPageGrid* grid = Panel->Grid();
        const int width = std::max(Header->Width(), grid ? grid->Width() : 0);
        SetClientWidth(width + 2 * gap);
        ExitBar->Resize();
        // y-up: the exit bar at the bottom, the panel above it, the strip on top.
        Panel->SetBounds(gap, TopPlusGap(*ExitBar), width, grid ? grid->Height() : 0);
        Header->SetBounds(gap, TopPlusGap(*Panel), width, Header->Height());
        FitHeight(*Header);
        ExitBar->Resize();
        Center();
        arranging_ = false;
    }
    TQForm::Resize();
}
