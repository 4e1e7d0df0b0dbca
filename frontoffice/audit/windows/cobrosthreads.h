// The money's recovery tasks: 7 the collections and payment lines reconciled with the invoices, 22
// the cash closings and received invoices' line sums recalculated.
#pragma once

// Registers their threads with the recovery form's task table.
void RegisterCobrosTasks();
