// The one mapping from an agency to its summary in the replicated table AGTABLA, shared by the
// agency form's save and the recovery task that refills the table.
#pragma once

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"

// The AGTABLA entry of an agency (its summary fields, the name at most 51 characters).
AT_RECORD AgTablaEntry(const AG_RECORD& agencia);
// Whether two entries hold the same summary (stamps and status aside).
bool SameAgTablaEntry(const AT_RECORD& a, const AT_RECORD& b);
