/*
 * Stacks the agency strip on the day-by-day allotment panel as one page and sizes itself to the
 * two. The agency goes to both children; the allotment record, editing callback, exit bar, save
 * and cancel are passed to the day panel alone. The children are made in SetupComponent, so the
 * setters may be called only after it.
 */
#include "frontoffice/booking/ircupospanel.h"

#include <utility>

#include "frontoffice/booking/cuposagdiapanel.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/rebevel.h"

namespace URedodids {

TCuposPanel::TCuposPanel(TComponent* owner) : TQPanel(owner) {}

void TCuposPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    Dia = Create<TCuposAgDiaPanel>(this);
    Dia->SetParent(this);
    AgBevel = Create<TAgBevel>(this);
    AgBevel->SetParent(this);
    Resize();
}

void TCuposPanel::Resize()
{
    // No layout until both children exist, nor while one is already under way.
    if (arranging_ || !AgBevel || !Dia) return TQPanel::Resize();
    arranging_ = true;
    // Bottom up: the day panel, the strip on top of it.
    Dia->SetLeft(0);
    Dia->SetBottom(0);
    AgBevel->SetBounds(0, TopPlusGap(*Dia), Dia->Width(), AgBevel->Height());
    // The page ends at the strip's top edge and is as wide as the day panel.
    SetBounds(Left(), Bottom(), Dia->Width(), AgBevel->Bottom() + AgBevel->Height());
    arranging_ = false;
    TQPanel::Resize();
}

void TCuposPanel::SetAgRecord(const AG_RECORD& ag)
{
    AgBevel->SetAgRecord(ag);
    Dia->SetAgRecord(ag);
}

void TCuposPanel::SetCqRecord(const CQ_RECORD& cq) { Dia->SetCqRecord(cq); }

void TCuposPanel::SetOnEditing(std::function<void(bool editing)> editing) { Dia->OnEditing = std::move(editing); }

void TCuposPanel::SetExitBar(TExitBar* bar) { Dia->SetExitBar(bar); }

int TCuposPanel::Aceptar() { return Dia->Save(); }

void TCuposPanel::Cancelar() { Dia->Cancel(); }

}  // namespace URedodids
