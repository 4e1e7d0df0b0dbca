// The one-shot time-out of an internet booking whose prepayment is not authorised in time: when
// it fires on the main thread it stops, cancels the booking on a connection of its own
// (CancelUnauthorised) and calls its done handler.
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/feeds/internettimeout.h"
#include "frontoffice/feeds/windows/gatewaylog.h"
#include "platform/classlib/ttimer.h"

namespace feeds {

class TInternetTimer : public TTimer {
public:
    // Created on the main thread; minutes from the agency's "Min. temporizador".
    TInternetTimer(int32_t localizador, int minutos, TGatewayLog* log, std::function<void(TInternetTimer*)> done);

    void Timer() override;
    int32_t Localizador() const { return localizador_; }
    TimeoutOutcome Outcome() const { return outcome_; }

private:
    int32_t localizador_;
    TGatewayLog* log_;
    std::function<void(TInternetTimer*)> done_;
    TimeoutOutcome outcome_ = TimeoutOutcome::NotLogged;
};

}  // namespace feeds
