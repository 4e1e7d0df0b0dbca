// TPanel, TBevel, TGroupBox, TRadioGroup and TLabel.
#include "platform/classlib/stdctrls.h"

#include <QGroupBox>
#include <QLabel>

#include "platform/classlib/classlib_p.h"
#include "platform/classlib/tcanvas.h"

namespace {

// Panels and bevels get a bare QWidget and draw themselves in Redraw, while group boxes and labels
// wrap a Qt widget that does its own drawing and holds the text. Setters of the painted controls
// therefore store a value and call Invalidate; those of the wrapped ones pass the value to Qt.
// customPaint marks the widgets made here as drawn by their control.
TWidgetMaker PaintedMaker()
{
    TWidgetMaker m;
    m.make = [](TControl* c) -> QWidget* { return new Routed<QWidget>(c); };
    m.customPaint = true;
    return m;
}

// Raised (or lowered) three-dimensional edge of the given width, inside r.
void DrawEdge(TCanvas& c, TRect r, int width, bool raised)
{
    // Light falls from the upper left: a raised edge is bright on the left and top, and swapping
    // the two colours makes it look sunken.
    const TColor light = raised ? clBtnHighlight : clBtnShadow;
    const TColor dark = raised ? clBtnShadow : clBtnHighlight;
    // Each turn draws one ring and shrinks r by a pixel per side, in y-up coordinates with Right
    // and Top just outside. From {0, 0, 185, 41} the ring uses columns 0 and 184 and rows 0 and
    // 40, then r is {1, 1, 184, 40}. A width too big for the area stops once r is empty.
    for (int i = 0; i < width && !r.Empty(); ++i) {
        c.SetPenColor(light);
        c.Line(r.Left, r.Bottom, r.Left, r.Top);
        c.Line(r.Left, r.Top - 1, r.Right, r.Top - 1);
        c.SetPenColor(dark);
        c.Line(r.Right - 1, r.Top - 1, r.Right - 1, r.Bottom - 1);
        c.Line(r.Left, r.Bottom, r.Right, r.Bottom);
        r = {r.Left + 1, r.Bottom + 1, r.Right - 1, r.Top - 1};
    }
}

}  // namespace

TPanel::TPanel(TComponent* owner) : TControl(owner, PaintedMaker())
{
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetCaption(const std::string& text)
{
    CheckMainThread("TPanel::SetCaption");
    caption_ = text;
    Invalidate();
}

void TPanel::SetBevelWidth(int w)
{
    bevelWidth_ = w;
    Invalidate();
}

void TPanel::SetAlignment(TAlignment a)
{
    alignment_ = a;
    Invalidate();
}

void TPanel::BeginUpdate()
{
    // Calls nest: the outermost BeginUpdate switches painting off, and the EndUpdate that brings
    // the count back to 0 switches it on.
    if (updating_++ == 0) d_->w->setUpdatesEnabled(false);
}

void TPanel::EndUpdate()
{
    // An EndUpdate without a BeginUpdate is ignored, so the count can't go negative.
    if (updating_ > 0 && --updating_ == 0) {
        d_->w->setUpdatesEnabled(true);
        Invalidate();
    }
}

void TPanel::Redraw(TCanvas& canvas, const TRect&)
{
    const TRect r = ClientRect();
    if (bevelWidth_ > 0) DrawEdge(canvas, r, bevelWidth_, true);
    if (caption_.empty()) return;
    const int w = canvas.TextWidth(caption_), h = canvas.TextHeight(caption_);
    // Centred unless the alignment says otherwise. With width 185, bevel 1 and a 60 wide text, x
    // is 62; Left gives 3 and Right 122. A text wider than the panel gets a negative x when
    // centred.
    int x = (r.Width() - w) / 2;
    if (alignment_ == TAlignment::Left) x = bevelWidth_ + 2;
    if (alignment_ == TAlignment::Right) x = r.Width() - bevelWidth_ - 2 - w;
    canvas.Font().SetColor(PenColor());
    canvas.TextOut(x, (r.Height() - h) / 2, caption_);
}

TBevel::TBevel(TComponent* owner) : TControl(owner, PaintedMaker()) { SetBounds(0, 0, 50, 50); }

void TBevel::SetCaption(const std::string& text)
{
    CheckMainThread("TBevel::SetCaption");
    caption_ = text;
    Invalidate();
}

void TBevel::Redraw(TCanvas& canvas, const TRect&)
{
    const TRect r = ClientRect();
    // A sunken ring with a raised one just inside it reads as an engraved groove two pixels wide.
    DrawEdge(canvas, r, 1, false);
    DrawEdge(canvas, {r.Left + 1, r.Bottom + 1, r.Right - 1, r.Top - 1}, 1, true);
    if (!caption_.empty()) {
        canvas.Font().SetColor(PenColor());
        canvas.TextOut(4, r.Height() - 2 - canvas.TextHeight(caption_), caption_);
    }
}

TGroupBox::TGroupBox(TComponent* owner) : TControl(owner, MakerOf<QGroupBox>(QPalette::Window, QPalette::WindowText))
{
    SetBounds(0, 0, 185, 105);
}

std::string TGroupBox::Caption() const { return FromQ(WidgetOf<QGroupBox>(this)->title()); }
void TGroupBox::SetCaption(const std::string& text)
{
    CheckMainThread("TGroupBox::SetCaption");
    WidgetOf<QGroupBox>(this)->setTitle(CaptionToQ(text));
}

TRadioGroup::TRadioGroup(TComponent* owner) : TGroupBox(owner) {}

TLabel::TLabel(TComponent* owner) : TControl(owner, MakerOf<QLabel>(QPalette::Window, QPalette::WindowText))
{
    auto* l = WidgetOf<QLabel>(this);
    // Without this Qt guesses the format, and a caption that looks like HTML would be rendered as
    // markup.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetBounds(0, 0, 65, 17);
}

std::string TLabel::Caption() const { return FromQ(WidgetOf<QLabel>(this)->text()); }
void TLabel::SetCaption(const std::string& text)
{
    CheckMainThread("TLabel::SetCaption");
    WidgetOf<QLabel>(this)->setText(ToQ(text));
}

void TLabel::SetAlignment(TAlignment a)
{
    alignment_ = a;
    Qt::Alignment h = Qt::AlignLeft;
    if (a == TAlignment::Right) h = Qt::AlignRight;
    if (a == TAlignment::Center) h = Qt::AlignHCenter;
    // Qt's setAlignment replaces both directions at once, so the vertical centring has to be given
    // again.
    WidgetOf<QLabel>(this)->setAlignment(h | Qt::AlignVCenter);
}

bool TLabel::WordWrap() const { return WidgetOf<QLabel>(this)->wordWrap(); }
void TLabel::SetWordWrap(bool w) { WidgetOf<QLabel>(this)->setWordWrap(w); }
