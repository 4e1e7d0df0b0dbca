// TWorkerConnection: a thread's own connection, and the thread's current connection.
#include "frontoffice/client/workerconnection.h"

#include <stdexcept>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/threadconnection_p.h"
#include "frontoffice/client/workstation.h"
#include "libraries/recordstore/engine.h"

namespace {
// Points into the TWorkerConnection living on this thread and owns nothing; Start sets it and the
// destructor clears it.
thread_local const ThreadConnection* tCurrent = nullptr;
thread_local int tFailedOpening = 0;

// The one message of a failed opening. On a server it was reachable when the program started: it
// is lost, and the worker does nothing (its reason follows, on a line of its own).
std::string OpeningFailure(const TWorkstation& station, const recordstore::OpenResult& opened)
{
    const std::string reason = opened.message.empty() ? recordstore::ResultText(opened.code) : opened.message;
    // An embedded database has no server to lose, so its reason stands alone; a shared one gets
    // two lines, kServidorPerdido and then the reason.
    if (!station.Location().Shared()) return reason;
    return kServidorPerdido + ("\r\n" + reason);
}
}  // namespace

const ThreadConnection* CurrentThreadConnection() { return tCurrent; }

int FailedThreadOpening() { return tFailedOpening; }

TWorkerConnection::TWorkerConnection() : station_(ProgramWorkstation())
{
    if (!station_) throw std::logic_error("TWorkerConnection before OpenDatabase");
    Start();
}

TWorkerConnection::TWorkerConnection(std::shared_ptr<TWorkstation> station) : station_(std::move(station))
{
    if (!station_) throw std::logic_error("TWorkerConnection of no workstation");
    Start();
}

void TWorkerConnection::Start()
{
    // Checked before anything is opened: a second connection would replace tCurrent, and the first
    // could not be restored when the second ends.
    if (tCurrent) throw std::logic_error("this thread already has a connection of its own");
    auto opened = station_->OpenConnection();
    if (opened.code != 0) {
        DbReport(DbReportKind::Message, OpeningFailure(*station_, opened));
        // Kept twice: status_ for the holder of this object, and the thread's code for
        // OwnedConnection::BeginWork, which returns it where it would otherwise throw.
        status_ = tFailedOpening = opened.code;
        return;
    }
    engine_ = std::move(opened.engine);
    cursors_ = std::make_unique<TDbCatalog>(*engine_);
    tap_ = std::make_shared<NoticeTap>();
    subscription_ = engine_->Subscribe([tap = tap_](const recordstore::Notice& n) { tap->Seen(n); });
    current_ = std::make_unique<ThreadConnection>(ThreadConnection{station_.get(), engine_.get(), cursors_.get(), tap_.get()});
    // Published last, so the thread's accessors never see a connection without its cursors or tap.
    tCurrent = current_.get();
}

TWorkerConnection::~TWorkerConnection()
{
    // Cleared before the cursors and engine go, so no accessor answers with a destroyed object.
    // After a failed opening both pointers are null and this changes nothing.
    if (tCurrent == current_.get()) tCurrent = nullptr;
    if (status_ != 0 && tFailedOpening == status_) tFailedOpening = 0;
    if (engine_) engine_->Unsubscribe(subscription_);
    cursors_.reset();  // cursors end before their engine
    engine_.reset();
}

uint32_t TWorkerConnection::ConnectionId() const { return engine_ ? engine_->ConnectionId() : station_->ConnectionId(); }

TDbCatalog& TWorkerConnection::DbCatalog() { return cursors_ ? *cursors_ : station_->DbCatalog(); }

recordstore::Engine& TWorkerConnection::DbEngine() { return engine_ ? *engine_ : station_->DbEngine(); }
