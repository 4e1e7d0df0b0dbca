// RecalcularFecha: the per-date counts of FECHA rebuilt from the room-day records (ENDIA) and the
// agencies' free allotment (CUDETAIL within their CUGRUPO periods), and the business date's copy
// in DETDIA. Runs on the calling thread's connection (a task thread's own).
#pragma once
#include <cstdint>
#include <vector>

#include "frontoffice/client/records/fecha.h"

class TRecoverProgress;

// The counts of every date, built in memory (nothing is written): one record per date that has an
// entry, in date order, one progress step per room-day record. Room-day records whose date reads
// negative as signed 16 bits must be gone. A failed read gives no records and its code in result.
std::vector<FE_RECORD> ContarFechas(TRecoverProgress& progress, int* result = nullptr);

// Room-day records dated 32768 and above deleted, each booking's in a group of its own; its header
// goes with them only when none of its rows is sound and it has no invoice (kept: a debug line).
[[nodiscard]] int PurgarDiasDanados();

// The whole task: the damaged rows purged, the counts built, then FECHA emptied and refilled and
// DETDIA given the business date and its entries, in one write group under the dates' key locks.
// 0, or the first failure with FECHA and DETDIA as they were.
[[nodiscard]] int RecalcularFecha(TRecoverProgress& progress);
