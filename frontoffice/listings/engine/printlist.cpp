// TPrintList: page headers and paging onto a page output, or lines into a file.
#include "frontoffice/listings/engine/printlist.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/utf32_p.h"
#include "platform/qx/maskedit.h"

namespace {

constexpr int32_t kMaxHeaderPrintlist = 255;
// UpdatePageNumber looks for this text in header 1, so it must match what InitHeaders writes
// there.
constexpr std::string_view kPagina = "Página ";

}  // namespace

TPrintList::TPrintList()
{
    listPrinter_ = GetIniEntry(inikey::listprinter);
    setup_.PrinterName = listPrinter_;
    InitHeaders();
}

TPrintList::~TPrintList() = default;

// The text of header 1 matters to other methods: FitFirstHeader pads before "Fecha", and
// UpdatePageNumber overwrites whatever follows "Página ", here the 000.
void TPrintList::InitHeaders()
{
    SetHeader(1, "* * * " + GetIniEntry(inikey::name) + " * * *   Fecha " + ShowDate(TodaysDate()) + " " +
                     TimeStr(TimeOfDay()).substr(0, 5) + "   Página 000");
    for (int n = 2; n <= 5; ++n) headers_[static_cast<size_t>(n - 1)].clear();
}

// Choosing another printer starts the headers afresh, so call it before setting headers 2 to 5 or
// they are lost.
void TPrintList::SetPrinter(const std::string& name)
{
    if (name.empty() || name == listPrinter_) return;
    setup_.PrinterName = name;
    InitHeaders();
}

// Import mode only takes the chosen name and opens nothing. An empty name opens nothing either and
// is not marked as a failure here.
void TPrintList::SetToFile(bool on)
{
    toFile_ = on;
    if (!on) return;
    fileName_ = ChooseFile(TFileRequest{.Import = importMode_, .Pdf = false});
    if (!fileName_.empty() && !importMode_ && !file_.Open(fileName_)) failed_ = true;
}

void TPrintList::SetHeader(int n, const std::string& text)
{
    if (n < 1 || n > 5) return;
    headers_[static_cast<size_t>(n - 1)] = text;
    // A new header 3 makes PrintLine print headers 3 to 5 again before the next line, even in the
    // middle of a page.
    if (n == 3) headerPending_ = true;
    // Measured in characters, not bytes, as accented letters take more than one byte in UTF-8. The
    // width only grows here.
    if (const int32_t length = CharCount(text); length > printWidth_) {
        printWidth_ = length;
        FitFirstHeader();
    }
}

std::string TPrintList::GetHeader(int n) const { return n >= 1 && n <= 5 ? headers_[static_cast<size_t>(n - 1)] : std::string(); }

void TPrintList::SetWidth(int32_t width)
{
    printWidth_ = width;
    FitFirstHeader();
}

// Date, time and page number stay at the right end: blanks go in before "Fecha", and a narrow
// listing loses blanks, then the end of the hotel's part.
void TPrintList::FitFirstHeader(int32_t extra)
{
    // Decoded so that one element is one character and no accented letter is cut in half.
    std::u32string line = DecodeUtf8(headers_[0]);
    size_t at = line.find(U"Fecha");
    if (at == std::u32string::npos) return;
    // A 60-character header on a width of 80 gets 20 blanks before "Fecha"; on a width of 50 it
    // loses the 10 characters before it. Nothing from "Fecha" onwards is removed, so the header
    // may stay wider than a very narrow listing.
    const auto width = static_cast<size_t>(std::max(printWidth_, 0) + extra);
    while (line.size() < width && line.size() < static_cast<size_t>(kMaxHeaderPrintlist)) line.insert(at++, 1, U' ');
    while (line.size() > width && at > 0) line.erase(--at, 1);
    headers_[0] = EncodeUtf8(line);
}

// The page number has four places; pages above 9999 are written in full and the line grows by the
// extra digits, which it returns.
int32_t TPrintList::UpdatePageNumber()
{
    std::string& line = headers_[0];
    const size_t at = line.find(kPagina);
    if (at == std::string::npos) return 0;
    const std::string number = MaskEdit(pageCount_, "LZZ9");
    // Replaces up to the end of the header, so the page number has to stay its last item. Page 7
    // fills the four places and returns 0; page 12345 returns 1.
    line.replace(at + kPagina.size(), std::string::npos, number);
    return std::max<int32_t>(0, static_cast<int32_t>(number.size()) - 4);
}

void TPrintList::WriteLine(std::string_view line) { PrintLine(line); }

void TPrintList::PrintLine(std::string_view line)
{
    if (!Writing()) return;
    if (toFile_) {
        // The column titles go out once, before the first line. Setting the page count to 1 also
        // lets WriteLineNoBreak write to the file, which it refuses while the count is 0.
        if (pageCount_ == 0 && CsvTitle) {
            WriteToFile(*CsvTitle);
            pageCount_ = 1;
            CsvTitle.reset();
        }
        WriteToFile(line);
        ++linesOnPage_;
        return;
    }
    // KeepTogether holds back the page break until WriteLineNoBreak clears it.
    if (linesOnPage_ > PageLength && !KeepTogether) StartPage();
    if (headerPending_) PrintHeaders();
    if (margin_.empty()) {
        Print(line);
    } else {
        marginLine_.assign(margin_);
        marginLine_ += line;
        Print(marginLine_);
    }
    ++linesOnPage_;
}

void TPrintList::WriteToFile(std::string_view line)
{
    wrote_ = true;
    if (file_.IsOpen() && !file_.WriteLine(line)) failed_ = true;
}

// Width and margins are handed over here, so they must be set before the first page. begun_ is
// raised before the output is started, so Close also ends a document whose start failed.
bool TPrintList::BeginDoc()
{
    const TPageOutputMaker maker = maker_ ? maker_ : DefaultPageOutputMaker();
    output_ = maker ? maker() : nullptr;
    if (!output_) {
        failed_ = true;
        DbReport(DbReportKind::Message, "No se puede abrir la impresora");
        return false;
    }
    setup_.Width = printWidth_;
    setup_.Margins = PrinterMargin;
    begun_ = true;
    Check(output_->BeginDoc(setup_));
    return !failed_;
}

void TPrintList::StartPage()
{
    if (pageCount_ == 0) {
        if (!BeginDoc()) return;
        // With NoPageHeader the output is not asked, and PageLength keeps the value it had.
        if (!NoPageHeader) PageLength = output_->LinesPerPage();
    } else {
        Check(output_->NewPage());
    }
    ++pageCount_;
    headerPending_ = true;
    linesOnPage_ = 0;
    // Runs before any header is printed, so a header changed in it already shows on this page.
    if (OnPageStart) OnPageStart();
    if (NoPageHeader) return;
    // The number is written first, as its extra digits decide how wide the line may become.
    FitFirstHeader(UpdatePageNumber());
    Print(headers_[0]);
    Print("");
    if (!headers_[1].empty()) {
        Print(headers_[1]);
        Print("");
    }
}

// Lines 3 to 5 count on the page (line 5 three times with its separator); lines 1 and 2 do not.
void TPrintList::PrintHeaders()
{
    if (!headers_[2].empty()) {
        // A new group title in mid-page is set off by two blank lines. With header 5 and no header
        // 4 the block counts 7 lines: 2 blanks, 2 for the title and 3 for the headings.
        if (linesOnPage_ != 0) {
            Print("");
            Print("");
            linesOnPage_ += 2;
        }
        Print(headers_[2]);
        Print("");
        linesOnPage_ += 2;
    }
    if (!headers_[3].empty()) {
        Print(headers_[3]);
        ++linesOnPage_;
    }
    if (!headers_[4].empty()) {
        Print(margin_ + headers_[4]);
        PrintSeparator();
        linesOnPage_ += 2;
    }
    headerPending_ = false;
}

// Does not count the line; callers add to linesOnPage_ themselves. After a failure nothing more is
// sent.
void TPrintList::Print(std::string_view text)
{
    wrote_ = true;
    if (!failed_ && output_) Check(output_->PrintLine(text));
}

std::string& TPrintList::WithMargin(std::string& line) const
{
    if (!margin_.empty()) line.insert(0, margin_);
    return line;
}

void TPrintList::Check(int rc)
{
    // Only the first error is reported; failed_ then silences the later ones.
    if (rc == 0 || failed_) return;
    failed_ = true;
    DbReport(DbReportKind::Message, output_->ErrorText(rc));
}

void TPrintList::WriteLineNoBreak(std::string line)
{
    // Never starts a page or prints pending headers, so totals stay on the page of the last line
    // and are dropped if nothing was printed before them.
    if (pageCount_ >= 1 && Writing()) {
        if (toFile_) {
            WriteToFile(line);
        } else {
            Print(WithMargin(line));
        }
        ++linesOnPage_;
    }
    KeepTogether = false;
}

void TPrintList::SetMargin(int32_t width) { margin_.assign(static_cast<size_t>(std::clamp(width, 0, kMaxHeaderPrintlist)), ' '); }

void TPrintList::WriteRaw(std::string_view text)
{
    if (!Writing()) return;
    if (toFile_) {
        WriteToFile(text);
        ++linesOnPage_;
        return;
    }
    // Raw text gets no margin and cannot open the document: a page must have been started already.
    if (pageCount_ < 1 || !output_) return;
    if (PageLength == 0) PageLength = output_->LinesPerPage();
    Print(text);
    ++linesOnPage_;
}

void TPrintList::PrintSeparator()
{
    if (toFile_ || pageCount_ < 1 || !Writing()) return;
    Print(margin_ + std::string(static_cast<size_t>(CharCount(headers_[4])), '-'));
    ++linesOnPage_;
}

void TPrintList::SkipLine()
{
    if (toFile_ || !Writing()) return;
    if (output_) output_->SkipLine();
    ++linesOnPage_;
}

void TPrintList::ForcePageBreak()
{
    // Nothing is printed yet; the next PrintLine finds the page full and starts another, unless
    // KeepTogether is set.
    if (Writing()) linesOnPage_ = PageLength + 1;
}

void TPrintList::PrintAt(std::string_view text, int line, int column)
{
    if (toFile_ || !Writing()) return;
    // Opens the document without StartPage, so this first page carries no headers. Text placed by
    // position does not count as lines.
    if (pageCount_ == 0) {
        if (!BeginDoc()) return;
        pageCount_ = 1;
    }
    wrote_ = true;
    Check(output_->PrintAt(text, line, column));
}

void TPrintList::SetFontAdjust(int32_t value)
{
    // Kept for BeginDoc when the document has not begun, and passed on at once when it has.
    setup_.FontStep = value;
    if (begun_ && Writing()) output_->SetFontAdjust(value);
}

void TPrintList::SetBackgroundImage(const std::string& fileName)
{
    setup_.Background = fileName;
    if (begun_ && Writing()) Check(output_->SetBackgroundImage(fileName));
}

void TPrintList::Close()
{
    if (toFile_) {
        if (file_.IsOpen() && !file_.Close() && !cancelled_) failed_ = true;
        // A cancelled listing leaves no partial file, but in import mode the file is the input and
        // is kept. The error code stops a failed removal from throwing.
        if (cancelled_ && !importMode_ && !fileName_.empty()) {
            std::error_code ec;
            std::filesystem::remove(ListingFilePath(fileName_), ec);
        }
        return;
    }
    if (!begun_) return;
    // Cleared first, so a second Close does nothing.
    begun_ = false;
    const int rc = cancelled_ ? output_->CancelDoc() : output_->EndDoc();
    if (!failed_) Check(rc);
}
