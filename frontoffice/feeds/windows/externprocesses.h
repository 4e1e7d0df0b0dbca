// TExternProcesses: the external feeds this workstation runs, chosen at start-up from DEFCENT and
// the workstation's settings, kept for the life of the program and stopped at its end: the call
// file, the point-of-sale tickets, CONECTA and the internet-booking gateway with its connection
// log and its bookings' time-outs.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "frontoffice/client/records/defcent.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/feeds/windows/centtimer.h"
#include "frontoffice/feeds/windows/conectathread.h"
#include "frontoffice/feeds/windows/gateway.h"
#include "frontoffice/feeds/windows/gatewaylog.h"
#include "frontoffice/feeds/windows/internettimer.h"
#include "frontoffice/feeds/windows/tpvtimer.h"
#include "platform/classlib/tobject.h"

// Which feeds the settings ask for on this workstation.
struct FeedChoice {
    bool CallFile = false;
    bool Tickets = false;
    bool Conecta = false;
    bool Gateway = false;
};
// From DEFCENT (all zero when it has no record) and the keys `centralita`, `centralitafile`,
// `tpvfilename`, `conecta` and `pasarelainternet` (set when not empty).
FeedChoice ChooseFeeds(const DC_RECORD& dc);

class TExternProcesses : public TObject, public TExternClients, public TExternLog {
public:
    // On the main thread, once the program's start-up has ended: starts the feeds asked for.
    TExternProcesses();
    // Stops every feed and waits for their threads.
    ~TExternProcesses() override;

    // Frees the time-outs that have fired; true while a booking still waits for its time-out.
    bool ClientsActive() const override;
    // The gateway's connection log; null without the gateway.
    TConnectionList* ConnectionList() override { return log_.get(); }

    // From any thread: a booking's time-out is created, started and kept on the main thread, as
    // the gateway's time-outs are.
    void AddInternetTimer(int32_t localizador, int minutos);

    // The time-outs kept, fired ones included until the next sweep.
    std::vector<feeds::TInternetTimer*> Timers() const;

    const FeedChoice& Choice() const { return choice_; }
    TCentTimer* CentTimer() const { return cent_; }
    TTpvTimer* TpvTimer() const { return tpv_; }
    TConectaThread* ConectaThread() const { return conecta_.get(); }
    // Null without the gateway or when it could not listen.
    feeds::TInternetGateway* Gateway() const { return gateway_.get(); }

private:
    struct Pending {
        std::unique_ptr<feeds::TInternetTimer> timer;
        bool fired = false;
    };
    void Sweep() const;                                       // timersMutex_ held
    void Keep(std::unique_ptr<feeds::TInternetTimer> timer);  // on the main thread
    void TimerFired(feeds::TInternetTimer* t);

    FeedChoice choice_;
    std::unique_ptr<feeds::TGatewayLog> log_;
    mutable std::mutex timersMutex_;
    mutable std::list<Pending> timers_;
    TCentTimer* cent_ = nullptr;  // freed through TFeedTimer::Release
    TTpvTimer* tpv_ = nullptr;
    std::unique_ptr<TConectaThread> conecta_;
    std::unique_ptr<feeds::TInternetGateway> gateway_;
};

// "TExternProcesses" for the main window.
void RegisterFeedsClasses();
