// The housekeeping tasks of the recovery form: 15 the local tables, 16 the date's busy flag, 30 the
// USALI accounts, 33 the agencies' initial account state.
#pragma once

// Registers their threads with the recovery form's task table.
void RegisterHousekeepingTasks();
