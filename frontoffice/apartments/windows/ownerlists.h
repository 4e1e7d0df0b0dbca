// What the settlement and payment lists share: the owner read as each row's second record, Enter
// in the grid running the search, the panel's layout around its grid, and the paging of a list
// held in memory.
#pragma once
#include <cstddef>
#include <functional>

#include "frontoffice/controls/scrollpanel.h"
#include "frontoffice/helpers/ubp.h"

// Each row's owner (the 32-bit number at `ownerOffset` of the main record) read on the buffer's own
// CLNUMERO clone as the second record; an owner missing from CLIENTE leaves it all zero.
void ReadOwnerAsSecond(TUbp& pages, std::size_t ownerOffset);

// Enter in the list's grid: the search, which reads the list from its lowest key.
void EnterSearches(TScrollPanel& list);

// The grid at the panel's bottom, its rows from the room above it (below `minimo` becomes
// `minimo`, except `keep`); the panel ends at the grid's top and right edges.
void ArrangeListPanel(TScrollPanel& list, int minimo, int keep);

// A list of n items held in memory shown from item `primero` in the grid's rows 1..: `mostrar`
// draws one row, the rows left are cleared.
void ShowListPage(TQPageGrid& grid, int primero, int n, const std::function<void(int row)>& mostrar);
// The page before or after: the first item shown moves by the grid's data rows, after the page
// only while items remain beyond it, before it not below 0. False when it does not move.
bool StepListPage(const TQPageGrid& grid, int& primero, int n, bool siguiente);
