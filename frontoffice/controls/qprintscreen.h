// TQPrintScreen: the print preview. Shows the kept pages of a document one at a time in a
// fixed-pitch font; its print bar browses the pages, chooses a printer and prints a page range
// (or hands over to the document's reprint handler). A window of the main thread.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "frontoffice/controls/qprinter.h"
#include "frontoffice/foundation/windows/qform.h"
#include "platform/classlib/tfont.h"

class TExitButton;
class TMemo;
class TPrintBar;
class TUpDown;

class TQPrintScreen : public TQForm {
public:
    explicit TQPrintScreen(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetBackgroundImage(const std::string& fileName) { background_ = fileName; }
    void SetOpenOnLastPage(bool flag);
    void SetPages(const std::vector<TPrintPage>* pages);  // owned by the engine
    int PrinterIndex() const;
    void SetPrinterIndex(int index);
    // Of the document, in columns: the window opens as wide as its widest line needs.
    void SetDocumentWidth(int columns)
    {
        width_ = columns;
        FitToDocument();
    }
    void SetOrientation(int orientation) { orientation_ = orientation; }
    void SetTitle(const std::string& title) { title_ = title; }  // of the document printed from here
    void SetReprint(std::function<void()> handler);
    // The file the PDF printer writes when the pages are printed on it from here; empty: a new one.
    void SetPdfFile(const std::string& path) { pdfFile_ = path; }

    int FontSize() const { return fontSize_; }
    void ZoomSmaller();  // down to 3
    void ZoomLarger();   // up to 22
    void ShowPage();     // the bar's current page in the page view
    // "Impresora": the reprint handler (then the window closes), or the bar's page range
    // printed on the chosen printer; the result of that document.
    int PrintPages();

    TPrintBar& Bar() { return *bar_; }
    TMemo& PageView() { return *view_; }

private:
    void ApplyFont();
    // As wide as the document's widest line and as tall as its longest page at the font shown,
    // centred, within the screen's work area; where the width does not fit there, a smaller font.
    void FitToDocument();

    std::string background_;
    std::string title_;
    bool inLayout_ = false;
    bool lastPage_ = false;
    int fontSize_ = 15;
    TFont font_;
    int printerIndex_ = 0;
    TExitButton* exit_ = nullptr;
    TPrintBar* bar_ = nullptr;
    TMemo* view_ = nullptr;
    const std::vector<TPrintPage>* pages_ = nullptr;
    TUpDown* zoom_ = nullptr;
    int width_ = 80;
    std::function<void()> reprint_;
    std::string pdfFile_;
    int orientation_ = 2;
};

// The fixed-pitch screen font of the preview: "courier new", "courier", "terminal", "fixedsys"
// in that order, else the first fixed-pitch font; empty when there is none.
std::string PreviewFontName();

// Shows the engine's kept pages modally (on the main thread) and returns the printer chosen.
int ShowPrintPreview(TQPRinter& engine);
