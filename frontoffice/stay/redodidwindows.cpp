/*
 * Turns a class name into a stay window shown to the user. RegisterRedodidOpeners puts one factory
 * per kind in the class registry, and the opener it makes only stores what its setters receive.
 * Their order is free, but they must come before Execute, which builds the window for the kind,
 * hands it the stored values and destroys it on return. The booking is held by address and must
 * outlive Execute, while agency and header are held as copies.
 */
#include "frontoffice/stay/redodidwindows.h"

#include <memory>

#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/addicionform.h"
#include "frontoffice/stay/extraform.h"
#include "frontoffice/stay/logform.h"
#include "frontoffice/stay/roomingpanel.h"
#include "frontoffice/stay/splitredodid.h"

void TRedodidOpener::SetAgRecord(const AG_RECORD& agencia) { ag_ = agencia; }

void TRedodidOpener::SetEgRecord(const EG_RECORD& cabecera) { eg_ = cabecera; }

bool TRedodidOpener::Execute()
{
    // A booking object takes precedence: the header alone is used only when there is none.
    if (!redodid_ && eg_ && (kind_ == Kind::Extras || kind_ == Kind::Log)) {
        // A header read by a list, with no booking object.
        if (kind_ == Kind::Extras) {
            std::unique_ptr<TExtraForm> form = CreateUnique<TExtraForm>(nullptr);
            form->SetModo(modo_);
            if (ag_) form->SetAgRecord(*ag_);
            form->ShowEgRecord(*eg_);
            form->ShowModal();
        } else {
            std::unique_ptr<TLogForm> form = CreateUnique<TLogForm>(nullptr);
            if (ag_) form->SetAgRecord(*ag_);
            form->SetEgRecord(*eg_);
            form->ShowModal();
        }
        return true;
    }
    if (!redodid_) return false;
    switch (kind_) {
    case Kind::Extras: {
        std::unique_ptr<TExtraForm> form = CreateUnique<TExtraForm>(nullptr);
        form->SetModo(modo_);
        form->ShowRedodid(redodid_);
        // Room 0 means none was chosen, so the form is not told of a room.
        if (habitacion_ != 0) form->SetHabitacion(habitacion_);
        form->ShowModal();
        return true;
    }
    case Kind::Guests: {
        std::unique_ptr<TAddicionForm> form = CreateUnique<TAddicionForm>(nullptr);
        form->SetHabitacion(habitacion_);
        form->SetRedodid(redodid_);
        form->ShowModal();
        return true;
    }
    case Kind::Rooming: {
        std::unique_ptr<TRoomingForm> form = CreateUnique<TRoomingForm>(nullptr);
        form->SetEgRecord(redodid_->GetEgRecord());
        form->ShowModal();
        return true;
    }
    case Kind::Log: {
        std::unique_ptr<TLogForm> form = CreateUnique<TLogForm>(nullptr);
        form->ShowRedodid(*redodid_);
        return true;
    }
    // The one kind whose result depends on what was done; the windows return true however they
    // were closed.
    case Kind::Split: return SplitRedodid(*redodid_);
    }
    return false;
}

void RegisterRedodidOpeners()
{
    TClassRegistry& registry = ClassRegistry();
    auto add = [&registry](const char* name, TRedodidOpener::Kind kind) {
        // The kind is captured by value, because the factory runs long after this function's
        // arguments are gone.
        registry.Register(name, [kind] { return std::unique_ptr<TObject>(std::make_unique<TRedodidOpener>(kind)); });
    };
    add("TExtraForm", TRedodidOpener::Kind::Extras);
    add("TAddicionForm", TRedodidOpener::Kind::Guests);
    add("TRoomingForm", TRedodidOpener::Kind::Rooming);
    add("TLogForm", TRedodidOpener::Kind::Log);
    add("SplitRedodid", TRedodidOpener::Kind::Split);
}
