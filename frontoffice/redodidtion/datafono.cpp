/*
 * Works out what is still open on an invoice and hands it to the card terminal by file and program
 * or by clipboard text, as the configured mode says. Other modes leave at once, and a zero amount
 * ends with a message before anything is written. The clipboard hook is shared by all callers
 * behind a mutex and has to be set before a mode 2 charge for the text to go anywhere.
 */
#include "frontoffice/redodidtion/datafono.h"

#include <fstream>
#include <mutex>
#include <utility>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/startprogram.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/paylink.h"
#include "frontoffice/redodidtion/printfactdocu.h"

namespace {

std::mutex hookMutex;
TClipboardHook clipboardHook;

}  // namespace

void SetClipboardHook(TClipboardHook hook)
{
    std::lock_guard lock(hookMutex);
    clipboardHook = std::move(hook);
}

int64_t ImporteDatafono(const FA_RECORD& factura)
{
    // Each amount is widened before the sum, so adding the two payments cannot overflow 32 bits.
    // Net 10000 with 2500 and 1500 paid gives 6000; an overpaid invoice gives a negative amount.
    return int64_t{factura.Neto} - (int64_t{factura.ImporteFormaPago} + int64_t{factura.ImporteAgencia});
}

std::string TextoDatafono(const FA_RECORD& factura)
{
    return "#KVTPV1# / /" + std::to_string(ImporteDatafono(factura)) + "/Factura " + GetNumeroFactura(factura);
}

TDatafono CobrarDatafono(const FA_RECORD& factura, TPayLink* payLink)
{
    const int32_t modo = DatosGenerales().Intermediario;
    if (modo != 1 && modo != 2) return TDatafono::Nada;
    const int64_t importe = ImporteDatafono(factura);
    if (importe == 0) {
        DbReport(DbReportKind::Message, "Importe a cobrar = 0");
        return TDatafono::ImporteCero;
    }
    if (modo == 1) {
        {
            std::ofstream file(GetIniEntry(inikey::dataphonefile), std::ios::binary | std::ios::trunc);
            const std::string digits = std::to_string(importe);
            // Buffered digits may fail only when flushed, so the stream is tested again after the
            // close.
            if (!file || !file.write(digits.data(), static_cast<std::streamsize>(digits.size())) || (file.close(), !file)) {
                DbReport(DbReportKind::Message, "No se puede crear archivo para datafono");
                return TDatafono::SinArchivo;
            }
        }  // written and closed before the program starts
        const std::string programa = GetIniEntry(inikey::dataphoneprog);
        if (!programa.empty()) (void)StartProgram(programa, {" "});  // failure reports nothing
        return TDatafono::Archivo;
    }
    if (payLink) payLink->ClearOnTarjetaLeida();
    if (IsPayLinkConfigured()) return TDatafono::PayLink;
    TClipboardHook hook;
    {
        std::lock_guard lock(hookMutex);
        // The hook is copied so that it runs outside the lock; a hook that called SetClipboardHook
        // would otherwise deadlock.
        hook = clipboardHook;
    }
    if (hook) (void)hook(TextoDatafono(factura));  // no clipboard: silently nothing
    return TDatafono::Portapapeles;
}
