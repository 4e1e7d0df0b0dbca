/*
 * Runs the window that divides a booking's rooms between the booking and a new one. SplitRedodid
 * checks that a split is possible, then hands the booking and its room list to the form. From
 * there seleccion_ decides which clicks may move a room, and the two boxes only follow its answer.
 * Accepting passes the chosen rooms to TRedodid::Dividir, and the modal result tells SplitRedodid
 * how it ended.
 */
#include "frontoffice/stay/splitredodid.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frontoffice/controls/identificar.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/resheader.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/splithabpanel.h"
#include "platform/classlib/types.h"

TSplitRedodid::TSplitRedodid(TComponent* owner) : TQForm(owner) {}

// Defined here because the header itself only forward-declares TRedodid, and the unique_ptr needs
// the complete type to delete it.
TSplitRedodid::~TSplitRedodid() = default;

void TSplitRedodid::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Dividir redodid");
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetAskToSave(true);
    ExitBar->SetParent(this);
    ExitBar->OnAccept = [this](TObject* sender) { Dividir(sender); };
    ExitBar->OnCancel = [this](TObject* sender) { Cancelar(sender); };
    Header = Create<TResHeader>(this);
    Header->SetParent(this);
    Origen = Create<THabPanel>(this);
    Origen->SetParent(this);
    Origen->SetCaption("Redodid original");
    Origen->OnHabClick = [this](THabPanel* box) { HabClick(box); };
    NuevaBox = Create<THabPanel>(this);
    NuevaBox->SetParent(this);
    NuevaBox->SetCaption("Redodid nueva");
    NuevaBox->OnHabClick = [this](THabPanel* box) { HabClick(box); };
    NuevaBox->SetHabitaciones(&nuevaList_);
    SetEditing(false);
    Resize();
}

void TSplitRedodid::Resize()
{
    // A resize can come before SetupComponent has made all four children; then only the base class
    // handles it.
    if (!ExitBar || !Header || !Origen || !NuevaBox) return TQForm::Resize();
    if (!arranging_) {
        arranging_ = true;
        const int gap = GapWidth();
        Header->Resize();
        SetClientWidth(Header->Width() + 2 * gap);
        ExitBar->Resize();
        const int half = (ClientWidth() - 3 * gap) / 2;
        // The widths are set first because each box works out its rows, and so its height, from
        // its width. Both then take the greater height to stay level.
        Origen->SetWidth(half);
        NuevaBox->SetWidth(half);
        Origen->Resize();
        NuevaBox->Resize();
        const int height = std::max(Origen->Height(), NuevaBox->Height());
        Origen->SetBounds(gap, TopPlusGap(*ExitBar), half, height);
        NuevaBox->SetBounds(RightPlusGap(*Origen), Origen->Bottom(), half, height);
        Header->SetBounds(gap, TopPlusGap(*Origen), ClientWidth() - 2 * gap, Header->Height());
        FitHeight(*Header);
        ExitBar->Resize();
        Center();
        arranging_ = false;
    }
    TQForm::Resize();
}

void TSplitRedodid::SetRedodid(TRedodid* redodid)
{
    redodid_ = redodid;
    Header->SetAgencia(redodid->GetAgRecord());
    Header->SetRedodid(redodid->GetEgRecord());
    const uint16_t hoy = BusinessDate();
    const EG_RECORD h = redodid->GetEgRecord();
    // Outside the stay there is no day to read, so Principal is 0; arrival and departure day both
    // count as inside.
    Principal = hoy >= h.Llegada && hoy <= h.Salida ? int32_t{redodid->GetEdRecord(hoy).Habitacion} : 0;
    // The selection is built with Principal, so rooms given earlier are set again to rebuild it
    // with the new value.
    if (origenList_ != nullptr) SetHabitaciones(origenList_);
}

void TSplitRedodid::SetHabitaciones(TLongIntList* habitaciones)
{
    origenList_ = habitaciones;
    std::vector<int32_t> rooms;
    for (int32_t i = 1; i <= habitaciones->Count(); ++i) rooms.push_back(habitaciones->Get(i));
    seleccion_.emplace(rooms, Principal);
    Origen->SetHabitaciones(habitaciones);
    Resize();
}

void TSplitRedodid::HabClick(THabPanel* box)
{
    if (!seleccion_) return;
    const int32_t room = box->Habitacion;
    const bool fromOrigen = box == Origen;
    const SplitSelection::Click click = fromOrigen ? seleccion_->ClickOriginal(room) : seleccion_->ClickNueva(room);
    // A refused click ends at the next test; only the main room gets a message.
    if (click == SplitSelection::Click::Principal) ShowWarning(SplitSelection::kPrincipalText);
    if (click != SplitSelection::Click::Moved) return;
    THabPanel* to = fromOrigen ? NuevaBox : Origen;
    to->AddHabitacion(room);
    box->DelHabitacion(room);
    // A click and AddHabitacion both set the box's room on their own, so it is overwritten with
    // the selection's choice, the one Dividir passes on.
    NuevaBox->Habitacion = seleccion_->Seleccionada();
    SetEditing(seleccion_->Editing());
    Resize();
}

void TSplitRedodid::Cancelar(TObject*)
{
    if (seleccion_) {
        // The chosen rooms are read from the selection, so the boxes are put back before the
        // selection itself is cancelled.
        for (int32_t room : std::vector<int32_t>(seleccion_->Nueva())) {
            Origen->AddHabitacion(room);
            NuevaBox->DelHabitacion(room);
        }
        seleccion_->Cancelar();
        NuevaBox->Habitacion = 0;
    }
    SetEditing(false);
    Resize();
}

void TSplitRedodid::Dividir(TObject*)
{
    // Once nueva_ is set the split is done, and a second accept does nothing.
    if (!seleccion_ || !redodid_ || !seleccion_->Editing() || nueva_) return;
    if (OptOperadorObligatorio()) {
        if (IdentificarOperador() == 0) {
            BeepMessage(kNoHayOperador);
            return;
        }
    } else if (!Confirm("")) {
        return;
    }
    // Held locally until the split succeeds, so Nueva() stays null after a refusal. A refusal with
    // the header unchanged leaves the window open with the selection as it was.
    auto nueva = std::make_unique<TRedodid>();
    if (redodid_->Dividir(seleccion_->Nueva(), seleccion_->Seleccionada(), *nueva)) {
        nueva_ = std::move(nueva);
        SetEditing(false);
        SetModalResult(mrOk);
    } else if (redodid_->HeaderChanged()) {  // reloaded: the boxes no longer show the stored booking
        SetEditing(false);
        SetModalResult(mrCancel);
    }
}

void TSplitRedodid::SetEditing(bool editing) { ExitBar->SetEditing(editing); }

bool SplitRedodid(TRedodid& redodid)
{
    std::string refusal;
    const std::vector<int32_t> rooms = redodid.SplitRooms(refusal);
    if (!refusal.empty()) {
        ShowWarning(refusal);
        return false;
    }
    // Declared before the form so that it outlives it: the form and its box keep plain pointers to
    // this list.
    TLongIntList list;
    for (int32_t room : rooms) list.Add(room);
    auto form = CreateUnique<TSplitRedodid>(nullptr);
    form->SetRedodid(&redodid);
    form->SetHabitaciones(&list);
    // The new booking belongs to the form and is destroyed with it on return; the caller learns
    // only whether the split was done.
    return form->ShowModal() == mrOk && form->Nueva() != nullptr;
}
