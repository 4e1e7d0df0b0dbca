#include "frontoffice/billing/billinghooks.h"

#include <string>

#include "frontoffice/billing/printthread.h"
#include "frontoffice/billing/readcreditcard.h"
#include "frontoffice/redodidtion/datafono.h"
#include "frontoffice/redodidtion/paylink.h"
#include "platform/classlib/tapplication.h"

void RegisterBillingHooks()
{
    SetReadCreditCardHook(LeerTarjetaCredito);
    SetPrintFacturaRunner(StartPrintThread);
    SetClipboardHook([](const std::string& text) {
        bool set = false;
        RunOnMainThread([&] { set = SetClipboardText(text); });
        return set;
    });
}
