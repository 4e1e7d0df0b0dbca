/*
 * Lays out two radio buttons with their code boxes and keeps the box of the unchecked button
 * read-only. The host fills the group through SetHabitacion and SetUbicacion, which raise Setting
 * so that a selection event coming back from a box stops in CheckClick. A user's click on a button
 * goes to RadioClick, which empties the other box and reports once itself. SetupComponent has to
 * run before the setters, the getters and SetReadOnly, since they use the child controls without a
 * null check.
 */
#include "frontoffice/masterdata/ubicgroup.h"

#include <algorithm>
#include <array>

#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "platform/classlib/tbutton.h"

namespace {

constexpr std::array<const char*, 2> kCaptionsUbicgroup{"Habitación", "Ubicación"};

// Sets a flag for the lifetime of the guard, on every path.
class FlagOn {
public:
    // The destructor writes false and does not put back the earlier value, so an inner guard on
    // the same flag ends the outer one's protection too.
    explicit FlagOn(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagOn() { flag_ = false; }
    FlagOn(const FlagOn&) = delete;
    FlagOn& operator=(const FlagOn&) = delete;

private:
    bool& flag_;
};

}  // namespace

TUbicGroup::TUbicGroup(TComponent* owner) : TQPanel(owner) {}

void TUbicGroup::SetupComponent()
{
    TQPanel::SetupComponent();
    auto radio = [this](const char* caption) {
        auto* button = Create<TRadioButton>(this);
        button->SetParent(this);
        button->SetCaption(caption);
        button->SetWidth(TextWidth(caption) + button->Height() + 2 * GapWidth());
        button->OnClick = [this](TObject* sender) { RadioClick(sender); };
        return button;
    };
    RoomButton = radio(kCaptionsUbicgroup[0]);
    LocationButton = radio(kCaptionsUbicgroup[1]);
    RoomBox = Create<THabitacionBox>(this);
    LocationBox = Create<TUbicaBox>(this);
    for (TTdBox* box : std::initializer_list<TTdBox*>{RoomBox, LocationBox}) {
        box->SetParent(this);
        box->OnItemSelect = [this](TObject* sender, int) { CheckClick(sender); };
    }
    {
        FlagOn setting(Setting);
        RoomButton->SetChecked(true);
        ApplyReadOnly();
    }
    Resize();
}

void TUbicGroup::Resize()
{
    TQPanel::Resize();
    // A resize can arrive before SetupComponent has created the boxes, and the SetWidth and
    // SetHeight calls below can resize the panel again; both cases end here.
    if (arranging_ || !RoomBox) return;
    FlagOn arranging(arranging_);
    const int gap = GapWidth();
    // Both boxes start at the same left edge, past the wider of the two buttons.
    const int boxLeft = std::max(RoomButton->Width(), LocationButton->Width()) + 2 * gap;
    LocationButton->SetLeft(gap);
    LocationButton->SetBottom(gap + (LocationBox->Height() - LocationButton->Height()) / 2);
    LocationBox->SetLeft(boxLeft);
    LocationBox->SetBottom(gap);
    RoomBox->SetLeft(boxLeft);
    // Positions count upwards from the panel's bottom edge: the location row is placed first, the
    // room row on top of it, and the height is then taken from the room box's top.
    RoomBox->SetBottom(TopPlusGap(*LocationBox));
    RoomButton->SetLeft(gap);
    RoomButton->SetBottom(RoomBox->Bottom() + (RoomBox->Height() - RoomButton->Height()) / 2);
    SetWidth(boxLeft + std::max(RoomBox->Width(), LocationBox->Width()) + gap);
    SetHeight(RoomBox->Top() + gap);
}

void TUbicGroup::SetReadOnly(bool flag)
{
    TQPanel::SetReadOnly(flag);
    if (!flag) return;
    RoomButton->SetEnabled(false);
    LocationButton->SetEnabled(false);
    ApplyReadOnly();
}

void TUbicGroup::ApplyReadOnly()
{
    // With the room button checked on a changeable panel, the location box becomes read-only and
    // the room box editable; on a read-only panel both are locked.
    LocationBox->SetReadOnly(ReadOnly() || RoomButton->Checked());
    RoomBox->SetReadOnly(ReadOnly() || LocationButton->Checked());
}

void TUbicGroup::SetHabitacion(int32_t room)
{
    FlagOn setting(Setting);
    RoomBox->SetCode(room);
    // Code 0 empties the box but leaves the buttons alone, so SetUbicacion(5) followed by
    // SetHabitacion(0) keeps the location button checked.
    if (room != 0) RoomButton->SetChecked(true);
    ApplyReadOnly();
}

void TUbicGroup::SetUbicacion(int32_t code)
{
    FlagOn setting(Setting);
    LocationBox->SetCode(code);
    if (code != 0) LocationButton->SetChecked(true);
    ApplyReadOnly();
}

int32_t TUbicGroup::GetHabitacion() { return RoomBox->GetCode(); }

int32_t TUbicGroup::GetUbicacion() { return LocationBox->GetCode(); }

void TUbicGroup::RadioClick(TObject* sender)
{
    FlagOn setting(Setting);
    const bool room = sender == RoomButton;
    (room ? static_cast<TTdBox*>(LocationBox) : static_cast<TTdBox*>(RoomBox))->SetCode(0);
    // Decided from the sender and not from Checked(), so the result does not depend on when the
    // button updates its own state.
    LocationBox->SetReadOnly(ReadOnly() || room);
    RoomBox->SetReadOnly(ReadOnly() || !room);
    // Setting is still on when the host is called; emptying the other box above has therefore
    // produced no second report.
    if (OnChange) OnChange(this);
}

void TUbicGroup::CheckClick(TObject*)
{
    if (!Setting && OnChange) OnChange(this);
}
