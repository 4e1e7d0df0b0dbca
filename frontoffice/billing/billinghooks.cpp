/*
 * Fills four hooks with this area's functions and empties the same four again, so a hook added to
 * one function belongs in the other too.
 */
#include "frontoffice/billing/billinghooks.h"

#include <memory>
#include <string>

#include "frontoffice/billing/facturaprinter.h"
#include "frontoffice/billing/printthread.h"
#include "frontoffice/billing/readcreditcard.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/datafono.h"
#include "frontoffice/redodidtion/paylink.h"
#include "platform/classlib/tapplication.h"

void RegisterBillingHooks()
{
    SetReadCreditCardHook(LeerTarjetaCredito);
    SetPrintFacturaRunner(StartPrintThread);
    SetFacturaPrinterFactory(CrearFacturaPrinter);
    SetClipboardHook([](const std::string& text) {
        bool set = false;
        // The lambda writes `set` by reference, so the result relies on this call returning only
        // after it has run.
        RunOnMainThread([&] { set = SetClipboardText(text); });
        return set;
    });
}

void ClearBillingHooks()
{
    SetReadCreditCardHook(nullptr);
    SetPrintFacturaRunner(nullptr);
    SetFacturaPrinterFactory(nullptr);
    SetClipboardHook(nullptr);
}
