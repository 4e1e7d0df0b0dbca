// The consistency tasks of the replicated agency and supplier tables, the production statistics and
// the bookings' prepayment marks, invoice holders and guest links. Each runs on the calling thread's
// connection, one unit per write group; 0 or the first failure (reported by the cursor layer), which
// stops the task with the units before it written.
#pragma once

class TRecoverProgress;

// AGTABLA emptied and refilled from AGENCIA (AgTablaEntry, the agencies in number order), then
// PROVTAB from PROVE: each table's zap and adds one group sent inside a mass change, so no
// workstation sees it half filled and a failure leaves it as it was; AGNOMBRE follows AGTABLA's end
// notice. One step per agency; the total counts the suppliers too.
[[nodiscard]] int RecuperarTablasAgencias(TRecoverProgress& progress);

// The production statistics (PRODSTAT) emptied.
[[nodiscard]] int VaciarProduccion();

// The prepayment mark set on every booking header of an agency or a client whose payment condition
// is prepayment (1); an agency's or a client's headers are never split between groups, which gather
// whole ones up to about 5,000 headers; a mark is never cleared. One step per agency and per
// client.
[[nodiscard]] int MarcarPrepagos(TRecoverProgress& progress);

// Every invoice of an agency whose AGTABLA entry bills the guest made the booking's client's ('C',
// the header's client and identifier); an invoice whose booking header is gone is left as it is,
// and a rewritten invoice keeps its previous record in the invoice history, in the invoice's group.
// A date's invoices are never split between groups, which gather whole dates up to about
// 5,000 invoices. One step per invoice.
[[nodiscard]] int DistribuirFacturas(TRecoverProgress& progress);

// Every guest link of a booking whose header is gone deleted, the links of each such booking in
// one group. One step per link.
[[nodiscard]] int ComprobarEnlaces(TRecoverProgress& progress);
