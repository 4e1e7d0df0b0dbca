// The scanning dialog: one identity-document reading with the operator's questions as OK/Cancel
// boxes; a failure (a scanner that is not ready included) is shown as "Error scanning …".
#pragma once
#include "frontoffice/helpers/scanrecord.h"

// Reads a passport, else a card (in colour when asked) into rec: 0 when it was filled,
// kLecturaCancelada when the operator cancelled (nothing shown), else the failing answer after
// the error box.
[[nodiscard]] int EscanearDocumento(SCAN_RECORD& rec, bool pasaporte, bool colour = false);
