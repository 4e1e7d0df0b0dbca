// The print list's pages on the print engine: a TQPRinter made when the listing's first page starts,
// on the listing's thread, to which the engine belongs.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "frontoffice/controls/qprinter.h"
#include "frontoffice/listings/engine/pageoutput.h"

class TQPRinterPageOutput : public TPageOutput {
public:
    TQPRinterPageOutput() = default;

    // Printer, one copy, margins, width, orientation, font step, preview switches, background and
    // PDF file, then the document; the preview opens from EndDoc (ShowPrintPreview on the main
    // thread while the listing waits).
    int BeginDoc(const TPageSetup& setup) override;
    int LinesPerPage() const override { return engine_.LinesPerPage(); }
    int PrintLine(std::string_view text) override { return engine_.PrintLine(text); }
    int PrintAt(std::string_view text, int line, int column) override { return engine_.PrintAt(column, line, text); }
    void SkipLine() override { ++engine_.Line; }
    int NewPage() override { return engine_.NewPage(); }
    int EndDoc() override { return engine_.EndDoc(); }
    // A preview's kept pages are dropped with the engine; a printer's document ends (what it
    // printed stays printed) and the PDF printer's file is removed.
    int CancelDoc() override;
    std::string ErrorText(int code) const override { return PrintErrorText(code); }
    // At once: the engine's font size offset, and the background (drawn now on a started page).
    void SetFontAdjust(int value) override { engine_.FontSizeOffset = value; }
    int SetBackgroundImage(const std::string& fileName) override { return engine_.SetBackgroundImage(fileName); }

    TQPRinter& Engine() { return engine_; }

private:
    TQPRinter engine_;
};

// A new page output on the print engine (the maker the program installs).
std::unique_ptr<TPageOutput> MakePrinterPageOutput();
