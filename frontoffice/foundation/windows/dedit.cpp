// Date edit.
#include "frontoffice/foundation/windows/dedit.h"

#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/messages.h"
#include "libraries/dates/qxjulian.h"
#include "platform/classlib/types.h"

TDEdit::TDEdit(TComponent* owner) : TQEdit(owner) {}

void TDEdit::SetupComponent()
{
    TQEdit::SetupComponent();
    SetMaxLength(static_cast<int>(picture_.size()));
}

void TDEdit::Show(uint16_t day)
{
    // Day 0 shows as an empty field, not as a date.
    const std::string text = day == 0 ? std::string() : EditDate(day, picture_);
    if (Text() != text) SetText(text);
}

// The path for dates the user enters. The new day is stored before OnDateChange runs, so the
// handler reads it through Date(); an unchanged day raises no event.
void TDEdit::Accept(uint16_t day)
{
    const bool changed = day != date_;
    date_ = day;
    Show(day);
    Recolour();
    if (changed && OnDateChange) OnDateChange(this);
}

// The path for dates set by the program: the day is moved inside the bounds and OnDateChange is
// not raised.
void TDEdit::SetDate(uint16_t day)
{
    date_ = bounds_.Clamp(day);
    Show(date_);
    Recolour();
}

void TDEdit::SetMinDate(uint16_t day)
{
    bounds_.Min = day;
    SetDate(date_);
}

void TDEdit::SetMaxDate(uint16_t day)
{
    bounds_.Max = day;
    SetDate(date_);
}

void TDEdit::SetPicture(const std::string& picture)
{
    picture_ = picture;
    // An 'N' in the picture switches the bounds to signed order, where day numbers above 32767
    // count as days before day 0.
    bounds_.Signed = picture.find('N') != std::string::npos;
    SetMaxLength(static_cast<int>(picture_.size()));
    Show(date_);
}

bool TDEdit::Validate()
{
    if (const auto day = TypedDate(Text(), picture_, bounds_, true)) {
        Accept(*day);
        return true;
    }
    // Built before Show puts the last accepted date back, because it needs the text as typed.
    const std::string refused = RefusedDateText(Text(), picture_, bounds_);
    Show(date_);
    // Shown later and not at once, since Exit calls this while the edit is being left; the focus
    // is then brought back.
    PostLater([this, refused] {
        ShowWarning(refused);
        SetFocus();
    });
    return false;
}

void TDEdit::Exit()
{
    Validate();
    TQEdit::Exit();
}

void TDEdit::ScanEvent(int& key, int repeat)
{
    switch (key & vk::CodeMask) {
    case vk::Up& vk::CodeMask:
    case vk::Down& vk::CodeMask:
        // The typed text is taken over first, so the step starts from what the user sees; a
        // refused text makes no step.
        if (Validate()) Accept(bounds_.Step(date_, (key & vk::CodeMask) == vk::Up ? -1 : +1));
        key = 0;
        return;
    case vk::Return& vk::CodeMask:
        if (Validate()) key = vk::Tab;  // moves on like Tab
        else key = 0;
        break;
    case vk::Escape& vk::CodeMask: key = 0; return;
    default: break;
    }
    TQEdit::ScanEvent(key, repeat);
}
