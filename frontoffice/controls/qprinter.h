// TQPRinter: the print engine. The caller writes texts on a character grid (line, column) and
// breaks pages; the engine sends them to a Windows printer through QxWPrint, as plain bytes to a
// line printer (the eight kinds on LPT1/LPT2, whose paths are the settings "lpt1" and "lpt2"),
// or keeps the pages for the print preview. Texts are UTF-8; line printers get code page 850.
// An engine belongs to one thread.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qx/qxwprint.h"

// Result codes of the engine (texts from PrintErrorText).
constexpr int kPrintLineOutside = 9401;  // line outside 1..125 or column below 1
constexpr int kPrintPortOpen = 9402;     // the line printer's port cannot be opened
constexpr int kPrintPortWrite = 9403;    // writing to the port failed
constexpr int kPrintBegin = 9404;        // the Windows printer or its file cannot be opened
constexpr int kPrintImage = 9405;        // the background image cannot be read
std::string PrintErrorText(int code);

constexpr int kLinePrinterKinds = 8;
constexpr int kPageLines = 125;  // lines of the page buffer
constexpr int kLineChars = 255;  // characters of a buffer line

struct TLinePrinterKind {
    std::string_view Name;
    int Port;  // 1 LPT1, 2 LPT2
    int Columns;
    int Lines;
    std::string_view Start;  // start sequence
    std::string_view End;    // end sequence
    bool Condensable;        // SI added to the start when the width exceeds the columns
    bool Dc2WhenCondensed;   // a condensed document ends with DC2 instead
};
const TLinePrinterKind& LinePrinterKind(int index);  // 0..7
// The settings key holding the path of a port ("lpt1", "lpt2").
std::string_view PortSettingName(int port);

using TPrintPage = std::vector<std::string>;  // lines of a kept page (UTF-8)

class TQPRinter {
public:
    TQPRinter();  // SetupComponent: printers listed, the default one chosen
    ~TQPRinter();
    TQPRinter(const TQPRinter&) = delete;
    TQPRinter& operator=(const TQPRinter&) = delete;

    const std::vector<std::string>& PrinterNames() const { return names_; }
    int PrinterCount() const { return static_cast<int>(names_.size()); }
    int DefaultPrinterIndex() const { return defaultIndex_; }
    int PrinterIndex() const { return printerIndex_; }
    void SetPrinterIndex(int index);               // ignored outside 0..count - 1
    void SetPrinterName(const std::string& name);  // unknown or empty: the default printer
    bool LinePrinterMode() const { return lineMode_; }
    // Output file of the PDF printer; without one every document goes to a new file (NewPdfFile).
    void SetPdfFile(const std::string& path);
    const std::string& PdfFile() const { return pdfFile_; }        // the PDF printer's file of the last document
    const std::string& GivenPdfFile() const { return pdfGiven_; }  // by SetPdfFile; empty for none

    int Width() const { return width_; }
    void SetWidth(int columns) { width_ = columns; }
    int Orientation() const { return orientation_; }  // 0 portrait, 1 landscape, 2 automatic
    void SetOrientation(int value);
    int Copies() const { return copies_; }
    void SetCopies(int count);
    void SetTitle(const std::string& title);
    const std::string& Title() const { return title_; }
    const std::string& BackgroundImage() const { return background_; }
    // Kept for later in line-printer or preview mode or before BeginDoc; else drawn now.
    [[nodiscard]] int SetBackgroundImage(const std::string& fileName);

    // Read and written directly by the users of the engine.
    int FontSizeOffset = 0;
    bool Margins = true;   // 1.5 cm left margin on Windows printers
    bool Preview = false;  // keep the pages and show them when the document ends
    bool PreviewLastPage = false;
    std::function<void()> Reprint;  // when set, the preview's print action calls it instead
    int Line = 1;                   // current line, 1-based
    int Column = 1;                 // current column, 1-based

    // Shows the kept pages at the end of a previewed document and returns the printer index
    // chosen there: the preview window (ShowPrintPreview) unless replaced; nullptr restores it.
    static void SetPreviewShower(std::function<int(TQPRinter&)> shower);

    [[nodiscard]] int BeginDoc();
    [[nodiscard]] int WriteText(std::string_view text);
    [[nodiscard]] int PrintLine(std::string_view text);
    [[nodiscard]] int PrintAt(int column, int line, std::string_view text);
    [[nodiscard]] int NewPage();
    [[nodiscard]] int EndDoc();  // the first failure of the document, else 0
    void ConfirmPreview();       // the preview's print action while it is shown

    bool Begun() const { return begun_; }
    bool Condensed() const { return condensed_; }
    int LinesPerPage() const { return linesPerPage_; }
    int LeftMargin() const { return leftMargin_; }
    int CellWidth() const { return cellWidth_; }
    int CellHeight() const { return cellHeight_; }
    int FontSize() const { return fontSize_; }
    int DpiX() const { return dpiX_; }
    int DpiY() const { return dpiY_; }
    int LinesPerInch() const { return linesPerInch_; }
    int PageWidth() const { return pageWidth_; }
    int PageHeight() const { return pageHeight_; }
    const std::vector<TPrintPage>& KeptPages() const { return pages_; }
    // The window showing this document's preview, set by it while shown (for ConfirmPreview).
    std::function<void()> PreviewPrintAction;

private:
    void SetFont();
    [[nodiscard]] int FlushPage();
    [[nodiscard]] int OpenPort();
    [[nodiscard]] int WritePort(std::string_view bytes);
    void ClosePort();
    std::string StartSequence() const;
    std::string EndSequence() const;
    bool WindowsPrinter() const { return !lineMode_ && !Preview; }
    int Fail(int code);

    QxPrinterHandle printer_ = nullptr;
    std::vector<std::string> names_;
    int defaultIndex_ = 0;
    int printerIndex_ = 0;
    bool lineMode_ = false;
    int kindColumns_ = 0;
    int linesPerPage_ = 0;
    std::string background_;
    std::string fontName_;
    int leftMargin_ = 0;
    bool begun_ = false;
    bool keepPages_ = false;
    std::vector<TPrintPage> pages_;
    bool pageHasText_ = false;
    bool condensed_ = false;
    std::vector<std::string> buffer_;  // kPageLines lines of kLineChars code-page-850 bytes
    int port_ = -1;                    // file descriptor of the line printer's port
    int copies_ = 1;
    int width_ = 80;
    int orientation_ = 2;
    int dpiX_ = 0, dpiY_ = 0;
    int pageWidth_ = 0, pageHeight_ = 0;
    int linesPerInch_ = 6;
    int fontLines_ = 0;
    int cellHeight_ = 0, cellWidth_ = 0;
    int fontSize_ = 0;
    int error_ = 0;
    std::string title_;
    std::string pdfGiven_;  // by SetPdfFile
    std::string pdfFile_;
};

// The folder the PDF printer writes into when it is given no file: "pdf" after the workstation's
// local data prefix (`localdata`) in the data folder.
std::filesystem::path PdfFolder();
// A file name from a document title: ASCII letters, digits, '-' and '_' kept, each run of other
// characters one '_' (none at the ends), at most 80 characters, "documento" when none is left, and
// ".pdf". It names no folder, so the file stays in the folder it is put in.
std::string PdfFileName(std::string_view title);
// A new, empty file in PdfFolder() (made when missing) named from the title, with "-2", "-3", ...
// before ".pdf" when the name is taken: no document is written over. Empty when none can be made.
std::filesystem::path NewPdfFile(std::string_view title);
