/*
 * Shows a payments list with its settlement and owner boxes stacked above. After setup a caller
 * uses either SetClRecord or SetLiquidacion; each fills the boxes, gives the list its record and
 * only then calls SetTipo, which starts the read. Later changes return through ListChange into
 * lq_, where the opener can fetch them on close.
 */
#include "frontoffice/apartments/windows/lpscrollform.h"

#include <algorithm>

#include "frontoffice/apartments/windows/liqbevel.h"
#include "frontoffice/apartments/windows/lpscroll.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/rebevel.h"

TScrollLpForm::TScrollLpForm(TComponent* owner) : TQForm(owner) {}

void TScrollLpForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Cobros - Pagos de liquidaciones");
    Bar = Create<TExitBar>(this);
    Bar->SetParent(this);
    List = Create<TScrollLpPanel>(this);
    List->SetParent(this);
    List->ExitBar = Bar;
    List->OnChange = [this](TObject*) { ListChange(); };
    Resize();
}

void TScrollLpForm::Resize()
{
    TQForm::Resize();
    if (arranging_ || !List) return;
    arranging_ = true;
    const int gap = GapWidth();
    List->SetLeft(gap);
    List->SetBottom(TExitBar::ButtonHeight() + 2 * gap);
    // Before the boxes, because the list's width and top decide where they go.
    List->Resize();
    int ancho = List->Width();
    if (LqBevel) ancho = std::max(ancho, LqBevel->Width());
    TControl* arriba = List;
    for (TQGroupBox* box : {static_cast<TQGroupBox*>(LqBevel), static_cast<TQGroupBox*>(ClBevel)})
        if (box) {
            box->Resize();
            box->SetLeft(gap);
            box->SetWidth(ancho);
            box->SetBottom(TopPlusGap(*arriba));
            arriba = box;
        }
    SetClientWidth(ancho + 2 * gap);
    FitHeight(*arriba);
    Bar->Resize();
    Center();
    arranging_ = false;
}

void TScrollLpForm::MakeClBevel(const CL_RECORD& cl)
{
    cl_ = cl;
    ShowOwnerBox(*this, ClBevel, cl_);
}

void TScrollLpForm::SetClRecord(const CL_RECORD& cl)
{
    MakeClBevel(cl);
    List->Propietario = cl;
    List->SetTipo('P');
    // The box made above needs room, so the form is laid out again.
    Resize();
}

void TScrollLpForm::SetLiquidacion(const LQ_RECORD& lq)
{
    lq_ = lq;
    BoxOf(*this, LqBevel).SetLiquidacion(lq_);
    OwnCursor ix("CLNUMERO");
    ix->Clear();
    ix->Rec<CL_RECORD>().Numero = lq_.Propietario;
    // An owner that is not found is passed on as an empty record, so cl_ never keeps an earlier
    // owner.
    MakeClBevel(ix->Find() ? ix->Rec<CL_RECORD>() : CL_RECORD{});
    List->Liquidacion = lq_;
    List->SetTipo('L');
    Resize();
}

void TScrollLpForm::ListChange()
{
    // Kind 'P' has no settlement to bring back, and LqBevel is null until SetLiquidacion has made
    // it.
    if (List->Tipo() != 'L' || !LqBevel) return;
    lq_ = List->Liquidacion;
    LqBevel->SetLiquidacion(lq_);
}
