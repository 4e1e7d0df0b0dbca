// Finished bookings deleted for good with their invoices, payment lines, billing records, days,
// links and extras, by kind and up to a limit date of departure. Runs on the calling thread's
// connection.
#pragma once
#include <cstdint>
#include <vector>

class TRecoverProgress;

// The kinds of the dialog, by the position of their item.
enum TKindBorrado : int32_t {
    kBorrarNinguna = 0,
    kBorrarAnuladas = 1,  // no invoice, every day with 0 persons
    kBorrarContado = 2,   // cash ('O') without a pending invoice
    kBorrarCredito = 3,   // credit ('R') without a pending invoice, less those a collection keeps
    kBorrarTodas = 4,     // every one without a pending invoice, less those a collection keeps
    kBorrarSerieN = 5,    // with an invoice of series 'N' and none pending
};

// The locators to delete, ascending: the headers walked (one step each), then, for kinds 3 and 4,
// a collection dated up to the limit that pays a booking kept (or an invoice not found) keeps every
// candidate it pays. 0 or the failed read's code in `rc`.
std::vector<int32_t> ElegirRedodids(int32_t kind, uint16_t limite, TRecoverProgress& progress, int& rc);

// The choice, then each candidate deleted by the booking model with its invoices (one group after
// its locks, the invoices kept in the invoice history), one step each; a header gone meanwhile is
// skipped. 0, or the failure that stopped the run (the bookings before it stay deleted).
[[nodiscard]] int BorrarRedodids(int32_t kind, uint16_t limite, TRecoverProgress& progress);
