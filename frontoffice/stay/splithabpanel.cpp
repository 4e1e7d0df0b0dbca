/*
 * Presents a caller-owned list of room numbers as a wrapping grid of buttons. Button i of the
 * vector stands for position i + 1 of the list, so once bound the list has to change through
 * AddHabitacion and DelHabitacion, which keep both counts equal. Each change ends in Refresh,
 * which rewrites captions and colours and has Resize place the buttons. A click runs the other
 * way, from button index to list position to OnHabClick.
 */
#include "frontoffice/stay/splithabpanel.h"

#include <algorithm>
#include <string>

#include "frontoffice/foundation/longintlist.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/helpers/colours.h"

THabPanel::THabPanel(TComponent* owner) : TQGroupBox(owner) {}

void THabPanel::SetupComponent()
{
    TQGroupBox::SetupComponent();
    // Four buttons and five gaps: Resize then computes (4w + 5g - g) / (w + g) = 4 buttons per
    // row.
    SetWidth(CharWidths(5) * 4 + GapWidth() * 5);
}

void THabPanel::SetHabitaciones(TLongIntList* habitaciones)
{
    // Only the first list that is not null is bound; a later call with another list just refreshes
    // the one already held.
    if (Habitaciones == nullptr && habitaciones != nullptr) {
        Habitaciones = habitaciones;
        for (int32_t i = 0; i < Habitaciones->Count(); ++i) {
            auto* b = Create<TQButton>(this);
            b->SetParent(this);
            b->OnClick = [this](TObject* s) { ButtonClick(s); };
            Buttons.push_back(b);
        }
    }
    Refresh();
}

void THabPanel::AddHabitacion(int32_t habitacion)
{
    if (Habitaciones == nullptr || (Habitaciones->Sorted() && Habitaciones->Contains(habitacion))) return;
    TQButton* b = nullptr;
    if (!spare_.empty()) {
        b = spare_.back();
        spare_.pop_back();
        b->SetVisible(true);
    } else {
        b = Create<TQButton>(this);
        b->SetParent(this);
        b->OnClick = [this](TObject* s) { ButtonClick(s); };
    }
    Buttons.push_back(b);
    // Tested before the Add, since afterwards the count would no longer tell that the box was
    // empty.
    if (Habitaciones->Count() == 0) Habitacion = habitacion;
    Habitaciones->Add(habitacion);
    Refresh();
}

void THabPanel::DelHabitacion(int32_t habitacion)
{
    if (Habitaciones == nullptr || Buttons.empty() || !Habitaciones->Contains(habitacion)) return;
    // The last button goes whichever room leaves, and Refresh relabels the rest: when 102 leaves
    // 101, 102, 103, the third button is hidden and the second becomes 103.
    TQButton* b = Buttons.back();
    Buttons.pop_back();
    b->SetVisible(false);
    spare_.push_back(b);
    if (Habitaciones->Sorted()) {
        Habitaciones->Delete(habitacion);
    } else {  // an unsorted list deletes by position
        for (int32_t i = 1; i <= Habitaciones->Count(); ++i)
            if (Habitaciones->Get(i) == habitacion) {
                Habitaciones->Delete(i);
                break;
            }
    }
    Refresh();
}

void THabPanel::ButtonClick(TObject* sender)
{
    // A hidden spare is not in Buttons, so a click from it is ignored.
    const auto it = std::find(Buttons.begin(), Buttons.end(), sender);
    if (it == Buttons.end() || Habitaciones == nullptr) return;
    Habitacion = Habitaciones->Get(static_cast<int32_t>(it - Buttons.begin()) + 1);
    if (OnHabClick) OnHabClick(this);
}

TQButton* THabPanel::ButtonOf(int32_t habitacion) const
{
    if (Habitaciones == nullptr) return nullptr;
    for (size_t i = 0; i < Buttons.size(); ++i)
        if (Habitaciones->Get(static_cast<int32_t>(i) + 1) == habitacion) return Buttons[i];
    return nullptr;
}

int32_t THabPanel::Count() const { return Habitaciones != nullptr ? Habitaciones->Count() : 0; }

void THabPanel::Refresh()
{
    for (size_t i = 0; i < Buttons.size(); ++i) {
        const int32_t room = Habitaciones->Get(static_cast<int32_t>(i) + 1);
        Buttons[i]->SetCaption(std::to_string(room));
        Buttons[i]->SetColor(GetColorHabitacion(room));
    }
    Resize();
}

void THabPanel::Resize()
{
    TQGroupBox::Resize();
    if (arranging_) return;
    arranging_ = true;
    const int gap = GapWidth();
    const int w = CharWidths(5);
    const int h = Buttons.empty() ? CharHeights(1) + gap : std::max(Buttons.front()->Height(), CharHeights(1) + gap);
    const int perRow = std::max(1, (Width() - gap) / (w + gap));
    // Rounds up, and an empty box keeps the height of one row: nine buttons at four per row give
    // (9 + 3) / 4 = 3 rows.
    const int rows = std::max(1, (static_cast<int>(Buttons.size()) + perRow - 1) / perRow);
    // A caption row above the buttons; coordinates run up from the bottom edge.
    const int height = gap + rows * (h + gap) + CharHeights(1) + 1;
    for (size_t i = 0; i < Buttons.size(); ++i) {
        const int row = static_cast<int>(i) / perRow, col = static_cast<int>(i) % perRow;
        Buttons[i]->SetBounds(gap + col * (w + gap), gap + (rows - 1 - row) * (h + gap), w, h);
    }
    SetHeight(height);
    arranging_ = false;
}
