// The start-up thread and the start-up event.
#include "frontoffice/main/openthread.h"

#include <algorithm>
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
    std::vector<std::string> logged;  // this thread's debug lines: the engine's carry its own detail
    TThreadDbReporter kept([this, &logged](DbReportKind kind, const std::string& text) {
        if (kind == DbReportKind::Message) {
            {
                std::lock_guard lock(messagesMutex_);
                messages_.push_back(text);
            }
            // Logged once: a message the engine's line (the same text with its detail) has logged is not.
            if (std::any_of(logged.begin(), logged.end(), [&](const std::string& line) { return line.rfind(text, 0) == 0; }))
                return;
        } else {
            logged.push_back(text);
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
