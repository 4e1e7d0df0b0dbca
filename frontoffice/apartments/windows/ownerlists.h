// What the settlement and payment lists share: the owner read as each row's second record, Enter
// in the grid running the search, and the panel's layout around its grid.
#pragma once
#include <cstddef>

#include "frontoffice/controls/scrollpanel.h"
#include "frontoffice/helpers/ubp.h"

// Each row's owner (the 32-bit number at `ownerOffset` of the main record) read on the buffer's own
// CLNUMERO clone as the second record; an owner missing from CLIENTE leaves it all zero.
void ReadOwnerAsSecond(TUbp& pages, std::size_t ownerOffset);

// Enter in the list's grid: the search.
void EnterSearches(TScrollPanel& list);

// The grid at the panel's bottom, its rows from the room above it (below `minimo` becomes
// `minimo`, except `keep`); the panel ends at the grid's top and right edges.
void ArrangeListPanel(TScrollPanel& list, int minimo, int keep);
