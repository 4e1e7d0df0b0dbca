// TXePanel, the connection pages' common shape and the DEFCENT save rule.
#include "frontoffice/config/xepanel.h"

#include <algorithm>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/config/dcpanel.h"
#include "frontoffice/config/ltpanel.h"
#include "frontoffice/config/xtpanel.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "platform/classlib/tbutton.h"

namespace {
// Shows one connection page at a time beside a list of connections, makes a page when it is first
// chosen, and passes save, cancel and read-only on to it. A change goes from the rows panel to the
// page and from there to TXePanel, which locks the list until SaveSheet succeeds or ReloadSheet
// runs; this way the page on screen is the one with unsaved input. The functions at the top give
// the pages a common way to read and write the DEFCENT record and presence keys in the settings.
// Vertical positions grow upwards in the layout code.
constexpr int32_t kDefcentKey = 1;
}

DC_RECORD LoadDefcent()
{
    OwnTable t("DEFCENT");
    // An empty table gives a zeroed record, so a page can open before anything has been stored.
    return t->First() ? t->Rec<DC_RECORD>() : DC_RECORD{};
}

int SaveDefcent(DC_RECORD& copy)
{
    OwnTable t("DEFCENT");
    // Find fills the table's record buffer, so it has to come before the copy is put there; its
    // answer also chooses between replacing the record and adding the first one.
    const bool found = t->Find(kDefcentKey);
    copy.Numero = kDefcentKey;
    copy.Estado = ' ';
    t->Rec<DC_RECORD>() = copy;
    return found ? t->Update() : t->Add();
}

bool PresenceKey(int key) { return !GetIniEntry(key).empty(); }

int SetPresenceKey(int key, bool present, bool& changed)
{
    changed = present != PresenceKey(key);
    if (!changed) return 0;
    return present ? SetIniEntry(key, "") : DeleteIniEntry(key);
}

// --- TConnectionPage ---------------------------------------------------------------------------

void TConnectionPage::Build(const std::string& caption, std::vector<std::string> captions, std::vector<int32_t> kinds,
                            std::vector<int32_t> lengths)
{
    SetCaption(caption);
    captions_ = std::move(captions);
    kinds_ = std::move(kinds);
    lengths_ = std::move(lengths);
    // Pads missing lengths with 0, so a page may give lengths for its leading rows alone and the
    // arrays still match row for row.
    lengths_.resize(kinds_.size(), 0);
    fields_.assign(kinds_.size(), nullptr);
    EditPanel = Create<TRowsBevel>(this);
    EditPanel->SetParent(this);
    EditPanel->ButtonsLocked = true;  // the notebook's "Aceptar" and "Cancelar" serve the page
    EditPanel->OnChange = [this](TObject* sender) { FieldChange(sender); };
    EditPanel->CaptionArray = captions_;
    EditPanel->Kinds = kinds_;
    EditPanel->MaxLengths = lengths_;
    EditPanel->Fields = fields_;
    EditPanel->CreateFields(static_cast<int32_t>(kinds_.size()));
}

TControl* TConnectionPage::Field(int row) const
{
    // Rows count from 1. A row outside the page gives null, which SetRowVisible and RowVisible
    // accept.
    return row >= 1 && row <= static_cast<int>(fields_.size()) ? fields_[static_cast<size_t>(row - 1)] : nullptr;
}

TLabel* TConnectionPage::Caption(int row) const { return EditPanel ? EditPanel->Label(row) : nullptr; }

void TConnectionPage::SetRowVisible(int row, bool visible)
{
    if (TControl* field = Field(row)) field->SetVisible(visible);
    if (EditPanel) EditPanel->SetLabelVisible(row, visible);
}

bool TConnectionPage::RowVisible(int row) const
{
    const TControl* field = Field(row);
    return field && field->Visible();
}

void TRowsBevel::Resize()
{
    const int gap = GapWidth();
    const size_t rows = std::min(Labels.size(), Fields.size());
    int labelWidth = 0;
    int fieldWidth = 0;
    int height = gap;
    for (size_t at = 0; at < rows; ++at) {
        // Labels of hidden rows count towards the width, so the field column stays put when rows
        // appear or disappear; hidden fields do not count.
        labelWidth = std::max(labelWidth, TextWidth(Labels[at]->Caption()));
        if (const TControl* field = Fields[at]; field && field->Visible()) {
            fieldWidth = std::max(fieldWidth, field->Width());
            height += field->Height() + gap;
        }
    }
    // With gap 4, labels 60 wide and two visible fields of 100 by 20, the panel becomes 172 by 52,
    // and the rows below get their bottoms at 28 and 4.
    const int width = 3 * gap + labelWidth + fieldWidth;
    // Unchanged bounds are not set again, so a Resize brought on by SetBounds would find nothing
    // left to change and end.
    if (Width() != width || Height() != height) SetBounds(Left(), Bottom(), width, height);
    // Visible rows from the top down, hidden ones taking no room.
    int top = Height() - gap;
    for (size_t at = 0; at < rows; ++at) {
        TControl* field = Fields[at];
        if (!field || !field->Visible()) continue;
        field->SetBounds(2 * gap + labelWidth, top - field->Height(), field->Width(), field->Height());
        Labels[at]->SetBounds(gap, field->Bottom(), labelWidth, field->Height());
        top -= field->Height() + gap;
    }
    TQPanel::Resize();
}

void TConnectionPage::Resize()
{
    if (EditPanel) {
        const int gap = GapWidth();
        // Read before anything changes: the top edge is kept, and a new height moves the bottom
        // instead.
        const int top = Top();
        EditPanel->Resize();
        EditPanel->SetLeft(gap);
        EditPanel->SetBottom(gap);
        int right = 0;
        int highest = 0;
        for (int i = 0; i < ControlCount(); ++i) {
            if (const TControl* c = Controls(i); c->Visible()) {
                right = std::max(right, c->Left() + c->Width());
                highest = std::max(highest, c->Top());
            }
        }
        const int width = std::max(Width(), right + gap);
        const int height = highest + gap + CharHeights(1);
        if (Width() != width || Height() != height) SetBounds(Left(), Parent() ? top - height : Bottom(), width, height);
    }
    TQGroupBox::Resize();
}

void TConnectionPage::DoShow()
{
    // Loading comes before Resize, because the values can decide which rows are visible and so how
    // high the page is.
    ShowRecord();
    Resize();
    TQGroupBox::DoShow();
}

void TConnectionPage::FieldChange(TObject* sender)
{
    if (Filling) return;
    PageFieldChange(sender);
    if (OnChange) OnChange(this);
}

// --- TXePanel ----------------------------------------------------------------------------------

const std::array<const char*, TXePanel::kConnections> TXePanel::kCaptions{
    "Centralita de teléfono", "Terminal T.P.V.", "T.V. de pago", "Datáfono", "Pasarela internet", "Tarificación",
};

void TXePanel::SetupComponent()
{
    TQPanel::SetupComponent();
    Group = Create<TRadioGroup>(this);
    Group->SetParent(this);
    Group->SetCaption("Conexiones");
    int widest = 0;
    for (const char* caption : kCaptions) widest = std::max(widest, TextWidth(caption));
    for (int n = 0; n < kConnections; ++n) {
        auto* button = Create<TRadioButton>(Group);
        button->SetParent(Group);
        button->SetCaption(kCaptions[static_cast<size_t>(n)]);
        button->SetWidth(widest + 5 * GapWidth());
        button->OnClick = [this](TObject* sender) { ConnectionClick(sender); };
        Buttons[static_cast<size_t>(n)] = button;
    }
    // Same order as the captions and the numbers in Choose. The card terminal needs its option,
    // and the tariffs need a nonzero PrecioLlamtar in DEFCENT; the others are offered without
    // condition.
    available_ = {true, true, true, OptConexionDatafono(), true, LoadDefcent().PrecioLlamtar != 0};
    for (int n = 0; n < kConnections; ++n) Buttons[static_cast<size_t>(n)]->SetVisible(available_[static_cast<size_t>(n)]);
}

void TXePanel::Resize()
{
    if (Group) {
        const int gap = GapWidth();
        int rows = 0;
        int buttonWidth = 0;
        int rowHeight = 0;
        for (const TRadioButton* button : Buttons) {
            buttonWidth = std::max(buttonWidth, button->Width());
            rowHeight = std::max(rowHeight, button->Height());
        }
        for (bool on : available_) rows += on ? 1 : 0;
        const int captionRow = CharHeights(1);
        // Five rows of 20 with gap 4 and a caption row of 16 give 16 + 5 * 24 + 4 = 140; the
        // buttons then run from bottom 100 down to bottom 4.
        const int height = captionRow + rows * (rowHeight + gap) + gap;
        Group->SetBounds(gap, std::max(0, Height() - gap - height), buttonWidth + 2 * gap, height);
        int top = height - captionRow;
        for (size_t n = 0; n < Buttons.size(); ++n) {
            if (!available_[n]) continue;
            Buttons[n]->SetBounds(gap, top - gap - rowHeight, buttonWidth, rowHeight);
            top -= gap + rowHeight;
        }
        for (TControl* page : pages_) {
            if (!page) continue;
            page->SetLeft(RightPlusGap(*Group));
            page->SetWidth(std::max(0, Width() - gap - page->Left()));
            // Uses the page's height as it is after the width has been set, and brings its top
            // level with the top of the list.
            page->SetBottom(Group->Top() - page->Height());
        }
    }
    TQPanel::Resize();
}

void TXePanel::SetReadOnly(bool flag)
{
    // Read-only is one way: false is ignored. Pages not made yet take it from readOnly_ in Choose.
    if (!flag) return;
    readOnly_ = true;
    for (TControl* page : pages_) {
        if (auto* box = dynamic_cast<TQGroupBox*>(page)) box->SetReadOnly(true);
        else if (auto* panel = dynamic_cast<TQPanel*>(page)) panel->SetReadOnly(true);
    }
    // The list stays usable: a reader may look at every connection.
}

bool TXePanel::Available(int n) const { return n >= 1 && n <= kConnections && available_[static_cast<size_t>(n - 1)]; }

TControl* TXePanel::Page(int n) const { return n >= 1 && n <= kConnections ? pages_[static_cast<size_t>(n - 1)] : nullptr; }

void TXePanel::ConnectionClick(TObject* sender)
{
    for (int n = 1; n <= kConnections; ++n)
        if (Buttons[static_cast<size_t>(n - 1)] == sender) return Choose(n);
}

void TXePanel::Choose(int n)
{
    if (!Available(n)) return;
    current_ = n;
    Buttons[static_cast<size_t>(n - 1)]->SetChecked(true);
    // A reference into pages_, so assigning page below also keeps the new page for the next visit.
    TControl*& page = pages_[static_cast<size_t>(n - 1)];
    if (!page) {
        const auto changed = [this](TObject* sender) { PageChanged(sender); };
        TConnectionPage* box = nullptr;
        switch (n) {
        case 1: box = Create<TDcPanel>(this); break;
        case 2: box = Create<TXtPanel>(this); break;
        case 3: box = Create<TXvPanel>(this); break;
        case 4: box = Create<TDfPanel>(this); break;
        case 5: box = Create<TPiPanel>(this); break;
        default: break;
        }
        // No box means connection 6, whose page is not a TConnectionPage and so needs its own
        // wiring here and its own branch when saving.
        if (box) {
            box->OnChange = changed;
            page = box;
        } else {
            auto* tariffs = Create<TLtPanel>(this);
            tariffs->OnChange = changed;
            page = tariffs;
        }
        page->SetParent(this);
        page->SetBounds(RightPlusGap(*Group), Group->Bottom(), std::max(0, Width() - GapWidth() - RightPlusGap(*Group)),
                        Group->Height());
        const bool readOnly = readOnly_ || IsSoloLectura();
        if (readOnly) {
            if (box) box->SetReadOnly(true);
            else dynamic_cast<TQPanel*>(page)->SetReadOnly(true);
        }
    }
    for (TControl* other : pages_)
        if (other && other != page) other->SetVisible(false);
    page->SetVisible(true);
    Resize();
}

void TXePanel::PageChanged(TObject*)
{
    if (OnChange) OnChange(this);
    Group->SetEnabled(false);
}

int TXePanel::SaveSheet()
{
    result_ = 0;
    TControl* page = Page(current_);
    // With no page chosen yet both casts give null, nothing is stored and the result is 0.
    if (auto* box = dynamic_cast<TConnectionPage*>(page)) {
        result_ = box->Save();
    } else if (auto* tariffs = dynamic_cast<TLtPanel*>(page)) {
        tariffs->SaveRecord();
        result_ = tariffs->LastSaveResult();
    }
    // A failed save leaves the list locked, so the operator stays on the page that could not be
    // stored.
    if (result_ == 0) Group->SetEnabled(true);
    return result_;
}

void TXePanel::ReloadSheet()
{
    TControl* page = Page(current_);
    if (auto* box = dynamic_cast<TConnectionPage*>(page)) box->Cancel();
    else if (auto* tariffs = dynamic_cast<TLtPanel*>(page)) tariffs->RefreshRecord();
    // Unlocked whatever the reload did, since the changes have been given up.
    Group->SetEnabled(true);
}
