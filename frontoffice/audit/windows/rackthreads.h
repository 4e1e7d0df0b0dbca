// The recovery form's tasks 1 and 2: the per-date counts (TFechaThread) and the rack (TRackThread).
#pragma once

// Registers their threads with the recovery form's task table.
void RegisterRackTasks();
