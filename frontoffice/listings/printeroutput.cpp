// TQPRinterPageOutput: the print list's document on a TQPRinter.
#include "frontoffice/listings/printeroutput.h"

#include <filesystem>
#include <system_error>

// Passes the page setup to the print engine, then starts or abandons its document. The settings go
// in before the engine's BeginDoc, and a background that fails returns its code with no document
// begun.
int TQPRinterPageOutput::BeginDoc(const TPageSetup& setup)
{
    engine_.SetPrinterName(setup.PrinterName);
    engine_.SetCopies(1);
    engine_.Margins = setup.Margins;
    engine_.SetWidth(setup.Width);
    engine_.SetOrientation(setup.Orientation);
    engine_.FontSizeOffset = setup.FontStep;
    engine_.Preview = setup.Preview;
    engine_.PreviewLastPage = setup.PreviewLastPage;
    if (!setup.PdfFile.empty()) engine_.SetPdfFile(setup.PdfFile);
    // Kept until the document starts, which draws it.
    if (!setup.Background.empty())
        if (const int rc = engine_.SetBackgroundImage(setup.Background); rc != 0) return rc;
    return engine_.BeginDoc();
}

int TQPRinterPageOutput::CancelDoc()
{
    // A preview's document is not ended here.
    if (engine_.Preview) return 0;
    const int rc = engine_.EndDoc();
    // The file is removed after EndDoc has finished with it; a failed removal is ignored and the
    // caller gets EndDoc's code.
    if (!engine_.PdfFile().empty()) {
        std::error_code ec;
        std::filesystem::remove(engine_.PdfFile(), ec);
    }
    return rc;
}

std::unique_ptr<TPageOutput> MakePrinterPageOutput() { return std::make_unique<TQPRinterPageOutput>(); }
