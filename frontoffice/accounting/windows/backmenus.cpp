// The back-office menus' shared frames, menus made by class name and layout.
#include "frontoffice/accounting/windows/backmenus_p.h"

#include <algorithm>
#include <utility>

#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"

namespace backmenus {

TExitBar* MakeExitBar(TQForm& form, std::function<void(TObject*)> accept, std::function<void(TObject*)> cancel)
{
    auto* bar = Create<TExitBar>(&form);
    bar->SetParent(&form);
    bar->OnAccept = std::move(accept);
    bar->OnCancel = std::move(cancel);
    return bar;
}

TButtonBox* MakeOptions(TQForm& form, std::function<void(TObject*)> click)
{
    auto* box = Create<TButtonBox>(&form);
    box->SetParent(&form);
    box->OnClick = std::move(click);
    return box;
}

// Starts hidden because ArrangeMenu gives every frame the same bounds, so frames shown together
// would cover one another.
TQGroupBox* MakeFrame(TQForm& form, const std::string& caption)
{
    auto* frame = Create<TQGroupBox>(&form);
    frame->SetParent(&form);
    frame->SetCaption(caption);
    frame->SetVisible(false);
    return frame;
}

std::unique_ptr<TControl> MakeMenuPage(const char* clase, int grupo, TQGroupBox& frame, bool soloLectura)
{
    // `made` owns the object until it is known to be a control. A null result and an object of
    // another kind both fail the cast, and in the second case `made` destroys the object on
    // return.
    std::unique_ptr<TObject> made = ClassRegistry().Create(clase);
    auto* control = dynamic_cast<TControl*>(made.get());
    if (!control) {
        DebugLog(std::string("Clase no registrada: ") + clase);
        return nullptr;
    }
    (void)made.release();
    std::unique_ptr<TControl> page(control);
    page->SetParent(&frame);
    // Each setting applies only if the made control has the matching base class; a page that is
    // neither menu area nor panel is still placed and returned.
    if (auto* menu = dynamic_cast<TMenuArea*>(control)) menu->ShowGroup(grupo);
    if (auto* panel = dynamic_cast<TQPanel*>(control)) panel->SetReadOnly(soloLectura);
    PlaceInFrame(*page, frame, false);
    return page;
}

int MinAreaWidth() { return CharWidths(80); }

int MinAreaHeight() { return CharHeights(24); }

// Raises the running maximum and never lowers it, so calls can be chained over several pages: 400
// x 300 with a 500 x 200 control gives 500 x 300. A null control, as MakeMenuPage may return,
// changes nothing.
void Grow(int& width, int& height, const TControl* content)
{
    if (!content) return;
    width = std::max(width, content->Width());
    height = std::max(height, content->Height());
}

void GrowToChildren(int& width, int& height, const TControl* content)
{
    if (!content) return;
    const int gap = GapWidth();
    for (int i = 0; i < content->ControlCount(); ++i) {
        const TControl* child = content->Controls(i);
        // Hidden children claim no room, so visibility has to be settled before measuring.
        if (!child || !child->Visible()) continue;
        // A child at Left 10 and 200 wide with a gap of 8 asks for a width of 218. Top already is
        // the upper edge counted from the bottom, so the child's height is not added.
        width = std::max(width, child->Left() + child->Width() + gap);
        height = std::max(height, child->Top() + gap);
    }
}

void ArrangeMenu(TQForm& form, TButtonBox& opciones, const std::vector<TQGroupBox*>& frames, int bottom, int areaWidth,
                 int areaHeight)
{
    const int gap = GapWidth();
    opciones.StackFromBottom();  // as tall as its buttons need
    // Read after the stacking, which settles the box's height. With an area of 480, a gap of 8 and
    // a caption row of 16 the frames need 512; a box of 600 would win and stretch them.
    const int alto = std::max(areaHeight + 2 * gap + CharHeights(1), opciones.Height());
    opciones.SetBounds(gap, bottom, opciones.Width(), alto);
    opciones.Resize();
    // The box must have its final bounds by now, as each frame's left edge is taken from it.
    for (TQGroupBox* frame : frames) frame->SetBounds(RightPlusGap(opciones), bottom, areaWidth + 2 * gap, alto);
    if (!frames.empty()) form.SetClientWidth(RightPlusGap(*frames.front()));
    form.FitHeight(opciones);
    form.Center();
}

void PlaceInFrame(TControl& content, const TQGroupBox& frame, bool fill)
{
    const int gap = GapWidth();
    // Takes off what ArrangeMenu added: a frame 512 high with gap 8 and caption row 16 leaves 480.
    // The clamp keeps a frame not yet sized from giving negative measures.
    if (fill)
        content.SetBounds(gap, gap, std::max(0, frame.Width() - 2 * gap), std::max(0, frame.Height() - 2 * gap - CharHeights(1)));
    else content.SetBounds(gap, gap, content.Width(), content.Height());
}

}  // namespace backmenus
