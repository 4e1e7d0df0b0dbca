// TQPRinterFactura: the print engine behind an invoice computation (redodidtion's FacturaPrinter):
// the document's pages on a TQPRinter of its own, with the engine's preview, reprint handler,
// printer choice and copies. RegisterBillingHooks registers it as the computation's printer.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "frontoffice/billing/invoiceprinter.h"
#include "frontoffice/controls/qprinter.h"
#include "frontoffice/redodidtion/calcfactura.h"

class TQPRinterFactura : public FacturaPrinter {
public:
    TQPRinterFactura() : output_(engine_) {}

    void SetPrinterName(const std::string& name) override { output_.SetPrinterName(name); }
    void SetTitle(const std::string& title) override { output_.SetTitle(title); }
    void SetMargins(bool on) override { output_.SetMargins(on); }
    void SetFontSizeOffset(int offset) override { output_.SetFontSizeOffset(offset); }
    int SetBackgroundImage(const std::string& path) override { return output_.SetBackgroundImage(path); }
    int BeginDoc() override { return output_.BeginDoc(); }
    int PrintAt(int column, int line, std::string_view text) override { return output_.PrintAt(column, line, text); }
    int PrintLine(std::string_view text) override { return output_.PrintLine(text); }
    int NewPage() override { return output_.NewPage(); }
    int Line() const override { return output_.Line(); }
    void SetLine(int line) override { output_.SetLine(line); }
    void SetColumn(int column) override { output_.SetColumn(column); }

    void SetPreview(bool onScreen) override { engine_.Preview = onScreen; }
    void SetReprint(std::function<void()> handler) override { engine_.Reprint = std::move(handler); }
    void SetPrinterIndex(int32_t index) override { engine_.SetPrinterIndex(index); }
    int32_t PrinterIndex() const override { return engine_.PrinterIndex(); }
    void SetCopies(int32_t copies) override { engine_.SetCopies(copies); }
    // The preview's print action (a card swiped while the preview is shown continues the invoice).
    void ClosePreview() override { engine_.ConfirmPreview(); }
    // Ends a document that began; a computation that laid out nothing ends nothing.
    int EndDoc() override { return engine_.Begun() ? engine_.EndDoc() : 0; }

    TQPRinter& Engine() { return engine_; }

private:
    TQPRinter engine_;
    TQPRinterOutput output_;
};

// The factory SetFacturaPrinterFactory takes: a new TQPRinterFactura.
std::unique_ptr<FacturaPrinter> CrearFacturaPrinter();
