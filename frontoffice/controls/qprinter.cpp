/*
 * Turns texts placed on a grid of lines and columns into printed pages, over one of two paths. For
 * a Windows printer WriteText draws at once in dots, using the cell size SetFont worked out; for a
 * line printer or a preview it fills a page buffer, which FlushPage turns into port bytes, kept
 * pages or both. BeginDoc must come first, since it clears the error and the pages, opens the
 * destination and sets the grid; EndDoc sends the last page, repeats the kept pages for further
 * copies and shows the preview. Failures pass through Fail, and EndDoc returns the first.
 */
#include "frontoffice/controls/qprinter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

#include "frontoffice/controls/qprintscreen.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/texthelpers.h"
#include "frontoffice/foundation/windows/look.h"
#include "libraries/settings/codepage.h"
#include "platform/classlib/tfont.h"

namespace {

// The literal is split because a hex escape takes every hex digit that follows: written in one
// piece, \x1BC0 would be read as a single character.
constexpr std::string_view kEpson80 = "\x1B@\x1B"
                                      "C0";
// Ends with the same byte as kSI, so the kinds that use it are not Condensable: they are condensed
// from the start.
constexpr std::string_view kEpsonCondensed = "\x1B@\x1B"
                                             "0\x1B"
                                             "C@\x1BP\x0F";
constexpr std::string_view kReset = "\x1B@";
constexpr char kSI = '\x0F';
constexpr char kDC2 = '\x12';

// The row number is the printer index 0..7, and the names go first into the printer list in this
// order. Kinds with an empty end sequence have Dc2WhenCondensed set; the Epson kinds end with
// kReset instead.
const std::array<TLinePrinterKind, kLinePrinterKinds> kKinds{{
    {"LPT1 80 Cols", 1, 80, 55, "", "", true, true},
    {"LPT1 132 Cols", 1, 132, 55, "", "", true, true},
    {"Epson 80 Cols 8\"", 1, 80, 37, kEpson80, kReset, true, false},
    {"Epson 8\" comprimido", 1, 132, 50, kEpsonCondensed, kReset, false, false},
    {"LPT2 80 Cols", 2, 80, 55, "", "", true, true},
    {"LPT2 132 Cols", 2, 132, 55, "", "", true, true},
    {"LPT2 Epson 80 Cols 8\"", 2, 80, 37, kEpson80, kReset, true, false},
    {"LPT2 Epson 8\" comprimido", 2, 132, 50, kEpsonCondensed, kReset, false, false},
}};

std::function<int(TQPRinter&)>& PreviewShower()
{
    // One shower serves all engines; it is made on the first call, so it does not depend on the
    // start-up order of other globals.
    static std::function<int(TQPRinter&)> shower = ShowPrintPreview;
    return shower;
}

int RoundHalfAway(double v) { return static_cast<int>(std::lround(v)); }

// Dots per inch rounded to the printer resolution it is closest to.
int ResolutionClass(int dpi)
{
    struct Class {
        int from, to, value;
    };
    // The bands absorb printers that report a little less or more than the full paper width: 581
    // falls in 560..630 and becomes 600.
    static constexpr Class kClasses[] = {{130, 180, 150}, {181, 220, 200}, {280, 325, 300},    {326, 380, 360},
                                         {560, 630, 600}, {680, 760, 720}, {1150, 1250, 1200}, {1350, 1500, 1440}};
    for (const Class& c : kClasses)
        if (dpi >= c.from && dpi <= c.to) return c.value;
    // A value between the bands, such as 250, stays as it is.
    return dpi;
}

std::string TrimRight(std::string_view s)
{
    const size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

}  // namespace

std::string PrintErrorText(int code)
{
    switch (code) {
    case 0: return {};
    case kPrintLineOutside: return "Línea o columna fuera de la página (líneas 1 a 125)";
    case kPrintPortOpen: return "No se puede abrir el puerto de la impresora";
    case kPrintPortWrite: return "Error escribiendo en el puerto de la impresora";
    case kPrintBegin: return "No se puede abrir la impresora";
    case kPrintImage: return "No se puede leer la imagen de fondo";
    default: return "Error de impresión " + std::to_string(code);
    }
}

// An index outside 0..7 throws std::out_of_range; a negative one becomes a huge size_t and throws
// as well.
const TLinePrinterKind& LinePrinterKind(int index) { return kKinds.at(static_cast<size_t>(index)); }

std::string_view PortSettingName(int port) { return port == 2 ? "lpt2" : "lpt1"; }

void TQPRinter::SetPreviewShower(std::function<int(TQPRinter&)> shower)
{
    PreviewShower() = shower ? std::move(shower) : std::function<int(TQPRinter&)>(ShowPrintPreview);
}

TQPRinter::TQPRinter()
{
    for (const TLinePrinterKind& k : kKinds) names_.emplace_back(k.Name);
    QxCreatePrinter(printer_);
    const int count = QxPrinterCount(printer_);
    for (int i = 0; i < count; ++i) {
        std::string name;
        if (QxPrinter(printer_, i, name)) names_.push_back(name);
    }
    // The line printer kinds take the first eight places, so a Qx index is shifted by 8: Qx
    // printer 2 has index 10 here, and SetPrinterIndex subtracts the 8 again.
    defaultIndex_ = printerIndex_ = QxGetPrinterIndex(printer_) + kLinePrinterKinds;
    pageWidth_ = QxPageWidth(printer_);
    pageHeight_ = QxPageHeight(printer_);
}

TQPRinter::~TQPRinter()
{
    ClosePort();
    QxDestroyPrinter(printer_);
}

void TQPRinter::SetPrinterIndex(int index)
{
    if (index < 0 || index >= PrinterCount()) return;
    printerIndex_ = index;
    lineMode_ = index < kLinePrinterKinds;
    if (lineMode_) {
        linesPerPage_ = kKinds[static_cast<size_t>(index)].Lines;
        kindColumns_ = kKinds[static_cast<size_t>(index)].Columns;
    } else {
        (void)QxSetPrinterIndex(printer_, index - kLinePrinterKinds);
    }
}

void TQPRinter::SetPrinterName(const std::string& name)
{
    // When two printers share a name, the first in the list is taken.
    const auto it = name.empty() ? names_.end() : std::find(names_.begin(), names_.end(), name);
    SetPrinterIndex(it == names_.end() ? defaultIndex_ : static_cast<int>(it - names_.begin()));
}

void TQPRinter::SetPdfFile(const std::string& path)
{
    pdfGiven_ = path;
    QxSetFileName(printer_, path);
}

void TQPRinter::SetOrientation(int value)
{
    orientation_ = value;
    QxSetOrientation(printer_, value == 1 ? 1 : 0);
    // The page size is read again because it depends on the orientation just set.
    pageWidth_ = QxPageWidth(printer_);
    pageHeight_ = QxPageHeight(printer_);
}

void TQPRinter::SetCopies(int count)
{
    copies_ = count;
    QxSetCopies(printer_, count);
}

void TQPRinter::SetTitle(const std::string& title)
{
    title_ = title;
    if (WindowsPrinter()) QxTitle(printer_, title);
}

int TQPRinter::SetBackgroundImage(const std::string& fileName)
{
    background_ = fileName;
    // Returning 0 here means only that the name was stored; for a Windows printer BeginDoc calls
    // this again to draw it.
    if (lineMode_ || Preview || !begun_) return 0;
    return QxFillBackground(printer_, fileName) ? 0 : Fail(kPrintImage);
}

int TQPRinter::Fail(int code)
{
    // Later failures do not replace the first one, which is usually the cause of the rest. The
    // code is handed back so that callers can return it directly.
    if (code != 0 && error_ == 0) error_ = code;
    return code;
}

std::string TQPRinter::StartSequence() const
{
    std::string s(kKinds[static_cast<size_t>(printerIndex_)].Start);
    // SI follows the start sequence because the Epson sequences begin with the bytes of kReset,
    // which would cancel a condensed mode set before them.
    if (condensed_) s += kSI;
    return s;
}

std::string TQPRinter::EndSequence() const
{
    const TLinePrinterKind& kind = kKinds[static_cast<size_t>(printerIndex_)];
    if (condensed_ && kind.Dc2WhenCondensed) return std::string(1, kDC2);
    return std::string(kind.End);
}

int TQPRinter::OpenPort()
{
    // A port left open by a document that was never ended would otherwise lose its descriptor.
    ClosePort();
    const std::string path = GetSetting(PortSettingName(kKinds[static_cast<size_t>(printerIndex_)].Port));
    if (path.empty()) return Fail(kPrintPortOpen);
    // An existing device or file, never created here; a file collects the copies one after another.
    port_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
    return port_ < 0 ? Fail(kPrintPortOpen) : 0;
}

int TQPRinter::WritePort(std::string_view bytes)
{
    if (port_ < 0) return kPrintPortOpen;  // reported when the port was opened
    while (!bytes.empty()) {
        // write may take fewer bytes than it is given, so the rest is sent in the next round; a
        // result of 0 counts as a failure, which keeps the loop from running forever.
        const ssize_t n = ::write(port_, bytes.data(), bytes.size());
        if (n <= 0) return Fail(kPrintPortWrite);
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

void TQPRinter::ClosePort()
{
    if (port_ >= 0) ::close(port_);
    port_ = -1;
}

int TQPRinter::BeginDoc()
{
    // Set before anything else because SetBackgroundImage, called below, draws only once the
    // document has begun.
    begun_ = true;
    error_ = 0;
    pages_.clear();
    // The choice replaces the 2, so SetFont finds a definite 0 or 1: a width of 132 is still
    // portrait, 133 is landscape.
    if (orientation_ == 2) SetOrientation(width_ > 132 ? 1 : 0);
    int rc = 0;
    if (WindowsPrinter()) {
        const bool pdf = QxIsPdfPrinter(printer_);
        const bool nuevo = pdf && pdfGiven_.empty();
        // The name comes from the title, so SetTitle must be called before BeginDoc to have an
        // effect on it.
        pdfFile_ = nuevo ? NewPdfFile(title_).string() : (pdf ? pdfGiven_ : std::string());
        if (nuevo) QxSetFileName(printer_, pdfFile_);
        if (!QxBeginDoc(printer_)) {
            rc = Fail(kPrintBegin);
            std::error_code ec;
            if (nuevo && !pdfFile_.empty()) std::filesystem::remove(pdfFile_, ec);  // the empty file made for it
        } else if (!background_.empty()) {
            rc = SetBackgroundImage(background_);
        }
    } else {
        buffer_.assign(kPageLines, std::string(kLineChars, ' '));
        pageHasText_ = false;
        condensed_ = false;
        if (!Preview) {
            const TLinePrinterKind& kind = kKinds[static_cast<size_t>(printerIndex_)];
            // Must be known before StartSequence, which adds SI from it. With "LPT1 80 Cols" a
            // width of 100 is condensed and one of 80 is not.
            condensed_ = kind.Condensable && width_ > kind.Columns;
            rc = OpenPort();
            const std::string start = StartSequence();
            if (rc == 0 && !start.empty()) rc = WritePort(start);
        }
    }
    // A single copy goes straight to the port page by page; pages are kept only when they will be
    // shown or sent again.
    keepPages_ = Preview || copies_ > 1;
    SetFont();
    return rc;
}

void TQPRinter::SetFont()
{
    leftMargin_ = 0;
    fontName_ = FixedFont().Name();
    const int h = QxPageWidth(printer_);
    const int v = QxPageHeight(printer_);
    pageWidth_ = h;
    pageHeight_ = v;
    const bool landscape = orientation_ == 1;
    // The page is taken as A4, 21.0 by 29.7 cm. A portrait width of 4800 dots gives 2.54 * 4800 /
    // 21 = 580.6, rounded to 581 and classed as 600.
    dpiX_ = ResolutionClass(RoundHalfAway(2.54 * h / (landscape ? 29.7 : 21.0)));
    dpiY_ = ResolutionClass(RoundHalfAway(2.54 * v / (landscape ? 21.0 : 29.7)));
    const int marginPixels = RoundHalfAway(1.5 * h / (landscape ? 29.7 : 21.0));
    std::array<int, 12> w{}, ht{}, cols{}, m{};
    for (int s = 4; s <= 11; ++s) {
        int unused = 0;
        QxSetFont(printer_, fontName_, s);
        QxFontDetails(w[static_cast<size_t>(s)], ht[static_cast<size_t>(s)], cols[static_cast<size_t>(s)], unused);
        // At least 1, so that a font reported without a width cannot cause a division by zero.
        const int cw = std::max(1, w[static_cast<size_t>(s)]);
        m[static_cast<size_t>(s)] = Margins && WindowsPrinter() ? marginPixels / cw : 0;
    }
    int size = 4;
    // Takes the largest size whose columns exceed the width plus the margin, both in characters; 4
    // remains when none does. On 4960 dots portrait the margin is 354 dots: with cells of 60 dots
    // that is 5 characters, so a width of 80 needs at least 86 columns.
    for (int s = 11; s >= 5; --s)
        if (width_ + m[static_cast<size_t>(s)] < cols[static_cast<size_t>(s)]) {
            size = s;
            break;
        }
    // An offset that leads outside 4..11 is ignored, not cut to the limit: size 10 with offset 2
    // stays 10.
    if (size + FontSizeOffset >= 4 && size + FontSizeOffset <= 11) size += FontSizeOffset;
    const auto at = static_cast<size_t>(size);
    fontSize_ = size;
    leftMargin_ = m[at];
    cellHeight_ = std::max(1, ht[at]);
    cellWidth_ = std::max(1, w[at]);
    fontLines_ = RoundHalfAway(static_cast<double>(v) / cellHeight_);
    linesPerInch_ = RoundHalfAway(static_cast<double>(dpiY_) / cellHeight_);
    // The cap matches WriteText, which refuses lines beyond kPageLines. On a Windows printer 70
    // lines of text height give 58.
    linesPerPage_ = std::min(kPageLines, lineMode_ ? 55 : fontLines_ - 12);
    // The measuring loop left size 11 selected, so the chosen size has to be set again.
    if (WindowsPrinter()) QxSetFont(printer_, fontName_, size);
    Line = 1;
    Column = leftMargin_ + 1;
}

int TQPRinter::WriteText(std::string_view text)
{
    // Trailing spaces do not move Column, and a text of spaces alone moves nothing; PrintLine
    // therefore counts the spaces itself.
    const std::string trimmed = TrimRight(text);
    if (Line < 1 || Line > kPageLines || Column < 1) return Fail(kPrintLineOutside);
    // Its length also moves Column on Windows printers: "Nº" is three bytes in UTF-8 but two here,
    // so Column advances by 2.
    const std::string bytes = Utf8ToCp850(trimmed);  // one byte per character cell
    if (WindowsPrinter()) {
        if (begun_) QxWrite(printer_, (Column - 1) * cellWidth_, Line * cellHeight_, trimmed);
    } else if (Column <= kLineChars && !buffer_.empty()) {
        std::string& line = buffer_[static_cast<size_t>(Line - 1)];
        const size_t from = static_cast<size_t>(Column - 1);
        // Replaces as many characters as it inserts, so the line keeps its 255. At column 250 six
        // cells are left, and a text of ten bytes loses its last four. Text starting beyond 255 is
        // dropped without an error.
        line.replace(from, std::min(bytes.size(), line.size() - from), bytes.substr(0, line.size() - from));
        pageHasText_ = true;
    }
    Column += static_cast<int>(bytes.size());
    return 0;
}

int TQPRinter::PrintLine(std::string_view text)
{
    Column = 1;
    int rc = 0;
    size_t i = 0;
    // Each word is placed at its own column, which keeps words on the grid whatever the width of
    // the glyphs. In "AB  C" the first word leaves Column at 3, the two spaces make it 5, and C
    // goes there.
    while (i < text.size() && rc == 0) {
        if (text[i] == ' ') {
            ++Column;
            ++i;
            continue;
        }
        const size_t end = std::min(text.find(' ', i), text.size());
        rc = WriteText(text.substr(i, end - i));
        i = end;
    }
    ++Line;
    Column = 1;
    return rc;
}

int TQPRinter::PrintAt(int column, int line, std::string_view text)
{
    Line = line;
    Column = column;
    return WriteText(text);
}

int TQPRinter::NewPage()
{
    int rc = 0;
    if (WindowsPrinter()) {
        if (!QxNewPage(printer_)) rc = Fail(kPrintBegin);
    } else {
        // A page without text is not sent, so two calls in a row give one page break here, whereas
        // a Windows printer is asked for a new page each time.
        rc = FlushPage();
    }
    Line = 1;
    Column = leftMargin_ + 1;
    return rc;
}

int TQPRinter::FlushPage()
{
    if (!pageHasText_) return 0;
    // Blank lines at the foot are left out since the form feed ends the page; blank lines between
    // texts are sent as bare line ends.
    int last = kPageLines;
    while (last > 0 && buffer_[static_cast<size_t>(last - 1)].find_first_not_of(' ') == std::string::npos) --last;
    int rc = 0;
    if (last > 0) {
        TPrintPage page;
        std::string bytes;
        for (int i = 0; i < last; ++i) {
            const std::string line = TrimRight(buffer_[static_cast<size_t>(i)]);
            bytes += line + "\r\n";
            if (keepPages_) page.push_back(Cp850ToUtf8(line));
        }
        if (!Preview) rc = WritePort(bytes + '\f');
        if (keepPages_) pages_.push_back(std::move(page));
    }
    // Each line gets its full length back, because WriteText overwrites cells and does not extend
    // a line.
    for (std::string& line : buffer_) line.assign(kLineChars, ' ');
    pageHasText_ = false;
    return rc;
}

int TQPRinter::EndDoc()
{
    if (!begun_) return 0;
    if (WindowsPrinter()) {
        if (!QxEndDoc(printer_)) (void)Fail(kPrintBegin);
    } else {
        (void)FlushPage();
    }
    if (lineMode_ && !Preview) {
        // Taken once and used again for each further copy.
        const std::string end = EndSequence();
        if (!end.empty()) (void)WritePort(end);
        ClosePort();
        // The first copy went out while the document was being written, so three copies mean two
        // rounds here. Each is a complete job with its own start and end sequence, and a failure
        // stops the remaining ones.
        for (int copy = 2; copy <= copies_; ++copy) {
            if (OpenPort() != 0) break;
            std::string bytes = StartSequence();
            for (const TPrintPage& page : pages_) {
                for (const std::string& line : page) bytes += Utf8ToCp850(line) + "\r\n";
                bytes += '\f';
            }
            bytes += end;
            const int rc = WritePort(bytes);
            ClosePort();
            if (rc != 0) break;
        }
    }
    // The shower runs while begun_ is still true and the pages are there to read. An index outside
    // the list leaves the printer unchanged.
    if (Preview && !pages_.empty() && PreviewShower()) SetPrinterIndex(PreviewShower()(*this));
    buffer_.clear();
    buffer_.shrink_to_fit();
    begun_ = false;
    return error_;
}

void TQPRinter::ConfirmPreview()
{
    if (PreviewPrintAction) PreviewPrintAction();
}

std::filesystem::path PdfFolder() { return DataFolder() / (FolderFile(GetIniEntry(inikey::localdata), "pdf")); }

std::string PdfFileName(std::string_view title)
{
    constexpr size_t kMax = 80;
    std::string name;
    bool hueco = false;
    for (const char c : title) {
        // Fixed ASCII ranges do not depend on the locale, and the bytes of a UTF-8 accented letter
        // all fall outside them.
        const bool valida = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!valida) {
            hueco = true;
            continue;
        }
        // The gap is written only when a valid character follows, so "Factura nº 12/3" becomes
        // "Factura_n_12_3.pdf".
        if (hueco && !name.empty()) name += '_';
        hueco = false;
        name += c;
        if (name.size() >= kMax) break;
    }
    // A '_' and a character added to 79 make 81, hence the cut.
    if (name.size() > kMax) name.resize(kMax);
    return (name.empty() ? std::string("documento") : name) + ".pdf";
}

std::filesystem::path NewPdfFile(std::string_view title)
{
    namespace fs = std::filesystem;
    // Normalised so that the comparison with parent_path below is between paths of the same form.
    const fs::path carpeta = PdfFolder().lexically_normal();
    std::error_code ec;
    fs::create_directories(carpeta, ec);
    if (ec) return {};
    const std::string nombre = PdfFileName(title);
    // Without the four characters of ".pdf", so that the number goes before the extension.
    const std::string raiz = nombre.substr(0, nombre.size() - 4);
    // Tries "X.pdf", then "X-2.pdf" up to "X-999.pdf", and gives up with an empty path after that.
    for (int n = 1; n < 1000; ++n) {
        const fs::path path = carpeta / (n == 1 ? nombre : raiz + "-" + std::to_string(n) + ".pdf");
        if (path.parent_path() != carpeta) return {};
        // Made here, never opened through a link: a name taken meanwhile by another workstation
        // is passed over.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            // The empty file stays behind to hold the name until the printer writes to it;
            // BeginDoc removes it if the printer cannot start.
            return path;
        }
        // Only a taken name is worth another try; an error such as a missing permission would come
        // back for the next names too.
        if (errno != EEXIST) return {};
    }
    return {};
}
