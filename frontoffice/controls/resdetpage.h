// What the booking detail window ("TResDetForm") asks of a page it makes by class name through the
// class registry (controlclasses.h): the card, log, invoices, extras, rooming-list and guests
// pages derive from this interface as well, so that the window, which never names their classes,
// can initialise them when it shows them.
#pragma once
#include <functional>

#include "frontoffice/client/records/engrupo.h"

class TObject;
class TRedodid;

// One showing of the page.
struct TResDetVista {
    TRedodid& Redodid;          // the window's booking; it outlives the page
    const EG_RECORD& Cabecera;  // its working header
    uint16_t Hoy = 0;           // the business date
    bool Primera = false;       // the page's first showing
    // The window's change event (first showing only): an editable page calls it on every change
    // the user makes, which puts the window into editing; the guests page calls it after its main
    // guest changed, which shows the header again.
    std::function<void(TObject*)> OnChange;
};

class TResDetPage {
public:
    virtual ~TResDetPage() = default;
    // Called each time the window shows the page, on the main thread.
    virtual void ShowPagina(const TResDetVista& vista) = 0;
};
