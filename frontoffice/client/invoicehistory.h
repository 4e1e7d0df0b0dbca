// The invoice history FAHIST: before an issued (numbered) invoice is rewritten or deleted, its
// previous record is appended here with the date, time, operator and workstation. Append-only:
// there is no verb to change or remove an entry.
#pragma once
#include <cstdint>
#include <vector>

#include "frontoffice/client/records/fahist.h"

// An invoice without a number has not been issued and has no history.
constexpr int kInvoiceNotIssued = 9040;

// Appends `previous` (the invoice as stored before the change) with today's date, the time of
// day, `operador` and this workstation's ConnectionId(). Joins the caller's open write group, so
// the entry and the invoice's change are written together or not at all. 0 or the failure,
// reported (dbreport.h).
int AppendInvoiceHistory(const FA_RECORD& previous, int32_t operador);

// Every entry of invoice (numero, serie), oldest first; an invoice without entries gives 0 and
// an empty list.
int ReadInvoiceHistory(int32_t numero, char serie, std::vector<FH_RECORD>& out);
