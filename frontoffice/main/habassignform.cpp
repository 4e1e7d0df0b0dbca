/*
 * Hosts a room page known here by its registered class name. SetupComponent keeps one owning
 * pointer and two borrowed views of the same object, one to drive it and one to place it. Resize
 * fits the form round the page, and the other calls pass to it or do nothing without one.
 */
#include "frontoffice/main/habassignform.h"

#include <algorithm>
#include <string>

#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"

THabAssignForm::THabAssignForm(TComponent* owner) : TQForm(owner) {}

THabAssignForm::~THabAssignForm()
{
    page_ = nullptr;
    pageControl_ = nullptr;
    pageObject_.reset();
}

void THabAssignForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Asignar habitaciones");
    exitBar_ = Create<TExitBar>(this);
    exitBar_->SetParent(this);
    pageObject_ = ClassRegistry().Create("THabPanel");
    page_ = dynamic_cast<TRoomAssignPage*>(pageObject_.get());
    pageControl_ = dynamic_cast<TControl*>(pageObject_.get());
    // Both views are kept or neither, so later code may test either pointer for the page.
    if (!page_ || !pageControl_) {
        DebugLog("Clase no registrada: THabPanel");
        page_ = nullptr;
        pageControl_ = nullptr;
        pageObject_.reset();
        return;
    }
    pageControl_->SetParent(this);
}

void THabAssignForm::Resize()
{
    TQForm::Resize();
    if (layingOut_ || !exitBar_) return;
    layingOut_ = true;
    const int gap = GapWidth();
    exitBar_->Resize();
    if (pageControl_) {
        // The page may widen but not shrink: page 600, client 500, gap 8 gives max(600, 484) = 600
        // and a client width of 616.
        const int width = std::max(pageControl_->Width(), ClientWidth() - 2 * gap);
        pageControl_->SetBounds(gap, TopPlusGap(*exitBar_), width, pageControl_->Height());
        SetClientWidth(width + 2 * gap);
        SetClientHeight(TopPlusGap(*pageControl_));
    }
    Center();
    layingOut_ = false;
}

void THabAssignForm::SetRedodid(TRedodid& redodid)
{
    if (page_) page_->SetRedodid(redodid);
}

std::vector<int32_t> THabAssignForm::GetHabitaciones() const { return page_ ? page_->GetHabitaciones() : std::vector<int32_t>{}; }
