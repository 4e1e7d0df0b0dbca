/*
 * Shows a booking's rooms as buttons: SetRes collects the rooms that hold the booking on one
 * planning day and captions a button for each, and Resize arranges them in rows, with surplus
 * buttons of an earlier booking kept hidden for reuse.
 */
#include "frontoffice/booking/habbox.h"

#include <algorithm>
#include <string>

#include "frontoffice/booking/planning.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"

THabBox::THabBox(TComponent* owner) : TQGroupBox(owner) {}

void THabBox::SetupComponent()
{
    TQGroupBox::SetupComponent();
    SetCaption("Habitaciones asignadas");
}

void THabBox::SetRes(const TPlanning& planning, const TRes& res)
{
    habitaciones_.clear();
    // An arrival before the period is looked up on the period's first day. A negative index skips
    // the loop and leaves the box without rooms.
    const int idx = planning.DayIndex(std::max(res.Llegada, planning.PrimeraFecha()));
    for (int i = 1; idx >= 0 && i <= planning.HabCount(); ++i) {
        const THab* hab = planning.GetHab(i);
        if (hab->HAB_LOCALIZADOR[idx] == res.Localizador) habitaciones_.push_back(hab->HAB_NUMERO);
    }
    for (TQButton* b : botones_) b->SetVisible(false);
    for (size_t i = 0; i < habitaciones_.size(); ++i) {
        if (i == botones_.size()) {
            botones_.push_back(Create<TQButton>(this));
            botones_.back()->SetParent(this);
        }
        botones_[i]->SetCaption(std::to_string(habitaciones_[i]));
        botones_[i]->SetVisible(true);
    }
    Resize();
}

void THabBox::Resize()
{
    // Setting the bounds below may lead back here; the flag ends such a nested call at once.
    if (arranging_) return;
    arranging_ = true;
    const int gap = GapWidth();
    const int ancho = CharWidths(5);
    const int porFila = std::max(1, (Width() - gap) / (ancho + gap));
    // Rounded up: 7 rooms at 3 per row give (7 + 2) / 3 = 3 rows.
    const int filas = (static_cast<int>(habitaciones_.size()) + porFila - 1) / porFila;
    const int alto = botones_.empty() ? 0 : botones_.front()->Height();
    // y-up: the first row at the top, under the caption.
    const int total = std::max(1, filas) * (alto + gap) + gap + CharWidths(1) * 2;
    // The box grows to fit its rows but does not shrink again for fewer rooms.
    if (Height() < total) SetHeight(total);
    for (size_t i = 0; i < habitaciones_.size(); ++i) {
        const int fila = static_cast<int>(i) / porFila, col = static_cast<int>(i) % porFila;
        botones_[i]->SetBounds(gap + col * (ancho + gap), gap + (filas - 1 - fila) * (alto + gap), ancho, alto);
    }
    arranging_ = false;
    TQGroupBox::Resize();
}
