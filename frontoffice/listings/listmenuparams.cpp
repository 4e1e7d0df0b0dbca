// TListMenu: the chosen listing's parameter rows, their rules and their places.
#include <algorithm>
#include <string>

#include "frontoffice/controls/sortlistbox.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/listmenutables.h"
#include "frontoffice/listings/entradadef.h"
#include "frontoffice/listings/etiquetadef.h"
#include "frontoffice/listings/listmenu.h"
#include "frontoffice/listings/printbutton.h"
#include "frontoffice/masterdata/agnombre.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/identcl.h"
#include "frontoffice/masterdata/identem.h"
#include "frontoffice/masterdata/identpv.h"
#include "frontoffice/masterdata/ubicgroup.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"

namespace {

// Builds, reads and arranges the parameter box of the chosen listing. BuildParams replaces the
// controls slot by slot and ends in UpdateParams, which reads them into rows_, applies the
// listing's rules, writes the outcome back and has the box laid out. Control events reach that
// same update through ParamChange or ComboChange. One slot index ties rows_, ParamLabels,
// ParamControls and ParamShown together, so the four must stay in step. While code itself writes
// to the controls, rules_ is raised and the event handlers return at once.
constexpr int32_t kAgrupadoPorCuenta = 18;

// Maps the box class name in a parameter's kind to a new control. An unknown name gives null: the
// row then keeps an empty slot, is not laid out and reads as 0.
TTdBox* MakeCodeBox(std::string_view box, TComponent* owner)
{
    if (box == "TCuentaExtraBox") return Create<TCuentaExtraBox>(owner);
    if (box == "TBancoBox") return Create<TBancoBox>(owner);
    if (box == "TTipoClienteBox") return Create<TTipoClienteBox>(owner);
    if (box == "TProcedenciaBox") return Create<TProcedenciaBox>(owner);
    if (box == "TTarjetaBox") return Create<TTarjetaBox>(owner);
    if (box == "TIntermediarioBox") return Create<TIntermediarioBox>(owner);
    if (box == "TTecnicoBox") return Create<TTecnicoBox>(owner);
    if (box == "TListaDeCorreoBox") return Create<TListaDeCorreoBox>(owner);
    if (box == "TAntiguedadBox") return Create<TAntiguedadBox>(owner);
    if (box == "TOrigenLLamadaBox") return Create<TOrigenLLamadaBox>(owner);
    if (box == "TExtensionBox") return Create<TExtensionBox>(owner);
    return nullptr;
}

// An option list of texts: width of the widest (at least minChars cells) plus four cells.
TQComboBox* MakeOptions(TComponent* owner, const std::vector<std::string>& items, int selected, int minChars = 0)
{
    auto* box = Create<TQComboBox>(owner);
    box->Items().BeginUpdate();
    // With minChars 5 the width starts at five cells even if each text is shorter, and the four
    // cells added below come on top of that.
    int widest = CharWidths(minChars);
    for (const std::string& item : items) {
        box->Items().Add(item);
        widest = std::max(widest, TextWidth(item));
    }
    box->SetWidth(widest + CharWidths(4));
    box->SetStyle(TComboStyle::DropDownList);
    box->Items().EndUpdate();
    // The selection comes last because an index means nothing until the items are in the list.
    box->SetItemIndex(selected);
    return box;
}

}  // namespace

// Gives the zero-based slot of a control, or -1 when the control belongs to no slot. It compares
// pointers, so an event's sender must be the very object stored in ParamControls.
int TListMenu::SlotOf(const TObject* control) const
{
    const auto it = std::find(ParamControls.begin(), ParamControls.end(), control);
    return it == ParamControls.end() ? -1 : static_cast<int>(it - ParamControls.begin());
}

// Creates the control for a parameter's kind and wires its change event; BuildParams stores it,
// parents it and later deletes it. Option lists and code boxes report to ComboChange, which only
// reapplies the rules, while the other wired controls report to ParamChange, which also handles
// the consequences of that one row. Null means the slot stays without a control.
TControl* TListMenu::MakeControl(int32_t param)
{
    const TListParam& p = ListParam(param);
    const TParamKind& kind = ParamKind(p.Kind);
    const auto changed = [this](TObject* sender) { ParamChange(sender); };
    const auto combo = [this](TObject* sender) { ComboChange(sender); };
    switch (kind.Control) {
    case TParamControl::Fecha: {
        auto* edit = Create<TDEdit>(this);
        // The period is adjusted first, so that ParamChange then reads two dates that already
        // agree.
        edit->OnDateChange = [this](TObject* sender) {
            DateRangeChange(sender);
            ParamChange(sender);
        };
        return edit;
    }
    case TParamControl::Numero:
    case TParamControl::Importe: {
        auto* edit = Create<TNEdit>(this);
        edit->SetEType(kind.Control == TParamControl::Numero ? 'L' : 'M');
        edit->SetEMask(std::string(NumberPicture(param)));
        // A width of 0 in the table leaves the edit's own width, and an Importe ignores the
        // table's width.
        if (p.Width > 0 && kind.Control == TParamControl::Numero) edit->SetWidth(CharWidths(p.Width));
        edit->OnChange = changed;
        return edit;
    }
    case TParamControl::Opciones: {
        std::vector<std::string> items(kind.Items.begin(), kind.Items.end());
        // Only kind 26 asks for the minimum of five cells; the others are as wide as their texts
        // need.
        auto* box = MakeOptions(this, items, kind.Selected, p.Kind == 26 ? 5 : 0);
        box->OnChange = combo;
        return box;
    }
    case TParamControl::TiposFactura: {
        // The hotel option decides which items exist, so an item index has a meaning only together
        // with that option. TListStartValues::InvoiceKind needs the same setting to translate it
        // back.
        auto* box = MakeOptions(this, InvoiceKindItems(OptFacturasDePrepagos()), 0);
        box->OnChange = combo;
        return box;
    }
    case TParamControl::Meses: {
        std::vector<std::string> items;
        // Only the texts go into the list. The row's value is the item's position, so whoever
        // needs the day must look it up in the same month list.
        for (auto& [text, day] : MonthItems(BusinessDate())) items.push_back(text);
        auto* box = MakeOptions(this, items, 0);
        box->OnChange = combo;
        return box;
    }
    case TParamControl::Casilla: {
        auto* box = Create<TQCheckBox>(this);
        box->SetCaption("");
        box->SetWidth(CharWidths(3));
        box->OnClick = changed;
        return box;
    }
    case TParamControl::Texto: {
        auto* edit = Create<TQEdit>(this);
        edit->SetWidth(CharWidths(16));
        edit->SetMaxLength(15);
        edit->OnChange = changed;
        return edit;
    }
    case TParamControl::Agencia: {
        auto* panel = Create<TAgNamePanel>(this);
        panel->Avisos = false;
        panel->NameBox->SetWidth(CharWidths(35));  // room for an agency's name
        panel->Resize();
        panel->OnChange = changed;
        return panel;
    }
    case TParamControl::Cliente:
    case TParamControl::Propietario: {
        auto* box = Create<TIdentCl>(this);
        if (kind.Control == TParamControl::Propietario) box->SetPropietario(true);
        box->OnChange = changed;
        return box;
    }
    case TParamControl::Empresa: {
        auto* box = Create<TIdentEm>(this);
        box->OnChange = changed;
        return box;
    }
    case TParamControl::Proveedor: {
        auto* box = Create<TIdentPv>(this);
        box->OnChange = changed;
        return box;
    }
    case TParamControl::TablaCodigos: {
        TTdBox* box = MakeCodeBox(kind.Box, this);
        if (box) box->OnChange = combo;
        return box;
    }
    case TParamControl::Ubicacion: {
        auto* group = Create<TUbicGroup>(this);
        group->OnChange = changed;
        return group;
    }
    case TParamControl::Correo: return Create<TEmailSelect>(this);
    case TParamControl::Etiquetas: return Create<TEtiquetaDef>(this);
    case TParamControl::Documento: {
        auto* editor = Create<TEntradaDef>(this);
        // ExitBar is null unless the host has set it, and it is handed over only here, so it must
        // be set before a listing with this row is chosen.
        editor->SetExitBar(ExitBar);
        editor->SetDocType(kind.DocType);
        return editor;
    }
    }
    return nullptr;
}

// Swaps the box over to another listing. The flag stays raised while controls are created and
// filled, because a half-built set of slots must not be read by an event.
void TListMenu::BuildParams(int32_t listing)
{
    Listing = listing;
    rules_ = true;
    rows_ = ListingRows(listing);
    // The labels all get the width of the widest caption, which lines the controls up in one
    // column.
    int captions = 0;
    for (const TParamRow& row : rows_)
        if (row.Param != 0) captions = std::max(captions, TextWidth(std::string(ListParam(row.Param).Caption)));
    for (size_t j = 0; j < rows_.size(); ++j) {
        delete ParamControls[j];
        // Cleared at once, since an unused row skips the rest of the loop and would otherwise keep
        // a pointer to the deleted control.
        ParamControls[j] = nullptr;
        ParamLabels[j]->SetVisible(false);
        ParamShown[j] = false;
        const int32_t param = rows_[j].Param;
        if (param == 0) continue;
        ParamLabels[j]->SetCaption(std::string(ListParam(param).Caption));
        ParamLabels[j]->SetWidth(captions);
        ParamControls[j] = MakeControl(param);
        if (ParamControls[j]) ParamControls[j]->SetParent(ParamBox);
        // Parameter 1 starts with the menu's default date, which can be set only once its control
        // exists.
        if (param == 1) SetFecha(DefaultDate);
    }
    // Must be lowered before UpdateParams, which does nothing while the flag is up.
    rules_ = false;
    PrintButton->SetButtons(ListingOutputMask(listing));
    UpdateParams(listing);
}

TParamRows TListMenu::ReadParams() const
{
    // Copying rows_ keeps each row's parameter and rule results; only the values are read afresh.
    TParamRows rows = rows_;
    for (size_t j = 0; j < rows.size(); ++j) {
        TControl* c = ParamControls[j];
        int32_t& v = rows[j].Value;
        v = 0;
        if (!c) continue;
        // The order of these casts matters. The origin box is also a TTdBox and would give its
        // code if that were tested first, and code boxes must be caught ahead of the plain combo,
        // whose value is the item index. A text edit gives only 1 or 0, for filled or empty.
        if (auto* origen = dynamic_cast<TOrigenLLamadaBox*>(c)) v = origen->GetOrigen();  // not the item's index
        else if (auto* box = dynamic_cast<TTdBox*>(c)) v = box->GetCode();
        else if (auto* combo = dynamic_cast<TComboBox*>(c)) v = combo->ItemIndex();
        else if (auto* date = dynamic_cast<TDEdit*>(c)) v = date->Date();
        else if (auto* number = dynamic_cast<TNEdit*>(c)) v = number->GetELongInt();
        else if (auto* check = dynamic_cast<TCheckBox*>(c)) v = check->Checked() ? 1 : 0;
        else if (auto* agencia = dynamic_cast<TAgNamePanel*>(c)) v = agencia->GetAgencia();
        else if (auto* ident = dynamic_cast<TIdentBox*>(c)) v = ident->Numero;
        else if (auto* ubic = dynamic_cast<TUbicGroup*>(c)) v = ubic->GetHabitacion();
        else if (auto* text = dynamic_cast<TQEdit*>(c)) v = text->Text().empty() ? 0 : 1;
    }
    return rows;
}

// The values a rule or a change fixed, into their controls (the rules flag keeps their events out).
void TListMenu::WriteValues(const TParamRows& before, const TParamRows& after)
{
    for (size_t j = 0; j < after.size(); ++j) {
        TControl* c = ParamControls[j];
        if (!c) continue;
        // The earliest date is compared with the control itself and ahead of the value test, so a
        // new limit is set even when the row's value has not changed.
        if (auto* date = dynamic_cast<TDEdit*>(c); date && after[j].MinDate != date->MinDate())
            date->SetMinDate(after[j].MinDate);
        if (after[j].Value == before[j].Value) continue;
        // Code boxes are left out because their row value is a code, not an item index.
        if (auto* combo = dynamic_cast<TComboBox*>(c); combo && !dynamic_cast<TTdBox*>(c)) combo->SetItemIndex(after[j].Value);
        else if (auto* check = dynamic_cast<TCheckBox*>(c)) check->SetChecked(after[j].Value != 0);
    }
}

// Runs the rules over the current control values. The flag covers the writing and the resizing, so
// events raised by either do not start a second pass.
void TListMenu::UpdateParams(int32_t listing)
{
    if (rules_) return;
    rules_ = true;
    // The untouched copy lets WriteValues set just the controls whose value the rules changed.
    const TParamRows before = ReadParams();
    rows_ = before;
    ApplyParamRules(listing, rows_, CurrentParamFlags());
    WriteValues(before, rows_);
    for (size_t j = 0; j < rows_.size(); ++j) ParamShown[j] = rows_[j].Shown;
    Resize();
    rules_ = false;
}

void TListMenu::LayoutParams()
{
    // Called on its own, the layout goes through Resize, so the rest of the menu is placed along
    // with the box.
    if (!resizing_) return Resize();
    const int gap = GapWidth();
    const int row = CharHeights(1) + gap;
    int rowsHeight = 0, widest = 0, captions = 0;
    for (size_t j = 0; j < rows_.size(); ++j) {
        const bool shown = ParamShown[j] && ParamControls[j];
        ParamLabels[j]->SetVisible(shown);
        if (ParamControls[j]) ParamControls[j]->SetVisible(shown);
        if (!shown) continue;
        rowsHeight += std::max(row, ParamControls[j]->Height()) + gap;
        captions = std::max(captions, ParamLabels[j]->Width());
        widest = std::max(widest, ParamControls[j]->Width());
    }
    const int bottomRow = std::max({DesignButton->Height(), ProgressBar->Height(), CancelButton->Height()});
    const int width = std::max(minBoxWidth_, gap + captions + gap + widest + gap);
    // Example: gap 4, row 20, bottom row 24 and shown controls 18 and 50 high give rowsHeight 24 +
    // 54 = 78 and height 4 + 24 + 4 + 78 + 20 = 130, unless boxHeight_ is larger.
    const int height = std::max(boxHeight_, gap + bottomRow + gap + rowsHeight + row);
    ParamBox->SetBounds(ParamBox->Left(), ParamBox->Bottom(), width, height);
    // The shown rows from the top down, one gap apart; a caption at the left of its control.
    int top = height - row;
    for (size_t j = 0; j < rows_.size(); ++j) {
        if (!ParamShown[j] || !ParamControls[j]) continue;
        TControl* c = ParamControls[j];
        const int h = std::max(row, c->Height());
        // Positions count upwards from the bottom of the box. In the example top starts at 110:
        // the first control sits at 92 and its label at 90, the second control at 36 and its label
        // at 66, which leaves top at 32, just above the bottom row and its gaps.
        top -= h;
        c->SetBounds(gap + captions + gap, top + h - c->Height(), c->Width(), c->Height());
        ParamLabels[j]->SetBounds(gap, top + h - row, captions, row);
        top -= gap;
    }
    DesignButton->SetBounds(gap, gap, DesignButton->Width(), DesignButton->Height());
    CancelButton->SetBounds(width - gap - CancelButton->Width(), gap, CancelButton->Width(), CancelButton->Height());
    const int barLeft = RightPlusGap(*DesignButton);
    // Placed last, as it fills the space between the two buttons and needs both positions; it
    // keeps at least five cells.
    ProgressBar->SetBounds(barLeft, gap, std::max(CharWidths(5), CancelButton->Left() - gap - barLeft), CancelButton->Height());
}

// Handles a change in one row: first the consequences of that row, then the listing's general
// rules through UpdateParams.
void TListMenu::ParamChange(TObject* sender)
{
    if (rules_) return;
    const int slot = SlotOf(sender);
    if (slot < 0) return;
    auto* check = dynamic_cast<TCheckBox*>(ParamControls[static_cast<size_t>(slot)]);
    if (rows_[static_cast<size_t>(slot)].Param == kAgrupadoPorCuenta && check && check->Checked()) {
        // Grouping by account is refused while this check returns messages. Each one is shown, and
        // the box is unticked under the flag so that its own click event is not handled as a new
        // change.
        const std::vector<std::string> faltan = CuentasExtraSinContable();
        for (const std::string& text : faltan) ShowWarning(text);
        if (!faltan.empty()) {
            rules_ = true;
            check->SetChecked(false);
            rules_ = false;
            return;
        }
    }
    rules_ = true;
    const TParamRows before = ReadParams();
    TParamRows after = before;
    ApplyParamChange(Listing, slot, after);
    WriteValues(before, after);
    rules_ = false;
    UpdateParams(Listing);
}

void TListMenu::ComboChange(TObject*)
{
    if (!rules_) UpdateParams(Listing);
}

// Keeps the two dates of listing 40, in slots 0 and 1, consistent. The last argument of
// AdjustPeriodo tells which of them the user moved.
void TListMenu::DateRangeChange(TObject* sender)
{
    if (rules_ || Listing != 40) return;
    auto* desde = dynamic_cast<TDEdit*>(ParamControls[0]);
    auto* hasta = dynamic_cast<TDEdit*>(ParamControls[1]);
    if (!desde || !hasta || (sender != desde && sender != hasta)) return;
    const auto [d, h] = AdjustPeriodo(desde->Date(), hasta->Date(), sender == desde);
    // Setting one date raises its change event, which would come back here and adjust the pair
    // again.
    rules_ = true;
    if (d != desde->Date()) desde->SetDate(d);
    if (h != hasta->Date()) hasta->SetDate(h);
    rules_ = false;
}
