// TPrinter: the system's printers plus a PDF printer that writes a file. Pages are top-down in
// device pixels; a text's y is the top of its cell. Usable on a worker thread.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/tfont.h"

class TBitmap;

enum class TPrinterOrientation { Portrait = 0, Landscape = 1 };

class TPrinter {
public:
    static const char* const PdfPrinterName;     // "PDF"
    static std::vector<std::string> Printers();  // system printers in a stable order, then the PDF printer
    static int DefaultIndex();                   // the system default, else the PDF printer

    TPrinter();  // on the default printer
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    int PrinterIndex() const { return index_; }
    bool SetPrinterIndex(int i);  // false when out of range; not while printing
    std::string PrinterName() const;
    bool SetPrinterName(const std::string& name);
    bool IsPdf() const;
    void SetFileName(const std::string& path);  // the PDF printer's output file
    const std::string& FileName() const { return fileName_; }

    TPrinterOrientation Orientation() const { return orientation_; }
    void SetOrientation(TPrinterOrientation o);
    int Copies() const { return copies_; }
    void SetCopies(int n);
    void SetTitle(const std::string& title) { title_ = title; }

    int PageWidth() const;  // printable area, device pixels
    int PageHeight() const;
    int DpiX() const;
    int DpiY() const;

    void SetFont(const std::string& name, int points);
    const TFont& Font() const { return font_; }
    int CharWidth() const;  // of the font set last, device pixels
    int CharHeight() const;
    int CharsPerLine() const;  // how many characters fit across the page
    int TextWidth(const std::string& text) const;

    bool BeginDoc();  // false when the printer or file cannot be opened
    bool NewPage();
    bool EndDoc();
    void Abort();
    bool Printing() const { return printing_; }
    int PageNumber() const { return page_; }

    void TextOut(int x, int y, const std::string& text);  // (x, y): top-left of the text cell
    void DrawImage(const TBitmap& bmp, int x, int y, int width, int height);
    void FillBackground(const TBitmap& bmp);  // the image stretched over the printable area

private:
    void Rebuild();
    struct Impl;
    std::unique_ptr<Impl> d_;
    int index_ = 0;
    std::string fileName_;
    std::string title_ = "PRAVELDOMO";
    TPrinterOrientation orientation_ = TPrinterOrientation::Portrait;
    int copies_ = 1;
    TFont font_{"Courier New", 10};
    bool printing_ = false;
    int page_ = 0;
};
