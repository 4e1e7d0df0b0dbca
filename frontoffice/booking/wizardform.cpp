/*
 * Runs a modal sequence of input pages, one per item. AddItem builds the page, whose kind picks
 * the editor and value buffer, and keeps a copy of the item at the same index, so pages_ and
 * items_ must stay parallel. An edit travels from the editor through the page's OnChange to
 * ItemChanged, which stores it in the item before telling the listeners. List pages raise no
 * change, so their choice is read when GetItem or GetValue asks for it. Execute picks the first
 * page, and the step buttons then move current_ over the active pages until the window ends.
 */
#include "frontoffice/booking/wizardform.h"

#include <algorithm>
#include <cstring>

#include "frontoffice/foundation/recfields.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/updowndate.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tfont.h"
#include "platform/classlib/tstringlist.h"
#include "platform/classlib/types.h"

namespace {
constexpr int kAncho = 400, kAlto = 300;
constexpr int kIndent = 6;  // gaps before the caption and the editor
constexpr int kAnchoBoton = 100;
constexpr std::size_t kTexto = 255;

// Must agree with the types GetValue copies for each kind, because its memcpy does not check the
// buffer's size. An unknown kind gets an empty buffer, and GetValue returns null for it.
std::size_t BufferSize(int32_t kind)
{
    switch (kind) {
    case kWzNumero:
    case kWzImporte:
    case kWzLista: return 4;
    case kWzFecha: return 2;
    case kWzTexto: return sizeof(PStr<kTexto>);
    case kWzCasilla: return 1;
    default: return 0;
    }
}

int EditorHeight() { return LargeFont().Height() + 6; }
}  // namespace

// ---------------------------------------------------------------- TCheckButton

TCheckButton::TCheckButton(TComponent* owner) : TButton(owner) {}

void TCheckButton::SetupComponent() { TButton::SetupComponent(); }

void TCheckButton::SetChecked(bool flag)
{
    if (flag == Checked()) return;
    checked_ = flag ? 1 : 0;
    SetCaption(flag ? "X" : "");
}

// The state flips before the click event runs, so the handler already reads the new state. The
// wizard page relies on this: its handler ends in Store, which asks Checked().
void TCheckButton::Click()
{
    SetChecked(!Checked());
    TButton::Click();
}

// ---------------------------------------------------------------- TWizardItemPanel

TWizardItemPanel::TWizardItemPanel(TComponent* owner) : TQPanel(owner) {}

void TWizardItemPanel::SetupComponent() { TQPanel::SetupComponent(); }

void TWizardItemPanel::Changed()
{
    if (OnChange) OnChange(this);
}

// The new control is kept twice: in the pointer of its own type, through which values are read and
// written, and in editor_, which serves layout and focus for every kind. An unknown kind leaves
// editor_ null, so a later call can still choose one.
void TWizardItemPanel::SetTipo(int32_t kind)
{
    if (editor_) return;  // the kind is chosen once
    kind_ = kind;
    value_.assign(BufferSize(kind), 0);
    auto changed = [this](TObject*) { Changed(); };
    switch (kind) {
    case kWzNumero:
    case kWzImporte:
        number_ = Create<TNEdit>(this);
        number_->SetEType(kind == kWzImporte ? 'M' : 'L');
        if (kind == kWzImporte) number_->SetEMask("12");
        number_->OnChange = changed;
        editor_ = number_;
        break;
    case kWzFecha:
        date_ = Create<TUpDownDate>(this);
        date_->OnChange = changed;
        editor_ = date_;
        break;
    case kWzTexto:
        text_ = Create<TQEdit>(this);
        text_->SetMaxLength(static_cast<int>(kTexto));
        text_->OnChange = changed;
        editor_ = text_;
        break;
    case kWzCasilla:
        check_ = Create<TCheckButton>(this);
        check_->OnClick = changed;
        check_->SetWidth(EditorHeight());
        editor_ = check_;
        break;
    case kWzLista:
        list_ = Create<TQComboBox>(this);  // no change event
        editor_ = list_;
        break;
    default: return;
    }
    editor_->SetParent(this);
    editor_->SetFont(LargeFont());
    editor_->SetHeight(EditorHeight());
    Resize();
}

void TWizardItemPanel::SetCaption(const std::string& text)
{
    if (!label_) {
        label_ = Create<TLabel>(this);
        label_->SetParent(this);
        label_->SetFont(LargeFont());
        label_->SetHeight(EditorHeight());
    }
    label_->SetCaption(text);
    Resize();
}

void TWizardItemPanel::SetMask(const std::string& picture)
{
    if (number_) number_->SetEMask(picture);
}

// Zero or fewer cells keep the width the editor already has. Otherwise 10 cells with an average
// character of 12 pixels give 120; the floor of 1 keeps the width above zero.
void TWizardItemPanel::SetWidth(int cells)
{
    if (!editor_ || cells <= 0) return;
    if (check_) return;  // square
    editor_->SetWidth(cells * std::max(1, LargeFont().AverageCharWidth()));
    Resize();
}

// Works down from the upper edge, with positions counted from the lower one. In a panel 200 high
// with a gap of 4 and both controls 30 high, the caption sits at 166 and the editor at 132. In a
// panel too low for both, the editor stops at 0.
void TWizardItemPanel::Resize()
{
    const int left = kIndent * GapWidth();
    int top = Height() - GapWidth();
    if (label_) {
        top -= label_->Height();
        label_->SetBounds(left, top, std::max(label_->Width(), Width() - left), label_->Height());
    }
    if (editor_) {
        top -= editor_->Height() + GapWidth();
        editor_->SetBounds(left, std::max(0, top), editor_->Width(), editor_->Height());
    }
    TQPanel::Resize();
}

void TWizardItemPanel::Load(const TWizardItem& item)
{
    switch (kind_) {
    case kWzNumero:
    case kWzImporte: number_->SetValue(item.Number); break;
    case kWzFecha:
        if (item.MinDate != 0) date_->SetMinDate(item.MinDate);
        date_->SetDate(item.Date);
        break;
    case kWzTexto:
        // A longer limit is cut to 255, the most the value buffer can hold: 300 becomes 255, and 0
        // keeps the 255 set by SetTipo.
        if (item.MaxLength > 0) text_->SetMaxLength(std::min<int>(item.MaxLength, kTexto));
        text_->SetCaption(item.Text);
        break;
    case kWzCasilla: check_->SetChecked(item.Checked); break;
    case kWzLista:
        list_->Items().Clear();
        for (const std::string& line : item.Lista) list_->Items().Add(line);
        if (!item.LargeFont) list_->SetFont(StandardFont());
        // The choice is an index into the lines, so it is set after they have been filled in.
        list_->SetItemIndex(item.Choice);
        break;
    default: break;
    }
}

// Writes only the field that belongs to the page's kind; the item's other value fields keep what
// the caller gave.
void TWizardItemPanel::Store(TWizardItem& item) const
{
    switch (kind_) {
    case kWzNumero:
    case kWzImporte: item.Number = number_->GetELongInt(); break;
    case kWzFecha: item.Date = date_->Date(); break;
    case kWzTexto: item.Text = text_->Caption(); break;
    case kWzCasilla: item.Checked = check_->Checked(); break;
    case kWzLista: item.Choice = list_->ItemIndex(); break;
    default: break;
    }
}

// Reads the editor afresh on each call. The pointer leads into the page's own buffer, so the next
// call overwrites the bytes and they last no longer than the page.
const uint8_t* TWizardItemPanel::GetValue()
{
    switch (kind_) {
    case kWzNumero:
    case kWzImporte:
    case kWzLista: {
        const int32_t v = kind_ == kWzLista ? list_->ItemIndex() : number_->GetELongInt();
        std::memcpy(value_.data(), &v, sizeof v);
        break;
    }
    case kWzFecha: {
        const uint16_t v = date_->Date();
        std::memcpy(value_.data(), &v, sizeof v);
        break;
    }
    case kWzTexto: {
        PStr<kTexto> s{};
        s.SetTextCut(text_->Caption());
        std::memcpy(value_.data(), &s, sizeof s);
        break;
    }
    case kWzCasilla: value_[0] = check_->Checked() ? 1 : 0; break;
    default: return nullptr;
    }
    return value_.data();
}

// ---------------------------------------------------------------- TWizardForm

TWizardForm::TWizardForm(TComponent* owner) : TQForm(owner) {}

void TWizardForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetWidth(kAncho);
    SetHeight(kAlto);
    auto button = [this](const char* caption, std::function<void()> click) {
        auto* b = Create<TButton>(this);
        b->SetParent(this);
        b->SetCaption(caption);
        b->SetWidth(kAnchoBoton);
        b->OnClick = [click = std::move(click)](TObject*) { click(); };
        return b;
    };
    volver_ = button("Volver", [this] { Volver(); });
    forward_ = button("Continuar", [this] { Continuar(); });
    cancelar_ = button("Cancelar", [this] { Cancelar(); });
    Resize();
    CenterOnScreen();
    UpdateButtons();
}

// Cancelar sits centred in the lower button row, the two step buttons at the sides of the row
// above, and the pages take what remains. With a gap of 4 and buttons 25 high, the rows start at 4
// and 33 and the pages at 62.
void TWizardForm::Resize()
{
    // Null until SetupComponent makes the buttons, so a Resize caused by its SetWidth or SetHeight
    // skips the layout.
    if (volver_) {
        const int gap = GapWidth();
        const int h = volver_->Height();
        cancelar_->SetBounds((ClientWidth() - kAnchoBoton) / 2, gap, kAnchoBoton, h);
        volver_->SetBounds(gap, 2 * gap + h, kAnchoBoton, h);
        forward_->SetBounds(ClientWidth() - gap - kAnchoBoton, 2 * gap + h, kAnchoBoton, h);
        const int bottom = 3 * gap + 2 * h;
        for (TWizardItemPanel* page : pages_) page->SetBounds(0, bottom, ClientWidth(), std::max(0, ClientHeight() - bottom));
    }
    TQForm::Resize();
}

void TWizardForm::AddItem(const TWizardItem& item)
{
    auto* page = Create<TWizardItemPanel>(this);
    page->SetVisible(false);
    page->SetParent(this);
    // The kind comes before mask, width and value, since those calls need the editor it creates.
    page->SetTipo(item.Tipo);
    page->SetCaption(item.Caption);
    if (!item.Picture.empty()) page->SetMask(item.Picture);
    page->SetWidth(item.Width);
    page->Load(item);
    page->SetActive(item.Asked);
    const int index = static_cast<int>(pages_.size());
    // Connected only after Load, so filling the editor does not reach ItemChanged while the item
    // is not yet in the lists. The captured index stays right because pages are only appended.
    page->OnChange = [this, index](TObject*) { ItemChanged(index); };
    pages_.push_back(page);
    items_.push_back(item);
    Resize();
    ShowCurrent();
}

// An index outside the items throws from at() before the unchecked access to pages_. The editor's
// value is stored first, so the caller sees the current one; the reference holds until another
// AddItem, which may move the items.
TWizardItem& TWizardForm::GetItem(int index)
{
    TWizardItem& item = items_.at(static_cast<std::size_t>(index));
    pages_[static_cast<std::size_t>(index)]->Store(item);
    return item;
}

TWizardItemPanel* TWizardForm::GetPage(int index) const
{
    return index >= 0 && index < ItemCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

// Keeps the page's flag and the item's Asked equal. Switching off the page on show does not leave
// it; only the buttons are worked out again.
void TWizardForm::SetItemActive(int index, bool active)
{
    TWizardItemPanel* page = GetPage(index);
    if (!page) return;
    page->SetActive(active);
    items_[static_cast<std::size_t>(index)].Asked = active;
    UpdateButtons();
}

const uint8_t* TWizardForm::GetValue(int index)
{
    TWizardItemPanel* page = GetPage(index);
    return page ? page->GetValue() : nullptr;
}

// Starts beside from and never returns from itself. With four pages and page 2 inactive, from 1
// forwards gives 3, from 3 backwards gives 1, and from 0 backwards gives -1.
int TWizardForm::NextActive(int from, int step) const
{
    for (int i = from + step; i >= 0 && i < ItemCount(); i += step)
        if (pages_[static_cast<std::size_t>(i)]->Active()) return i;
    return -1;
}

void TWizardForm::ItemChanged(int index)
{
    pages_[static_cast<std::size_t>(index)]->Store(items_[static_cast<std::size_t>(index)]);
    if (OnChange) OnChange(this);
    if (onItemChange_) onItemChange_();
    UpdateButtons();
}

void TWizardForm::UpdateButtons()
{
    if (!volver_) return;
    // "Volver" only when there is an active item to go back to, so the first never shows it;
    // "Finalizar" when no active item follows, also when the current one was switched off.
    volver_->SetVisible(NextActive(current_, -1) >= 0);
    forward_->SetCaption(NextActive(current_, 1) < 0 ? "Finalizar" : "Continuar");
}

void TWizardForm::ShowCurrent()
{
    for (int i = 0; i < ItemCount(); ++i) pages_[static_cast<std::size_t>(i)]->SetVisible(i == current_);
    if (TWizardItemPanel* page = GetPage(current_); page && page->Editor() && page->Editor()->CanFocus())
        page->Editor()->SetFocus();
    UpdateButtons();
}

// Goes back without running Comprobar, so a value that fails the check does not hold the user on
// the page. OnStep runs before the target is sought, so items it switches on or off already count
// for this step.
void TWizardForm::Volver()
{
    if (OnStep) OnStep(this);
    if (const int previous = NextActive(current_, -1); previous >= 0) current_ = previous;
    ShowCurrent();
}

void TWizardForm::Continuar()
{
    if (OnStep) OnStep(this);
    if (TWizardItemPanel* page = GetPage(current_); page && items_[static_cast<std::size_t>(current_)].Comprobar) {
        // GetItem brings the editor's text into the item before the check. Comprobar receives only
        // Text, and a non-empty answer is the message to show: the page stays and current_ does
        // not move.
        const TWizardItem& item = GetItem(current_);
        if (const std::string error = item.Comprobar(item.Text); !error.empty()) {
            ErrorMessage(error, false);
            if (page->Editor() && page->Editor()->CanFocus()) page->Editor()->SetFocus();
            return;
        }
    }
    const int next = NextActive(current_, 1);
    if (next < 0) {  // finished
        cancelled_ = 0;
        SetModalResult(mrOk);
        return;
    }
    current_ = next;
    ShowCurrent();
}

void TWizardForm::Cancelar()
{
    cancelled_ = 1;
    SetModalResult(mrCancel);
}

bool TWizardForm::Execute()
{
    // NextActive(0, 1) begins at page 1, so page 0 is tested separately. With page 0 off and page
    // 1 on, first is 1; with no items at all it is -1 and the call succeeds without showing a
    // window.
    const int first = GetPage(0) && GetPage(0)->Active() ? 0 : NextActive(0, 1);
    if (first < 0) {  // nothing to ask: the values stand as given
        cancelled_ = 0;
        return true;
    }
    current_ = first;
    // Only "Finalizar" clears it: a window closed any other way counts as cancelled.
    cancelled_ = 1;
    ShowCurrent();
    ShowModal();
    return cancelled_ == 0;
}
