// TPrinter over QPrinter (system printers through CUPS, the PDF printer through Qt's PDF engine).
#include "platform/classlib/tprinter.h"

#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/classlib/classlib_p.h"

// Prints through a QPrinter and a QPainter that exists only from BeginDoc until EndDoc or Abort.
// Index, file name, orientation and copies are also held as members, so Rebuild can apply them to
// the new QPrinter made when another printer is selected. Text is measured against the printer
// device, which keeps character sizes in the same pixels as the page size.
const char* const TPrinter::PdfPrinterName = "PDF";

// Members are destroyed in reverse order, so the painter goes before the printer it paints on.
struct TPrinter::Impl {
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPainter> painter;
};

std::vector<std::string> TPrinter::Printers()
{
    std::vector<std::string> out;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) out.push_back(FromQ(n));
    out.push_back(PdfPrinterName);
    return out;
}

int TPrinter::DefaultIndex()
{
    const auto list = Printers();
    const std::string def = FromQ(QPrinterInfo::defaultPrinterName());
    for (size_t i = 0; i < list.size(); ++i)
        if (!def.empty() && list[i] == def) return static_cast<int>(i);
    // The PDF printer is last in the list: with two system printers there are three entries and
    // this returns 2.
    return static_cast<int>(list.size()) - 1;
}

TPrinter::TPrinter() : d_(std::make_unique<Impl>()), index_(DefaultIndex()) { Rebuild(); }

TPrinter::~TPrinter()
{
    // A document still open at destruction is discarded, not finished.
    if (printing_) Abort();
}

void TPrinter::Rebuild()
{
    const auto list = Printers();
    // The PDF printer is recognised by its last position, so a system printer that happens to be
    // called "PDF" still takes the other branch.
    const bool pdf = index_ == static_cast<int>(list.size()) - 1;
    if (pdf) {
        d_->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        d_->printer->setOutputFormat(QPrinter::PdfFormat);
        d_->printer->setResolution(300);
        d_->printer->setOutputFileName(ToQ(fileName_));
    } else {
        d_->printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(ToQ(list[index_])), QPrinter::HighResolution);
    }
    d_->printer->setPageSize(QPageSize(QPageSize::A4));
    d_->printer->setPageOrientation(orientation_ == TPrinterOrientation::Landscape ? QPageLayout::Landscape
                                                                                   : QPageLayout::Portrait);
    d_->printer->setCopyCount(copies_);
}

bool TPrinter::SetPrinterIndex(int i)
{
    // Refused while printing, since Rebuild would replace the QPrinter under the active painter.
    if (printing_ || i < 0 || i >= static_cast<int>(Printers().size())) return false;
    index_ = i;
    Rebuild();
    return true;
}

std::string TPrinter::PrinterName() const
{
    const auto list = Printers();
    return index_ < static_cast<int>(list.size()) ? list[index_] : std::string();
}

bool TPrinter::SetPrinterName(const std::string& name)
{
    const auto list = Printers();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return SetPrinterIndex(static_cast<int>(i));
    return false;
}

bool TPrinter::IsPdf() const { return d_->printer->outputFormat() == QPrinter::PdfFormat; }

void TPrinter::SetFileName(const std::string& path)
{
    fileName_ = path;
    if (IsPdf()) d_->printer->setOutputFileName(ToQ(path));
}

void TPrinter::SetOrientation(TPrinterOrientation o)
{
    orientation_ = o;
    d_->printer->setPageOrientation(o == TPrinterOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void TPrinter::SetCopies(int n)
{
    // Zero and negative counts become 1.
    copies_ = std::max(1, n);
    d_->printer->setCopyCount(copies_);
}

int TPrinter::PageWidth() const { return d_->printer->width(); }
int TPrinter::PageHeight() const { return d_->printer->height(); }
int TPrinter::DpiX() const { return d_->printer->logicalDpiX(); }
int TPrinter::DpiY() const { return d_->printer->logicalDpiY(); }

void TPrinter::SetFont(const std::string& name, int points)
{
    font_.SetName(name);
    font_.SetSize(points);
    // Binding the font to the printer makes its point size convert at the printer's resolution
    // instead of the screen's.
    if (d_->painter) d_->painter->setFont(QFont(ToQFont(font_), d_->printer.get()));
}

namespace {

QFontMetrics Metrics(const TFont& f, QPrinter* p) { return QFontMetrics(ToQFont(f), p); }

}  // namespace

int TPrinter::CharWidth() const { return Metrics(font_, d_->printer.get()).horizontalAdvance(QLatin1Char('M')); }
int TPrinter::CharHeight() const { return Metrics(font_, d_->printer.get()).height(); }

int TPrinter::CharsPerLine() const
{
    // Based on the width of 'M', so it is exact for a fixed-pitch font. A page 3000 pixels wide
    // with a 30 pixel 'M' gives 100; a partial character is dropped.
    const int w = CharWidth();
    return w > 0 ? PageWidth() / w : 0;
}

int TPrinter::TextWidth(const std::string& text) const { return Metrics(font_, d_->printer.get()).horizontalAdvance(ToQ(text)); }

bool TPrinter::BeginDoc()
{
    if (printing_) return false;
    // The PDF printer needs an output file before a document can start.
    if (IsPdf() && fileName_.empty()) return false;
    d_->printer->setDocName(ToQ(title_));
    d_->painter = std::make_unique<QPainter>();
    if (!d_->painter->begin(d_->printer.get())) {
        // Dropping the painter after a failed begin leaves the object idle, ready for another
        // BeginDoc.
        d_->painter.reset();
        return false;
    }
    d_->painter->setFont(QFont(ToQFont(font_), d_->printer.get()));
    printing_ = true;
    page_ = 1;
    return true;
}

bool TPrinter::NewPage()
{
    // The page number advances only when the printer accepted the new page.
    if (!printing_ || !d_->printer->newPage()) return false;
    ++page_;
    return true;
}

bool TPrinter::EndDoc()
{
    if (!printing_) return false;
    // Cleared before the result is known, so a failed end also leaves the object idle. The page
    // number keeps its last value until the next BeginDoc.
    printing_ = false;
    const bool ok = d_->painter->end();
    d_->painter.reset();
    return ok;
}

void TPrinter::Abort()
{
    if (!printing_) return;
    // Abort comes before the painter's end, which would otherwise complete the job in the normal
    // way.
    d_->printer->abort();
    d_->painter->end();
    d_->painter.reset();
    printing_ = false;
}

void TPrinter::TextOut(int x, int y, const std::string& text)
{
    if (!printing_) return;
    QPainter* p = d_->painter.get();
    const QFont f(ToQFont(font_), d_->printer.get());
    p->setFont(f);
    p->setPen(ToQColor(font_.Color()));
    // Qt draws text from its baseline, so the ascent is added to turn the cell's top into one: y
    // 100 with an ascent of 30 draws at 130.
    p->drawText(QPoint(x, y + QFontMetrics(f, d_->printer.get()).ascent()), ToQ(text));
}

void TPrinter::DrawImage(const TBitmap& bmp, int x, int y, int width, int height)
{
    // Does nothing outside a document or for an empty bitmap; otherwise the image is scaled to
    // fill the rectangle.
    if (printing_ && !bmp.Empty()) d_->painter->drawImage(QRect(x, y, width, height), bmp.impl().image);
}

void TPrinter::FillBackground(const TBitmap& bmp) { DrawImage(bmp, 0, 0, PageWidth(), PageHeight()); }
