// TEdit and TMaskEdit over QLineEdit; TMemo over QPlainTextEdit with its lines kept in a TStringList.
#include "platform/classlib/tedit.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/classlib/classlib_p.h"

namespace {

// Wraps Qt's text widgets as controls and turns their textChanged signals into the virtual Change,
// whose base calls OnChange. A TEdit keeps its text and settings in the QLineEdit alone. A TMemo
// holds its text twice, in lines_ and in the QPlainTextEdit, and copies whichever side changed to
// the other. The syncing_ flag is raised during a copy so that it does not start another one back.
TWidgetMaker EditMaker()
{
    auto m = MakerOf<QLineEdit>(QPalette::Base, QPalette::Text);
    m.tabStop = true;
    return m;
}

TWidgetMaker MemoMaker()
{
    auto m = MakerOf<QPlainTextEdit>(QPalette::Base, QPalette::Text);
    m.tabStop = true;
    return m;
}

}  // namespace

TEdit::TEdit(TComponent* owner) : TControl(owner, EditMaker())
{
    auto* e = WidgetOf<QLineEdit>(this);
    // Typing and SetCaption both arrive here, since setText emits textChanged too.
    QObject::connect(e, &QLineEdit::textChanged, [this] { Guarded([this] { Change(); }); });
    SetBounds(0, 0, 121, 21);
}

std::string TEdit::Caption() const { return FromQ(WidgetOf<QLineEdit>(this)->text()); }
void TEdit::SetCaption(const std::string& text)
{
    CheckMainThread("TEdit::SetCaption");
    WidgetOf<QLineEdit>(this)->setText(ToQ(text));
}

int TEdit::MaxLength() const
{
    const int n = WidgetOf<QLineEdit>(this)->maxLength();
    // Qt has no "unlimited" setting, so 32767 stands for it: SetMaxLength(0) stores 32767, which
    // is read back here as 0.
    return n >= 32767 ? 0 : n;
}

void TEdit::SetMaxLength(int n) { WidgetOf<QLineEdit>(this)->setMaxLength(n > 0 ? n : 32767); }
bool TEdit::ReadOnly() const { return WidgetOf<QLineEdit>(this)->isReadOnly(); }
void TEdit::SetReadOnly(bool r) { WidgetOf<QLineEdit>(this)->setReadOnly(r); }
bool TEdit::Password() const { return WidgetOf<QLineEdit>(this)->echoMode() == QLineEdit::Password; }

void TEdit::SetPassword(bool p) { WidgetOf<QLineEdit>(this)->setEchoMode(p ? QLineEdit::Password : QLineEdit::Normal); }

TAlignment TEdit::Alignment() const
{
    const auto a = WidgetOf<QLineEdit>(this)->alignment();
    if (a & Qt::AlignRight) return TAlignment::Right;
    if (a & Qt::AlignHCenter) return TAlignment::Center;
    return TAlignment::Left;
}

void TEdit::SetAlignment(TAlignment a)
{
    Qt::Alignment h = Qt::AlignLeft;
    if (a == TAlignment::Right) h = Qt::AlignRight;
    if (a == TAlignment::Center) h = Qt::AlignHCenter;
    // setAlignment replaces the vertical flag along with the horizontal one, so the centring has
    // to be given each time.
    WidgetOf<QLineEdit>(this)->setAlignment(h | Qt::AlignVCenter);
}

int TEdit::SelStart() const
{
    auto* e = WidgetOf<QLineEdit>(this);
    // selectionStart is -1 when nothing is selected; the cursor position stands in for it then.
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

// Moving the cursor drops the selection, so set SelStart first and SelLength after it.
void TEdit::SetSelStart(int pos) { WidgetOf<QLineEdit>(this)->setCursorPosition(pos); }
int TEdit::SelLength() const { return WidgetOf<QLineEdit>(this)->selectionLength(); }

void TEdit::SetSelLength(int n)
{
    auto* e = WidgetOf<QLineEdit>(this);
    // The selection grows from the current start: with the cursor at 3, a length of 4 selects
    // positions 3 to 6.
    e->setSelection(SelStart(), n);
}

void TEdit::SelectAll() { WidgetOf<QLineEdit>(this)->selectAll(); }
bool TEdit::Border() const { return WidgetOf<QLineEdit>(this)->hasFrame(); }
void TEdit::SetBorder(bool b) { WidgetOf<QLineEdit>(this)->setFrame(b); }

// An override that does not call this base silences OnChange.
void TEdit::Change()
{
    if (OnChange) OnChange(this);
}

TMaskEdit::TMaskEdit(TComponent* owner) : TEdit(owner) {}

TMemo::TMemo(TComponent* owner) : TControl(owner, MemoMaker()), lines_(std::make_unique<TStringList>())
{
    auto* m = WidgetOf<QPlainTextEdit>(this);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Whatever the kind of list change, the whole text is sent to the widget again.
    lines_->OnItemsChanged = [this](const TListChange&) { PushLines(); };
    QObject::connect(m, &QPlainTextEdit::textChanged, [this] {
        Guarded([this] {
            // With syncing_ already set, the text came from PushLines and lines_ is up to date.
            // Otherwise the flag is raised around SetText, because the list's own notification
            // would call PushLines and rewrite the text under the user's cursor. Change runs in
            // both cases.
            if (!syncing_) {
                syncing_ = true;
                lines_->SetText(FromQ(WidgetOf<QPlainTextEdit>(this)->toPlainText()));
                syncing_ = false;
            }
            Change();
        });
    });
    SetBounds(0, 0, 185, 89);
}

// The hook captures this, so it is removed before the members are destroyed.
TMemo::~TMemo() { lines_->OnItemsChanged = nullptr; }

void TMemo::PushLines()
{
    if (syncing_) return;
    syncing_ = true;
    QString text;
    for (int i = 0; i < lines_->Count(); ++i) {
        // The break goes between lines, not after the last: "a" and "b" give "a\nb", and an empty
        // list gives an empty text.
        if (i) text += QLatin1Char('\n');
        text += ToQ(lines_->Strings(i));
    }
    WidgetOf<QPlainTextEdit>(this)->setPlainText(text);
    syncing_ = false;
}

std::string TMemo::Caption() const { return lines_->Text(); }
void TMemo::SetCaption(const std::string& text)
{
    CheckMainThread("TMemo::SetCaption");
    // The text goes in through the list, whose OnItemsChanged hook passes it on to the widget.
    lines_->SetText(text);
}
bool TMemo::ReadOnly() const { return WidgetOf<QPlainTextEdit>(this)->isReadOnly(); }
void TMemo::SetReadOnly(bool r) { WidgetOf<QPlainTextEdit>(this)->setReadOnly(r); }
bool TMemo::WordWrap() const { return WidgetOf<QPlainTextEdit>(this)->lineWrapMode() != QPlainTextEdit::NoWrap; }

void TMemo::SetWordWrap(bool w)
{
    WidgetOf<QPlainTextEdit>(this)->setLineWrapMode(w ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::BeginUpdate() { lines_->BeginUpdate(); }
void TMemo::EndUpdate() { lines_->EndUpdate(); }

void TMemo::Change()
{
    if (OnChange) OnChange(this);
}
