// The scanning dialog over the identity-document readings.
#include "frontoffice/controls/scandialog.h"

#include <string>

#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/idscan.h"
#include "platform/classlib/types.h"

namespace {

constexpr int kInformation = 2, kError = 1, kOk = 4, kCancel = 8;

}  // namespace

// The reading functions ask their questions through the prompt, where any answer but OK counts as
// no. A cancelled reading returns its code without a message; other nonzero results are shown
// first and then returned unchanged.
int EscanearDocumento(SCAN_RECORD& rec, bool pasaporte, bool colour)
{
    const ScanPrompt prompt = [](const std::string& text) { return ShowMessageBox(text, kInformation, kOk | kCancel) == mrOk; };
    const int result = pasaporte ? LeerPasaporte(rec, prompt) : LeerCarnet(rec, colour, prompt);
    if (result != 0 && result != kLecturaCancelada) (void)ShowMessageBox("Error scanning " + ScanErrorText(), kError, kOk);
    return result;
}
