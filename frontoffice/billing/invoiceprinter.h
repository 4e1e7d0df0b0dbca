// The invoice document on the print engine: TQPRinterOutput hands the pages the document lays out
// (TPrintFactDocu) to a TQPRinter, and ImprimirDocumento prints a computed invoice through it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/client/records/facttarj.h"
#include "frontoffice/controls/qprinter.h"
#include "frontoffice/redodidtion/lineafactura.h"
#include "frontoffice/redodidtion/printfactdocu.h"

// The pages of an invoice output (InvoiceOutput or an output derived from it) on a TQPRinter.
template <class Output> class TQPRinterPages : public Output {
public:
    explicit TQPRinterPages(TQPRinter& engine) : engine_(engine) {}

    void SetPrinterName(const std::string& name) override { engine_.SetPrinterName(name); }
    void SetTitle(const std::string& title) override { engine_.SetTitle(title); }
    void SetMargins(bool on) override { engine_.Margins = on; }
    void SetFontSizeOffset(int offset) override { engine_.FontSizeOffset = offset; }
    int SetBackgroundImage(const std::string& path) override { return engine_.SetBackgroundImage(path); }
    int BeginDoc() override { return engine_.BeginDoc(); }
    int PrintAt(int column, int line, std::string_view text) override { return engine_.PrintAt(column, line, text); }
    int PrintLine(std::string_view text) override { return engine_.PrintLine(text); }
    int NewPage() override { return engine_.NewPage(); }
    int Line() const override { return engine_.Line; }
    void SetLine(int line) override { engine_.Line = line; }
    void SetColumn(int column) override { engine_.Column = column; }

protected:
    TQPRinter& engine_;
};

class TQPRinterOutput : public TQPRinterPages<InvoiceOutput> {
public:
    using TQPRinterPages::TQPRinterPages;
};

// Prints the document on the engine: the layout's geometry and font adjustment, the copies (the
// request's, else the layout's, else one), every line, the totals and, when given, the card
// receipt; then the document ends. The document prints only while this runs (FPRINTER is set for
// the call and cleared after). 0, the numbering's code (the invoicing stops; no document is ended
// that never began), or the engine's first failure.
[[nodiscard]] int ImprimirDocumento(TPrintFactDocu& doc, TQPRinter& engine, const std::vector<LINEA_RECORD>& lineas,
                                    const FJ_RECORD* tarjeta = nullptr);
