// What a screen asks of the new-booking dialog, which it makes by class name ("TNewRes") through
// the controls' class registry: the dialog's class derives from TNewResDialog as well. The caller
// owns the booking object each new booking is built and saved in.
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cliente.h"

class TRedodid;

struct TNewResParams {
    TRedodid* Redodid = nullptr;           // required
    uint16_t Llegada = 0;                  // preset arrival, 0 = none
    uint16_t Salida = 0;                   // departure shown first, 0 = the dialog's own
    int32_t Habitacion = 0;                // room to pre-assign, 0 = none
    int32_t Tipo = 0;                      // the caller's list kind; 4 makes the arrival the departure too
    bool CerrarAlGuardar = false;          // the dialog closes after a saved booking
    AG_RECORD AgRecord{};                  // an agency to preset when its number is not 0
    CL_RECORD ClRecord{};                  // in: a client to preset (number not 0); out: the dialog's client
    std::function<void()> OnRedodidNueva;  // after every saved booking, on the main thread
};

class TNewResDialog {
public:
    virtual ~TNewResDialog() = default;
    // Shows the dialog modally with the parameters.
    virtual void Execute(TNewResParams& params) = 0;
};
