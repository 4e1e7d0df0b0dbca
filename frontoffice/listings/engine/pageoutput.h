// Where a print list's pages go: a page output on a character grid (lines and columns from 1),
// made on the listing's thread when its first page starts. The listings' window folder makes
// them on the print engine; TPageRecorder keeps the pages as texts.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What a document starts with.
struct TPageSetup {
    std::string PrinterName;  // empty or unknown: the default printer
    int Width = 0;            // print width in characters
    int Orientation = 2;      // 1 landscape, 2 automatic (landscape from 133 columns)
    bool Margins = true;      // a left margin on printers that keep one
    int FontStep = 0;         // added to the font size chosen for the width
    bool Preview = false;     // pages shown on the screen when the document ends
    bool PreviewLastPage = false;
    std::string Background;  // image behind every page; empty for none
    std::string PdfFile;     // the file of the PDF printer; empty for none
};

// Result codes are 0 for success; ErrorText gives the Spanish text of the others.
class TPageOutput {
public:
    virtual ~TPageOutput() = default;
    [[nodiscard]] virtual int BeginDoc(const TPageSetup& setup) = 0;
    virtual int LinesPerPage() const = 0;  // valid after BeginDoc
    // The text from column 1 of the current line; then the next line.
    [[nodiscard]] virtual int PrintLine(std::string_view text) = 0;
    // The text at a line and column, which become the current ones.
    [[nodiscard]] virtual int PrintAt(std::string_view text, int line, int column) = 0;
    virtual void SkipLine() = 0;  // leaves the current line blank
    [[nodiscard]] virtual int NewPage() = 0;
    // Ends the document: the last page goes out, or the preview shows the pages.
    [[nodiscard]] virtual int EndDoc() = 0;
    // Ends a cancelled document: pages already printed stay printed, a preview is not shown and
    // a PDF file is removed.
    [[nodiscard]] virtual int CancelDoc() = 0;
    virtual std::string ErrorText(int code) const = 0;
    // Free-form documents, also once the document has started: the font size adjustment (added
    // to the font size step chosen for the width) and the image behind the pages.
    virtual void SetFontAdjust(int value) { (void)value; }
    [[nodiscard]] virtual int SetBackgroundImage(const std::string& fileName)
    {
        (void)fileName;
        return 0;
    }
};

using TPageOutputMaker = std::function<std::unique_ptr<TPageOutput>()>;

// The program-wide maker of print lists that were given none (the listings' window folder installs
// the print engine's); returns the one it replaces. May be called from any thread.
TPageOutputMaker SetDefaultPageOutputMaker(TPageOutputMaker maker);
TPageOutputMaker DefaultPageOutputMaker();

// A page output that keeps each page as its lines of text (trailing blanks cut), for the tests of
// the listings and for listings that read their own output.
class TPageRecorder : public TPageOutput {
public:
    explicit TPageRecorder(int linesPerPage = 60) : linesPerPage_(linesPerPage) {}

    int BeginDoc(const TPageSetup& setup) override;
    int LinesPerPage() const override { return linesPerPage_; }
    int PrintLine(std::string_view text) override;
    int PrintAt(std::string_view text, int line, int column) override;
    void SkipLine() override { ++line_; }
    int NewPage() override;
    int EndDoc() override;
    int CancelDoc() override;
    std::string ErrorText(int code) const override;
    // Kept in Setup(): FontStep and Background.
    void SetFontAdjust(int value) override { setup_.FontStep = value; }
    int SetBackgroundImage(const std::string& fileName) override;

    bool Begun() const { return begun_; }
    bool Ended() const { return ended_; }
    bool Cancelled() const { return cancelled_; }  // ended by CancelDoc
    const TPageSetup& Setup() const { return setup_; }
    int Line() const { return line_; }
    // The lines of every page.
    std::vector<std::vector<std::string>> Pages() const;
    int PageCount() const { return static_cast<int>(pages_.size()); }

    // From the nth call on (BeginDoc counting as the first), every call fails with code; 0 = never.
    void FailFrom(int n, int code)
    {
        failFrom_ = n;
        failCode_ = code;
    }
    // A maker that hands out this recorder's pages to a print list while the recorder lives: the
    // made output forwards every call here.
    TPageOutputMaker Maker();

private:
    // A page's lines, each ended by '\n', in one text: a long listing costs no allocation a line.
    struct TKeptPage {
        std::string Text;
        int Lines = 0;
    };

    int Call();                          // counts a call; its failure code or 0
    std::string LineAt(int line) const;  // of the last page
    void SetLine(int line, std::string_view text);

    int linesPerPage_;
    TPageSetup setup_;
    bool begun_ = false;
    bool ended_ = false;
    bool cancelled_ = false;
    int line_ = 1;
    int calls_ = 0;
    int failFrom_ = 0;
    int failCode_ = 0;
    std::vector<TKeptPage> pages_;
};
