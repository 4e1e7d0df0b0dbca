// The recovery form's tasks 4, 5 and 10: booking headers (TEnGrupoThread) and room-day records
// (TEnDiaThread) brought back in line, and the allotment nights rebuilt (TCuposThread).
#pragma once

// Registers their threads with the recovery form's task table.
void RegisterBookingRepairTasks();
