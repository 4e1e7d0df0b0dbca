// Text edits.
#include "frontoffice/foundation/windows/qedit.h"

#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/lookvalues.h"
#include "frontoffice/foundation/windows/windowprofile.h"
#include "platform/classlib/tapplication.h"

// Colours required edits by whether they are filled, and limits what may be typed. Change and
// SetRequired go through Recolour, which asks the virtual IsEmpty, so a subclass decides what
// counts as empty. Under EditsColouredOnce the colours are set in SetupComponent and then left
// alone.
TQEdit::TQEdit(TComponent* owner) : TEdit(owner) {}

TQEdit::~TQEdit() { *alive_ = false; }

void TQEdit::SetupComponent()
{
    TEdit::SetupComponent();
    if (!WindowProfile().EditsColouredOnce) return;
    SetColor(BackgroundColor());
    SetPenColor(TextColor());
}

void TQEdit::PostLater(std::function<void()> fn)
{
    // The weak pointer does not keep the flag alive, so a function still queued when the edit is
    // destroyed does nothing.
    PostToMainThread([alive = std::weak_ptr<bool>(alive_), fn = std::move(fn)] {
        if (auto a = alive.lock(); a && *a) fn();
    });
}

void TQEdit::SetRequired(bool flag)
{
    if (WindowProfile().EditsColouredOnce) return;
    required_ = flag;
    Recolour();
}

bool TQEdit::IsEmpty() const { return Text().empty(); }

void TQEdit::Change()
{
    // Done before the event, so a handler already finds the new colour.
    Recolour();
    TEdit::Change();
}

void TQEdit::Recolour()
{
    if (WindowProfile().EditsColouredOnce) return;
    if (!required_) SetColor(clNone);
    else SetColor(IsEmpty() ? RequiredEmptyColor() : RequiredFilledColor());
}

TDNIEdit::TDNIEdit(TComponent* owner) : TQEdit(owner) {}

void TDNIEdit::SetupComponent()
{
    TQEdit::SetupComponent();
    SetMaxLength(15);
}

void TDNIEdit::CharEvent(char32_t& key, int repeat)
{
    // Control characters (backspace and the like) pass; other characters only when allowed.
    const bool allowed = key < 0x20 || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') ||
                         key == U'ñ' || key == U'Ñ';
    if (!allowed) key = 0;
    TQEdit::CharEvent(key, repeat);
}

void LimitToField(TControl& control, std::size_t size)
{
    auto* edit = dynamic_cast<TEdit*>(&control);
    if (!edit || size == 0) return;
    const int most = static_cast<int>(size);
    // A limit of 0 means none. For a field of 20, limits of 0 and 30 become 20, while 15 stays.
    if (edit->MaxLength() == 0 || edit->MaxLength() > most) edit->SetMaxLength(most);
}
