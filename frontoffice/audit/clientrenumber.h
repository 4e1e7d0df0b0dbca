// Clients renumbered 1, 2, 3 … in the order of their numbers, each new number carried into the
// records that name the client: headers, client invoices, guest links, internet requests and the
// apartment owners' records. Runs on the calling thread's connection.
#pragma once

class TRecoverProgress;

// One client at a time: under the CLIENTE file lock, one group moves the client and every
// reference to it (a rewritten invoice keeps its previous record in the invoice history), then
// commits and releases the lock. Clients already at their number cost no write; numbers 0 and below
// are left alone. 0, or the failure that stopped the run (the clients before it moved).
[[nodiscard]] int RenumerarClientes(TRecoverProgress& progress);
