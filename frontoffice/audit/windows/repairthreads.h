// The threads of the repair tasks: tax identifiers, extras, price periods, invoice links and
// ledger accounts.
#pragma once

void RegisterRepairTasks();
