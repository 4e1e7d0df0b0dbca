// TRecoverThread: a recovery task's thread, its progress steps and its kept messages.
#include "frontoffice/audit/windows/recoverthread.h"

#include <exception>
#include <string>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/workerconnection.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tapplication.h"

namespace {
// The operator never sees an exception's own text: the debug log keeps it.
constexpr const char* kErrorInternoTarea = "Error interno: la tarea no se ha completado";
}  // namespace

void TRecoverThread::SetProgressBar(TProgressBar* bar, std::weak_ptr<bool> alive)
{
    bar_ = bar;
    barAlive_ = std::move(alive);
    shown_ = bar ? bar->Position() : 0;
}

void TRecoverThread::Step()
{
    if (bar_ == nullptr || Total <= 0) return;
    ++Count;
    const int p = static_cast<int>(int64_t{Count} * 100 / Total);
    if (p == shown_) return;
    shown_ = p;
    ++moves_;
    PostToMainThread([bar = bar_, alive = barAlive_, p] {
        if (alive.lock()) bar->SetPosition(p);
    });
}

std::vector<std::string> TRecoverThread::Kept() const
{
    std::lock_guard lock(keptMutex_);
    return kept_;
}

void TRecoverThread::Execute()
{
    TThreadDbReporter* past = nullptr;  // every line goes on to the debug log only
    TThreadDbReporter redirect([this, &past](DbReportKind kind, const std::string& text) {
        past->ReportPast(DbReportKind::DebugLog, text);
        if (kind != DbReportKind::Message) return;
        std::lock_guard lock(keptMutex_);
        kept_.push_back(text);
    });
    past = &redirect;
    try {
        TWorkerConnection connection;
        result_ = connection.Status();
        if (result_ == 0) result_ = Work();
    } catch (const std::exception& e) {  // its groups were rolled back as the exception left them
        result_ = recordstore::kWriteFailed;
        DbReport(DbReportKind::DebugLog, std::string("Error interno en la tarea: ") + e.what());
        DbReport(DbReportKind::Message, kErrorInternoTarea);
    } catch (...) {
        result_ = recordstore::kWriteFailed;
        DbReport(DbReportKind::Message, kErrorInternoTarea);
    }
    if (result_ != 0 && Kept().empty()) DbReport(DbReportKind::Message, recordstore::ResultText(result_));
}
