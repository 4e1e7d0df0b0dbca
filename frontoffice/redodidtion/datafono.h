// The card-terminal hand-over: after an invoice printed for real asks for a card charge, the
// amount still to pay goes to the hotel's card terminal (card-terminal mode, GENDAT +287): mode 1
// writes it into the terminal program's exchange file and starts that program; mode 2 puts a text
// on the clipboard, unless PayLink is configured (it charged the card during the computation).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "frontoffice/client/records/facturas.h"

class TPayLink;

// Puts a text on the clipboard; false when it is not available. A window folder sets it at start
// (the model cannot reach the clipboard); without it mode 2 puts nothing anywhere.
using TClipboardHook = std::function<bool(const std::string& text)>;
void SetClipboardHook(TClipboardHook hook);

// What the hand-over did (for tests and callers that log it).
enum class TDatafono {
    Nada,          // a mode without hand-over
    ImporteCero,   // "Importe a cobrar = 0" shown, nothing written
    SinArchivo,    // "No se puede crear archivo para datafono" shown, program not started
    Archivo,       // exchange file written, program started (or not startable: nothing said)
    Portapapeles,  // clipboard text offered (silently nothing when the clipboard is not available)
    PayLink,       // PayLink configured: charged already, only its card-read event cleared
};

// Amount to charge: net - (payment-form amount + agency amount), 64-bit.
int64_t ImporteDatafono(const FA_RECORD& factura);
// "#KVTPV1# / /<amount>/Factura <invoice number text>".
std::string TextoDatafono(const FA_RECORD& factura);

// The hand-over of invoice `factura`. The exchange file (settings key `dataphonefile`) is created
// anew and holds exactly the amount's digits (a minus sign when negative), no line end; it is
// closed before the program of key `dataphoneprog` starts with a single blank as its argument
// list, without a shell and without waiting. In mode 2 the card-read event of `payLink` is cleared.
TDatafono CobrarDatafono(const FA_RECORD& factura, TPayLink* payLink);
