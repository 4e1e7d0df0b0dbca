// The time-out of an internet booking whose prepayment was not authorised in time, and what the
// request log says of a booking.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/intres.h"

namespace feeds {

enum class TimeoutOutcome {
    NotLogged,   // no booking of the locator, or no request of its agency that created it
    Authorised,  // a request of its agency applied an authorisation: nothing done
    Cancelled,   // prepayment cleared, booking cancelled, the request logged again with 402
    Failed,      // a read failed, or the booking could not be cancelled or the log not written
    Unknown,     // the cancellation's commit failed and what is stored could not be read
};

// What INTRES says of a booking of `agencia`: only records of that agency with result 0 that are
// not price enquiries count, so a refused request or another agency's never decides; and the
// time-out's record of that agency.
struct BookingRequests {
    bool Creada = false;      // the request that created it (the latest such record)
    bool Autorizada = false;  // a request that applied an authorisation
    bool Anulada = false;     // the time-out's record (402): the time-out cancelled it
    IR_RECORD Creacion{};
};
// 0, or the read's result code.
[[nodiscard]] int ReadBookingRequests(int32_t localizador, int32_t agencia, BookingRequests& out);

// Two records of one request: every value the peer sent is the same (the gateway's stamps,
// result, locator, client, amounts and authorisation aside).
bool SameRequest(const IR_RECORD& a, const IR_RECORD& b);
// The record of the booking that a request of `agencia` with the values of `request` created
// today or yesterday (by the clock), so that the peer's repeat gets that booking back: 0 with
// `found` telling whether there is one, or the read's result code.
[[nodiscard]] int FindRepeatedBooking(const IR_RECORD& request, int32_t agencia, bool& found, IR_RECORD& creacion);

// Loads the booking and, when a request of its agency created it and none authorised it nor the
// time-out cancelled it, clears its prepayment, cancels it and adds a copy of the creating request
// with result 402 at day and time, in one write group; a commit that failed is Cancelled when the
// 402 record is stored all the same (its answer lost), Unknown when that cannot be read. Runs on a thread with a connection of its own; failures are reported by the cursors.
TimeoutOutcome CancelUnauthorised(int32_t localizador, uint16_t day, int32_t time);

}  // namespace feeds
