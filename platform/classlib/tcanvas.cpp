// TCanvas over QPainter with the y-up frame converted on every call; TBitmap over QImage.
#include "platform/classlib/tcanvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include "platform/classlib/classlib_p.h"

namespace {

// Translates y-up drawing calls into QPainter's y-down rows and keeps images in QImage. Pen, brush
// and font are held by the canvas and applied on each call, so the painter's own settings are not
// relied on. A canvas either borrows a painter for a control, owns one for a bitmap, or has none
// and can just measure text. Rectangles flip as height minus Top: in a frame 250 high, a Top of
// 220 starts at row 30. Single pixels use height - 1 - y instead.
QRect ToQRect(const TRect& r, int h) { return QRect(r.Left, h - r.Top, r.Width(), r.Height()); }

}  // namespace

std::unique_ptr<TCanvas> MakePaintCanvas(QPainter* painter, int width, int height)
{
    auto impl = std::make_unique<TCanvas::Impl>();
    // The painter is borrowed: owned stays empty, so the canvas leaves it active and the caller
    // must keep it alive meanwhile.
    impl->painter = painter;
    impl->width = width;
    impl->height = height;
    return std::make_unique<TCanvas>(std::move(impl));
}

std::unique_ptr<TCanvas> MakeMeasureCanvas() { return std::make_unique<TCanvas>(std::make_unique<TCanvas::Impl>()); }

TCanvas::TCanvas(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}

TCanvas::~TCanvas()
{
    // Ends a painter made by BeginPaint; a borrowed one is left to its owner.
    if (d_->owned) d_->owned->end();
}

bool TCanvas::CanDraw() const { return d_->painter != nullptr; }
int TCanvas::Height() const { return d_->height; }

namespace {

QPen MakePen(TColor c, TPenStyle s, int w)
{
    QPen pen(ToQColor(c));
    pen.setWidth(std::max(1, w));
    // Qt's default square cap would lengthen a line beyond its end points by half the pen width.
    pen.setCapStyle(Qt::FlatCap);
    switch (s) {
    case TPenStyle::Dot: pen.setStyle(Qt::DotLine); break;
    case TPenStyle::Dash: pen.setStyle(Qt::DashLine); break;
    case TPenStyle::Clear: pen.setStyle(Qt::NoPen); break;
    case TPenStyle::Solid: break;
    }
    return pen;
}

}  // namespace

void TCanvas::MoveTo(int x, int y) { penPos_ = {x, y}; }

void TCanvas::LineTo(int x, int y)
{
    Line(penPos_.X, penPos_.Y, x, y);
    // The position moves even when nothing can be drawn.
    penPos_ = {x, y};
}

void TCanvas::Line(int x1, int y1, int x2, int y2)
{
    QPainter* p = d_->painter;
    if (!p) return;
    const int h = d_->height;
    // The end point is left out, as Windows draws lines; a pixel at (x, y) sits at row h - 1 - y.
    if (x1 == x2 && y1 == y2) return;
    // The direction of each axis as -1, 0 or 1. Stepping back by it drops the end point: from x 10
    // to 14 the last pixel is 13, from 10 to 4 it is 5.
    const int dx = (x2 > x1) - (x2 < x1), dy = (y2 > y1) - (y2 < y1);
    const int ex = x2 - dx, ey = y2 - dy;
    p->setPen(MakePen(pen_, penStyle_, penWidth_));
    p->setRenderHint(QPainter::Antialiasing, false);
    if (x1 == x2 || y1 == y2) {
        // Both corners are inclusive, and the larger y gives the upper row. In a frame 10 high, a
        // line from (2, 5) to (6, 5) covers columns 2 to 5 of row 4.
        const QRect r =
            QRect(QPoint(std::min(x1, ex), h - 1 - std::max(y1, ey)), QPoint(std::max(x1, ex), h - 1 - std::min(y1, ey)));
        if (penStyle_ == TPenStyle::Solid) p->fillRect(r, ToQColor(pen_));
        else p->drawLine(QPoint(x1, h - 1 - y1), QPoint(ex, h - 1 - ey));
        return;
    }
    p->drawLine(QPoint(x1, h - 1 - y1), QPoint(ex, h - 1 - ey));
}

void TCanvas::XorLine(int x1, int y1, int x2, int y2)
{
    QPainter* p = d_->painter;
    if (!p) {
        // With no painter the line is handed to the xorOutside hook, if one is set.
        if (d_->xorOutside) d_->xorOutside(x1, y1, x2, y2);
        return;
    }
    // Save and restore keep the XOR mode and white pen from leaking into later drawing.
    p->save();
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XOR with white inverts the colour bits, so a second identical line brings the old pixels
    // back.
    p->setPen(QPen(Qt::white, 1));
    p->drawLine(QPoint(x1, d_->height - 1 - y1), QPoint(x2, d_->height - 1 - y2));
    p->restore();
}

void TCanvas::FillRect(const TRect& r)
{
    if (d_->painter && !r.Empty()) d_->painter->fillRect(ToQRect(r, d_->height), ToQColor(brush_));
}

void TCanvas::FrameRect(const TRect& r)
{
    if (!d_->painter || r.Empty()) return;
    const QColor c = ToQColor(pen_);
    const QRect q = ToQRect(r, d_->height);
    QPainter* p = d_->painter;
    // Four one-pixel fills keep the frame inside the rectangle. QRect's right() and bottom() are
    // the last pixels within it, not one past.
    p->fillRect(QRect(q.left(), q.top(), q.width(), 1), c);
    p->fillRect(QRect(q.left(), q.bottom(), q.width(), 1), c);
    p->fillRect(QRect(q.left(), q.top(), 1, q.height()), c);
    p->fillRect(QRect(q.right(), q.top(), 1, q.height()), c);
}

void TCanvas::Rectangle(const TRect& r)
{
    FillRect(r);
    if (penStyle_ != TPenStyle::Clear) FrameRect(r);
}

void TCanvas::DrawFocusRect(const TRect& r)
{
    if (!d_->painter || r.Empty()) return;
    const QRect q = ToQRect(r, d_->height);
    QPainter* p = d_->painter;
    // Painting every second pixel makes the dots, starting from the top-left corner.
    for (int x = q.left(); x <= q.right(); x += 2) {
        p->fillRect(QRect(x, q.top(), 1, 1), Qt::black);
        p->fillRect(QRect(x, q.bottom(), 1, 1), Qt::black);
    }
    for (int y = q.top(); y <= q.bottom(); y += 2) {
        p->fillRect(QRect(q.left(), y, 1, 1), Qt::black);
        p->fillRect(QRect(q.right(), y, 1, 1), Qt::black);
    }
}

void TCanvas::Pixel(int x, int y, TColor c)
{
    if (d_->painter) d_->painter->fillRect(QRect(x, d_->height - 1 - y, 1, 1), ToQColor(c));
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    QPainter* p = d_->painter;
    if (!p) return;
    const QFont f = ToQFont(font_);
    const QFontMetrics fm(f);
    // Here y is the bottom of the text cell: with a frame of 100, y 10 and font height 16, the
    // cell starts at row 74. drawText wants the baseline, hence the ascent added below.
    const int top = d_->height - y - fm.height();
    if (!transparentText_) p->fillRect(QRect(x, top, fm.horizontalAdvance(ToQ(text)), fm.height()), ToQColor(brush_));
    p->setFont(f);
    p->setPen(ToQColor(font_.Color()));
    p->drawText(QPoint(x, top + fm.ascent()), ToQ(text));
}

void TCanvas::TextRect(const TRect& clip, int x, int y, const std::string& text)
{
    QPainter* p = d_->painter;
    if (!p) return;
    p->save();
    // Narrows any clip already set rather than replacing it; restore brings the former one back.
    p->setClipRect(ToQRect(clip, d_->height), Qt::IntersectClip);
    TextOut(x, y, text);
    p->restore();
}

int TCanvas::TextWidth(const std::string& text) const { return QFontMetrics(ToQFont(font_)).horizontalAdvance(ToQ(text)); }
int TCanvas::TextHeight(const std::string&) const { return QFontMetrics(ToQFont(font_)).height(); }

void TCanvas::SetClipRect(const TRect& r)
{
    if (d_->painter) d_->painter->setClipRect(ToQRect(r, d_->height));
}

void TCanvas::ExcludeClipRect(const TRect& r)
{
    QPainter* p = d_->painter;
    if (!p) return;
    // With no clip set, the full frame is the starting region, so there is something to subtract
    // from. Repeated calls add up.
    QRegion base = p->hasClipping() ? p->clipRegion() : QRegion(0, 0, d_->width, d_->height);
    p->setClipRegion(base.subtracted(QRegion(ToQRect(r, d_->height))));
}

void TCanvas::ResetClip()
{
    if (d_->painter) d_->painter->setClipping(false);
}

void TCanvas::Draw(int x, int y, const TBitmap& bmp)
{
    // drawImage takes the top-left corner, so the bitmap's height is subtracted as well as y.
    if (d_->painter && !bmp.Empty()) d_->painter->drawImage(QPoint(x, d_->height - y - bmp.Height()), bmp.impl().image);
}

void TCanvas::StretchDraw(const TRect& r, const TBitmap& bmp)
{
    if (d_->painter && !bmp.Empty()) d_->painter->drawImage(ToQRect(r, d_->height), bmp.impl().image);
}

// ---- TBitmap ----

TBitmap::TBitmap() : d_(std::make_unique<Impl>()) {}

TBitmap::TBitmap(int width, int height, TColor fill) : d_(std::make_unique<Impl>())
{
    d_->image = QImage(width, height, QImage::Format_RGB32);
    d_->image.fill(ToQColor(fill));
}

// Copies the Impl, so the two bitmaps change independently. QImage shares its pixels until one
// side is written to.
TBitmap::TBitmap(const TBitmap& other) : d_(std::make_unique<Impl>(*other.d_)) {}

TBitmap& TBitmap::operator=(const TBitmap& other)
{
    *d_ = *other.d_;
    return *this;
}

TBitmap::~TBitmap() = default;

bool TBitmap::LoadFromFile(const std::string& path)
{
    QImage img;
    // Loading into a local image first keeps the current picture when the file cannot be read.
    if (!img.load(ToQ(path))) return false;
    d_->image = img.convertToFormat(QImage::Format_RGB32);
    return true;
}

bool TBitmap::LoadFromXpm(const char* const* xpm)
{
    if (!xpm) return false;
    QImage img(xpm);
    if (img.isNull()) return false;
    d_->image = img.convertToFormat(QImage::Format_ARGB32);  // "None" pixels stay transparent
    return true;
}

bool TBitmap::SaveToFile(const std::string& path) const { return d_->image.save(ToQ(path)); }
bool TBitmap::Empty() const { return d_->image.isNull(); }
int TBitmap::Width() const { return d_->image.width(); }
int TBitmap::Height() const { return d_->image.height(); }

void TBitmap::SetSize(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::white);
    if (!d_->image.isNull()) {
        QPainter p(&img);
        // The offset is the height difference: growing from 10 to 15 puts the old image at row 5,
        // leaving white above, and shrinking to 6 starts it at -4, cutting its top four rows.
        p.drawImage(QPoint(0, height - d_->image.height()), d_->image);  // keeps the bottom-left corner
    }
    d_->image = img;
}

TColor TBitmap::Pixel(int x, int y) const
{
    // A y above the image gives a negative row and a negative y gives one past the end; both are
    // caught below.
    const int row = d_->image.height() - 1 - y;
    if (x < 0 || row < 0 || x >= d_->image.width() || row >= d_->image.height()) return clBlack;
    return d_->image.pixel(x, row) & 0xFFFFFF;
}

std::unique_ptr<TCanvas> TBitmap::BeginPaint()
{
    auto impl = std::make_unique<TCanvas::Impl>();
    // The canvas owns this painter, and Paint destroys the canvas after the callback, which ends
    // the painting. The callback must not resize or reload the bitmap, as that replaces the image
    // being painted on.
    impl->owned = std::make_unique<QPainter>(&d_->image);
    impl->painter = impl->owned.get();
    impl->width = d_->image.width();
    impl->height = d_->image.height();
    return std::make_unique<TCanvas>(std::move(impl));
}
