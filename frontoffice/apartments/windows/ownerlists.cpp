/*
 * Holds no state of its own. Two functions hang handlers on a list's buffer or grid, one lays out
 * the panel, and two page through a list in memory. There the caller keeps `primero`: StepListPage
 * moves it and ShowListPage then draws from it.
 */
#include "frontoffice/apartments/windows/ownerlists.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/windows/look.h"

void ReadOwnerAsSecond(TUbp& pages, std::size_t ownerOffset)
{
    pages.SetIndex2(DbCatalog().Index("CLNUMERO"));
    pages.OnRead2 = [ownerOffset](TDbIndex& c, const uint8_t* main, uint8_t* buffer, int32_t& recNo) {
        int32_t propietario = 0;
        std::memcpy(&propietario, main + ownerOffset, sizeof propietario);
        c.Clear();
        c.Rec<CL_RECORD>().Numero = propietario;
        // When the owner is not found, `buffer` and `recNo` are left as they came.
        if (!c.Find()) return;
        std::memcpy(buffer, &c.Rec<CL_RECORD>(), sizeof(CL_RECORD));
        recNo = c.RecNo;
    };
}

void EnterSearches(TScrollPanel& list)
{
    list.SearchFromStart = true;
    TQPageGrid* grid = list.Grid();
    grid->OnScan = [&list, grid](TObject* sender, int& key) {
        grid->ScanKey(key);
        if (key != 0) list.EnterKey(sender, key);
    };
}

void ArrangeListPanel(TScrollPanel& list, int minimo, int keep)
{
    TQPageGrid* grid = list.Grid();
    grid->SetBottom(0);
    const int titulo = grid->RowHeight(0);
    int filas = grid->RowCount();
    // Whole rows that fit in the spare height: panel 400, grid top 340, gap 6 and rows of 18 give
    // (400 - 340 - 6) / 18 = 3 more.
    if (titulo > 0) filas += (list.Height() - grid->Top() - GapWidth()) / titulo;
    if (filas < minimo && filas != keep) filas = minimo;
    if (filas != grid->RowCount()) {
        grid->SetRowCount(filas);
        grid->RecalcSize();
        grid->SetBottom(0);
        list.RowsChanged();
    }
    if (grid->Top() != list.Height()) list.SetHeight(grid->Top());
    if (grid->Left() + grid->Width() > list.Width()) list.SetWidth(grid->Left() + grid->Width());
}

void ShowListPage(TQPageGrid& grid, int primero, int n, const std::function<void(int row)>& mostrar)
{
    grid.BeginUpdate();
    // Row 0 is the title. With n = 25, `primero` = 19 and 20 grid rows, rows 1 to 6 are drawn.
    int row = 1;
    for (; row < grid.RowCount() && primero + row - 1 < n; ++row) mostrar(row);
    grid.ClearFrom(row);
    grid.EndUpdate();
}

bool StepListPage(const TQPageGrid& grid, int& primero, int n, bool siguiente)
{
    // With 20 grid rows and n = 25, 0 moves to 19 and stops there, since 19 + 19 passes 25.
    const int r = std::max(1, grid.RowCount() - 1);
    if (siguiente) {
        if (primero + r >= n) return false;
        primero += r;
    } else {
        if (primero <= 0) return false;
        primero = std::max(0, primero - r);
    }
    return true;
}
