// FillPageRows.
#include "frontoffice/config/pagefill_p.h"

#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/tablepanel.h"

// Refills the data rows from a cloned cursor, grid row 1 taking record Offset + 1, until the rows
// run out or Select fails.
void FillPageRows(TPageGridTablePanel& page, const std::function<void(TSyncTable& record, int row)>& put)
{
    if (!page.Table || !page.PageGrid) return;
    // Restored at the end rather than cleared, so a nested fill leaves the outer one's flag set.
    const bool was = page.Filling;
    page.Filling = true;
    page.PageGrid->BeginUpdate();
    page.PageGrid->ClearFrom(1);
    TSyncTable walk;
    page.Table->Clone(walk);
    for (int row = 1, pos = page.Offset + 1; row < page.PageGrid->RowCount() && walk.Select(pos); ++row, ++pos) put(walk, row);
    page.PageGrid->EndUpdate();
    page.Filling = was;
}
