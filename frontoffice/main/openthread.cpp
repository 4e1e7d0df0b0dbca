// The start-up thread and the start-up event.
#include "frontoffice/main/openthread.h"

#include <mutex>
#include <utility>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/semaphores.h"

namespace {

std::mutex stepsMutex;
TOpenSteps& Steps()
{
    static TOpenSteps steps;
    return steps;
}

std::atomic<uint32_t> openEvent{0};

}  // namespace

void SetOpenSteps(TOpenSteps steps)
{
    std::lock_guard lock(stepsMutex);
    Steps() = std::move(steps);
}

TOpenThread::~TOpenThread() = default;

std::vector<std::string> TOpenThread::TakeMessages()
{
    std::lock_guard lock(messagesMutex_);
    return std::exchange(messages_, {});
}

void TOpenThread::Execute()
{
    TThreadDbReporter kept([this](DbReportKind kind, const std::string& text) {
        if (kind == DbReportKind::Message) {
            std::lock_guard lock(messagesMutex_);
            messages_.push_back(text);
        }
        DbReport(DbReportKind::DebugLog, text);  // goes on past this redirection
    });
    TOpenSteps steps;
    {
        std::lock_guard lock(stepsMutex);
        steps = Steps();
    }
    const int opened = steps.Open ? steps.Open() : OpenDatabase(DataFolder(), DbLocationFromSettings());
    if (opened != 0) return;
    SyncCatalog().Table("CONTAUX").SetOnSynchronized(PostOpenEvent);
    openOk_ = (steps.Synchronize ? steps.Synchronize() : SynchronizeAll()) == 0;
}

void SetOpenEvent(uint32_t eventSem) { openEvent = eventSem; }

void PostOpenEvent(int /*tableId*/)
{
    if (const uint32_t sem = openEvent; sem != 0) (void)PostEventSem(sem);
}
