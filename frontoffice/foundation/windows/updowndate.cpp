// Date with arrows.
#include "frontoffice/foundation/windows/updowndate.h"

#include <algorithm>

#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "libraries/dates/qxjulian.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/types.h"

namespace {
constexpr const char* kPicture = "DD-MM-AAAA";
constexpr int kArrowWidth = 17;
}  // namespace

TUpDownDate::TUpDownDate(TComponent* owner) : TPanel(owner) {}

void TUpDownDate::SetupComponent()
{
    TPanel::SetupComponent();
    SetCaption("");
    SetBevelWidth(0);
    field_ = Create<TQEdit>(this);
    field_->SetParent(this);
    field_->SetReadOnly(readOnly_);
    field_->OnScan = [this](TObject*, int& key) {
        // Both sides are masked, so bits of the key outside CodeMask do not affect the comparison.
        // Handled keys are set to 0, while others leave the handler unchanged.
        const int code = key & vk::CodeMask;
        if (code == (vk::Return & vk::CodeMask)) {
            ReadTyped();
            key = 0;
            return;
        }
        if (code != (vk::Up & vk::CodeMask) && code != (vk::Down & vk::CodeMask)) return;
        Step(code == (vk::Up & vk::CodeMask) ? +1 : -1);
        key = 0;
    };
    // Leaving the field after Enter runs ReadTyped again, but the text then equals the shown date
    // and it returns at once.
    field_->OnExit = [this](TObject*) { ReadTyped(); };
    arrows_ = Create<TUpDown>(this);
    arrows_->SetParent(this);
    arrows_->OnClick = [this](TObject*, TUDBtnType button) { Step(button == TUDBtnType::Up ? +1 : -1); };
    SetBounds(Left(), Bottom(), CharWidths(10) + kArrowWidth, CharHeights(1) + 4);
    ShowDate();
}

void TUpDownDate::PlaceChildren(int width, int height)
{
    if (!field_) return;
    // The arrows take at most kArrowWidth and the field gets the rest: a width of 100 gives a
    // field of 83 with the arrows at 83, and a width of 10 gives the arrows all of it.
    const int arrows = std::min(kArrowWidth, width);
    field_->SetBounds(0, 0, width - arrows, height);
    arrows_->SetBounds(width - arrows, 0, arrows, height);
}

void TUpDownDate::ShowDate()
{
    if (field_) field_->SetText(date_ == 0 ? std::string() : EditDate(date_, kPicture));
}

// Date changes by program, arrows, keys and typing all end here. The callers have already applied
// the bounds. An unchanged day returns without calling OnChange, which runs last so that its
// handler sees the new date and text.
void TUpDownDate::Accept(uint16_t day)
{
    if (day == date_) return;
    date_ = day;
    ShowDate();
    if (OnChange) OnChange(this);
}

void TUpDownDate::SetDate(uint16_t day) { Accept(bounds_.Clamp(day)); }

void TUpDownDate::SetMinDate(uint16_t day)
{
    bounds_.Min = day;
    // Setting the current date again applies the new bound, and OnChange follows if that moves the
    // date.
    SetDate(date_);
}

void TUpDownDate::SetMaxDate(uint16_t day)
{
    bounds_.Max = day;
    SetDate(date_);
}

void TUpDownDate::SetReadOnly(bool flag)
{
    readOnly_ = flag;
    if (field_) field_->SetReadOnly(flag);
}

// A typed date is taken when it makes a date within the bounds; anything else is refused with a
// message and the field shows the date again.
void TUpDownDate::ReadTyped()
{
    if (readOnly_ || !field_) return;
    const std::string text = field_->Text();
    // Text that still matches the shown date was not edited, so it is neither parsed nor refused.
    if (text == (date_ == 0 ? std::string() : EditDate(date_, kPicture))) return;
    if (const auto day = TypedDate(text, kPicture, bounds_, false)) return Accept(*day);
    ShowDate();
    // The message is posted so that it appears after the key or exit handler has returned. Its
    // text is built now from the typed copy, since the field already shows the old date again. The
    // weak pointer expires with the control, and the message is then dropped.
    PostToMainThread([alive = std::weak_ptr<bool>(alive_), refused = RefusedDateText(text, kPicture, bounds_)] {
        if (alive.lock()) ShowWarning(refused);
    });
}

void TUpDownDate::Step(int days)
{
    if (readOnly_ || arrowLock_) return;
    Accept(bounds_.Step(date_, days));
}
