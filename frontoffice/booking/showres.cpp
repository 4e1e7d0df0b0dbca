/*
 * Shows one booking in a window whose parts are stacked from the exit bar upwards: room box, then
 * header strip. SetRes loads the booking, waits for its day records, and only then fills the two
 * parts and lays the window out again, since their sizes may have changed.
 */
#include "frontoffice/booking/showres.h"

#include <algorithm>

#include "frontoffice/booking/habbox.h"
#include "frontoffice/booking/planning.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/resheader.h"
#include "frontoffice/redodidtion/redodid.h"

TShowRes::TShowRes(TComponent* owner) : TQForm(owner) {}

TShowRes::~TShowRes() = default;

void TShowRes::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Redodid");
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetParent(this);
    ExitBar->OnExitClick = [this](TObject*) { Close(); };
    Header = Create<TResHeader>(this);
    Header->SetParent(this);
    HabBox = Create<THabBox>(this);
    HabBox->SetParent(this);
    Resize();
}

bool TShowRes::SetRes(const TPlanning& planning, const TRes& res)
{
    redodid_ = std::make_unique<TRedodid>();
    // On failure the strip and the room box keep what they showed, though redodid_ already holds
    // the new object.
    if (redodid_->LoadByLocalizador(res.Localizador) != 0) return false;
    redodid_->WaitEdThread();
    Header->SetAgencia(redodid_->GetAgRecord());
    Header->SetRedodid(redodid_->GetEgRecord());
    HabBox->SetRes(planning, res);
    Resize();
    return true;
}

void TShowRes::Resize()
{
    // The header's width sets the window's width; arranging_ keeps the size changes below from
    // re-entering.
    if (!ExitBar || !Header || !HabBox || arranging_) return TQForm::Resize();
    arranging_ = true;
    const int gap = GapWidth();
    Header->Resize();
    const int width = Header->Width();
    SetClientWidth(width + 2 * gap);
    ExitBar->Resize();
    HabBox->SetBounds(gap, TopPlusGap(*ExitBar), width, HabBox->Height());
    HabBox->Resize();
    Header->SetBounds(gap, TopPlusGap(*HabBox), width, Header->Height());
    FitHeight(*Header);
    ExitBar->Resize();
    Center();
    arranging_ = false;
    TQForm::Resize();
}
