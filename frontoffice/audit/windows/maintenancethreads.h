// The threads of the maintenance tasks that remove or renumber: finished bookings deleted (after
// the dialog "Borrar redodids") and clients renumbered.
#pragma once

void RegisterMaintenanceTasks();
