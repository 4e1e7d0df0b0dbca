// TPrintLiquidacion: the settlement document on the print engine, and its start by class name.
#include "frontoffice/listings/printliquidacion.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/listings/engine/liquidaciondoc.h"
#include "frontoffice/listings/printeroutput.h"
#include "platform/classlib/tapplication.h"

// Prints a settlement on a thread of its own and reports a failure to print it.
// StartPrintLiquidacion fills a new thread object and gives it to the thread manager; Execute then
// looks up the layout and prints the document through an output local to the thread.
// TPrintLiquidacionRun reaches the same start by class name, collecting the inputs first and only
// logging those it doesn't accept.
void TPrintLiquidacion::Execute()
{
    TQPRinterPageOutput output;  // its engine belongs to this thread
    if (!BuscarFormatoLiquidacion(Formato)) return;
    if (Preview && OnImprimir) output.Engine().Reprint = OnImprimir;
    TLiquidacionDoc doc(output);
    doc.Setup.PrinterName = GetIniEntry(inikey::listprinter);
    doc.Setup.Width = output.Engine().Width();
    doc.Setup.Preview = Preview;
    doc.OnFondo = [&output](const std::string& path) { return output.Engine().SetBackgroundImage(path); };
    // Shown on the main thread while this one waits; it holds no lock and no write group.
    doc.OnAviso = [](const std::string& text) { RunOnMainThread([&text] { ShowWarning(text); }); };
    const int rc = doc.Print(Formato, Liquidacion);
    if (rc == 0) return;
    // The code has two sources: a failed read is reported with its number, anything else with the
    // print engine's text for it.
    if (doc.LecturaFallida())
        DbReport(DbReportKind::Message,
                 "No se ha podido leer la liquidación (error " + std::to_string(rc) + "); no se ha impreso");
    else DbReport(DbReportKind::Message, PrintErrorText(rc));
}

void StartPrintLiquidacion(const LQ_RECORD& liquidacion, bool preview)
{
    // The fields must be filled before AddThread, since Execute reads them once the thread runs.
    auto* thread = new TPrintLiquidacion();
    thread->Preview = preview;
    thread->Liquidacion = liquidacion;
    // The record is captured by value, so the action does not depend on this thread object or on
    // the caller's record. The second start passes false and so gets no print action of its own.
    if (preview) thread->OnImprimir = [liquidacion] { StartPrintLiquidacion(liquidacion, false); };
    (void)ThreadManager().AddThread(thread, "");
}

namespace {

class TPrintLiquidacionRun final : public TListingRun {
public:
    void SetPreview(bool preview) override { preview_ = preview; }
    void SetToFile(bool toFile) override
    {
        if (toFile) Unknown("fichero");
    }
    void SetRecord(std::string_view name, const void* data, std::size_t size) override
    {
        // The bytes are copied as they are, so both the name and the exact size must match;
        // otherwise liquidacion_ stays as it was.
        if (name != "liquidacion" || size != sizeof(LQ_RECORD)) return Unknown(name);
        std::memcpy(&liquidacion_, data, size);
    }
    void SetValue(std::string_view name, int64_t value) override
    {
        // "formato" 0: the first layout of document type 1; "fecha" 0: this settlement only.
        if ((name == "formato" || name == "fecha") && value == 0) return;
        Unknown(name);
    }
    void SetText(std::string_view name, std::string_view) override { Unknown(name); }
    void Start(std::unique_ptr<TListingRun> self, const std::string&) override
    {
        StartPrintLiquidacion(liquidacion_, preview_);
        // Releases the run object; no member may be used after this. The thread has its own copy
        // of the record.
        self.reset();
    }

private:
    static void Unknown(std::string_view name)
    {
        DebugLog("Listado TPrintLiquidacion: entrada desconocida o de otro tipo " + std::string(name));
    }
    bool preview_ = false;
    LQ_RECORD liquidacion_{};
};

}  // namespace

void RegisterPrintLiquidacion()
{
    ListingFactories().Register("TPrintLiquidacion", [] { return std::make_unique<TPrintLiquidacionRun>(); });
}
