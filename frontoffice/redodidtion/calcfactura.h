// TCalcFactura: the invoice document of one booking. SetRedodid attaches the booking and copies
// what the document prints; the computation that fills the document builds on this class.
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/redodidtion/printfactdocu.h"

class TRedodid;

class TCalcFactura : public TPrintFactDocu {
public:
    // Called once, on a freshly created document: header, agency, hotel agency (the booking's own
    // when it is a house agency, else the hotel agency of the general data), company, client and the
    // booking's current invoice; FDIAS = departure - arrival + 1 and the per-day arrays zero-filled.
    void SetRedodid(TRedodid& redodid);

    int32_t PrinterIndex = -1;       // negative: the printer is left as chosen
    std::function<void()> Reprint;   // handed to the print engine
    TRedodid* Redodid = nullptr;     // not owned
    uint8_t RehacerFacturacion = 0;  // rebuild the billing records
};
