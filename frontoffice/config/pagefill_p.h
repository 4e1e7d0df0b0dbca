// The page fill shared by this folder's page-grid pages: the grid's data rows emptied and refilled
// from the record at the scroll offset on, one call per row, with the page's Filling set and the
// grid's repainting held meanwhile. The walk is a copy of its own, so the table's current record
// stays where it is.
#pragma once
#include <functional>

class TPageGridTablePanel;
class TSyncTable;

void FillPageRows(TPageGridTablePanel& page, const std::function<void(TSyncTable& record, int row)>& put);
