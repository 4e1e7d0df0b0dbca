#include "frontoffice/feeds/windows/internettimer.h"

#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/feeds/feedconnection.h"
#include "frontoffice/foundation/debuglog.h"
#include "libraries/dates/clock.h"

namespace feeds {

TInternetTimer::TInternetTimer(int32_t localizador, int minutos, TGatewayLog* log, std::function<void(TInternetTimer*)> done)
    : localizador_(localizador), log_(log), done_(std::move(done))
{
    SetInterval(minutos * 60000);
}

void TInternetTimer::Timer()
{
    Stop();
    // The main thread holds no connection of its own: the write group of the cancellation runs
    // on a worker's; its reports go into the one debug-log line of a failure.
    // What the work throws fails it: its group rolled back, the detail in the debug-log line.
    std::string reports, sinBase;  // sinBase: the client's words for a connection not opened
    const auto work = [this, &reports, &sinBase] {
        TThreadDbReporter redirect([&reports](DbReportKind, const std::string& text) { reports += " " + text; });
        try {
            const std::unique_ptr<TWorkerConnection> connection = OpenFeedConnection(sinBase);
            if (connection->Status() != 0) {
                outcome_ = TimeoutOutcome::Failed;
                return;
            }
            const dates::DateTime now = dates::ClockNow();
            outcome_ = CancelUnauthorised(localizador_, now.Day, now.Time);
        } catch (const std::exception& e) {
            outcome_ = TimeoutOutcome::Failed;
            reports += std::string(" ") + e.what();
        } catch (...) {
            outcome_ = TimeoutOutcome::Failed;
            reports += " excepción desconocida";
        }
    };
    try {
        std::thread(work).join();
    } catch (const std::exception& e) {  // no thread could be started
        outcome_ = TimeoutOutcome::Failed;
        reports += std::string(" ") + e.what();
    }
    if (outcome_ == TimeoutOutcome::Failed || outcome_ == TimeoutOutcome::Unknown) {
        const std::string reserva = "la reserva " + std::to_string(localizador_) + " sin autorizar";
        const std::string text =
            outcome_ == TimeoutOutcome::Failed ? "No se pudo anular " + reserva : "No se sabe si se anuló " + reserva;
        DebugLog(text + ":" + reports);
        if (log_) log_->AddLine(sinBase.empty() ? text : text + ": " + sinBase);
    }
    if (done_) done_(this);
}

}  // namespace feeds
