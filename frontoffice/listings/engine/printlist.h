// TPrintList: takes a listing's finished lines and sends them to a page output (printer, preview
// or PDF) with the five page-header lines and paging, or to a text file (CSV lines with an
// optional title line). Configured before the first line (possibly on another thread), then used
// by the listing's thread only; the page output is made on that thread when the first page starts.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frontoffice/listings/engine/listingfile.h"
#include "frontoffice/listings/engine/pageoutput.h"

class TPrintList {
public:
    // Header line 1 built now (hotel `name`, date, time); the listing printer (`listprinter`).
    TPrintList();
    ~TPrintList();  // a file still open is closed; a started document is not ended (Close does)
    TPrintList(const TPrintList&) = delete;
    TPrintList& operator=(const TPrintList&) = delete;

    // Page outputs come from this maker instead of the program-wide one.
    void SetOutputMaker(TPageOutputMaker maker) { maker_ = std::move(maker); }

    // Recorded for the document's start. A printer other than the listing printer builds header
    // line 1 again (date and time of that moment) and empties lines 2 to 5.
    void SetPrinter(const std::string& name);
    void SetPreview(bool on) { setup_.Preview = on; }
    void SetPreviewLastPage(bool on) { setup_.PreviewLastPage = on; }
    void SetFontStep(int32_t step) { setup_.FontStep = step; }
    void SetBackground(const std::string& fileName) { setup_.Background = fileName; }
    void SetOrientation(int32_t orientation) { setup_.Orientation = orientation; }  // 1 landscape, 2 automatic
    void SetPdfFile(const std::string& fileName) { setup_.PdfFile = fileName; }
    const TPageSetup& Setup() const { return setup_; }

    // The file dialog chooses the file to read instead (nothing is opened for writing).
    void SetImportMode(bool on) { importMode_ = on; }
    bool ImportMode() const { return importMode_; }
    // On: the user names the file (ChooseFile) and, unless importing, it is opened for writing;
    // FileName() stays empty when the user cancelled.
    void SetToFile(bool on);
    bool ToFile() const { return toFile_; }
    const std::string& FileName() const { return fileName_; }

    // Lines 1..5: 1 hotel, date, time and page; 2 listing title; 3 section title (printed again
    // before the next line whenever it is set); 4 a second section line; 5 column titles, followed
    // by a row of '-'. Other numbers are ignored.
    void SetHeader(int n, const std::string& text);
    std::string GetHeader(int n) const;
    // Header line 1 is fitted to the width: blanks added or characters removed before "Fecha".
    void SetWidth(int32_t width);
    int32_t PrintWidth() const { return printWidth_; }

    // The line (from TLineDef::BuildLine), starting a page when the page is full.
    void WriteLine(std::string_view line);
    // The line on the current page however full it is; dropped before the first page (in a file:
    // before the CSV title was written). Clears KeepTogether.
    void WriteLineNoBreak(std::string line);
    void PrintSeparator();  // '-' as long as header line 5, once a page was started
    // Printed lines of WriteLine, WriteLineNoBreak, PrintSeparator and the column titles are
    // preceded by width blanks (0..255).
    void SetMargin(int32_t width);
    int32_t Margin() const { return static_cast<int32_t>(margin_.size()); }
    // The text as one line of the current page: no margin, no page test, no headers; it counts on
    // the page, and a page length still 0 becomes the output's lines per page. In a file: one
    // line. On printed output dropped before the first page.
    void WriteRaw(std::string_view text);
    void SkipLine();        // a blank line on the page; nothing in a file
    void ForcePageBreak();  // the next WriteLine starts a page
    // A text at a fixed place, without headers or page test; the first one starts the document.
    // Printed output only.
    void PrintAt(std::string_view text, int line, int column);
    // Free-form documents: the font size adjustment (the font step) and the image behind the
    // pages, kept for the document's start and handed to a started document at once.
    void SetFontAdjust(int32_t value);
    void SetBackgroundImage(const std::string& fileName);
    // Ends the file, or the document (its last page, or the preview) when one was started.
    // After Cancel: the file is removed, the document ends without its preview (CancelDoc).
    void Close();

    // Compute-only: nothing is written (lines, separators, no-break lines, page breaks, fixed
    // places), no document starts and a file chosen stays empty. Set before the first line.
    void SetNoOutput(bool on) { noOutput_ = on; }
    bool NoOutput() const { return noOutput_; }
    // From any thread: every write from now on is dropped, and Close undoes the output.
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }

    // Set directly by listings.
    std::optional<std::string> CsvTitle;  // written once at the top of the file, before the first line
    std::function<void()> OnPageStart;    // after a page started, before its headers
    bool NoPageHeader = false;
    int32_t PageLength = 0;     // lines a page may count; the output's lines per page at the first page
    bool PrinterMargin = true;  // handed to the output at the first page
    bool KeepTogether = false;  // no page break before the next line

    int32_t PageCount() const { return pageCount_; }  // pages started; in a file 1 once the title is out
    int32_t LinesOnPage() const { return linesOnPage_; }
    TPageOutput* Output() const { return output_.get(); }  // null before the first page
    // A write failed (reported to the user once); nothing more is written.
    bool Failed() const { return failed_; }
    // Something went out: a line, a fixed-place text or a file line.
    bool Wrote() const { return wrote_; }

private:
    bool Writing() const { return !failed_ && !noOutput_ && !cancelled_; }
    void InitHeaders();
    void FitFirstHeader(int32_t extra = 0);  // extra: characters allowed past the print width
    int32_t UpdatePageNumber();
    void PrintLine(std::string_view line);
    void StartPage();
    void PrintHeaders();
    bool BeginDoc();
    void Print(std::string_view text);
    // The line with the margin put in front of it, in place.
    std::string& WithMargin(std::string& line) const;
    void Check(int rc);
    void WriteToFile(std::string_view line);

    TPageOutputMaker maker_;
    std::unique_ptr<TPageOutput> output_;
    TPageSetup setup_;
    std::string listPrinter_;
    std::array<std::string, 5> headers_;
    std::string margin_;
    std::string marginLine_;  // a line with the margin in front of it
    bool toFile_ = false;
    bool importMode_ = false;
    std::string fileName_;
    TListingFile file_;
    int32_t pageCount_ = 0;
    int32_t linesOnPage_ = 99;  // so that the first line starts a page
    int32_t printWidth_ = 0;
    bool headerPending_ = false;
    bool begun_ = false;
    bool wrote_ = false;
    bool failed_ = false;
    bool noOutput_ = false;
    std::atomic<bool> cancelled_{false};
};
