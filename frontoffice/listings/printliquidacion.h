// TPrintLiquidacion: the thread that prints an owner's settlement document on its own print
// engine, made on the thread: to the preview, whose print action starts a second instance for the
// listing printer, or to the printer. Started by class name "TPrintLiquidacion" (record input
// "liquidacion", an LQ_RECORD; values "formato" and "fecha", only 0: the first layout of document
// type 1, this settlement only) through the thread manager with an empty caption.
#pragma once
#include <functional>

#include "frontoffice/client/records/formpag.h"
#include "frontoffice/client/records/liquida.h"
#include "platform/classlib/tthread.h"

class TPrintLiquidacion : public TThread {
public:
    TPrintLiquidacion() : TThread(true) {}

    std::function<void()> OnImprimir;  // the preview's print action; unset for the printer
    bool Preview = false;
    FP_RECORD Formato{};      // the layout used
    LQ_RECORD Liquidacion{};  // set by the creator

protected:
    void Execute() override;
};

// Starts the document of the settlement through the thread manager: to the preview, whose print
// action prints it on the listing printer, or straight to the printer.
void StartPrintLiquidacion(const LQ_RECORD& liquidacion, bool preview);

// Registers "TPrintLiquidacion" among the listings by class name.
void RegisterPrintLiquidacion();
