// TButton, TSpeedButton, TCheckBox and TRadioButton over Qt's buttons.
#include "platform/classlib/tbutton.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "platform/classlib/classlib_p.h"
#include "platform/classlib/tcanvas.h"
#include "platform/classlib/tform.h"

namespace {

// Wraps four Qt button widgets as controls whose clicks all end in the virtual Click method. Each
// constructor builds its widget through this maker, connects the Qt signal and sets a starting
// size. Captions are kept in their original form beside the converted text given to Qt, while the
// checked, flat and glyph states live in the Qt widget alone. Setting a check state from code does
// not count as a click.
template <class W> TWidgetMaker ButtonMaker(bool tabStop)
{
    auto m = MakerOf<W>(QPalette::Button, QPalette::ButtonText);
    m.nativeClick = true;
    m.tabStop = tabStop;
    return m;
}

void ConnectClick(TControl* c)
{
    // Click is virtual, so a TButton reaches its own override and sets the modal result. Qt emits
    // clicked for user clicks and click(), not for setChecked.
    QObject::connect(WidgetOf<QAbstractButton>(c), &QAbstractButton::clicked, [c] { Guarded([c] { c->Click(); }); });
}

}  // namespace

TButton::TButton(TComponent* owner) : TControl(owner, ButtonMaker<QPushButton>(true))
{
    // In a dialog Qt would otherwise let a focused push button become the default one that Enter
    // presses.
    WidgetOf<QPushButton>(this)->setAutoDefault(false);
    ConnectClick(this);
    SetBounds(0, 0, 75, 25);
}

void TButton::SetCaption(const std::string& text)
{
    CheckMainThread("TButton::SetCaption");
    caption_ = text;
    WidgetOf<QPushButton>(this)->setText(CaptionToQ(text));
}

void TButton::Click()
{
    // Runs first, so a modalResult_ changed during the click is the one passed to the form.
    TControl::Click();
    if (modalResult_ != mrNone)
        if (TForm* f = ParentForm()) f->SetModalResult(modalResult_);
}

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner, ButtonMaker<QToolButton>(false))
{
    WidgetOf<QToolButton>(this)->setAutoRaise(true);
    ConnectClick(this);
    SetBounds(0, 0, 23, 22);
}

void TSpeedButton::SetCaption(const std::string& text)
{
    CheckMainThread("TSpeedButton::SetCaption");
    caption_ = text;
    WidgetOf<QToolButton>(this)->setText(CaptionToQ(text));
}

bool TSpeedButton::LoadGlyph(const std::string& path)
{
    TBitmap bmp;
    // A failed load returns before SetGlyph and leaves the current glyph in place.
    if (!bmp.LoadFromFile(path)) return false;
    SetGlyph(bmp);
    return true;
}

bool TSpeedButton::HasGlyph() const { return !WidgetOf<QToolButton>(this)->icon().isNull(); }

void TSpeedButton::SetGlyph(const TBitmap& bmp)
{
    auto* b = WidgetOf<QToolButton>(this);
    b->setIcon(QIcon(QPixmap::fromImage(bmp.impl().image)));
    // Without this the icon would be limited to the style's default size and a larger bitmap would
    // be shrunk.
    b->setIconSize(QSize(bmp.Width(), bmp.Height()));
}

bool TSpeedButton::Flat() const { return WidgetOf<QToolButton>(this)->autoRaise(); }
void TSpeedButton::SetFlat(bool f) { WidgetOf<QToolButton>(this)->setAutoRaise(f); }

TCheckBox::TCheckBox(TComponent* owner) : TControl(owner, ButtonMaker<QCheckBox>(true))
{
    // Replaces the Button roles from ButtonMaker, because a check box shows its text on the window
    // background.
    d_->bgRole = QPalette::Window;
    d_->fgRole = QPalette::WindowText;
    ConnectClick(this);
    SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetCaption(const std::string& text)
{
    CheckMainThread("TCheckBox::SetCaption");
    caption_ = text;
    WidgetOf<QCheckBox>(this)->setText(CaptionToQ(text));
}

bool TCheckBox::Checked() const { return WidgetOf<QCheckBox>(this)->isChecked(); }
void TCheckBox::SetChecked(bool c)
{
    CheckMainThread("TCheckBox::SetChecked");
    // Emits toggled but not clicked, so the ConnectClick handler does not run.
    WidgetOf<QCheckBox>(this)->setChecked(c);
}

TRadioButton::TRadioButton(TComponent* owner) : TControl(owner, ButtonMaker<QRadioButton>(true))
{
    d_->bgRole = QPalette::Window;
    d_->fgRole = QPalette::WindowText;
    ConnectClick(this);
    SetBounds(0, 0, 113, 17);
}

void TRadioButton::SetCaption(const std::string& text)
{
    CheckMainThread("TRadioButton::SetCaption");
    caption_ = text;
    WidgetOf<QRadioButton>(this)->setText(CaptionToQ(text));
}

bool TRadioButton::Checked() const { return WidgetOf<QRadioButton>(this)->isChecked(); }
void TRadioButton::SetChecked(bool c)
{
    CheckMainThread("TRadioButton::SetChecked");
    WidgetOf<QRadioButton>(this)->setChecked(c);
}

void TRadioButton::Enter()
{
    TControl::Enter();
    // Only a move made by Tab or by code counts: a mouse press clicks by itself, so do Qt's arrow
    // keys among the buttons, and a window getting active only gives its focus back.
    if (d_->focusReason != Qt::OtherFocusReason) return;
    // Checked before Click, so code run by the click already sees Checked() as true. The explicit
    // Click is needed because setChecked does not emit clicked.
    WidgetOf<QRadioButton>(this)->setChecked(true);
    Click();
}
