// TQPRinterFactura: the invoice computation's printer (redodidtion's FacturaPrinter) on a print
// engine TQPRinter of its own, made on the print thread by the factory RegisterBillingHooks installs
// (CrearFacturaPrinter). The preview is shown on the main thread by the engine; a card swiped while
// it is shown (ClosePreview, on the main thread) takes the preview's print action, which continues
// the invoice.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "frontoffice/billing/invoiceprinter.h"
#include "frontoffice/controls/qprinter.h"
#include "frontoffice/redodidtion/calcfactura.h"

// The engine, made before the pages that write on it.
struct TQPRinterHolder {
    TQPRinter engine;
};

class TQPRinterFactura : private TQPRinterHolder, public TQPRinterPages<FacturaPrinter> {
public:
    TQPRinterFactura() : TQPRinterPages(TQPRinterHolder::engine) {}

    void SetPreview(bool onScreen) override { engine_.Preview = onScreen; }
    void SetReprint(std::function<void()> handler) override { engine_.Reprint = std::move(handler); }
    void SetPrinterIndex(int32_t index) override { engine_.SetPrinterIndex(index); }
    int32_t PrinterIndex() const override { return engine_.PrinterIndex(); }
    void SetCopies(int32_t copies) override { engine_.SetCopies(copies); }
    // The preview's print action while it is shown (nothing otherwise).
    void ClosePreview() override { engine_.ConfirmPreview(); }
    // Ends a document that began; a computation that laid out nothing ends nothing.
    int EndDoc() override { return engine_.Begun() ? engine_.EndDoc() : 0; }
    // The engine keeps a preview's pages after its end: with none there was nothing to show.
    bool PreviewShown() const override { return engine_.Preview && !engine_.KeptPages().empty(); }
    std::string PdfFile() const override { return engine_.PdfFile(); }

    TQPRinter& Engine() { return engine_; }
};

// The factory SetFacturaPrinterFactory takes: a new TQPRinterFactura.
std::unique_ptr<FacturaPrinter> CrearFacturaPrinter();
