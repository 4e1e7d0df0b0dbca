// The time-out of an internet booking whose prepayment was not authorised in time.
#pragma once
#include <cstdint>

namespace feeds {

enum class TimeoutOutcome {
    NotLogged,   // no request of the locator in INTRES
    Authorised,  // its latest request carries an authorisation code: nothing done
    Cancelled,   // prepayment cleared, booking cancelled, the request logged again with 402
    Failed,      // the booking could not be loaded or cancelled, or the log not written
};

// Looks up the locator's latest request (index IRRE) and, when it is not authorised, clears the
// booking's prepayment, cancels it and adds a copy of the request with result 402 at day and
// time, in one write group. Runs on a thread with a connection of its own; failures are reported by the cursors.
TimeoutOutcome CancelUnauthorised(int32_t localizador, uint16_t day, int32_t time);

}  // namespace feeds
