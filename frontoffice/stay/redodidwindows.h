// The stay windows a screen of a folder above (the day detail of the bookings) opens by class
// name on a booking it loaded (controls' TRedodidWindow): the extras "TExtraForm", the guests
// "TAddicionForm", the rooming list "TRoomingForm", the operation log "TLogForm" and the split
// "SplitRedodid"; the extras and the log also on a header a list read (with its agency). Each object here is a small opener: Execute makes the window, shows it modally
// and frees it.
#pragma once
#include <cstdint>
#include <optional>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/controls/dayview.h"
#include "platform/classlib/tobject.h"

class TRedodidOpener : public TObject, public TRedodidWindow {
public:
    enum class Kind { Extras, Guests, Rooming, Log, Split };
    explicit TRedodidOpener(Kind kind) : kind_(kind) {}

    void SetRedodid(TRedodid& redodid) override { redodid_ = &redodid; }
    void SetModo(char modo) override { modo_ = modo; }
    void SetHabitacion(int32_t habitacion) override { habitacion_ = habitacion; }
    void SetAgRecord(const AG_RECORD& agencia) override;
    void SetEgRecord(const EG_RECORD& cabecera) override;
    // False without a booking (the extras and the log also open on a header alone), or when a
    // split was not made.
    bool Execute() override;

private:
    Kind kind_;
    TRedodid* redodid_ = nullptr;
    char modo_ = 'R';
    int32_t habitacion_ = 0;
    std::optional<AG_RECORD> ag_;  // the header's agency, when given
    std::optional<EG_RECORD> eg_;  // the header, when no booking object is given
};

// Registers the openers under their names in the controls' class registry (RegisterStayClasses).
void RegisterRedodidOpeners();
