// TModBevel and TColorSelect.
#include "frontoffice/controls/modbevel.h"

#include <algorithm>
#include <array>
#include <climits>
#include <stdexcept>

#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/colours.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tform.h"

namespace {

// Field kinds 1..29; index 0 unused.
constexpr std::array<const char*, kFieldKindCount + 1> kKindClassesModbevel = {
    "",
    "TQComboBox",
    "TQEdit",
    "TNEdit",
    "TQCheckBox",
    "TRadioButton",
    "TDEdit",
    "TColorSelect",
    "TCuentaExtraBox",
    "TCuentaBox",
    "TNacionBox",
    "TTipoDocBox",
    "TSexoBox",
    "THabTituloBox",
    "TSalonBox",
    "TFactDocuBox",
    "TDNIEdit",
    "TTipoIvaBox",
    "TTarifaBox",
    "",
    "TSelectedListasDeCorreoBox",
    "TTipoEstablecimientoBox",
    "TProcedenciaBox",
    "TCarSelect",
    "TIntermediarioBox",
    "TSociedadBox",
    "TTarjetaBox",
    "TPasarelaBox",
    "THabTipoBox",
    "TDocumentTipoBox",
};

// Highest colour role a TColorSelect accepts. SetColorRole rejects anything above it and
// UpDownClick stops there.
constexpr int kMaxRole = 10;

}  // namespace

std::string FieldKindClass(int32_t kind)
{
    // The range check comes before the cast, since a negative kind turned into size_t would index
    // far outside the table.
    if (kind < 1 || kind > kFieldKindCount) return {};
    return kKindClassesModbevel[static_cast<size_t>(kind)];
}

bool IsFactoryFieldKind(int32_t kind)
{
    // Kind 16 is left out because MakeField builds its document edit directly, and 19 because that
    // control comes from the screen.
    return (kind >= 8 && kind <= 15) || kind == 17 || kind == 18 || (kind >= 20 && kind <= 29);
}

TFieldBoxFactories& FieldBoxFactories()
{
    // Built on the first call, so a registration works however early it runs. Registration and
    // MakeField share this one registry.
    static TFieldBoxFactories factories;
    return factories;
}

void RegisterFieldBox(const std::string& className, TFieldBoxFactories::Factory factory)
{
    // The name is compared with the factory kinds only, so a class MakeField creates itself, such
    // as "TQEdit" of kind 2, throws here instead of leaving a factory that would never be asked.
    bool named = false;
    for (int32_t kind = 1; kind <= kFieldKindCount; ++kind)
        if (IsFactoryFieldKind(kind) && FieldKindClass(kind) == className) named = true;
    if (!named) throw std::logic_error("RegisterFieldBox: " + className + " is no box of a field kind");
    FieldBoxFactories().Register(className, std::move(factory));
}

// --- TColorSelect -------------------------------------------------------------------------------

TColorSelect::TColorSelect(TComponent* owner) : TControl(owner) {}

void TColorSelect::SetupComponent()
{
    TControl::SetupComponent();
    SetCaption("");
    Swatch = Create<TQEdit>(this);
    Swatch->SetParent(this);
    Swatch->SetReadOnly(true);
    Swatch->SetBounds(0, 0, CharWidths(6), Swatch->Height());
    UpDown = Create<TUpDown>(this);
    UpDown->SetParent(this);
    // The position is not the role. Resting at 1 between 0 and 2 leaves each arrow one step to
    // move whatever the role is.
    UpDown->SetMin(0);
    UpDown->SetMax(2);
    UpDown->SetPosition(1);
    UpDown->SetBounds(Swatch->Width(), 0, Swatch->Height(), Swatch->Height());
    UpDown->OnClick = [this](TObject* sender, TUDBtnType direction) { UpDownClick(sender, direction); };
    // role_ is 0 already; the call is here to paint the swatch, so it must follow the swatch's
    // creation.
    SetColorRole(0);
    SetBounds(Left(), Bottom(), Swatch->Width() + UpDown->Width(), Swatch->Height());
}

void TColorSelect::Resize()
{
    // Both children are null until SetupComponent has made them, and a resize may come earlier.
    // The arrows keep their width and the swatch takes the rest, never below 0.
    if (Swatch && UpDown) {
        Swatch->SetBounds(0, 0, std::max(0, Width() - UpDown->Width()), Swatch->Height());
        UpDown->SetLeft(Swatch->Width());
    }
    TControl::Resize();
}

void TColorSelect::SetColorRole(int32_t role)
{
    // A role set from code raises no OnChange; only UpDownClick does. Before set-up the role is
    // just stored, as there is no swatch to paint.
    if (role < 0 || role > kMaxRole) return;
    role_ = role;
    if (Swatch) Swatch->SetColor(static_cast<TColor>(GetColorRol(role)));
}

void TColorSelect::UpDownClick(TObject*, TUDBtnType direction)
{
    // The arrows have already moved when the click arrives, so even a refused click must put them
    // back in the middle.
    if (ReadOnly) {
        UpDown->SetPosition(1);
        return;
    }
    // Kept to tell a real step from a click at the limit: Up at role 9 gives 10 and raises
    // OnChange, a further Up leaves 10 and raises nothing.
    const int32_t before = role_;
    if (direction == TUDBtnType::Up) {
        if (role_ < kMaxRole) SetColorRole(role_ + 1);
    } else if (role_ > 0) {
        SetColorRole(role_ - 1);
    }
    UpDown->SetPosition(1);
    if (role_ != before && OnChange) OnChange(this);
}

// --- TModBevel ----------------------------------------------------------------------------------

TModBevel::TModBevel(TComponent* owner) : TQPanel(owner) {}

// boxes_ is a member, so the factory-made boxes are destroyed before the TQPanel part of the
// bevel.
TModBevel::~TModBevel() = default;

void TModBevel::SetupComponent()
{
    TQPanel::SetupComponent();
    AcceptButton = Create<TAcceptButton>(this);
    AcceptButton->SetParent(this);
    // The lambdas go through the virtual handlers, so a derived bevel that overrides them receives
    // the clicks.
    AcceptButton->OnClick = [this](TObject* sender) { AcceptButtonOnClick(sender); };
    CancelButton = Create<TCancelButton>(this);
    CancelButton->SetParent(this);
    CancelButton->OnClick = [this](TObject* sender) { CancelButtonOnClick(sender); };
    // Hidden until the first edit; FieldChange brings them up through ShowButtons.
    AcceptButton->Hide();
    CancelButton->Hide();
}

void TModBevel::DoShow()
{
    // Rows are laid out before the base class shows the panel, so fields or captions changed while
    // it was hidden are in place.
    Resize();
    TQPanel::DoShow();
}

// Creates the control of one row and ties its change event to FieldChange or ComboChange. The
// caller sets the parent, position and tab order; row (1-based) serves only to find the length
// limit and to name the field in the log.
TControl* TModBevel::MakeField(int32_t kind, int32_t row)
{
    auto changed = [this](TObject* sender) { FieldChange(sender); };
    auto selected = [this](TObject* sender, int index) { ComboChange(sender, index); };
    switch (kind) {
    case 1: {
        auto* box = Create<TQComboBox>(this);
        box->OnItemSelect = selected;
        return box;
    }
    case 2: {
        auto* edit = Create<TQEdit>(this);
        // MaxLengths may be empty or shorter than the rows; a row beyond its end, or with length
        // 0, gets no limit and keeps the default width.
        if (static_cast<size_t>(row) <= MaxLengths.size()) {
            const int32_t length = MaxLengths[static_cast<size_t>(row - 1)];
            if (length > 0) {
                edit->SetMaxLength(length);
                // Short fields get one spare character cell: length 4 is 5 cells wide, length 10
                // stays at 10.
                edit->SetWidth(CharWidths(length < 10 ? length + 1 : length));
            }
        }
        edit->OnChange = changed;
        return edit;
    }
    case 3: {
        auto* edit = Create<TNEdit>(this);
        edit->OnChange = changed;
        return edit;
    }
    case 4: {
        auto* box = Create<TQCheckBox>(this);
        box->SetWidth(2 * box->Height());
        box->OnClick = changed;
        return box;
    }
    case 5: {
        auto* button = Create<TRadioButton>(this);
        button->SetCaption("");
        button->SetWidth(2 * button->Height());
        button->OnClick = changed;
        return button;
    }
    case 6: {
        auto* edit = Create<TDEdit>(this);
        edit->OnChange = changed;
        return edit;
    }
    case 7: {
        auto* select = Create<TColorSelect>(this);
        select->OnChange = changed;
        return select;
    }
    case 16: {
        auto* edit = Create<TDNIEdit>(this);
        if (static_cast<size_t>(row) <= MaxLengths.size() && MaxLengths[static_cast<size_t>(row - 1)] > 0)
            LimitToField(*edit, static_cast<size_t>(MaxLengths[static_cast<size_t>(row - 1)]));
        edit->OnChange = changed;
        return edit;
    }
    default: break;
    }
    // CreateFields never gets a null from here: it calls only for kinds 1..29 other than 19, and
    // each of those is either handled above or a factory kind.
    if (!IsFactoryFieldKind(kind)) return nullptr;  // the screen's own control
    const std::string name = FieldKindClass(kind);
    std::unique_ptr<TControl> box = FieldBoxFactories().Create(name);
    if (!box) {
        DebugLog("TModBevel: " + name + " no está registrado; el campo " + std::to_string(row) + " se muestra como texto");
        auto* edit = Create<TQEdit>(this);
        edit->OnChange = changed;
        return edit;
    }
    // The raw pointer is taken before the box moves into boxes_, which owns it from then on;
    // Fields holds only a plain pointer.
    TControl* control = box.get();
    boxes_.push_back(std::move(box));
    // The type decides which event reports an edit: combos have a selection event with an index,
    // edits a change event, and other boxes are followed by their click.
    if (auto* combo = dynamic_cast<TComboBox*>(control)) combo->OnItemSelect = selected;
    else if (auto* edit = dynamic_cast<TEdit*>(control)) edit->OnChange = changed;
    else control->OnClick = changed;
    return control;
}

void TModBevel::CreateFields(int32_t count)
{
    if (count < 0) throw std::logic_error("TModBevel::CreateFields: negative count");
    const auto n = static_cast<size_t>(count);
    // Captions given as a span are copied into Captions, which Resize reads later. The span is
    // then cleared so that another call does not append them again.
    if (!CaptionArray.empty()) {
        if (CaptionArray.size() < n) throw std::logic_error("TModBevel::CreateFields: CaptionArray too short");
        Captions.insert(Captions.end(), CaptionArray.begin(), CaptionArray.begin() + count);
        CaptionArray = {};
    }
    Count = count;
    // With one of these missing no rows are built; only Count is set, and Resize then places just
    // the buttons.
    if (Fields.empty() || Captions.empty() || Kinds.empty()) return;
    // Lengths are checked before the first control is created, so a short array throws without
    // leaving half the rows built.
    if (Fields.size() < n || Kinds.size() < n || Captions.size() < n || (!LabelArray.empty() && LabelArray.size() < n))
        throw std::logic_error("TModBevel::CreateFields: an array is shorter than the rows");

    int widestLabel = 0;
    int widestDash = 0;
    rowKind_.assign(n, 'n');
    for (int32_t i = 1; i <= count; ++i) {
        const size_t at = static_cast<size_t>(i - 1);
        const std::string& caption = Captions[at];
        auto* label = Create<TLabel>(this);
        label->SetParent(this);
        label->SetLeft(GapWidth());
        // Continuation captions are measured apart from line-starting ones, so a long "-text" does
        // not widen the first label column.
        if (!caption.empty() && caption[0] == '-') {
            rowKind_[at] = '-';
            label->SetCaption(caption.substr(1));
            label->SetWidth(TextWidth(caption.substr(1)));
            widestDash = std::max(widestDash, label->Width());
        } else {
            // A '^' or '~' stays in the caption, since that label is hidden below. Its width still
            // counts, which is how a "~text" field lands in the common field column.
            if (caption.empty()) rowKind_[at] = 'e';
            else if (caption[0] == '^' || caption[0] == '~') rowKind_[at] = caption[0];
            label->SetCaption(caption);
            label->SetWidth(TextWidth(caption));
            widestLabel = std::max(widestLabel, label->Width());
        }
        Labels.push_back(label);
        if (!LabelArray.empty()) LabelArray[at] = label;

        const int32_t kind = Kinds[at];
        // Kind 19, or a kind outside 1..29, keeps whatever the screen already put in Fields,
        // possibly null.
        if (kind >= 1 && kind <= kFieldKindCount && kind != kFieldKindOwn) {
            TControl* control = MakeField(kind, i);
            control->SetParent(this);
            Fields[at] = control;
        }
        // The screen's own controls are wired here too, so Enter and Tab pass through them in row
        // order. Their OnScan is replaced.
        if (TControl* control = Fields[at]) {
            control->OnScan = [this](TObject* sender, int& key) { FieldKeyPress(sender, key); };
            control->SetTabStop(true);
            control->SetTabOrder(i - 1);
        }
    }
    // A second pass, because the widest label is known only after all captions are measured:
    // labels 40, 70 and 55 wide all become 70 and their fields line up.
    for (size_t at = 0; at < n; ++at) {
        // The labels of this call are the last n of Labels.
        TLabel* label = Labels[Labels.size() - n + at];
        if (rowKind_[at] == 'e') {
            label->SetWidth(widestLabel);
            label->Hide();
        } else {
            label->SetWidth(rowKind_[at] == '-' ? widestDash : widestLabel);
        }
        if (rowKind_[at] == '^' || rowKind_[at] == '~') label->Hide();
    }
}

void TModBevel::Resize()
{
    const int gap = GapWidth();
    // m is the outer margin, dropped for a borderless bevel; the gap between rows and controls
    // stays.
    const int m = Borderless ? 0 : gap;
    if (Borderless) SetBevelWidth(0);
    if (CancelButton && AcceptButton) {
        // Placed from the right edge: with width 400, a gap of 8 and buttons 80 wide, Cancel
        // starts at 312 and Accept at 224.
        CancelButton->SetBounds(Width() - (CancelButton->Width() + gap), gap, CancelButton->Width(), CancelButton->Height());
        AcceptButton->SetBounds(CancelButton->Left() - gap - AcceptButton->Width(), gap, AcceptButton->Width(),
                                AcceptButton->Height());
    }
    // Zero until CreateFields has built rows, so an early resize places only the buttons.
    const size_t rows = std::min({rowKind_.size(), Labels.size(), Fields.size()});
    if (rows == 0) {
        TQPanel::Resize();
        return;
    }
    TControl* previous = nullptr;
    int rightmostDash = -1;
    for (size_t at = 0; at < rows; ++at) {
        TControl* control = Fields[at];
        TLabel* label = Labels[at];
        // A row without control takes no space and does not become the previous one, so the next
        // row follows the last real field.
        if (!control) continue;
        const char kind = rowKind_[at];
        // Bottoms count upwards from the bevel's lower edge: the first row hangs one margin below
        // the top, and each new line sits a gap plus its own height under the one before.
        if (!previous) control->SetBottom(Height() - m - control->Height());
        else if (kind == '-' || kind == 'e') control->SetBottom(previous->Bottom());
        else control->SetBottom(previous->Bottom() - gap - control->Height());
        label->SetBottom(control->Bottom());
        if (kind == 'e') label->SetWidth(0);
        // With a gap of 8 and a previous field from 100 to 150, the label starts at 174. An empty
        // caption has width 0, so its field starts at 182; a dash label 40 wide puts it at 222.
        if ((kind == '-' || kind == 'e') && previous) label->SetLeft(previous->Left() + previous->Width() + 3 * gap);
        else label->SetLeft(m);
        if (kind == '^') control->SetLeft(label->Left());
        else control->SetLeft(label->Left() + label->Width() + gap);
        if (kind == '-' && Captions[at].size() > 1) rightmostDash = std::max(rightmostDash, label->Left());
        previous = control;
    }
    // Dash labels share one width, so moving them to the rightmost label position lines up their
    // fields as well. A bare "-" has no text and stays next to its neighbour.
    if (AlignDashes && rightmostDash >= 0) {
        for (size_t at = 0; at < rows; ++at) {
            if (rowKind_[at] != '-' || Captions[at].size() <= 1 || !Fields[at]) continue;
            Labels[at]->SetLeft(rightmostDash);
            Fields[at]->SetLeft(rightmostDash + Labels[at]->Width() + gap);
        }
    }
    int right = 0;
    int topDistance = INT_MAX;
    int lowest = INT_MAX;
    for (size_t at = 0; at < rows; ++at) {
        if (const TControl* control = Fields[at]) {
            right = std::max(right, control->Left() + control->Width());
            // Free space above the highest control; it goes negative when a row sticks out over
            // the top.
            topDistance = std::min(topDistance, Height() - control->Top());
            lowest = std::min(lowest, control->Bottom());
        }
    }
    if (lowest == INT_MAX) {
        TQPanel::Resize();
        return;
    }
    // Rows too low for the bottom margin move up; the height then grows to keep the top margin.
    if (lowest < m) {
        // With m 8 and the lowest field at -20, all rows rise by 28. A top distance of 8 becomes
        // -20, so the height below grows by the same 28.
        const int shift = m - lowest;
        for (size_t at = 0; at < rows; ++at) {
            Labels[at]->SetBottom(Labels[at]->Bottom() + shift);
            if (Fields[at]) Fields[at]->SetBottom(Fields[at]->Bottom() + shift);
        }
        topDistance -= shift;
    }
    // The bevel only grows, never shrinks. With m 8, width 300 and a field ending at 296 the new
    // width is 304.
    const int newWidth = Width() - right < m ? right + m : Width();
    const int newHeight = topDistance < m ? Height() + (m - topDistance) : Height();
    if (newWidth != Width() || newHeight != Height()) SetBounds(Left(), Bottom(), newWidth, newHeight);
    else TQPanel::Resize();
}

void TModBevel::ShowButtons(bool visible)
{
    // While locked, the buttons keep their present state, whether shown or hidden.
    if (ButtonsLocked) return;
    AcceptButton->SetVisible(visible);
    CancelButton->SetVisible(visible);
}

void TModBevel::FieldChange(TObject* sender)
{
    // A screen that sets OnChange takes over completely: the buttons then appear only if it calls
    // ShowButtons itself.
    if (OnChange) OnChange(sender);
    else ShowButtons(true);
}

void TModBevel::ComboChange(TObject* sender, int) { FieldChange(sender); }

void TModBevel::AcceptButtonOnClick(TObject* sender)
{
    // A screen that takes the accept ends the editing itself: one it refuses keeps "Aceptar".
    if (OnAccept) OnAccept(sender);
    else ShowButtons(false);
}

void TModBevel::CancelButtonOnClick(TObject* sender)
{
    // The hide comes last, because a handler that refills the fields can raise their change events
    // and bring the buttons up again.
    if (OnCancel) OnCancel(sender);
    ShowButtons(false);
}

void TModBevel::FieldKeyPress(TObject* sender, int& key)
{
    // Only a plain Enter is handled; with a modifier it is left to the control. Clearing the key
    // marks it as used, even when no field can take the focus.
    if ((key & vk::CodeMask) != vk::Return || (key & ~vk::CodeMask) != 0) return;
    key = 0;
    const size_t rows = std::min(static_cast<size_t>(std::max(Count, 0)), Fields.size());
    for (size_t at = 0; at + 1 < rows; ++at) {
        if (Fields[at] != sender) continue;
        for (size_t next = at + 1; next < rows; ++next) {
            // Hidden or disabled fields and rows without control are skipped.
            if (Fields[next] && Fields[next]->CanFocus()) {
                Fields[next]->SetFocus();
                return;
            }
        }
        break;
    }
    // Reached from the last row, from a sender that is not in Fields, or when no later field can
    // take the focus.
    if (AcceptButton->Visible()) AcceptButton->SetFocus();
}

TLabel* TModBevel::Label(int32_t n) const
{
    if (n < 1 || static_cast<size_t>(n) > Labels.size()) return nullptr;
    return Labels[static_cast<size_t>(n - 1)];
}

void TModBevel::SetLabelVisible(int32_t n, bool visible)
{
    // Resize moves and sizes labels but never changes their visibility, so this setting outlasts a
    // new layout.
    if (TLabel* label = Label(n)) label->SetVisible(visible);
}

void TModBevel::SetLabelBottom(int32_t n, int bottom)
{
    if (TLabel* label = Label(n)) label->SetBottom(bottom);
}

void TModBevel::SetLabelCaption(int32_t n, const std::string& caption)
{
    // Captions and the row kind stay as CreateFields left them, so a leading '-' or '^' given here
    // is plain text and does not move the row.
    if (TLabel* label = Label(n)) label->SetCaption(caption);
}

// Upper edge of the buttons, measured from the bevel's lower edge like the other bottoms.
int TModBevel::ButtonsTop() const { return AcceptButton->Bottom() + AcceptButton->Height(); }

void TModBevel::FitToLastLabel()
{
    if (Labels.empty() || !Parent()) return;
    const int gap = GapWidth();
    if (Bottom() < gap) SetHeight(Height() + (gap - Labels.back()->Bottom()));
}
