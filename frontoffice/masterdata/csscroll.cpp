/*
 * Shows the records of CENTRAL one page at a time, each grid row standing for the table position
 * Offset plus its row number. Paging moves Offset, a resize changes the row count, and both end in
 * ShowPage, which clears and refills the rows. A double click copies the record of the row into
 * Record and runs the modal form on it. A change notice comes in on another thread and only posts
 * a repaint, so grid and Offset are touched on the main thread alone.
 */
#include "frontoffice/masterdata/csscroll.h"

#include <algorithm>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/closeandrefocus.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/csform.h"
#include "platform/classlib/tapplication.h"

namespace {

constexpr int32_t kListKindIntermediarios = 16;
constexpr int kFilas = 11;  // the title row included

}  // namespace

TCsScroll::TCsScroll(TComponent* owner) : TQPanel(owner) {}

// The flag goes false first, so a repaint already posted to the main thread finds it and does
// nothing; only then is the callback taken off the table.
TCsScroll::~TCsScroll()
{
    *alive_ = false;
    SyncCatalog().Table("CENTRAL").SetOnChange({});  // waits for a running call
}

void TCsScroll::SetupComponent()
{
    TQPanel::SetupComponent();
    Grid = Create<TQPageGrid>(this);
    Grid->SetParent(this);
    Grid->SetRowCount(kFilas);
    Grid->OnSelectRow = [this](TObject*, int row) { RowClick(row); };
    Grid->OnDblClick = [this](TObject* s) { RowDblClick(s); };
    Grid->OnButtonClick = [this](TObject* s, int button) { PageButtonClick(s, button); };
    Grid->SetListKind(kListKindIntermediarios);
    Grid->SetupColumns();
    Grid->RecalcSize();
    Grid->SetLeft(GapWidth());
    Grid->SetBottom(GapWidth());
    ShowPage();
    if (SyncCatalog().Table("CENTRAL").Count() > 0) Grid->SetRow(1);
    // The notice thread only posts: the page is walked and written on the main thread.
    SyncCatalog().Table("CENTRAL").SetOnChange([alive = std::weak_ptr<bool>(alive_), this](int32_t) {
        PostToMainThread([alive, this] {
            if (auto a = alive.lock(); a && *a) ShowPage();
        });
    });
}

void TCsScroll::SetPopupMenu(TQPopupMenu* menu) { Grid->SetGridPopupMenu(menu); }

void TCsScroll::ShowPage()
{
    Filling = true;
    Grid->BeginUpdate();
    Grid->ClearFrom(1);
    OwnTable t("CENTRAL");
    int row = 1;
    // Positions start at 1: with 11 grid rows and Offset 10, rows 1 to 10 show positions 11 to 20.
    // On a short last page the remaining rows stay cleared.
    for (bool found = t->Select(Offset + 1); found && row < Grid->RowCount(); found = t->Next(), ++row) {
        const CS_RECORD& cs = t->Rec<CS_RECORD>();
        Grid->SetFieldValue(0, row, cs.Numero);
        Grid->SetFieldValue(1, row, cs.Nombre.Text());
        Grid->SetFieldValue(2, row, cs.Direccion.Text());
        Grid->SetFieldValue(3, row, cs.Poblacion.Text());
    }
    Grid->EndUpdate();
    Filling = false;
}

void TCsScroll::RowClick(int row)
{
    OwnTable t("CENTRAL");
    if (row >= 1 && row <= t->Count()) Selection = row + Offset;
}

void TCsScroll::PageButtonClick(TObject*, int button)
{
    const int32_t n = Grid->RowCount() - 1;
    if (button == 1) {
        // Offset plus RowCount is the first position of the next page. With 11 rows and Offset 0
        // that is 11, so a table of 10 does not move and one of 11 goes on to Offset 10.
        if (Offset + Grid->RowCount() > SyncCatalog().Table("CENTRAL").Count()) return;
        Offset += n;
    } else {
        if (Offset <= 0) return;
        // A resize can leave Offset off a page boundary, so it is held at 0: Offset 4 less a page
        // of 10 gives 0.
        Offset = std::max(0, Offset - n);
    }
    ShowPage();
}

void TCsScroll::RowDblClick(TObject*)
{
    {
        OwnTable t("CENTRAL");
        const int32_t position = Grid->Row() + Offset;
        if (Grid->Row() < 1 || position > t->Count() || !t->Select(position)) return;  // an empty row
        Record = t->Rec<CS_RECORD>();
    }
    auto form = CreateUnique<TCsForm>(this);
    form->OnButton = [this](TObject* s) { Selected(s); };
    form->SetCsRecord(Record);
    form->ShowModal();
    CloseAndRefocus(*this, form);
    ShowPage();
}

void TCsScroll::Selected(TObject* sender)
{
    if (auto* form = dynamic_cast<TCsForm*>(sender)) Chosen = form->Button;
    if (OnSelect) OnSelect(sender);
}

void TCsScroll::Resize()
{
    TQPanel::Resize();
    // Changing the grid below may call Resize again, which arranging_ stops; Grid is null until
    // SetupComponent has created it.
    if (arranging_ || !Grid) return;
    arranging_ = true;
    const int gap = GapWidth();
    Grid->SetBottom(gap);
    if (const int rowHeight = Grid->RowHeight(0); rowHeight > 0) {
        // Whole rows that fit in the free space; negative when the grid is too tall. With 190 free
        // and rows of 20, 9 rows are added.
        const int extra = (Height() - Grid->Top() - gap) / rowHeight;  // Top: measured up from the bottom
        if (extra != 0) {
            // At least the title and one data row stay, so a page step is never 0.
            Grid->SetRowCount(std::max(2, Grid->RowCount() + extra));
            Grid->RecalcSize();
            Grid->SetBottom(gap);
        }
    }
    ShowPage();
    arranging_ = false;
}
