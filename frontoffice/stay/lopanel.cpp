/*
 * Shows one group's switches as check boxes and writes them back as a single record. SetGrupo and
 * CancelLogFlags go through Load, which fills the boxes from a clone of the table, while
 * SaveLogFlags works on the catalog's table itself. Clicking a box turns editing on, and it lasts
 * until a save succeeds or the edit is cancelled. The loading_ flag keeps changes made by the code
 * from counting as the user's.
 */
#include "frontoffice/stay/lopanel.h"

#include <algorithm>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/logop.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"

TLoPanel::TLoPanel(TComponent* owner) : TQPanel(owner) {}

void TLoPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    GrupoBox = Create<TQComboBox>(this);
    GrupoBox->SetParent(this);
    for (int32_t g = 1; g <= kGruposLog; ++g)
        if (!NombreGrupoLog(g).empty()) GrupoBox->Items().Add(NombreGrupoLog(g));
    Lines = Create<TScrollBox>(this);
    Lines->SetParent(this);
    for (int n = 0; n < kInterruptoresLog; ++n) {
        Captions[n] = Create<TLabel>(Lines);
        Captions[n]->SetParent(Lines);
        Checks[n] = Create<TQCheckBox>(Lines);
        Checks[n]->SetParent(Lines);
        Checks[n]->OnClick = [this](TObject*) {
            if (!loading_) SetEditing(true);
        };
    }
    GrupoBox->OnChange = [this](TObject*) {
        // The named groups are 1.. in order, so the item index + 1 is the group.
        if (!loading_ && GrupoBox->ItemIndex() >= 0) SetGrupo(GrupoBox->ItemIndex() + 1);
    };
    // Selecting the item in code must not run SetGrupo through OnChange; the single Load below
    // does the reading.
    loading_ = true;
    GrupoBox->SetItemIndex(grupo_ - 1);
    loading_ = false;
    Load();
}

void TLoPanel::SetGrupo(int32_t grupo)
{
    if (editing_ || grupo < 1 || grupo > kGruposLog) return;  // the group stays while editing
    grupo_ = grupo;
    Load();
}

void TLoPanel::Load()
{
    TSyncTable table;
    SyncCatalog().Table("LOGOP").Clone(table);
    LO_RECORD lo{};
    // The record is copied out before FreeRecord, because the loop below still needs its switches.
    if (table.Find(grupo_)) lo = table.Rec<LO_RECORD>();
    table.FreeRecord();
    loading_ = true;
    for (int n = 0; n < kInterruptoresLog; ++n) {
        // Switches count from 1 and the arrays from 0, so Checks[0] is switch 1. Hidden boxes take
        // their stored state too; SaveLogFlags writes all the boxes, and without this a switch
        // that has no caption would lose its setting.
        const std::string caption = CaptionInterruptorLog(grupo_, n + 1);
        Checks[n]->SetChecked(lo.Interruptores[n] != 0);
        Captions[n]->SetCaption(caption);
        Captions[n]->SetVisible(!caption.empty());
        Checks[n]->SetVisible(!caption.empty());
    }
    // SetGrupo can also be called from code, so the box is brought into line with the group
    // loaded.
    if (GrupoBox->ItemIndex() != grupo_ - 1) GrupoBox->SetItemIndex(grupo_ - 1);
    loading_ = false;
    Arrange();
}

void TLoPanel::SetEditing(bool editing)
{
    editing_ = editing;
    GrupoBox->SetReadOnly(editing);
    if (ExitBar) ExitBar->SetEditing(editing);
}

int TLoPanel::SaveLogFlags()
{
    TSyncTable& table = SyncCatalog().Table("LOGOP");
    // Remembered because it decides below between Update and Add; only a new record needs its
    // state and group number filled in.
    const bool existed = table.Find(grupo_);
    LO_RECORD& lo = table.Rec<LO_RECORD>();
    for (int n = 0; n < kInterruptoresLog; ++n) lo.Interruptores[n] = Checks[n]->Checked() ? 1 : 0;
    int rc = 0;
    if (existed) {
        rc = table.Update();
    } else {
        lo.Estado = ' ';
        lo.Numero = grupo_;
        rc = table.Add();
    }
    if (rc != 0) return rc;  // reported by the table; the clicks stay to be accepted again or cancelled
    SetEditing(false);
    return 0;
}

void TLoPanel::CancelLogFlags()
{
    // Load leaves the editing state alone, so it is ended here, which also frees the group box and
    // the exit bar.
    SetEditing(false);
    Load();
}

void TLoPanel::Resize()
{
    TQPanel::Resize();
    Arrange();
}

void TLoPanel::Arrange()
{
    if (arranging_ || !GrupoBox || !Lines) return;
    arranging_ = true;
    const int gap = GapWidth();
    const int lineHeight = Checks[0]->Height() + gap;
    int shown = 0;
    for (int n = 0; n < kInterruptoresLog; ++n)
        if (!Captions[n]->Caption().empty()) ++shown;
    // y-up: the lines from the top of the scrolled area down, in switch order.
    int line = 0;
    for (int n = 0; n < kInterruptoresLog; ++n) {
        if (Captions[n]->Caption().empty()) continue;
        // The first line sits highest, which is why the shown lines are counted beforehand. With 3
        // lines, a line height of 24 and a gap of 4 the bottoms are 52, 28 and 4.
        const int bottom = (shown - 1 - line) * lineHeight + gap;
        Checks[n]->SetBounds(gap, bottom, Checks[n]->Height(), Checks[n]->Height());
        Captions[n]->SetBounds(RightPlusGap(*Checks[n]), bottom, CharWidths(20), Checks[n]->Height());
        ++line;
    }
    const int top = Height() - gap - GrupoBox->Height();
    // In a very low panel the group box stops at the gap instead of sliding under the lower edge.
    GrupoBox->SetBounds(gap, std::max(top, gap), CharWidths(20), GrupoBox->Height());
    // The box ends one gap below the group box: with that one's bottom at 200 and a gap of 4 the
    // height is 192 and the top 196.
    Lines->SetBounds(gap, gap, std::max(Width() - 2 * gap, CharWidths(26)), std::max(GrupoBox->Bottom() - 2 * gap, 0));
    Lines->Realign();
    arranging_ = false;
}
