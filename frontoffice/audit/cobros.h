// The collections' recovery task: invoices (FACTURAS), collections (TALONES) and payment lines
// (PAGOS) reconciled. What it finds and changes goes to the debug log; it shows nothing.
#pragma once

class TRecoverProgress;

// In order: the pending flags, and the share adjustment of invoices billed to an agency only in
// part; the assigned amount of every collection, a collection without agency paid in full by a
// 'T' invoice tied to that invoice's agency; the pending amounts, a credit invoice's payment lines
// without agency deleted (logged, their collection reduced); the collection a group of payment
// lines lacks, added; the guest's collection and payment line of an invoice of an agency billed
// only its share when the guest's part has none. Every rewritten invoice keeps its previous record
// in the invoice history; an invoice with its lines and the collections they touch is one write
// group, a new collection is numbered and added under the TALONES lock. 0 or the first failure.
[[nodiscard]] int RecalcularCobros(TRecoverProgress& progress);
