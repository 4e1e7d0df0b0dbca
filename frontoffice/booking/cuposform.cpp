/*
 * Shows an agency's contracts as a paged list with the release entries of the selected row beside
 * it. SetAgRecord stores the agency and starts a reader thread; AfterRead then selects the grid's
 * current row, which loads its releases. Menu commands go through Command, which opens the period
 * panel in place of the list, opens the detail window or deletes a contract. Typing in either
 * panel switches the form to editing, and accept or cancel then acts on the period panel if it is
 * visible, otherwise on the releases.
 */
#include "frontoffice/booking/cuposform.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "frontoffice/booking/cuposdetform.h"
#include "frontoffice/booking/cuposfechapanel.h"
#include "frontoffice/booking/cupospanel.h"
#include "frontoffice/booking/updatecupos.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/rebevel.h"

namespace {
// Largest signed 16-bit value, 32767, used as the top Hasta of the reader's key range.
constexpr int16_t kUltimaNoche = 0x7FFF;
}

// Both keys are built in the cursor's own record: the first with only Agencia filled in, the
// second with Hasta raised to the limit as well. The index is set before RecKey is called, so the
// keys are made for the index that Select walks.
void TCgThread::NewSelection(TUbp& pages)
{
    pages.ReadFromEnd = true;  // the agency's latest contracts first
    pages.SetIndex(DbCatalog().Index("CGAGFE"));
    TUbp::TKey from{}, to{};
    pages.Cursor.Clear();
    pages.Cursor.Rec<CG_RECORD>().Agencia = Agencia;
    pages.Cursor.RecKey(from);
    pages.Cursor.Rec<CG_RECORD>().Hasta = kUltimaNoche;
    pages.Cursor.RecKey(to);
    pages.Select(from, to);  // from the end: the last page of the range
}

TCuposForm::TCuposForm(TComponent* owner) : TScrollForm(owner) {}

void TCuposForm::SetupComponent()
{
    TScrollForm::SetupComponent();
    SetCaption("Cupos");
    AgBevel = Create<TAgBevel>(this);
    AgBevel->SetParent(this);
    ListBox = Create<TQGroupBox>(this);
    ListBox->SetParent(this);
    ReleaseBox = Create<TQGroupBox>(this);
    ReleaseBox->SetParent(this);
    Grid()->SetParent(ListBox);
    Grid()->SetRowCount(kFilas);
    Grid()->SetListKind(kListKindCupos);
    Grid()->SetupColumns();
    Grid()->RecalcSize();
    // The row argument is not used further on: RowSelect asks the grid for its current row, so a
    // click and the end of a read take the same path.
    Grid()->OnSelectRow = [this](TObject*, int row) { RowSelect(row); };
    PopupMenu()->AddCommand(kSeleccionar);
    PopupMenu()->AddCommand(kIntroducir);  // not for a read-only operator (the menu drops it)
    PopupMenu()->AddCommand(kBorrar);
    PopupMenu()->AddCommand(kDetalle);
    NuevoButton = Create<TQButton>(this);
    NuevoButton->SetParent(ReleaseBox);
    NuevoButton->SetCaption("Nuevo release");
    NuevoButton->SetVisible(false);
    NuevoButton->OnClick = [this](TObject*) { NuevoReleaseClick(); };
    Releases = Create<UCupos::TCuposPanel>(this);
    Releases->SetParent(ReleaseBox);
    Releases->OnChange = [this](TObject*) { SetEditing(true); };
    Periodo = Create<TCuposFechaPanel>(this);
    Periodo->SetParent(this);
    Periodo->SetVisible(false);
    Periodo->OnChange = [this](TObject*) { SetEditing(true); };
    Periodo->OnVolver = [this](TObject*) { ShowPeriodo(false); };
    ExitBar->OnExitClick = [this](TObject*) { Close(); };
    ExitBar->OnAccept = [this](TObject*) { AcceptClick(); };
    ExitBar->OnCancel = [this](TObject*) { CancelClick(); };
    // The layout needs the exit bar, Periodo and Releases, so it is run here once they all exist;
    // a call before that goes to the base class only.
    Resize();
}

void TCuposForm::Resize()
{
    // inResize_ stops recursion: a Resize that arrives while the bounds below are being set goes
    // to the base class and does not start the layout again.
    if (!ExitBar || !Periodo || !Releases || inResize_) return TScrollForm::Resize();
    inResize_ = true;
    const int gap = GapWidth();
    TQPageGrid* grid = Grid();
    // y up: the exit bar, the two boxes side by side of the same height, the bevel on top.
    grid->SetBounds(gap, gap, grid->Width(), grid->Height());
    // One height for both boxes, taken from the taller content: the grid, or the release panel
    // with its button under it. The extra gaps and text line leave room around that content.
    const int boxH = std::max(grid->Height(), Releases->Height() + NuevoButton->Height() + gap) + 3 * gap + CharHeights(1);
    // The period's panel takes the list's place: as wide as its fields need.
    ListBox->SetBounds(gap, TopPlusGap(*ExitBar), std::max(grid->Width() + 2 * gap, Periodo->AnchoNecesario()), boxH);
    NuevoButton->SetBounds(gap, gap, CharWidths(16), ExitBar->ButtonHeight());
    Releases->SetBounds(gap, TopPlusGap(*NuevoButton), Releases->Width(), Releases->Height());
    ReleaseBox->SetBounds(RightPlusGap(*ListBox), ListBox->Bottom(), Releases->Width() + 2 * gap, boxH);
    Periodo->SetBounds(ListBox->Left(), ListBox->Bottom(), ListBox->Width(), ListBox->Height());
    // The bevel starts at one gap and ends level with the release box. With a gap of 8 and the box
    // ending at 600, the width is 608 - 16 = 592, so it runs from 8 to 600.
    AgBevel->SetBounds(gap, TopPlusGap(*ListBox), RightPlusGap(*ReleaseBox) - 2 * gap, AgBevel->Height());
    SetClientWidth(RightPlusGap(*ReleaseBox));
    FitHeight(*AgBevel);
    ExitBar->Resize();
    Center();
    inResize_ = false;
    TScrollForm::Resize();
}

// ag_ is assigned before StartReader, which copies the agency number from it into the thread.
void TCuposForm::SetAgRecord(const AG_RECORD& ag)
{
    modo_ = 'A';
    ag_ = ag;
    AgBevel->SetAgRecord(ag);
    Periodo->SetAgRecord(ag);
    StartReader('S', nullptr);
}

// While a reader exists the request is dropped, not queued, so a caller cannot count on a new read
// having begun.
void TCuposForm::StartReader(char command, const TUbp::TKey* startKey)
{
    if (ReaderThread()) return;  // one reader at a time
    auto* thread = new TCgThread();
    thread->Agencia = ag_.Numero;
    StartThread(thread, command, startKey);
}

void TCuposForm::ShowRecord(int row)
{
    if (!MainRecord) return;
    CG_RECORD cg;
    std::memcpy(&cg, MainRecord, sizeof cg);
    Grid()->SetFieldValue(0, row, cg.Desde);
    Grid()->SetFieldValue(1, row, cg.Hasta);
}

// A finished read can leave a different contract, or none, on the current row, so the releases are
// loaded again for whatever is there now.
void TCuposForm::AfterRead() { RowSelect(Grid()->Row()); }

// Copies the record out of the page, so the caller's contract does not depend on the page buffer
// afterwards. Returns false, leaving cg untouched, when there are no pages or the row holds no
// record.
bool TCuposForm::SelectedContract(CG_RECORD& cg) const
{
    const uint8_t* rec = Pages() ? Pages()->GetRecord(Grid()->Row()) : nullptr;
    if (!rec) return false;
    std::memcpy(&cg, rec, sizeof cg);
    return true;
}

// Without a contract the release panel is emptied and the new-release button hidden, so no release
// can be started that belongs to no contract.
void TCuposForm::RowSelect(int)
{
    CG_RECORD cg{};
    const bool hay = SelectedContract(cg);
    NuevoButton->SetVisible(hay);
    if (!hay) {
        Releases->Clear();
        return;
    }
    Releases->LoadReleases(cg);
}

void TCuposForm::PopupMenuOnClick(TObject* sender)
{
    Command(PopupMenu()->Command());
    TScrollForm::PopupMenuOnClick(sender);
}

// Refused during a read, when the page is still being filled. MainRecord is pointed at the current
// row first.
void TCuposForm::RunCommand(int32_t command)
{
    if (Reading()) return;
    MainRecord = Pages() ? Pages()->GetRecord(Grid()->Row()) : nullptr;
    Command(command);
}

void TCuposForm::Command(int32_t command)
{
    CG_RECORD cg{};
    const bool hay = SelectedContract(cg);
    // Only these two commands are stopped for a read-only operator; selecting a contract and
    // viewing its detail remain open to them.
    const bool modifica = command == kIntroducir || command == kBorrar;
    if (modifica && IsSoloLectura()) return;
    if (command == kSeleccionar && hay) {
        Periodo->SetCgRecord(cg);
        ShowPeriodo(true);
    } else if (command == kIntroducir) {
        // A blank contract record puts the period panel on a new contract. The releases of the row
        // selected before are cleared, since they belong to another contract.
        Periodo->SetCgRecord(CG_RECORD{});
        Releases->Clear();
        NuevoButton->SetVisible(false);
        ShowPeriodo(true);
    } else if (command == kDetalle && hay) {
        // The availability from the business date when the contract covers it, else from its start.
        const uint16_t hoy = BusinessDate();
        // For a contract from day 100 to day 200, business date 150 opens the detail at 150, while
        // 90 or 210 opens it at 100.
        const uint16_t desde = hoy >= cg.Desde && hoy <= cg.Hasta ? hoy : uint16_t{cg.Desde};
        std::unique_ptr<TCuposDetForm> detalle = CreateUnique<TCuposDetForm>(nullptr);
        detalle->SetAgRecord(ag_, desde);
        detalle->ShowModal();
    } else if (command == kBorrar && hay) {
        // Only the agency's last contract, and only while the page shows it with a free row after.
        const int row = Grid()->Row();
        const int32_t filas = Pages()->Rows();
        // kFilas counts the title row, so a full page has 15 contracts and is refused, as more may
        // follow it. With 14 contracts shown, only row 14 passes.
        if (filas >= kFilas - 1 || row != filas) return;
        if (!Confirm("")) return;
        TUpdateCupos u;
        // An empty record as the new value stands for deletion. The list is read again only after
        // success; on failure it stays as it was.
        if (u.SetCgRecord(cg, CG_RECORD{}) == 0) StartReader('R', nullptr);
    }
}

bool TCuposForm::PeriodoShown() const { return Periodo->Visible(); }

// The list and the period panel share one place, so exactly one of them is visible. Periodo is
// hidden before SetEditing(false) runs, because SetEditing checks its visibility to decide whether
// the releases may be typed in again.
void TCuposForm::ShowPeriodo(bool show)
{
    Periodo->SetVisible(show);
    ListBox->SetVisible(!show);
    ExitBar->SetExitInactive(show);  // not left while the period panel is open
    Releases->SetReadOnly(show);
    if (!show) SetEditing(false);
}

void TCuposForm::NuevoReleaseClick()
{
    if (IsSoloLectura()) return;
    (void)Releases->NewRelease();
}

void TCuposForm::AcceptClick()
{
    if (!Confirm("")) return;
    // Created before either save starts, so that SaveFailureOf can use it when judging a failure
    // of that save.
    const TServerCutWatch corte;
    if (PeriodoShown()) {
        if (!Periodo->Save()) {
            // Fallo() of 0 means the save did not go ahead without an error code. Only an unknown
            // outcome goes on: the write may or may not have been stored, so the typing is
            // replaced by what Revert reads back and the user is warned.
            if (Periodo->Fallo() == 0 || SaveFailureOf(Periodo->Fallo(), corte) != TSaveFailure::OutcomeUnknown)
                return;  // declined or reported; the typing stays, editing
            if (!Periodo->Revert()) return;
            ShowWarning(kGrabacionIncierta);
        }
        // Reached after a good save and after an uncertain one that was reverted; in both cases
        // the list may no longer match the stored contracts.
        StartReader('R', nullptr);
    } else {
        if (const int rc = Releases->Save(); rc != 0) {
            if (SaveFailureOf(rc, corte) != TSaveFailure::OutcomeUnknown) return;  // reported; the typing stays, editing
            Releases->Cancel();
            ShowWarning(kGrabacionIncierta);
        }
    }
    SetEditing(false);
}

void TCuposForm::CancelClick()
{
    if (PeriodoShown()) {
        if (!Periodo->Revert()) return;                  // said; the typing stays
        // Visibility is tested again because Revert can close the period panel; the list is then
        // back in view and has to be read anew.
        if (!PeriodoShown()) StartReader('R', nullptr);  // the contract moved or went elsewhere
    } else {
        Releases->Cancel();
    }
    SetEditing(false);
}

void TCuposForm::SetEditing(bool editing)
{
    editing_ = editing;
    ExitBar->SetEditing(editing);  // accept and cancel instead of the exit
    // While the period panel is open the releases stay read-only, even when editing ends, as after
    // an accepted period.
    if (!editing && !PeriodoShown()) Releases->SetReadOnly(false);
}
