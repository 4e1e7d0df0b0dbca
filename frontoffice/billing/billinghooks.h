// RegisterBillingHooks: billing's windows and the clipboard, installed at program start into the
// hooks through which the invoice model reaches them (the model holds no controls).
#pragma once

// The swipe dialog of the card payment (SetReadCreditCardHook), the print thread of the invoice
// requests (SetPrintFacturaRunner), the invoice's printer on the print engine
// (SetFacturaPrinterFactory) and the clipboard of the card-terminal hand-over
// (SetClipboardHook). Called from the program's registrations.
void RegisterBillingHooks();
// Takes them out again (each hook empty).
void ClearBillingHooks();
