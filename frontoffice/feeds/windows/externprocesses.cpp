/*
 * Starts the feeds that DEFCENT and the settings ask for and stops them in the destructor. The two
 * file feeds run on main-thread timers, while CONECTA and the gateway have threads of their own.
 * Booking time-outs live in timers_ under timersMutex_: Keep adds them, TimerFired marks them and
 * Sweep frees them later. Threads being stopped may be waiting for the main thread, so it goes on
 * handling messages until they end.
 */
#include "frontoffice/feeds/windows/externprocesses.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/settingskeys.h"
#include "platform/classlib/tapplication.h"
#include "platform/qx/qxtcp.h"

namespace {

bool Set(int key) { return !GetIniEntry(key).empty(); }

DC_RECORD ReadDefcent()
{
    // An empty table gives a zeroed record, which leaves only the gateway to be chosen, as that
    // depends on its setting alone.
    OwnTable t("DEFCENT");
    return t->First() ? t->Rec<DC_RECORD>() : DC_RECORD{};
}

uint16_t StoredGatewayPort()
{
    // 0 stands for no stored port; GatewayPort then puts the default one in its place.
    OwnTable t("GENDAT");
    return t->First() ? static_cast<uint16_t>(t->Rec<GD_RECORD>().PuertoPasarela) : uint16_t{0};
}

// Runs `work` on a helper thread while the main thread goes on handling its messages, so a
// worker that waits for the main thread (a box, a time-out to create) can end.
void WhileHandlingMessages(const std::function<void()>& work)
{
    // Off the main thread, or without an Application, there are no messages to handle here, so the
    // work runs directly.
    if (!IsMainThread() || Application == nullptr) return work();
    std::atomic<bool> done{false};
    std::thread helper([&] {
        work();
        done = true;
    });
    while (!done) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // `done` is set just before the thread ends, and a std::thread destroyed unjoined would
    // terminate the program.
    helper.join();
}

}  // namespace

FeedChoice ChooseFeeds(const DC_RECORD& dc)
{
    FeedChoice c;
    c.CallFile = dc.Puerto == 8 && Set(inikey::centralita) && Set(inikey::centralitafile);
    // 1 to 4 are the kTpv types of the ticket layouts; a type of 0 or 5 starts no ticket feed.
    c.Tickets = dc.TipoTpv >= 1 && dc.TipoTpv <= 4 && Set(inikey::tpvfilename);
    c.Conecta = dc.PayTvSistema == 1 && Set(inikey::conecta);
    c.Gateway = Set(inikey::pasarelainternet);
    return c;
}

TExternProcesses::TExternProcesses()
{
    const DC_RECORD dc = ReadDefcent();
    choice_ = ChooseFeeds(dc);
    // The two timers run their first pass here.
    if (choice_.CallFile) cent_ = new TCentTimer(nullptr);
    if (choice_.Tickets) tpv_ = new TTpvTimer(nullptr);
    if (choice_.Conecta) {
        conecta_ = std::make_unique<TConectaThread>();
        conecta_->Host = dc.PayTvIp;
        conecta_->Port = static_cast<uint16_t>(dc.PayTvPuerto);
        conecta_->Resume();
    }
    if (choice_.Gateway) {
        log_ = std::make_unique<feeds::TGatewayLog>();
        gateway_ = std::make_unique<feeds::TInternetGateway>(*log_);
        // The gateway makes a saved booking's time-out on the main thread and hands it over here.
        gateway_->OnTimerDone = [this](feeds::TInternetTimer* t) { TimerFired(t); };
        // Both callbacks are in place before Start, after which a booking can already make a
        // time-out; without this one the gateway would keep the time-out in its own list, where
        // ClientsActive does not look.
        gateway_->OnTimer = [this](std::unique_ptr<feeds::TInternetTimer> timer) { Keep(std::move(timer)); };
        const uint16_t port = StoredGatewayPort();
        if (const int32_t rc = gateway_->Start(port); rc != 0) {
            DebugLog("Pasarela internet sin escuchar en el puerto " + std::to_string(feeds::GatewayPort(port)) + ": " +
                     TCPErrorText(rc));
            // Only the gateway goes: log_ stays, so ConnectionList still returns a log when
            // listening failed.
            gateway_.reset();
        }
    }
}

TExternProcesses::~TExternProcesses()
{
    TFeedTimer::Release(tpv_);
    TFeedTimer::Release(cent_);
    if (conecta_) {
        conecta_->Close();
        conecta_->WaitFor();  // handles the main thread's messages meanwhile
        conecta_.reset();
    }
    if (gateway_) {
        // Client threads may be waiting for the main thread to create a time-out.
        WhileHandlingMessages([this] { gateway_->Stop(); });
        // Gone before timers_ is cleared, so that no client thread is left to add a time-out.
        gateway_.reset();
    }
    {
        std::lock_guard lock(timersMutex_);
        timers_.clear();  // a normal end finds it empty: the main window waited for ClientsActive
    }
    // Last, because the gateway holds a reference to the log and the time-outs were given a
    // pointer to it.
    log_.reset();
}

void TExternProcesses::Sweep() const
{
    for (auto it = timers_.begin(); it != timers_.end();) {
        // The mark alone is not enough: a time-out still running may be inside the callback that
        // set it, and must not be destroyed there.
        if (it->fired && !it->timer->Running()) it = timers_.erase(it);
        else ++it;
    }
}

bool TExternProcesses::ClientsActive() const
{
    std::lock_guard lock(timersMutex_);
    // Sweeping first means a fired and stopped time-out no longer counts, while one that is fired
    // but still running does.
    Sweep();
    return !timers_.empty();
}

void TExternProcesses::AddInternetTimer(int32_t localizador, int minutos)
{
    RunOnMainThread([&] {
        auto timer = std::make_unique<feeds::TInternetTimer>(localizador, minutos, log_.get(),
                                                             [this](feeds::TInternetTimer* t) { TimerFired(t); });
        timer->Start();
        Keep(std::move(timer));
    });
}

void TExternProcesses::Keep(std::unique_ptr<feeds::TInternetTimer> timer)
{
    std::lock_guard lock(timersMutex_);
    Sweep();
    timers_.push_back({std::move(timer), false});
}

void TExternProcesses::TimerFired(feeds::TInternetTimer* t)
{
    std::lock_guard lock(timersMutex_);
    for (Pending& p : timers_)
        if (p.timer.get() == t) p.fired = true;
}

// The pointers stay owned by timers_; the next sweep, from Keep or ClientsActive, may free those
// that have fired.
std::vector<feeds::TInternetTimer*> TExternProcesses::Timers() const
{
    std::lock_guard lock(timersMutex_);
    std::vector<feeds::TInternetTimer*> out;
    for (const Pending& p : timers_) out.push_back(p.timer.get());
    return out;
}

void RegisterFeedsClasses()
{
    // Registering starts nothing: the feeds start when an object is created by this name, as the
    // constructor does it.
    ClassRegistry().Register("TExternProcesses", [] { return std::unique_ptr<TObject>(std::make_unique<TExternProcesses>()); });
}
