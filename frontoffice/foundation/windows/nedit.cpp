// Number edit.
#include "frontoffice/foundation/windows/nedit.h"

#include <cassert>
#include <cmath>

#include "frontoffice/foundation/windows/editrules.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/windowprofile.h"
#include "platform/qx/qxedit.h"

namespace {

// Turns typed text into a number and back through a picture built from the type letter and the
// edit mask. CharEvent filters keys, Change reads the text as it is typed, and Validate, run by
// Exit, either accepts the number or brings accepted_ back. SetValueBytes and SetSum set integer_,
// real_ and accepted_ together and then show the text without raising the change event. The type
// must be set before a value, since it decides the width and format.
std::string Trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The mask formatter's kind letter for a value type.
char KindOf(char etype)
{
    switch (etype) {
    case 'B': return 'W';
    case 'R': return 'D';
    default: return etype;
    }
}

}  // namespace

TNEdit::TNEdit(TComponent* owner) : TQEdit(owner) {}

void TNEdit::SetupComponent()
{
    TQEdit::SetupComponent();
    SetAlignment(TAlignment::Right);
}

void TNEdit::SetEType(char letter)
{
    // An unknown letter leaves the old type, so etype_ always has an entry and the other methods
    // may dereference ETypeOf(etype_) unchecked.
    if (ETypeOf(letter)) etype_ = letter;
}

void TNEdit::SetEMask(const std::string& picture)
{
    const TEMask mask = ParseEMask(picture);
    emask_ = mask.Picture;
    // The sign is kept apart from the picture, and Picture() puts it back where the type needs it.
    // A mask without a length leaves the edit's limit as it was.
    negatives_ = mask.Negatives;
    if (mask.MaxLength > 0) SetMaxLength(mask.MaxLength);
}

std::string TNEdit::Picture() const
{
    const TEType type = *ETypeOf(etype_);
    std::string body = emask_;
    const TEMask mask = ParseEMask(emask_);
    if (type.IsMoney) {
        if (body.empty()) body = "10";
        if (negatives_) body += '-';
    } else {
        // A mask length of 4 with type L gives "LZZZ9", or "L-ZZZ9" with negatives. Without a
        // mask, types up to two bytes wide get 5 digits and wider ones 10; any other mask is used
        // as it stands. Money carries its sign at the end instead.
        const int digits = mask.MaxLength > 0 ? mask.MaxLength : (body.empty() ? (type.Width <= 2 ? 5 : 10) : 0);
        if (digits > 0) body = std::string(digits - 1, 'Z') + '9';
        if (negatives_) body.insert(0, 1, '-');
    }
    return std::string(1, KindOf(etype_)) + body;
}

bool TNEdit::Read(const std::string& text, int64_t& integer, double& real) const
{
    const TEType type = *ETypeOf(etype_);
    MaskReading reading;
    // The outputs are written only on success, so a refused text leaves the caller's numbers
    // alone.
    if (!QxMaskUnEdit(text, Picture(), reading)) return false;
    if (type.IsReal) {
        if (!negatives_ && reading.Real < 0) return false;
        real = reading.Real;
        integer = static_cast<int64_t>(std::llround(reading.Real));
        return true;
    }
    // Checked on the 64-bit reading before anything narrows it, so a number too large for the type
    // is refused and does not wrap.
    if (reading.Integer < type.Min || reading.Integer > type.Max) return false;
    if (!negatives_ && reading.Integer < 0) return false;
    integer = reading.Integer;
    real = static_cast<double>(reading.Integer);
    return true;
}

std::string TNEdit::Shown(int64_t integer, double real) const
{
    const TEType type = *ETypeOf(etype_);
    if (type.IsReal) return Trimmed(QxMaskEdit(MaskValue(real), Picture()));
    return Trimmed(QxMaskEdit(MaskValue(integer), Picture()));
}

void TNEdit::SetValueBytes(const void* value, std::size_t size)
{
    const TEType type = *ETypeOf(etype_);
    // The caller's variable must have exactly the width of the type letter, as its bytes are read
    // by that type.
    assert(size == static_cast<std::size_t>(type.Width));
    (void)size;
    integer_ = ReadIntegerValue(type, value);
    real_ = ReadRealValue(type, value);
    accepted_ = Shown(integer_, real_);
    ShowText(accepted_);
}

void TNEdit::SetSum(int64_t cents)
{
    // Takes the sum directly in 64 bits, past the type's width; GetESum gives it back whole, while
    // GetELongInt narrows to 32 bits.
    assert(ETypeOf(etype_)->IsMoney);
    integer_ = cents;
    real_ = static_cast<double>(cents);
    accepted_ = Shown(integer_, real_);
    ShowText(accepted_);
}

int32_t TNEdit::GetELongInt() const { return static_cast<int32_t>(integer_); }
double TNEdit::GetEDouble() const { return real_; }

// Zero counts as empty, so a required edit showing 0 keeps the colour of an empty one.
bool TNEdit::IsEmpty() const { return Trimmed(Text()).empty() || (integer_ == 0 && real_ == 0); }

bool TNEdit::TakeValue(const std::string& text)
{
    int64_t integer = 0;
    double real = 0;
    if (!Read(text, integer, real)) return false;
    integer_ = integer;
    real_ = real;
    return true;
}

void TNEdit::ShowText(const std::string& text)
{
    // An equal text is not set again, which leaves the edit as the user has it.
    if (Text() == text) return;
    // A value longer than what may be typed (a 64-bit sum, the lowest amount) is shown whole.
    if (MaxLength() > 0 && static_cast<int>(text.size()) > MaxLength()) SetMaxLength(static_cast<int>(text.size()));
    // While this is set, Change only recolours, so values set by code raise no change event.
    assigning_ = true;
    SetText(text);
    assigning_ = false;
}

void TNEdit::Change()
{
    // The value follows every keystroke that leaves a readable number; under resweb's profile
    // it is read only when the edit is left.
    if (!WindowProfile().NumbersReadOnLeave) TakeValue(Text());
    if (assigning_) Recolour();
    else TQEdit::Change();
}

bool TNEdit::Validate()
{
    if (TakeValue(Text())) {
        // A readable text is rewritten in the picture's form, but an edit left blank stays blank
        // and does not turn into a 0.
        accepted_ = Trimmed(Text()).empty() ? std::string() : Shown(integer_, real_);
        ShowText(accepted_);
        return true;
    }
    // The handler replaces the message and the restoring too: the typed text stays in the edit.
    if (OnEditTextInvalid) {
        OnEditTextInvalid(this);
        return false;
    }
    ShowText(accepted_);
    // Keystrokes may have moved the value already: with 12 accepted and 125 typed before the text
    // became unreadable, this brings the value back to 12 along with its text.
    TakeValue(accepted_);
    // Shown once the focus change that brought us here is over; the edit keeps the focus.
    PostLater([this] {
        ShowWarning(kInvalidNumber);
        SetFocus();
    });
    return false;
}

void TNEdit::Exit()
{
    Validate();
    TQEdit::Exit();
}

void TNEdit::CharEvent(char32_t& key, int repeat)
{
    const TEType type = *ETypeOf(etype_);
    // A key set to 0 is dropped; the message is posted so that it opens after this key has been
    // handled.
    if (key == '-' && !negatives_ && !ReadOnly()) {
        // Dropping the sign would turn "-25" into 25 without a word.
        key = 0;
        PostLater([this] {
            ShowWarning(kSinNegativos);
            SetFocus();
        });
    }
    if (key >= 0x20 && WindowProfile().NumbersReadOnLeave) {
        // Here the point stays a point, and the comma passes for money types only.
        const bool allowed =
            (key >= '0' && key <= '9') || key == '.' || (key == ',' && type.IsMoney) || (key == '-' && negatives_);
        if (!allowed) key = 0;
    } else if (key >= 0x20) {
        if (key == '.' && type.IsReal) key = ',';  // the keypad's point is the decimal comma
        const bool digit = key >= '0' && key <= '9';
        // A whole-number type takes a separator only when its mask contains a comma.
        const bool separator =
            (key == ',' || key == '.') && (type.IsReal || type.IsMoney || emask_.find(',') != std::string::npos);
        const bool sign = key == '-' && negatives_;
        const bool literal =
            key < 0x80 && key != '-' && emask_.find(static_cast<char>(key)) != std::string::npos && key != 'Z' && key != '9';
        if (!digit && !separator && !sign && !literal) key = 0;
    }
    // Tested after the filter, so a refused key does not clear the edit. Typing 5 over a shown 0
    // gives 5, not 05.
    if (key >= 0x20 && ShowsItsZero()) ShowText("");  // typing replaces the zero shown
    TQEdit::CharEvent(key, repeat);
}

bool TNEdit::ShowsItsZero() const
{
    // A selection is left to the edit's own handling of typed text.
    if (ReadOnly() || SelLength() > 0) return false;
    const std::string text = Trimmed(Text());
    return !text.empty() && text == Trimmed(Shown(0, 0));
}
