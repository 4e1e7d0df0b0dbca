// TColorPanel: colour roles.
#include "frontoffice/config/colorpanel.h"

#include <algorithm>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/colores.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/config/catalogues.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/sortlistbox.h"
#include "frontoffice/foundation/texthelpers.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/lookvalues.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/colours.h"
#include "platform/classlib/tbutton.h"

namespace {

// Index k is the same everywhere on this page: 0 red, 1 green, 2 blue, for the shifts as for the
// swatches, arrows and number fields.
constexpr int kShift[3] = {16, 8, 0};  // red, green, blue within 0x00RRGGBB
constexpr int32_t kRoleFilled = 46;    // "Campos obligatorios rellenos"
constexpr int32_t kRoleEmpty = 47;     // "Campos obligatorios vacíos"

// For 0x00FF8040 this gives 255, 128 and 64 for k = 0, 1 and 2.
int Component(uint32_t colour, int k) { return static_cast<int>((colour >> kShift[k]) & 0xFF); }

// The stored record of a role; a never-stored one (stamp 0, colour 0) when it has none.
KL_RECORD StoredRole(int32_t role)
{
    TSyncTable colores;
    SyncCatalog().Table("COLORES").Clone(colores);
    if (colores.Find(role)) return colores.Rec<KL_RECORD>();
    KL_RECORD fresh{};
    fresh.Numero = static_cast<uint32_t>(role);
    return fresh;
}

}  // namespace

std::string ColorPanelRoleName(int role)
{
    if (role >= 11 && role <= 14) {
        const std::string season = GetNombreTemporada(role - 10);
        if (!season.empty()) return "Tarifa " + LowerCase(season);
    }
    return std::string(ColorRoleName(role));
}

void TColorPanel::SetupComponent()
{
    TTablePanel::SetupComponent();
    SetCaption("");
    EditPanel->SetVisible(false);  // the page edits no record fields
    DefaultButton = Create<TButton>(this);
    DefaultButton->SetParent(this);
    DefaultButton->SetCaption("Colores por defecto");
    DefaultButton->SetBounds(GapWidth(), GapWidth(), TextWidth("Colores por defecto") + CharWidths(2), DefaultButton->Height());
    DefaultButton->OnClick = [this](TObject* sender) { DefaultButtonClick(sender); };
    // One swatch, one up/down control and one number field per component. Their handlers do not
    // say which component changed; they read all three and rebuild the whole colour.
    for (int k = 0; k < 3; ++k) {
        auto* edit = Create<TNEdit>(this);
        edit->SetParent(this);
        edit->SetEType('L');
        edit->SetEMask("ZZ9");
        edit->SetWidth(CharWidths(4));
        edit->OnChange = [this](TObject* sender) { EditChange(sender); };
        Edits[static_cast<size_t>(k)] = edit;

        auto* upDown = Create<TUpDown>(this);
        upDown->SetParent(this);
        upDown->SetMin(0);
        upDown->SetMax(255);
        upDown->SetIncrement(1);
        upDown->SetBounds(0, 0, CharWidths(4), edit->Height());
        upDown->OnClick = [this](TObject* sender, TUDBtnType button) { UpDownClick(sender, button); };
        UpDowns[static_cast<size_t>(k)] = upDown;

        auto* swatch = Create<TQPanel>(this);
        swatch->SetParent(this);
        swatch->SetBounds(0, 0, 4 * upDown->Height(), upDown->Height());
        Swatches[static_cast<size_t>(k)] = swatch;
    }
    Sample = Create<TQPanel>(this);
    Sample->SetParent(this);
    Sample->SetHeight(UpDowns[0]->Height());
    List = Create<TSortListBox>(this);
    List->SetParent(this);
    List->OnItemFocus = [this](TObject* sender) { ListClick(sender); };
    // The list is made as wide as its longest name, which for the tariff roles depends on the
    // season names in use.
    int widest = 0;
    for (int role = 1; role <= kColorRoles; ++role) {
        const std::string name = ColorPanelRoleName(role);
        widest = std::max(widest, TextWidth(name));
        List->AddItem(role, name);
    }
    List->SetWidth(widest + CharWidths(4));
    // Chosen last, because showing a role sets the swatches, arrows, fields and sample created
    // above.
    List->SetItemIndex(0);
}

void TColorPanel::Resize()
{
    // A resize can arrive before SetupComponent has created the controls; then only the base class
    // has work to do.
    if (!List) return TTablePanel::Resize();
    const int gap = GapWidth();
    // Positions count from the bottom edge upwards. The button sits at the bottom and the list
    // above it: with a gap of 8, a button 24 high and a client height of 400, the list starts at
    // 40 and is 352 high.
    DefaultButton->SetBounds(gap, gap, List->Width(), DefaultButton->Height());
    List->SetBounds(gap, TopPlusGap(*DefaultButton), List->Width(),
                    std::max(0, ClientHeight() - gap - TopPlusGap(*DefaultButton)));
    int left = RightPlusGap(*List);
    for (size_t k = 0; k < 3; ++k) {
        TQPanel& swatch = *Swatches[k];
        TUpDown& upDown = *UpDowns[k];
        TNEdit& edit = *Edits[k];
        // Each component is a column built from the top down: swatch, then arrows, then number
        // field, each placed by the lower edge of the one above.
        swatch.SetBounds(left, ClientHeight() - gap - swatch.Height(), swatch.Width(), swatch.Height());
        upDown.SetBounds(left, swatch.Bottom() - upDown.Height(), upDown.Width(), upDown.Height());
        edit.SetBounds(left, upDown.Bottom() - edit.Height(), edit.Width(), edit.Height());
        // The next column starts after the widest of the three controls, so that none of them
        // overlaps it.
        left += std::max({swatch.Width(), upDown.Width(), edit.Width()}) + gap;
    }
    const int sampleLeft = Swatches[0]->Left();
    const int sampleRight = UpDowns[2]->Left() + UpDowns[2]->Width();
    Sample->SetBounds(sampleLeft, Edits[0]->Bottom() - gap - UpDowns[0]->Height(), sampleRight - sampleLeft,
                      UpDowns[0]->Height());
    TTablePanel::Resize();
}

void TColorPanel::ListClick(TObject*)
{
    // Code 0 means that no role is selected, and the colour shown stays.
    const int32_t role = List->GetCode();
    if (role != 0) ShowRole(role);
}

void TColorPanel::ShowRole(int32_t role)
{
    // The whole record is kept, not just its colour, because SaveRecord writes the new colour over
    // this copy and needs the stamp in it.
    shown_ = StoredRole(role);
    ShowColor(static_cast<uint32_t>(shown_.Color));
}

void TColorPanel::ShowColor(uint32_t colour) { SetColor(colour, TColorSource::Selection); }

void TColorPanel::SetColor(uint32_t colour, TColorSource source)
{
    // Setting the fields below can fire their change handlers, which lead back here; busy_ stops
    // that second round.
    if (busy_) return;
    busy_ = true;
    colour_ = colour;
    // The control the change came from is not written back. Someone typing 300 keeps that text
    // while the colour takes 44, and an arrow keeps the position it has just reached.
    if (source != TColorSource::UpDown)
        for (size_t k = 0; k < 3; ++k) UpDowns[k]->SetPosition(Component(colour, static_cast<int>(k)));
    // The mask leaves one component in its place, so 0x00FF8040 gives pure 0xFF0000, 0x008000 and
    // 0x000040.
    for (size_t k = 0; k < 3; ++k) Swatches[k]->SetColor(colour & (0xFFu << kShift[k]));
    if (source != TColorSource::Edit)
        for (size_t k = 0; k < 3; ++k) Edits[k]->SetValue(int32_t{Component(colour, static_cast<int>(k))});
    Sample->SetColor(colour);
    Sample->SetCaption(std::to_string(Component(colour, 0)) + " " + std::to_string(Component(colour, 1)) + " " +
                       std::to_string(Component(colour, 2)));
    busy_ = false;
    // Showing a stored colour is no change. A change by the user starts editing and locks the
    // list, since choosing another role would replace shown_ and the edited colour.
    if (source != TColorSource::Selection) {
        Changed(this);
        List->SetEnabled(false);  // the role stays until "Aceptar" or "Cancelar"
    }
}

void TColorPanel::UpDownClick(TObject*, TUDBtnType)
{
    if (ReadOnly()) {
        // The arrow already moved its position: put the shown colour back.
        for (size_t k = 0; k < 3; ++k) UpDowns[k]->SetPosition(Component(colour_, static_cast<int>(k)));
        return;
    }
    // Positions lie between 0 and 255 by the limits set in SetupComponent, so they can be shifted
    // into place without masking.
    uint32_t colour = 0;
    for (size_t k = 0; k < 3; ++k) colour |= static_cast<uint32_t>(UpDowns[k]->Position()) << kShift[k];
    SetColor(colour, TColorSource::UpDown);
}

void TColorPanel::EditChange(TObject*)
{
    if (busy_) return;
    uint32_t colour = 0;
    for (size_t k = 0; k < 3; ++k) {
        // The remainder is taken twice because in C++ that of a negative number is negative: -1
        // gives -1, then 255, then 255. No component can spill into its neighbour.
        const int32_t typed = Edits[k]->GetELongInt();
        colour |= static_cast<uint32_t>(((typed % 256) + 256) % 256) << kShift[k];  // 300 gives 44
    }
    SetColor(colour, TColorSource::Edit);
}

void TColorPanel::SaveRecord()
{
    result_ = 0;
    const int32_t role = List->GetCode();
    if (role == 0) return;
    // The role's own record as it was shown, with the stamp it was read with: one changed
    // meanwhile at another workstation is refused (9017). A role without record goes out as never
    // stored, which the table takes only while the role is still free.
    TSyncTable colores;
    SyncCatalog().Table("COLORES").Clone(colores);
    // Normally shown_ already belongs to the selected role; if not, it is read now, so that the
    // record written carries the right number and stamp.
    if (shown_.Numero != static_cast<uint32_t>(role)) shown_ = StoredRole(role);
    // The reference points into the table's own buffer, so these assignments fill the record that
    // Update then stores.
    KL_RECORD& kl = colores.Rec<KL_RECORD>();
    kl = shown_;
    kl.Estado = ' ';
    kl.Color = static_cast<int32_t>(GetColor());
    result_ = colores.Update();  // a failure is reported by the table
    // After a failure the list stays locked and the edited colour stays on the page, so the user
    // can try again or cancel.
    if (result_ != 0) return;
    shown_ = StoredRole(role);  // with its new stamp
    // These two roles also colour the required fields of the running program, which are told at
    // once.
    if (role == kRoleFilled) SetRequiredFilledColor(GetColor());
    if (role == kRoleEmpty) SetRequiredEmptyColor(GetColor());
    List->SetEnabled(true);
}

void TColorPanel::RefreshRecord()
{
    // The way out through "Cancelar": the role is read again from the table, which drops the
    // edited colour, and the list is unlocked.
    const int32_t role = List->GetCode();
    if (role != 0) ShowRole(role);
    List->SetEnabled(true);
}

void TColorPanel::DefaultButtonClick(TObject*)
{
    if (ReadOnly() || !Confirm("")) return;
    (void)SetColoresDefecto(false);  // failures are reported by the table
    // Read back only after the defaults were written, so the required fields take the colours now
    // in force.
    SetRequiredFilledColor(GetColorRol(kRoleFilled));
    SetRequiredEmptyColor(GetColorRol(kRoleEmpty));
}
